/*
 * Drives the Set Scores dialog as a real window, running each test once in the normal and once in
 * the 120 dpi layout. SetUp writes a log with two questions and loads the course; open() then
 * opens that session and makes the dialog active. From there a test types, moves the focus and
 * clicks, and reads the outcome from the controls, the dialog's model, the log file, the recorded
 * message boxes and the calls made on the grid. Much of it turns on focus, because a box is
 * checked when the focus leaves it, so the order of focusing, setting the text and moving on
 * matters.
 */
#include "gradebook/windows/widgets/SetScoresDialog.h"

#include "gradebook/windows/widgets/HistogramWindow.h"

#include "foundation/ContextHelp.h"

#include "tests/gradebook/windows/SetScoresFixture.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingProcesses.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/TitleBar.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

using gradebook::MainLayout;
using gradebook::SetScoresState;
using testsupport::ClickFocus;

// A question screen as the polling program saves it, 400 by 300.
QByteArray questionScreenJpeg()
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 240));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(26);
    painter.setFont(font);
    painter.drawText(QRect(20, 20, 360, 60), Qt::AlignLeft, QStringLiteral("What is the capital of France?"));
    painter.drawText(QRect(40, 100, 320, 180), Qt::AlignLeft, QStringLiteral("A. Lyon\nB. Nice\nC. Paris\nD. Lille"));
    // The painter has to let go of the image before it is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The state, the grid, the message boxes and the course folder come from SetScoresFixture. As a
// base class it is complete before the members below, which are built from it.
class SetScoresDialogTest : public ::testing::TestWithParam<MainLayout>, public gradebooktest::SetScoresFixture {
protected:
    void SetUp() override
    {
        // The log has to be on disk before the course is loaded, or there would be no column for
        // open() to look up.
        writeLog(gradebooktest::kLog, gradebooktest::twoQuestionLog());
        loadCourse();
        // Calls made while loading do not count: tests compare the whole list with what the dialog
        // alone should cause.
        grid.calls.clear();
    }

    // Reports a missing control by name, then still returns the null pointer, since a function
    // with a return value cannot use ASSERT_NE. The callers go on to use it unchecked.
    template <typename T>
    T* find(const QString& name) const
    {
        T* widget = dialog.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // The two layouts carry different form names. The name is checked as the dialog's object name
    // and also keeps the saved renders of the layouts apart.
    QString formName() const
    {
        return GetParam() == MainLayout::Dpi120 ? QStringLiteral("frmSetScr_120DPI") : QStringLiteral("frmSetSessionScoring");
    }
    void open()
    {
        // Inside a helper, ASSERT_TRUE leaves only the helper. A test carries on after a failed
        // open(), so the first failure reported is the one to read.
        ASSERT_TRUE(dialog.openSession(columnOf(gradebooktest::kLog), gradebooktest::kLog));
        // Focus changes, and with them the checks of the boxes, need the active window.
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
    }
    // Types a text into a box that has the focus, then moves the focus on as a click would.
    void typeAndLeave(QLineEdit* box, const QString& text, QWidget* next)
    {
        // The box needs the focus first, or there would be nothing to leave. setText puts the text
        // in whole, past any handling of single keys, so that even letters reach the check made on
        // leaving.
        box->setFocus(Qt::MouseFocusReason);
        box->setText(text);
        next->setFocus(Qt::MouseFocusReason);
    }

    testsupport::RecordingDesktop desktop;
    testsupport::RecordingProcesses processes;
    // The screen reports the resolution that fits the layout under test, 120 or 96 dpi.
    testsupport::FixedScreen screen{QSize(1280, 1024), GetParam() == MainLayout::Dpi120 ? 120 : 96};
    testsupport::FakeClock clock;
    foundation::ContextHelp help{desktop, foundation::HelpFolders{}};
    // Built from the members above it, and the dialog from this in turn. Keep the order of
    // declaration: it makes the dialog the last to be built and the first to be destroyed.
    gradebook::GradebookServices services{boxes, desktop, processes, screen, clock, help, progress};
    QIcon icon{QPixmap(16, 16)};
    gradebook::SetScoresDialog dialog{state, services, grid, GetParam(), icon};
};

TEST_P(SetScoresDialogTest, IsATopMostModelessWindowWithTheMainWindowsIcon)
{
    open();
    EXPECT_EQ(dialog.objectName(), formName());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    testsupport::expectTitleBar(dialog, testsupport::Bar::TitleOnly, testsupport::Border::Fixed);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Markolin - Set Scores"));
    // Equal cache keys mean the very icon that was passed in, not just one that looks the same.
    EXPECT_EQ(dialog.windowIcon().cacheKey(), icon.cacheKey());
    // The class name box has a different object name in each layout, so a lookup by a single name
    // would fail in one of them.
    const QString titleBox = GetParam() == MainLayout::Dpi120 ? QStringLiteral("txtClassName") : QStringLiteral("txtClass");
    EXPECT_EQ(find<QLineEdit>(titleBox)->text(), QStringLiteral("Physics 101"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("CmdHistogram"))->text(),
              GetParam() == MainLayout::Dpi120 ? QStringLiteral("VIEW HISTOGRAM IMAGE")
                                               : QStringLiteral("VIEW HISTOGRAM  IMAGE"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("txtPerfMaxPoints"))->maxLength(), GetParam() == MainLayout::Dpi120 ? 3 : 5);
}

TEST_P(SetScoresDialogTest, ShowsTheSessionInItsNamedControls)
{
    open();
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblSession"))->text(), QStringLiteral("Sep/28/2010"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblTime"))->text(), QStringLiteral("02:30 PM"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblStudents"))->text(), QStringLiteral("2"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblTotalPoints"))->text(), QStringLiteral("3.00"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("txtQuestionName"))->text(), QStringLiteral("CAPITAL"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("txtPoints(2)"))->text(), QStringLiteral("1"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblNum(0)"))->text(), QStringLiteral("1"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblPer(2)"))->text(), QStringLiteral("50"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblPer(7)"))->text(), QStringLiteral("C"));
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("OptNo"))->isChecked());
    EXPECT_EQ(find<QComboBox>(QStringLiteral("cmbCorrect"))->count(), 6);
    EXPECT_FALSE(find<QLabel>(QStringLiteral("lblQuestionDelete"))->isVisible());
    // This test puts no pictures into the course folder, so neither picture button has anything to
    // show. The picture test further down writes them before it opens the session.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("cmdViewScreenShot"))->isEnabled());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("CmdHistogram"))->isEnabled());
}

// A session opens on its first field, the points awarded, selected: typing replaces them.
TEST_P(SetScoresDialogTest, TypingAfterASessionOpensReplacesThePointsAwarded)
{
    auto* points = find<QLineEdit>(QStringLiteral("txtPointsAwarded"));
    // Opens the session without open(), because that would also activate the window, and the focus
    // has to be right before that happens.
    ASSERT_TRUE(dialog.openSession(columnOf(gradebooktest::kLog), gradebooktest::kLog));
    EXPECT_EQ(dialog.focusWidget(), points);
    EXPECT_EQ(testsupport::showAndActivate(dialog), points);
    // The whole text must be selected, or the 3 typed next would be added to the old value instead
    // of replacing it.
    EXPECT_EQ(points->selectedText(), points->text());
    testsupport::typeIntoWindow(dialog, QStringLiteral("3"));
    EXPECT_EQ(points->text(), QStringLiteral("3"));
}

TEST_P(SetScoresDialogTest, ATitleTypedBeforeNextIsStored)
{
    open();
    QLineEdit* title = find<QLineEdit>(QStringLiteral("txtQuestionName"));
    title->setFocus(Qt::MouseFocusReason);
    title->setText(QStringLiteral("Capital of France"));
    testsupport::click(find<QLabel>(QStringLiteral("lblNext")));
    // Questions count from 1. The new title must be stored under question 1 before the dialog
    // moves to question 2, otherwise it would be lost or end up with the wrong question.
    EXPECT_EQ(dialog.model().currentQuestion(), 2);
    EXPECT_EQ(dialog.model().session().question(1).title, QStringLiteral("Capital of France"));
    EXPECT_EQ(title->text(), QStringLiteral("DONT PANIC"));
}

TEST_P(SetScoresDialogTest, LeavingAPointsBoxWithLettersKeepsTheFocusThere)
{
    open();
    QLineEdit* points = find<QLineEdit>(QStringLiteral("txtPoints(0)"));
    typeAndLeave(points, QStringLiteral("abc"), find<QLineEdit>(QStringLiteral("txtPoints(1)")));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Must enter a numeric value for points ")});
    // The refused letters are replaced by the value the box had before.
    EXPECT_EQ(points->text(), QStringLiteral("0"));
    // Pending events are handled first, so that the focus is looked at after it has settled and
    // not halfway through the change.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), points);
}

TEST_P(SetScoresDialogTest, CancelDoesNotCheckTheBoxBeingLeft)
{
    open();
    QLineEdit* minimum = find<QLineEdit>(QStringLiteral("txtMinResponses"));
    minimum->setFocus(Qt::MouseFocusReason);
    // The session has two questions, so 9 would be refused if the box were checked. That no
    // message appears proves that Cancel skipped the check.
    minimum->setText(QStringLiteral("9"));
    testsupport::click(find<QPushButton>(QStringLiteral("cmdCancel")), {ClickFocus::ByPolicy});
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    // Cancel drops the session altogether, whereas Set and close leaves the model in the Hidden
    // state.
    EXPECT_EQ(dialog.model().state(), SetScoresState::NotLoaded);
}

TEST_P(SetScoresDialogTest, SetAndCloseChecksTheBoxThenWritesAndHides)
{
    open();
    // The value is checked and taken over when the box is left, so the focus moves on before Set
    // is clicked.
    typeAndLeave(find<QLineEdit>(QStringLiteral("txtPointsAwarded")), QStringLiteral("2"),
                 find<QLineEdit>(QStringLiteral("txtMinResponses")));
    testsupport::click(find<QPushButton>(QStringLiteral("cmdSet")), {ClickFocus::ByPolicy});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.model().state(), SetScoresState::Hidden);
    // The spacing is part of the expected text: two blanks before the number and one after it.
    EXPECT_TRUE(readLog(gradebooktest::kLog).contains("Participation =  2 ,"));
    // Exactly one call on the grid, a refresh of its table, after the log has been written.
    EXPECT_EQ(grid.calls, QStringList{QStringLiteral("UpdateTable")});
}

// The click on Set that leaves the box is taken out of the input: the button is never pressed,
// and the focus is back in the box, its text selected, before anything else comes.
TEST_P(SetScoresDialogTest, ARefusedMinimumStopsTheClickOnSet)
{
    open();
    QLineEdit* minimum = find<QLineEdit>(QStringLiteral("txtMinResponses"));
    minimum->setFocus(Qt::MouseFocusReason);
    // 7 is more than the two questions of the session, so leaving the box must be refused.
    minimum->setText(QStringLiteral("7"));
    auto* set = find<QPushButton>(QStringLiteral("cmdSet"));
    int setPresses = 0;
    // Counts presses and not clicks: a press that is swallowed halfway would send no click either,
    // yet it would leave the button looking pressed.
    QObject::connect(set, &QPushButton::pressed, [&setPresses] { ++setPresses; });
    // A click as the window system delivers it: the press gives the button the focus first.
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Minimum number of required responses (to qualify for points) cannot be greater "
                                         "than the total number of question(s) available for this session")});
    EXPECT_TRUE(dialog.isVisible());
    // The refused 7 gives way to the stored minimum of 2, which is also why the second click finds
    // nothing to refuse.
    EXPECT_EQ(minimum->text(), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), minimum);
    EXPECT_EQ(minimum->selectedText(), QStringLiteral("2"));
    EXPECT_EQ(setPresses, 0);
    EXPECT_FALSE(set->isDown());

    // The next click on Set is taken as it comes: the minimum is the stored one again.
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Still only the message from the first click.
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_P(SetScoresDialogTest, WhileBusyItsButtonsDoNothing)
{
    open();
    // Held to the end of the test, so the checks below run while the gradebook is still busy.
    gradebook::BusyGuard::Scope busy(state.busy);
    testsupport::click(find<QPushButton>(QStringLiteral("cmdSet")));
    testsupport::click(find<QPushButton>(QStringLiteral("cmdCancel")));
    testsupport::click(find<QLabel>(QStringLiteral("lblNext")));
    testsupport::click(find<QRadioButton>(QStringLiteral("OptYes")));
    testsupport::click(find<QCheckBox>(QStringLiteral("chkTruncPerf")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.model().state(), SetScoresState::Visible);
    EXPECT_EQ(dialog.model().currentQuestion(), 1);
    // Radio buttons and check boxes change by themselves when clicked, so the dialog has to set
    // them back to what the model holds.
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("OptNo"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("chkTruncPerf"))->isChecked());
    // The refused clicks must not count as edits either, or the dialog would later ask about
    // changes nobody made.
    EXPECT_FALSE(dialog.hasUnsavedEdits());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(grid.calls.isEmpty());
}

TEST_P(SetScoresDialogTest, TheCapCheckBoxTurnsTheCapOnAndOff)
{
    open();
    QCheckBox* cap = find<QCheckBox>(QStringLiteral("chkTruncPerf"));
    QLineEdit* capPoints = find<QLineEdit>(QStringLiteral("txtPerfMaxPoints"));
    EXPECT_FALSE(capPoints->isEnabled());
    testsupport::click(cap);
    EXPECT_TRUE(capPoints->isEnabled());
    // Turning the cap on also moves the focus to its points box, ready for typing.
    EXPECT_EQ(QApplication::focusWidget(), capPoints);
    testsupport::click(cap);
    EXPECT_FALSE(capPoints->isEnabled());
    // A cap that is off is stored as -1, which keeps it distinct from a cap of 0 points.
    EXPECT_EQ(dialog.model().session().scoringSettings.performance, -1.0);
}

TEST_P(SetScoresDialogTest, AnotherSetScoresButtonAsksBeforeDroppingEdits)
{
    // The second log is written and the course loaded again before the dialog opens, so that
    // columnOf can find a column for it.
    writeLog(gradebooktest::kSecondLog, gradebooktest::twoQuestionLog());
    loadCourse();
    open();
    typeAndLeave(find<QLineEdit>(QStringLiteral("txtPointsAwarded")), QStringLiteral("2"),
                 find<QLineEdit>(QStringLiteral("txtMinResponses")));
    ASSERT_TRUE(dialog.hasUnsavedEdits());
    boxes.answerNext(platform::MsgAnswer::Cancel);
    // Cancel makes openSession return false and leaves the edited session as it was, with the
    // typed 2 still in its box.
    EXPECT_FALSE(dialog.openSession(columnOf(gradebooktest::kSecondLog), gradebooktest::kSecondLog));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("txtPointsAwarded"))->text(), QStringLiteral("2"));
    boxes.answerNext(platform::MsgAnswer::No);
    // No discards the edits, so leaving is allowed and the dialog hides.
    EXPECT_TRUE(dialog.confirmLeave());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_P(SetScoresDialogTest, APictureQuestionShowsItsScreenOverTheSummary)
{
    // The names are made of the log's name and the question number, with Q for the question's
    // screen and C for its chart. Both must be there before the session opens, because the buttons
    // are enabled from what is found.
    course.write(QStringLiteral("Images/L1009281430_Q1.jpg"), questionScreenJpeg());
    QImage chart(200, 200, QImage::Format_RGB32);
    chart.fill(Qt::blue);
    QByteArray chartBytes;
    QBuffer buffer(&chartBytes);
    buffer.open(QIODevice::WriteOnly);
    chart.save(&buffer, "JPG");
    course.write(QStringLiteral("Images/L1009281430_C1.jpg"), chartBytes);
    open();
    QPushButton* screenshot = find<QPushButton>(QStringLiteral("cmdViewScreenShot"));
    ASSERT_TRUE(screenshot->isEnabled());
    testsupport::saveRender(dialog, formName() + QStringLiteral(".png"));
    testsupport::click(screenshot);
    EXPECT_EQ(screenshot->text(), QStringLiteral("HIDE SCREENSHOT"));
    EXPECT_TRUE(find<QLabel>(QStringLiteral("Image1"))->isVisible());
    // The picture takes the place of the scoring controls, which are hidden while it shows.
    EXPECT_FALSE(find<QLineEdit>(QStringLiteral("txtPointsAwarded"))->isVisible());
    testsupport::saveRender(dialog, formName() + QStringLiteral("_picture.png"));

    // Refreshes do not decode the picture again.
    testsupport::click(find<QComboBox>(QStringLiteral("cmbCorrect")));
    dialog.model().correctChosen(2);
    dialog.model().updateQuestion();
    // Two refreshes after the picture was shown still leave the count at one decode.
    EXPECT_EQ(dialog.pictures().decodes(), 1);

    testsupport::click(find<QPushButton>(QStringLiteral("CmdHistogram")));
    ASSERT_NE(dialog.histogramWindow(), nullptr);
    EXPECT_EQ(dialog.histogramWindow()->objectName(), QStringLiteral("frmViewHistogram"));
    EXPECT_EQ(dialog.histogramWindow()->windowTitle(), QStringLiteral("View histogram screen shot"));
    // The histogram window is the size of the chart plus 500 twips each way. A twip is 1/1440 of
    // an inch, so that is about 33 pixels at 96 dpi and 42 at 120.
    const int margin = platform::twipsToPixels(500, screen.logicalDpi());
    EXPECT_EQ(dialog.histogramWindow()->size(), QSize(200 + margin, 200 + margin));
}

// A caption that wraps in the stand-in font ends on a line with a word, not on its colon alone.
TEST_P(SetScoresDialogTest, AWrappedCaptionKeepsItsColonWithTheWordBeforeIt)
{
    open();
    auto* caption = find<QLabel>(QStringLiteral("lblTotalPerfCaption"));
    EXPECT_EQ(caption->text(), QStringLiteral("Total Performance points for this Session :"));
    // Repeats the label's own wrapping with the same font and width, because QLabel does not tell
    // where its lines break.
    QTextLayout layout(caption->text(), caption->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    // createLine() returns an invalid line when the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the length is read: it decides where the line breaks.
        line.setLineWidth(caption->contentsRect().width());
        lines << caption->text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_NE(lines.last(), QStringLiteral(":")) << lines.join(u'|').toStdString();
    EXPECT_LE(lines.size(), 2) << lines.join(u'|').toStdString();
    // No control in the dialog may show its text cut off; the message lists the ones that do.
    EXPECT_TRUE(testsupport::cutTexts(dialog).isEmpty()) << testsupport::cutTexts(dialog).join(u'\n').toStdString();
}

TEST_P(SetScoresDialogTest, AnExcludedQuestionRendersDisabled)
{
    open();
    testsupport::click(find<QRadioButton>(QStringLiteral("OptYes")));
    // Excluding the question brings up exactly one message.
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("lblQuestionDelete"))->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblQuestionDelete"))->text(), QStringLiteral("Question Deleted"));
    EXPECT_FALSE(find<QLineEdit>(QStringLiteral("txtPoints(0)"))->isEnabled());
    // The box shows the title with a mark around it while the question is excluded, so its text is
    // then not the plain title.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("txtQuestionName"))->text(), QStringLiteral("Deleted :- 'CAPITAL'"));
    testsupport::saveRender(dialog, formName() + QStringLiteral("_deleted.png"));
}

// The generator turns the layout into the last part of the test name, so a failure tells which
// layout it came from. A further layout needs a name of its own here, as names within a suite must
// differ.
INSTANTIATE_TEST_SUITE_P(Layouts, SetScoresDialogTest, ::testing::Values(MainLayout::Normal, MainLayout::Dpi120),
                         [](const ::testing::TestParamInfo<MainLayout>& row) {
                             return row.param == MainLayout::Dpi120 ? std::string("Dpi120") : std::string("Normal");
                         });

} // namespace
