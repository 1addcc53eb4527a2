/*
 * Drives the Results and Compare chart windows through their real widgets and checks placement,
 * paging, answer marking, the answer strip, saving and drawing. Most tests follow one path:
 * prepare the fixture's state, build the windows, show a question, send input, then compare
 * widgets, controller, tables and INI file. Child widgets are found by object name, so renaming
 * one breaks the tests that look it up. Places are stored in twips and checked in pixels, 15 twips
 * to a pixel. Widget names such as lblXLabel(1) count answers from 1, while lblA(0), the bars and
 * ChartScheme::highlight() count from 0.
 */
#include "tests/polling/results/widgets/ChartWindowFixture.h"

#include "polling/results/ChartScheme.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RenderShots.h"
#include "tests/support/TitleBar.h"

#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using charttest::ChartWindowFixture;
using polling::ChartButton;
using polling::ResultsChartWindow;

namespace {

QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

QColor qcolor(polling::Rgb rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}

// Reads the colour the label is set to draw with, not a drawn pixel, so font smoothing cannot
// disturb the comparison.
QColor textColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// ---- Placement ----

struct PlacementRow {
    const char* name;
    // Picks the window under test: true for Compare, false for Results. Each reads its own INI
    // section.
    bool compare;
    const char* ini;
    // In twips. Results uses it as its top when the stored Top is 0; -1 means no such place is
    // known and gives top 0.
    qint32 histogramTop;
    QRect expected; // pixels at 96 DPI (15 twips a pixel)
};

class ChartPlacementWindowTest : public ChartWindowFixture, public ::testing::WithParamInterface<PlacementRow> {};

// Each row is checked twice: through placement() while the window is hidden, then through the real
// frame once it is on the screen. The two would differ if the stored size were applied to the
// inside of the window and not to its outer frame.
TEST_P(ChartPlacementWindowTest, LoadTakesTheStoredPlacementOrItsFallbacks)
{
    writeScreenMaster(GetParam().ini);
    // Set before loading, because the load is what turns it into a window position.
    poll.histogramTop = GetParam().histogramTop;
    build();
    ResultsChartWindow& window = GetParam().compare ? *compare : *results;
    // Gives the window a known place before it loads. The Compare row with zero Left and Top
    // expects to stay here at (30, 45); the Results rows expect to be moved away.
    window.move(30, 45);
    window.ensureLoaded();
    const QRect& expected = GetParam().expected;
    // The window's outer place, while it is hidden and once it shows with its frame.
    EXPECT_EQ(window.placement(), (polling::TwipsRect{expected.x() * 15, expected.y() * 15, expected.width() * 15,
                                                      expected.height() * 15}));
    EXPECT_TRUE(loadedWindows.isLoaded(window.objectName()));
    window.show();
    // The frame belongs to the window system, so frameGeometry() is compared after the window is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frameGeometry(), expected);
}

// Width 6404 is one twip under the smallest 6405, and then the valid Height 8000 is dropped too:
// 427 x 380. A Left of 0 means the right edge, 1024 - 427 = 597, and a Top of 0 takes
// histogramTop, 1500 / 15 = 100. A stored Left of 14000 is pixel 933, where a 600 wide window
// would leave the screen, so it moves to 1024 - 600 = 424. Compare treats zeros differently: it
// keeps its current place and ignores histogramTop.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChartPlacementWindowTest,
    ::testing::Values(
        PlacementRow{"results_in_range", false, "[frmHistogram]\r\nWidth=9000\r\nHeight=7500\r\nLeft=1500\r\nTop=750\r\n",
                     -1, QRect(100, 50, 600, 500)},
        PlacementRow{"results_out_of_range", false,
                     "[frmHistogram]\r\nWidth=6404\r\nHeight=8000\r\nLeft=1500\r\nTop=750\r\n", -1,
                     QRect(100, 50, 427, 380)},
        PlacementRow{"results_zero_is_right_edge_and_bar_top", false,
                     "[frmHistogram]\r\nWidth=0\r\nHeight=0\r\nLeft=0\r\nTop=0\r\n", 1500, QRect(597, 100, 427, 380)},
        PlacementRow{"results_nothing_stored_top_zero", false, "", -1, QRect(597, 0, 427, 380)},
        PlacementRow{"results_stored_left_too_far_right", false,
                     "[frmHistogram]\r\nWidth=9000\r\nHeight=7500\r\nLeft=14000\r\nTop=750\r\n", -1,
                     QRect(424, 50, 600, 500)},
        // Left at the bottom edge of a 1920 x 1080 screen, and at its right edge.
        PlacementRow{"results_stored_on_a_larger_screen_bottom", false,
                     "[frmHistogram]\r\nWidth=6405\r\nHeight=5700\r\nLeft=8955\r\nTop=10500\r\n", -1,
                     QRect(597, 768 - 380, 427, 380)},
        PlacementRow{"results_stored_on_a_larger_screen_corner", false,
                     "[frmHistogram]\r\nWidth=9000\r\nHeight=7500\r\nLeft=19800\r\nTop=8700\r\n", -1,
                     QRect(1024 - 600, 768 - 500, 600, 500)},
        PlacementRow{"compare_in_range", true,
                     "[frmHistogram_second]\r\nWidth=9000\r\nHeight=7500\r\nLeft=1500\r\nTop=750\r\n", -1,
                     QRect(100, 50, 600, 500)},
        PlacementRow{"compare_out_of_range_and_zero", true,
                     "[frmHistogram_second]\r\nWidth=20000\r\nHeight=7500\r\nLeft=0\r\nTop=0\r\n", 1500,
                     QRect(30, 45, 427, 380)}),
    [](const auto& row) { return std::string(row.param.name); });

// One side below the minimum resets both: 800 x 300 is wide enough but too low, and becomes 427 x
// 380. Compare behaves differently, as the next test shows.
TEST_F(ChartWindowFixture, ResultsSnapsBackToTheSmallestLayoutWhenEitherSideIsTooSmall)
{
    build();
    showQuestion(1);
    results->resize(800, 300);
    // The correction may follow the resize through the event loop, so pending events are handled
    // before the sizes are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(results->frameGeometry().size(), QSize(427, 380));
    EXPECT_EQ(results->findChild<QWidget*>(QStringLiteral("picGraph"))->size(), QSize(389, 289));

    // resize() sets the size without the frame, so the frame's extra height is taken off to end at
    // an outer height of 600.
    results->resize(1400, 600 - (results->frameGeometry().height() - results->height()));
    QCoreApplication::processEvents();
    // The width of 1400 is cut to the largest allowed, 1281, while the height of 600 stays.
    EXPECT_EQ(results->frameGeometry().size(), QSize(1281, 600));
    const QWidget* picture = results->findChild<QWidget*>(QStringLiteral("picGraph"));
    EXPECT_EQ(picture->geometry().topLeft(), QPoint(15, 40));
    EXPECT_EQ(picture->width(), results->width() - 30);
    // The bars are sized from the picture's width, 1281 - 30 = 1251.
    EXPECT_EQ(results->controller().barWidth(), polling::BarChartLayout::barWidthFor(1251));
}

// Compare corrects each side by itself: 300 x 600 becomes 427 x 600, where Results would have
// dropped the height to 380 as well.
TEST_F(ChartWindowFixture, CompareRaisesOnlyTheSideThatIsTooSmall)
{
    build();
    showQuestion(1);
    results->openCompare();
    ASSERT_TRUE(compare->isVisible());
    compare->resize(300, 600 - (compare->frameGeometry().height() - compare->height()));
    QCoreApplication::processEvents();
    EXPECT_EQ(compare->frameGeometry().size(), QSize(427, 600));
    EXPECT_EQ(compare->findChild<QWidget*>(QStringLiteral("picGraph"))->width(), compare->width() - 30);

    // With both sides too small it ends at the same smallest layout as Results, down to the
    // picture size.
    compare->resize(300, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(compare->frameGeometry().size(), QSize(427, 380));
    EXPECT_EQ(compare->findChild<QWidget*>(QStringLiteral("picGraph"))->size(), QSize(389, 289));
}

// ---- Paging and activation ----

TEST_F(ChartWindowFixture, PreviousAndNextStepThroughTheQuestionsAndStopAtTheEnds)
{
    build();
    showQuestion(2);
    auto* previous = results->findChild<QLabel*>(QStringLiteral("cmdPrev"));
    auto* next = results->findChild<QLabel*>(QStringLiteral("cmdNext"));
    auto* header = results->findChild<QLabel*>(QStringLiteral("lblGraphHeader"));
    // Stops the test here if a name no longer matches, before a null pointer is used.
    ASSERT_TRUE(previous && next && header);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    charttest::click(next);
    EXPECT_EQ(results->chart().myQuestion(), 3);
    EXPECT_FALSE(next->isEnabled());
    charttest::click(next); // disabled: nothing
    EXPECT_EQ(results->chart().myQuestion(), 3);

    charttest::click(previous);
    // Two steps back from question 3 reach question 1, where the Previous link must switch itself
    // off.
    charttest::click(previous);
    EXPECT_EQ(results->chart().myQuestion(), 1);
    EXPECT_EQ(header->text(), QStringLiteral("Which planet is largest?"));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    // B has 12 of the 21 votes of question 1: 57.1, shown as 57.
    EXPECT_EQ(results->findChild<QLabel*>(QStringLiteral("lblPercentage(2)"))->text(), QStringLiteral("57 %"));
}

// Showing the window activates it, and activation looks up the correct answer by title. Question 3
// shares its title with question 1, so an answer stored once marks both.
TEST_F(ChartWindowFixture, ActivationMarksTheAnswerStoredForTheTitle)
{
    // Stored in capitals to prove that the lookup ignores case. The table counts from 1, so 2 is
    // B.
    correctAnswers.setCorrectAnswer(QStringLiteral("WHICH PLANET IS LARGEST?"), 2);
    build();
    showQuestion(3);
    // The scheme counts from 0: answer 2 of the table is bar 1 here.
    EXPECT_EQ(results->controller().drawnScheme(), polling::ChartScheme::highlight(1));
    EXPECT_EQ(textColor(results->findChild<QLabel*>(QStringLiteral("lblXLabel(2)"))), QColor(0, 255, 0));
    EXPECT_EQ(textColor(results->findChild<QLabel*>(QStringLiteral("lblXLabel(1)"))), QColor(0, 0, 0));
    // Every question-list entry of the title takes the letter.
    EXPECT_EQ(questionAnswers.entry(1).answerText, QStringLiteral("B"));
    // This entry's title differs in case and outer spaces and still gets the letter; entry 2, with
    // another title, stays empty.
    EXPECT_EQ(questionAnswers.entry(3).answerText, QStringLiteral("B"));
    EXPECT_EQ(questionAnswers.entry(2).answerText, QString());
}

// With the counter at 1 there is no question to page to and there are no votes. The percentages
// must come out as 0 % although the total they are taken of is zero.
TEST_F(ChartWindowFixture, ActivationBeforeAnyQuestionDisablesBothLinks)
{
    session.questionCounter = 1;
    build();
    // Brings the chart to its state after the bar's start-up, with no question chosen, which
    // showQuestion() would skip.
    prepare(*results);
    results->chart().showTopMost();
    EXPECT_FALSE(results->findChild<QLabel*>(QStringLiteral("cmdPrev"))->isEnabled());
    EXPECT_FALSE(results->findChild<QLabel*>(QStringLiteral("cmdNext"))->isEnabled());
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(results->findChild<QLabel*>(QStringLiteral("lblPercentage(%1)").arg(n))->text(), QStringLiteral("0 %"));
}

// ChartButton::Type is the cmdType button that opens Compare. The Compare window has no such
// button, so looking for it there must give null.
TEST_F(ChartWindowFixture, CallersSetTheButtons)
{
    build();
    showQuestion(1);
    results->chart().setButtonEnabled(ChartButton::Type, false);
    EXPECT_FALSE(results->findChild<QPushButton*>(QStringLiteral("cmdType"))->isEnabled());
    results->chart().setButtonEnabled(ChartButton::Type, true);
    EXPECT_TRUE(results->findChild<QPushButton*>(QStringLiteral("cmdType"))->isEnabled());
    EXPECT_EQ(compare->findChild<QPushButton*>(QStringLiteral("cmdType")), nullptr);
}

// ---- Compare ----

TEST_F(ChartWindowFixture, CompareOpensRightBelowOnTheSameQuestion)
{
    // A screen with room below the results window.
    screen.setSize(QSize(1280, 1024));
    build();
    // Loading places the window, so it has to come before setPlacement(); otherwise the fallback
    // place could replace the one this test needs.
    results->ensureLoaded();
    // Left, top, width and height in twips: (100, 50) and 427 x 380 pixels. The window ends at
    // 430, and 380 more pixels reach 810, which fits a height of 1024 but would not fit 768.
    results->setPlacement({1500, 750, 6405, 5700});
    showQuestion(2);
    charttest::click(results->findChild<QPushButton*>(QStringLiteral("cmdType")));
    ASSERT_TRUE(compare->isVisible());
    testsupport::expectTitleBar(*results, testsupport::Bar::Close, testsupport::Border::Sizable);
    testsupport::expectTitleBar(*compare, testsupport::Bar::Close, testsupport::Border::Sizable);
    EXPECT_EQ(compare->chart().myQuestion(), 2);
    // QRect::bottomLeft() is the last row inside the rectangle, 50 + 380 - 1 = 429. One pixel
    // further down, 430, is the first row free for Compare.
    EXPECT_EQ(compare->frameGeometry().topLeft(), results->frameGeometry().bottomLeft() + QPoint(0, 1));
    // Showing it activated it: it took its colours.
    EXPECT_EQ(compare->controller().drawnScheme(), polling::ChartScheme::multiColor());
    EXPECT_TRUE(loadedWindows.isLoaded(QStringLiteral("frmHistogram_second")));

    // A second press changes nothing, not even after the results window moved on.
    charttest::click(results->findChild<QLabel*>(QStringLiteral("cmdNext")));
    // Results is on question 3 by now. Opening Compare again must neither carry that question over
    // nor move the window.
    const QPoint place = compare->pos();
    results->openCompare();
    EXPECT_EQ(compare->chart().myQuestion(), 2);
    EXPECT_EQ(compare->pos(), place);
}

// With a place stored, Compare does not go below Results: Left 3000 and Top 1500 give pixel (200,
// 100). Width and Height are left out of the section, and the place is still used.
TEST_F(ChartWindowFixture, CompareOpensAtItsStoredPlace)
{
    writeScreenMaster("[frmHistogram_second]\r\nTop=1500\r\nLeft=3000\r\n");
    build();
    showQuestion(1);
    results->openCompare();
    EXPECT_EQ(compare->frameGeometry().topLeft(), QPoint(200, 100));
}

// Compare takes its votes when it opens. A later testData() on Results rereads the session for
// Results alone, so Compare keeps the old numbers.
TEST_F(ChartWindowFixture, CompareIsASnapshotThatVotesDoNotRedraw)
{
    build();
    showQuestion(3);
    results->openCompare();
    // Slot 1 is A, which the controller lists as value 0. Question 3 began with one vote for A,
    // and that is what Compare must still hold.
    session.question(3).counts[1] = 40;
    results->chart().testData();
    EXPECT_EQ(results->controller().values()[0], 40);
    EXPECT_EQ(compare->controller().values()[0], 1);
}

// ---- Closing ----

TEST_F(ChartWindowFixture, ClosingResultsSavesItsPlaceAndTellsTheBar)
{
    build();
    results->ensureLoaded();
    // 1500, 750, 9000 and 7500 twips are (100, 50) and 600 x 500 pixels. Each divides by 15
    // without remainder, so the values come back from the INI file unchanged.
    results->setPlacement({1500, 750, 9000, 7500});
    showQuestion(1);
    results->close();

    EXPECT_FALSE(results->chart().isLoaded());
    EXPECT_EQ(iniValue(QStringLiteral("frmHistogram"), QStringLiteral("Width")), QStringLiteral("9000"));
    EXPECT_EQ(iniValue(QStringLiteral("frmHistogram"), QStringLiteral("Height")), QStringLiteral("7500"));
    EXPECT_EQ(iniValue(QStringLiteral("frmHistogram"), QStringLiteral("Left")), QStringLiteral("1500"));
    EXPECT_EQ(iniValue(QStringLiteral("frmHistogram"), QStringLiteral("Top")), QStringLiteral("750"));
    EXPECT_EQ(bar.displayText, QStringLiteral("DISPLAY"));
    // The bar's copy of the place is in twips too, the same numbers as in the file.
    EXPECT_EQ(poll.histogramLeft, 1500);
    EXPECT_EQ(poll.histogramTop, 750);
    EXPECT_FALSE(loadedWindows.isLoaded(QStringLiteral("frmHistogram")));

    // The question survives; the next call loads the window from its stored place.
    results->chart().testData();
    EXPECT_EQ(results->chart().myQuestion(), 1);
    // Asked of the window system, which answers once the window is on the screen.
    results->chart().setVisible(true);
    // The outcome of the wait is dropped on purpose: on a timeout the comparison below fails and
    // prints the geometry that was found.
    static_cast<void>(QTest::qWaitFor([&] { return results->frameGeometry() == QRect(100, 50, 600, 500); }));
    EXPECT_EQ(results->frameGeometry(), QRect(100, 50, 600, 500));
}

// Loaded hidden by the bar's start-up and closed at a Quit without ever being shown, neither chart
// stores a place: the keys keep what they held, or stay absent.
TEST_F(ChartWindowFixture, AChartNeverShownStoresNoPlace)
{
    // The file is compared byte for byte later, so even a rewrite with the same values in another
    // order would be noticed.
    const QByteArray stored = "[frmHistogram_second]\r\nHeight=5700\r\nWidth=6405\r\nTop=3000\r\nLeft=4500\r\n";
    writeScreenMaster(stored);
    build();
    prepare(*results);
    prepare(*compare);
    compare->unload();
    results->unload();
    EXPECT_EQ(course.read(QStringLiteral("SCREENMASTER.INI")), stored);
    // Nothing is stored for Results, so its load put it at the top of the screen, 0. A poll that
    // was told nothing would still hold -1.
    EXPECT_EQ(poll.histogramTop, 0) << "the bar still learns where the results window stood";

    // Shown once since its load, it stores where it stands.
    results->chart().showTopMost();
    results->unload();
    EXPECT_FALSE(iniValue(QStringLiteral("frmHistogram"), QStringLiteral("Width")).isEmpty());
    EXPECT_EQ(iniValue(QStringLiteral("frmHistogram_second"), QStringLiteral("Top")), QStringLiteral("3000"));
}

// Compare writes its own INI section and nothing else: the bar keeps its caption, histogramTop
// keeps its -1 and Results stays open.
TEST_F(ChartWindowFixture, ClosingCompareSavesOnlyItsPlace)
{
    build();
    showQuestion(1);
    results->openCompare();
    // Read before closing, since the closed window's position need not be the one it saved.
    const QPoint place = compare->pos();
    compare->close();
    EXPECT_EQ(iniValue(QStringLiteral("frmHistogram_second"), QStringLiteral("Top")), QString::number(place.y() * 15));
    EXPECT_EQ(bar.displayText, QStringLiteral("HIDE"));
    EXPECT_EQ(poll.histogramTop, -1);
    EXPECT_TRUE(results->isVisible());
}

// ---- The answer strip ----

struct StripRow {
    const char* name;
    polling::PollPhase phase;
    // Set to both values while idle and while running, to show that the caption has no say in
    // whether the strip appears.
    bool anonymousCaption;
    // Goes into the question's record: 0 lets the strip appear, -1 marks the question anonymous
    // and keeps it away even while idle.
    qint16 anonymousQuestion;
    bool shows;
};

class AnswerStripShowTest : public ChartWindowFixture, public ::testing::WithParamInterface<StripRow> {};

// The strip needs both an idle poll and a question that is not anonymous. The move goes to the
// picture itself, the widget whose mouse moves bring the strip up.
TEST_P(AnswerStripShowTest, MovingOverThePictureShowsTheStripOnlyWhileNoPollRuns)
{
    build();
    session.question(1).anonymous = GetParam().anonymousQuestion;
    showQuestion(1);
    // Changed after the question is on show, so that the decision has to be made at the mouse move
    // and not when the chart was drawn.
    poll.phase = GetParam().phase;
    poll.anonymousCaption = GetParam().anonymousCaption;
    charttest::sendMouse(results->findChild<QWidget*>(QStringLiteral("picGraph")), QEvent::MouseMove, QPoint(100, 100));
    EXPECT_EQ(results->answerStrip().isLoaded(), GetParam().shows);
    // The alpha is checked just for rows that show the strip; in the others it was never brought
    // up.
    if (GetParam().shows) {
        EXPECT_EQ(results->answerStripWindow().alpha(), 150);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AnswerStripShowTest,
    ::testing::Values(StripRow{"start", polling::PollPhase::Idle, false, 0, true},
                      StripRow{"start_anonymous_caption", polling::PollPhase::Idle, true, 0, true},
                      StripRow{"stop", polling::PollPhase::Running, false, 0, false},
                      StripRow{"stop_anonymous", polling::PollPhase::Running, true, 0, false},
                      StripRow{"wait", polling::PollPhase::Waiting, false, 0, false},
                      StripRow{"anonymous_question", polling::PollPhase::Idle, false, -1, false}),
    [](const auto& row) { return std::string(row.param.name); });

// Follows the strip through one full round: it appears, a letter is chosen, it fades, the question
// mark clears the mark, the background closes it and the picture brings it back. The steps build
// on each other, so their order cannot be changed freely.
TEST_F(ChartWindowFixture, StripLettersMarkAndStoreAndQuestionMarkClears)
{
    build();
    showQuestion(1);
    QWidget* picture = results->findChild<QWidget*>(QStringLiteral("picGraph"));
    charttest::sendMouse(picture, QEvent::MouseMove, QPoint(100, 100));
    polling::AnswerStripWindow& strip = results->answerStripWindow();
    testsupport::expectTitleBar(strip, testsupport::Bar::None, testsupport::Border::Fixed);
    ASSERT_TRUE(strip.isLoaded());
    EXPECT_TRUE(loadedWindows.isLoaded(QStringLiteral("frmAnswer")));

    // The letters count from 0, so lblA(2) is C. It is stored as 3 in the answer table, as the
    // letter C in the question list, and marks bar 2.
    charttest::click(strip.findChild<QLabel*>(QStringLiteral("lblA(2)")));
    EXPECT_EQ(correctAnswers.getCorrectAnswer(QStringLiteral("Which planet is largest?")), 3);
    EXPECT_EQ(questionAnswers.entry(1).answerText, QStringLiteral("C"));
    EXPECT_EQ(questionAnswers.entry(3).answerText, QStringLiteral("C"));
    EXPECT_EQ(results->controller().drawnScheme(), polling::ChartScheme::highlight(2));
    EXPECT_EQ(textColor(results->findChild<QLabel*>(QStringLiteral("lblPercentage(3)"))), QColor(0, 255, 0));
    // Marking changes the colours on show but not the chart type kept in the session record.
    EXPECT_EQ(session.sessionQuestions(1).chartType, 1);
    // Alpha 1 leaves the strip nearly invisible but still shown, so it can take the next click.
    EXPECT_EQ(strip.alpha(), 1);
    EXPECT_TRUE(results->picker().stripUsed());

    // Used: further moves over the picture leave it as it is.
    charttest::sendMouse(picture, QEvent::MouseMove, QPoint(120, 100));
    EXPECT_EQ(strip.alpha(), 1);

    charttest::click(strip.findChild<QLabel*>(QStringLiteral("lblRestoreColor")));
    EXPECT_EQ(correctAnswers.getCorrectAnswer(QStringLiteral("Which planet is largest?")), 0);
    // Clearing resets the stored answer to 0 and the colours, but the question list keeps its
    // letter.
    EXPECT_EQ(questionAnswers.entry(1).answerText, QStringLiteral("C"));
    EXPECT_EQ(results->controller().drawnScheme(), polling::ChartScheme::multiColor());

    // Over the background the flag clears and the strip closes; back over the picture it shows at 150.
    charttest::sendMouse(results.get(), QEvent::MouseMove, QPoint(3, 3));
    EXPECT_FALSE(results->picker().stripUsed());
    EXPECT_FALSE(strip.isLoaded());
    charttest::sendMouse(picture, QEvent::MouseMove, QPoint(100, 100));
    EXPECT_TRUE(strip.isLoaded());
    EXPECT_EQ(strip.alpha(), 150);

    // Unloading Results must take the strip along, since the strip is a separate window and would
    // otherwise stay on the screen by itself.
    results->unload();
    EXPECT_FALSE(strip.isLoaded());
    EXPECT_FALSE(loadedWindows.isLoaded(QStringLiteral("frmAnswer")));
}

struct FadeRow {
    const char* name;
    // What the screen reports: whether a window's alpha has an effect on this desktop.
    bool translucentWindows;
    bool shownAfterClick;
};

class AnswerStripFadeTest : public ChartWindowFixture, public ::testing::WithParamInterface<FadeRow> {};

// A click fades the strip to alpha 1; a desktop that draws every window opaque would leave it
// standing over the bars, so there it hides until the mouse has crossed the background.
TEST_P(AnswerStripFadeTest, AClickedStripLeavesTheBarsInSight)
{
    // Set before the windows are built, so that they meet this desktop from the start.
    screen.setTranslucentWindows(GetParam().translucentWindows);
    build();
    showQuestion(1);
    QWidget* picture = results->findChild<QWidget*>(QStringLiteral("picGraph"));
    charttest::sendMouse(picture, QEvent::MouseMove, QPoint(100, 100));
    polling::AnswerStripWindow& strip = results->answerStripWindow();
    ASSERT_TRUE(strip.isVisible());

    // The first click marks B, the second clears it. On an opaque desktop the first click already
    // hides the strip, so the loop ends before the second.
    for (const char* name : {"lblA(1)", "lblRestoreColor"}) {
        SCOPED_TRACE(name);
        if (!strip.isVisible())
            break; // hidden: nothing left to click until it shows again
        charttest::click(strip.findChild<QLabel*>(QString::fromLatin1(name)));
        EXPECT_EQ(strip.alpha(), 1);
        EXPECT_TRUE(strip.isLoaded());
        EXPECT_EQ(strip.isVisible(), GetParam().shownAfterClick);
    }
    // Translucent: B is stored as 2 and then cleared to 0. Opaque: the clearing click never
    // happens, so 2 remains.
    EXPECT_EQ(correctAnswers.getCorrectAnswer(QStringLiteral("Which planet is largest?")),
              GetParam().shownAfterClick ? 0 : 2);
    // Another move over the picture must not bring a used strip back; crossing the background
    // comes first.
    charttest::sendMouse(picture, QEvent::MouseMove, QPoint(120, 100));
    EXPECT_EQ(strip.isVisible(), GetParam().shownAfterClick);

    // Over the background and back over the picture, it shows again at 150 either way.
    charttest::sendMouse(results.get(), QEvent::MouseMove, QPoint(3, 3));
    EXPECT_FALSE(strip.isLoaded());
    charttest::sendMouse(picture, QEvent::MouseMove, QPoint(100, 100));
    EXPECT_TRUE(strip.isVisible());
    EXPECT_EQ(strip.alpha(), 150);
}

INSTANTIATE_TEST_SUITE_P(Rows, AnswerStripFadeTest,
                         ::testing::Values(FadeRow{"composited_desktop", true, true},
                                           FadeRow{"opaque_windows", false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The strip belongs to Results. Moving over Compare's picture must not open it there, even though
// the poll is idle and the question is not anonymous.
TEST_F(ChartWindowFixture, CompareTakesNoStrip)
{
    build();
    showQuestion(1);
    results->openCompare();
    charttest::sendMouse(compare->findChild<QWidget*>(QStringLiteral("picGraph")), QEvent::MouseMove, QPoint(100, 100));
    EXPECT_FALSE(results->answerStrip().isLoaded());
}

// The letters are MS Sans Serif 18 bold: whatever face answers that name, they come out at 18
// points, bold, and whole inside their green boxes.
TEST_F(ChartWindowFixture, StripLettersAreEighteenPointBoldAndWhole)
{
    build();
    showQuestion(1);
    charttest::sendMouse(results->findChild<QWidget*>(QStringLiteral("picGraph")), QEvent::MouseMove, QPoint(100, 100));
    polling::AnswerStripWindow& strip = results->answerStripWindow();
    ASSERT_TRUE(strip.isLoaded());
    for (const char* name : {"lblRestoreColor", "lblA(0)", "lblA(1)", "lblA(2)", "lblA(3)", "lblA(4)"}) {
        SCOPED_TRACE(name);
        const auto* label = strip.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        // QFontInfo describes the font that was really found, while label->font() merely repeats
        // what was asked for.
        const QFontInfo drawn(label->font());
        EXPECT_TRUE(drawn.bold()) << drawn.family().toStdString();
        // A point is 1/72 inch, so at 96 DPI 18 points are 24 pixels. One pixel of difference is
        // allowed because fonts may be rounded to whole pixels.
        EXPECT_NEAR(drawn.pixelSize(), 18.0 * label->logicalDpiY() / 72, 1) << drawn.family().toStdString();
        // Measures the inked part of the letter, without the blank space a font keeps around it.
        const QRect ink = label->fontMetrics().tightBoundingRect(label->text());
        EXPECT_LE(ink.width(), label->width());
        EXPECT_LE(ink.height(), label->height());
    }
}

// The mean length of the dark runs along the rows of a label's picture: how wide the letters'
// strokes are drawn, whatever face drew them.
double strokeWidth(const QImage& picture)
{
    int runs = 0;
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // Starts afresh on each row, so that a run touching the right edge is not joined to one at
        // the left of the next row.
        bool inRun = false;
        for (int x = 0; x < picture.width(); ++x) {
            const bool isDark = qGray(picture.pixel(x, y)) < 64; // black letters on green
            dark += isDark ? 1 : 0;
            // Counts a run at its first dark pixel, so it has to look at inRun before the next
            // line updates it. A row of dark, dark, light, dark gives 3 dark pixels in 2 runs, a
            // mean of 1.5.
            runs += isDark && !inRun ? 1 : 0;
            inRun = isDark;
        }
    }
    // A picture without dark pixels gives 0, not a division by zero. A letter that was not drawn
    // then fails the comparison with the regular one.
    return runs == 0 ? 0.0 : static_cast<double>(dark) / runs;
}

// Bold by what is drawn: every letter of the strip has strokes clearly wider than the same letter
// drawn regular in the same box, whichever face the desktop answers the letters' family with.
TEST_F(ChartWindowFixture, StripLettersAreDrawnBold)
{
    build();
    showQuestion(1);
    charttest::sendMouse(results->findChild<QWidget*>(QStringLiteral("picGraph")), QEvent::MouseMove, QPoint(100, 100));
    polling::AnswerStripWindow& strip = results->answerStripWindow();
    ASSERT_TRUE(strip.isLoaded());
    for (const char* name : {"lblRestoreColor", "lblA(0)", "lblA(1)", "lblA(2)", "lblA(3)", "lblA(4)"}) {
        auto* label = strip.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        // Kept to put the label back afterwards and to name the family if the check fails.
        const QFont drawn = label->font();
        const double bold = strokeWidth(label->grab().toImage());
        QFont regular = drawn;
        // Weight is the one thing changed: the same letter, family, size and box make the two
        // stroke widths comparable.
        regular.setBold(false);
        label->setFont(regular);
        const double plain = strokeWidth(label->grab().toImage());
        label->setFont(drawn);
        // The factor leaves room for smoothing: regular strokes with a mean of 3 pixels need bold
        // ones above 3.9.
        EXPECT_GT(bold, plain * 1.3) << name << " in " << QFontInfo(drawn).family().toStdString() << ": " << bold
                                     << " against " << plain;
    }
}

// ---- The picture ----

TEST_F(ChartWindowFixture, PictureHoldsTheBarsOnAWhiteGround)
{
    build();
    showQuestion(1);
    const QImage image = results->chartImage();
    // The pixel positions below come from the layout, so they hold only if the image is as large
    // as the picture on the screen.
    ASSERT_EQ(image.size(), results->findChild<QWidget*>(QStringLiteral("picGraph"))->size());
    const polling::BarChartLayout& layout = results->controller().layout();
    const polling::ChartScheme multi = polling::ChartScheme::multiColor();

    EXPECT_EQ(pixel(image, 5, 5), QColor(Qt::white));
    EXPECT_EQ(pixel(image, 30, layout.baselineY), QColor(Qt::black));
    EXPECT_EQ(pixel(image, 30, layout.baselineY - 3), QColor(Qt::white));
    // Each bar is probed at half its height: the front in its own colour, its black left edge,
    // then the side 4 pixels to the right and the top face 4 pixels up, both in the side colour.
    // Twelve pixels to the right the ground is white again.
    for (std::size_t i = 0; i < 4; ++i) { // E has no votes
        SCOPED_TRACE(i);
        const polling::BarShape& shape = layout.bars[i];
        const int middle = (shape.top + shape.base) / 2;
        // Even D, with a single vote, must stand more than 5 pixels high, or the probes at half
        // height would land on its edges.
        EXPECT_LT(shape.top, shape.base - 5);
        EXPECT_EQ(pixel(image, (shape.left + shape.right) / 2, middle), qcolor(multi.fronts[i]));
        EXPECT_EQ(pixel(image, shape.left, middle), QColor(Qt::black)); // front outline
        EXPECT_EQ(pixel(image, shape.right + 4, middle), qcolor(multi.sides[i]));
        EXPECT_EQ(pixel(image, (shape.left + shape.right) / 2, shape.top - 4), qcolor(multi.sides[i]));
        EXPECT_EQ(pixel(image, shape.right + 12, middle), QColor(Qt::white));
    }
    // No votes: a flat slab, its side band above the baseline.
    const polling::BarShape& e = layout.bars[4];
    // Top and base coincide, so no front is left to probe; the band 4 pixels up is what can be
    // seen.
    EXPECT_EQ(e.top, e.base);
    EXPECT_EQ(pixel(image, (e.left + e.right) / 2, e.base - 4), qcolor(multi.sides[4]));
}

TEST_F(ChartWindowFixture, MonochromeAndMarkedBarsTakeTheirColours)
{
    // Chart type 2 is the single-colour scheme, where bars share one front and one side colour;
    // the fixture's 1 is multicolour.
    config.settings().pollingSession.chartTypeText = QStringLiteral("2");
    build();
    showQuestion(1);
    // A copy, not a reference: marking redraws the chart, and the positions of bar B are used
    // again after that.
    const polling::BarChartLayout layout = results->controller().layout();
    QImage image = results->chartImage();
    const polling::BarShape& b = layout.bars[1];
    const int middle = (b.top + b.base) / 2;
    EXPECT_EQ(pixel(image, (b.left + b.right) / 2, middle), QColor(192, 192, 255));
    EXPECT_EQ(pixel(image, b.right + 4, middle), QColor(128, 128, 255));

    // Counts from 0, so 1 marks B. The marked bar turns green and the others, A being the one
    // probed, turn red.
    results->chart().highlightCorrectAnswer(1);
    image = results->chartImage();
    EXPECT_EQ(pixel(image, (b.left + b.right) / 2, middle), QColor(7, 224, 23));
    const polling::BarShape& a = results->controller().layout().bars[0];
    EXPECT_EQ(pixel(image, (a.left + a.right) / 2, (a.top + a.base) / 2), QColor(135, 14, 5));
}

// The file is read back from disk and compared in size and ground colour. Failure must be reported
// through the return value, for a folder that does not exist as well as for a path that is itself
// a folder.
TEST_F(ChartWindowFixture, SaveChartBitmapWritesThePictureOrSaysItCannot)
{
    build();
    showQuestion(1);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("chart.bmp"));
    ASSERT_TRUE(results->chart().saveChartBitmap(path));
    QImage saved(path, "BMP");
    EXPECT_EQ(saved.size(), results->findChild<QWidget*>(QStringLiteral("picGraph"))->size());
    EXPECT_EQ(saved.pixelColor(5, 5), QColor(Qt::white));

    EXPECT_FALSE(results->chart().saveChartBitmap(QDir(dir.path()).filePath(QStringLiteral("missing/chart.bmp"))));
    EXPECT_FALSE(results->chart().saveChartBitmap(dir.path()));
}

// An enlarged chart is the smallest one seen closer: its texts and the controls under it grow,
// and nothing runs into anything else or out of the window.
TEST_F(ChartWindowFixture, EnlargedChartGrowsItsTextsAndControlsWithoutOverlap)
{
    // The fixture's usual 1024 x 768 screen is smaller than the 1200 x 900 window this test needs.
    screen.setSize(QSize(1280, 1024));
    build();
    results->ensureLoaded();
    results->setPlacement({1500, 750, 18000, 13500}); // 1200 x 900
    showQuestion(1);
    // Handles the pending resize and layout events, so that the geometry below is the final one.
    QCoreApplication::processEvents();
    auto* picture = results->findChild<QWidget*>(QStringLiteral("picGraph"));
    auto* compareButton = results->findChild<QPushButton*>(QStringLiteral("cmdType"));
    auto* previous = results->findChild<QLabel*>(QStringLiteral("cmdPrev"));
    auto* next = results->findChild<QLabel*>(QStringLiteral("cmdNext"));
    ASSERT_GT(picture->height(), 700);
    const double scale = results->controller().layout().textScale;
    EXPECT_GT(scale, 2.4);

    // Compared with the designed sizes: 12-point labels and a 72 x 25 button with 9.75 points.
    for (int n = 1; n <= 5; ++n) {
        for (const char* name : {"lblXLabel(%1)", "lblPercentage(%1)"}) {
            const QLabel* label = results->findChild<QLabel*>(QString::fromLatin1(name).arg(n));
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_NEAR(label->font().pointSizeF(), 12 * scale, 0.01);
            // The labels are children of the picture, so their geometry is compared with the
            // picture's own rectangle and not with the window's.
            EXPECT_TRUE(picture->rect().contains(label->geometry())) << label->geometry().bottom();
        }
        const QRect letter = results->findChild<QLabel*>(QStringLiteral("lblXLabel(%1)").arg(n))->geometry();
        const QRect percent = results->findChild<QLabel*>(QStringLiteral("lblPercentage(%1)").arg(n))->geometry();
        EXPECT_LE(letter.bottom(), percent.top() + 2); // label boxes carry a little margin
        // The letters belong under the axis; a letter above the baseline would run into the bars.
        EXPECT_GT(letter.top(), results->controller().layout().baselineY);
    }
    EXPECT_GT(compareButton->width(), 2 * 72);
    EXPECT_GT(compareButton->font().pointSizeF(), 2 * 9.75);
    EXPECT_GT(previous->font().pointSizeF(), 2 * 14.25);
    // The button and the links are placed in window coordinates, so they are held against the
    // window's inner area.
    const QRect client = results->rect();
    for (const QWidget* control : {static_cast<QWidget*>(compareButton), static_cast<QWidget*>(previous),
                                   static_cast<QWidget*>(next)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(client.contains(control->geometry()));
    }
    EXPECT_FALSE(compareButton->geometry().intersects(previous->geometry()));
    EXPECT_FALSE(compareButton->geometry().intersects(next->geometry()));

    // Each count stands over its bar, in the bar's right half.
    for (const polling::BarShape& shape : results->controller().layout().bars) {
        SCOPED_TRACE(shape.left);
        // The count starts at or right of the bar's middle and more than 25 pixels before its
        // right edge. For a bar from 100 to 200 that allows x from 150 to 174.
        EXPECT_GE(shape.countAt.x(), (shape.left + shape.right) / 2);
        EXPECT_LT(shape.countAt.x(), shape.right - 25);
    }
    testsupport::saveRender(*results, QStringLiteral("chart-enlarged.png"));
}

// The Compare button stands by the links under the picture, over the picture's lower margin
// below the percentages, and ends clear of the frame around the window, in every size.
struct CompareSpotRow {
    const char* name;
    // Left, top, width and height in twips, for the outer frame.
    polling::TwipsRect placement;
};

class CompareButtonSpotTest : public ChartWindowFixture, public ::testing::WithParamInterface<CompareSpotRow> {};

TEST_P(CompareButtonSpotTest, TheCompareButtonEndsClearOfTheFrame)
{
    screen.setSize(QSize(1280, 1024));
    build();
    results->ensureLoaded();
    results->setPlacement(GetParam().placement);
    showQuestion(1);
    QCoreApplication::processEvents();
    const auto* picture = results->findChild<QWidget*>(QStringLiteral("picGraph"));
    const auto* button = results->findChild<QPushButton*>(QStringLiteral("cmdType"));
    const auto* previous = results->findChild<QLabel*>(QStringLiteral("cmdPrev"));
    const QRect spot = button->geometry();
    const QRect insideFrame = results->rect().adjusted(5, 5, -5, -5);
    // Five pixels are kept free on each side, and one more at the bottom. On failure the two
    // bottom edges are printed.
    EXPECT_TRUE(insideFrame.adjusted(0, 0, 0, -1).contains(spot)) << spot.bottom() << " " << insideFrame.bottom();
    EXPECT_LT(spot.top(), picture->geometry().bottom()); // its top in the picture's margin
    EXPECT_LE(spot.top(), previous->y() + previous->height() / 2); // by the links' line
    // Together with the line above: the button's height must span the middle of the links, so that
    // they read as one row.
    EXPECT_GE(spot.bottom(), previous->y() + previous->height() / 2);
    for (int n = 1; n <= 5; ++n) {
        const QLabel* percent = results->findChild<QLabel*>(QStringLiteral("lblPercentage(%1)").arg(n));
        // The percentages sit inside the picture and the button inside the window, so the label is
        // first mapped to window coordinates; otherwise the overlap check would compare unrelated
        // numbers.
        const QRect label(percent->mapTo(results.get(), QPoint(0, 0)), percent->size());
        EXPECT_FALSE(label.intersects(spot)) << n;
    }
}

// In pixels 427 x 380, 480 x 420, about 933 x 420 and 1200 x 900. The wide row stretches one side
// alone, the enlarged row both.
INSTANTIATE_TEST_SUITE_P(Sizes, CompareButtonSpotTest,
                         ::testing::Values(CompareSpotRow{"Smallest", {1500, 750, 6405, 5700}},
                                           CompareSpotRow{"Designed", {1500, 750, 7200, 6300}},
                                           CompareSpotRow{"Wide", {1500, 750, 14000, 6300}},
                                           CompareSpotRow{"Enlarged", {1500, 750, 18000, 13500}}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Render shots ----

TEST_F(ChartWindowFixture, RenderShots)
{
    build();
    results->ensureLoaded();
    results->setPlacement({1500, 750, 7200, 6300});
    showQuestion(1);
    testsupport::saveRender(*results, QStringLiteral("chart-multicolour.png"));

    // Changed with the window open: testData() picks up the new type and redraws.
    config.settings().pollingSession.chartTypeText = QStringLiteral("2");
    results->chart().testData();
    testsupport::saveRender(*results, QStringLiteral("chart-monochrome.png"));

    config.settings().pollingSession.chartTypeText = QStringLiteral("1");
    // Marks B on the chart without a click on the strip, which opens further down.
    results->chart().highlightCorrectAnswer(1);
    testsupport::saveRender(*results, QStringLiteral("chart-marked.png"));

    charttest::sendMouse(results->findChild<QWidget*>(QStringLiteral("picGraph")), QEvent::MouseMove, QPoint(100, 100));
    polling::AnswerStripWindow& strip = results->answerStripWindow();
    ASSERT_TRUE(strip.isLoaded());
    // The combined picture is put together only when the environment names a folder for renders.
    if (!qgetenv("ZV_RENDER_DIR").isEmpty()) {
        // The strip is a window of its own: laid over the chart's picture at alpha 150.
        QImage shot = results->grab().toImage();
        QPainter painter(&shot);
        // The same 150 of 255 as the strip's alpha, about 59 %, since a grabbed window does not
        // carry its own transparency.
        painter.setOpacity(150 / 255.0);
        painter.drawImage(strip.pos() - results->pos(), strip.grab().toImage());
        // The painter has to finish before the image it draws on is handed over.
        painter.end();
        testsupport::saveRender(shot, QStringLiteral("chart-with-strip.png"));
    }

    results->openCompare();
    charttest::click(compare->findChild<QLabel*>(QStringLiteral("cmdPrev")));
    testsupport::saveRender(*compare, QStringLiteral("compare-chart.png"));
}

} // namespace

namespace {

// The letters A to E and the percentages under them are drawn at the chart's text scale, in
// pixels like their places, so that each letter stands clear above its percentage whatever the
// desktop's DPI (the run at 144 DPI draws the chart as a 1920 x 1080 screen at 144 DPI shows it).
using ChartLabelsAtAnyDpi = ChartWindowFixture;

// The alias gives these tests a suite name of their own, so they can be selected by themselves for
// a run at another DPI.
TEST_F(ChartLabelsAtAnyDpi, EachLetterStandsClearAboveItsPercentage)
{
    screen.setSize(QSize(1920, 1080));
    build();
    results->ensureLoaded();
    results->setPlacement({1500, 750, 7200, 6300});
    showQuestion(1);
    results->show();
    QCoreApplication::processEvents();
    for (int n = 1; n <= 5; ++n) {
        const auto* letter = results->findChild<QLabel*>(QStringLiteral("lblXLabel(%1)").arg(n));
        const auto* percent = results->findChild<QLabel*>(QStringLiteral("lblPercentage(%1)").arg(n));
        ASSERT_TRUE(letter != nullptr && percent != nullptr);
        // A hidden label could hold a fitting geometry without anyone seeing it, so visibility
        // comes first.
        ASSERT_TRUE(letter->isVisible() && percent->isVisible());
        // The letter's drawn glyph, not only its box, ends above the percentage's box.
        const QFontMetrics metrics(letter->font());
        // The text line is centred in the label; adding the ascent gives the baseline, and the
        // glyph's bottom is relative to that. With y 300, height 20, font height 16, ascent 13 and
        // glyph bottom -1 the ink ends at 300 + 2 + 13 - 1 = 314.
        const int inkBottom = letter->y() + (letter->height() - metrics.height()) / 2 + metrics.ascent() +
                              metrics.boundingRect(letter->text()).bottom();
        EXPECT_LT(letter->geometry().bottom(), percent->y())
            << n << ": letter box " << letter->geometry().bottom() << ", percentage from " << percent->y();
        // At least one clear pixel row must lie between the ink and the percentage's box: ink
        // ending at 314 needs a box that starts at 316 or lower.
        EXPECT_LT(inkBottom + 1, percent->y()) << n;
    }
    testsupport::saveRender(*results, QStringLiteral("chart-labels.png"));
}

} // namespace
