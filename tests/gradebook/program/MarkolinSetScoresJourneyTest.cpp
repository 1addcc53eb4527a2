// Set Scores with a value typed into it, on a real display under a window manager, worked as a
// teacher works it: the caret left in Points Awarded while another session's Set Scores is
// clicked on the main window, and the chart picture opened over the dialog and closed by Escape.
// Neither may drop the typed value unasked; what the dialog writes is read from the session log.
#include "tests/gradebook/program/MarkolinProcessFixture.h"

#include <QImage>

namespace {

using namespace markolinprocess;

const QString kSetScoresCaption = QStringLiteral("Markolin - Set Scores");
const QString kPictureCaption = QStringLiteral("View histogram screen shot");
const QString kLeaveTitle = QStringLiteral("Markolin | Set Scores");
const QString kFirstLog = QStringLiteral("SessionData/L1009010900.csv");

// In Set Scores at 96 DPI: VIEW HISTOGRAM IMAGE at 2880, 5100 twips, 2640 by 420; Set and Close
// at 5820, 5100, 1740 by 420.
const QPoint kHistogramButton(px(2880 + 2640 / 2), px(5100 + 420 / 2));
const QPoint kSetAndClose(px(5820 + 1740 / 2), px(5100 + 420 / 2));

class MarkolinSetScoresJourney : public MarkolinProcessTest {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("ZV_E2E_WINDOW_MANAGER"))
            GTEST_SKIP() << "where the keyboard goes and what stands above is the window manager's";
        MarkolinProcessTest::SetUp();
    }

    // The main window's Set Scores of the session in that column, on the screen.
    [[nodiscard]] QPoint setScoresButtonOf(int column) const
    {
        const gradebook::MainWindowLayout& layout = gradebook::mainWindowLayout(gradebook::MainLayout::Normal);
        const auto slot = static_cast<size_t>(column);
        return main_->geometry.topLeft() +
               QPoint(px(layout.editLeft[slot] + layout.editWidth / 2), px(layout.editTop + layout.editHeight / 2));
    }
    void clickSetScoresOf(int column) { driver_.click(setScoresButtonOf(column)); }

    // Set Scores opens over the middle of the main window, over the sessions' Set Scores
    // buttons: the teacher drags it down, clear of them.
    void moveSetScoresClearOfTheSessions()
    {
        const unsigned long id = setScores_->id;
        const QPoint to(560, 600);
        driver_.move(*setScores_, to);
        setScores_ = driver_.waitForWindow(
            [&](const XTestDriver::TopWindow& w) { return w.id == id && w.geometry.top() >= to.y() - 40; }, kPatienceMs);
        ASSERT_TRUE(setScores_.has_value()) << driver_.describeWindows().toStdString();
        ASSERT_FALSE(setScores_->frame.contains(setScoresButtonOf(1))) << driver_.describeWindows().toStdString();
        ASSERT_TRUE(driver_.takeFirstFocus(*setScores_, kPatienceMs)) << driver_.describeWindows().toStdString();
    }

    // Set Scores of the first session, open with the keyboard in Points Awarded (its text
    // selected), and 7 typed over it; the caret stays in the box.
    void typeSevenIntoSetScores()
    {
        writeChartPictures();
        if (HasFatalFailure())
            return;
        startProgram();
        // The chooser's Open Markolin, clicked once the screen shows the chooser: a compositing
        // manager fades a new window in, and a click on it before then goes nowhere.
        const auto chooser = driver_.waitForTitle(kChooserTitle, kPatienceMs);
        ASSERT_TRUE(chooser.has_value()) << driver_.describeWindows().toStdString();
        ASSERT_TRUE(driver_.waitUntilShown(*chooser, kPatienceMs));
        openCourseFromChooser();
        main_ = waitForMainWindow();
        ASSERT_TRUE(main_.has_value());
        ASSERT_TRUE(driver_.waitUntilShown(*main_, kPatienceMs));
        clickSetScoresOf(0);
        setScores_ = driver_.waitForTitle(kSetScoresCaption, kPatienceMs);
        ASSERT_TRUE(setScores_.has_value()) << driver_.describeWindows().toStdString();
        ASSERT_TRUE(driver_.waitUntilShown(*setScores_, kPatienceMs));
        ASSERT_TRUE(driver_.takeFirstFocus(*setScores_, kPatienceMs)) << driver_.describeWindows().toStdString();
        driver_.type(QStringLiteral("7"));
    }

    // Set and Close, clicked; the dialog goes once it has written the log.
    void setAndClose()
    {
        driver_.click(*setScores_, kSetAndClose);
        ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == setScores_->id; },
                                          kPatienceMs))
            << driver_.describeWindows().toStdString();
    }

    // The title of the window that has the keyboard, for a failure's message.
    [[nodiscard]] QString keyboardHolder() const
    {
        for (const XTestDriver::TopWindow& w : driver_.windows()) {
            if (driver_.hasFocus(w))
                return w.title;
        }
        return QStringLiteral("(none)");
    }

    [[nodiscard]] QByteArray scoringLine() const { return readFile(coursePath(kFirstLog)).split('\r').first(); }

    // The pictures of each session's first question, where Set Scores opens: large enough to
    // stand over the middle of the screen, where Set Scores stands.
    void writeChartPictures()
    {
        ASSERT_TRUE(QDir(courseFolder()).mkpath(QStringLiteral("Images")));
        QImage picture(900, 700, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        for (const char* session : {"L1009010900", "L1009020900", "L1009030900"}) {
            for (const char* kind : {"Q", "C"}) {
                const QString name = QStringLiteral("Images/") + QLatin1StringView(session) + u'_' +
                                     QLatin1StringView(kind) + QStringLiteral("1.jpg");
                ASSERT_TRUE(picture.save(coursePath(name), "JPG"));
            }
        }
    }

    std::optional<XTestDriver::TopWindow> main_;
    std::optional<XTestDriver::TopWindow> setScores_;
};

TEST_F(MarkolinSetScoresJourney, AnotherSessionClickedAsksAboutTheTypedValueAndCancelKeepsIt)
{
    typeSevenIntoSetScores();
    if (HasFatalFailure())
        return;
    moveSetScoresClearOfTheSessions();
    if (HasFatalFailure())
        return;
    const QByteArray before = readFile(coursePath(kFirstLog));
    clickSetScoresOf(1);
    const auto question = driver_.waitForTitle(kLeaveTitle, kPatienceMs);
    ASSERT_TRUE(question.has_value()) << "Set Scores went to another session without asking\n"
                                      << driver_.describeWindows().toStdString();
    ASSERT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs)) << driver_.describeWindows().toStdString();
    driver_.key("Escape"); // Cancel
    ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == question->id; }, kPatienceMs));
    EXPECT_EQ(readFile(coursePath(kFirstLog)), before);
    ASSERT_GE(driver_.stackPlace(setScores_->id), 0) << driver_.describeWindows().toStdString();

    // The 7 is still the dialog's: Set and Close writes it to the first session.
    setAndClose();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(scoringLine().contains("Participation =  7 ")) << scoringLine().constData();
    EXPECT_EQ(program_.state(), QProcess::Running);
}

TEST_F(MarkolinSetScoresJourney, ThePictureStandsAboveSetScoresWithTheKeyboardAndItsEscapeClosesItAlone)
{
    typeSevenIntoSetScores();
    if (HasFatalFailure())
        return;
    driver_.click(*setScores_, kHistogramButton);
    const auto picture = driver_.waitForTitle(kPictureCaption, kPatienceMs);
    ASSERT_TRUE(picture.has_value()) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.waitUntilAbove(picture->id, setScores_->id, kPatienceMs)) << driver_.describeWindows().toStdString();
    ASSERT_TRUE(driver_.takeFirstFocus(*picture, kPatienceMs))
        << "the picture opened without the keyboard\n" << driver_.describeWindows().toStdString();
    driver_.key("Escape");
    EXPECT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == picture->id; }, kPatienceMs))
        << driver_.describeWindows().toStdString();
    // Set Scores is still up, nothing asked or written: the Escape was the picture's.
    ASSERT_GE(driver_.stackPlace(setScores_->id), 0) << "Escape cancelled Set Scores\n" << driver_.describeWindows().toStdString();
    ASSERT_TRUE(driver_.isViewable(*setScores_));
    // The keyboard goes back to the dialog the picture was opened from. xfwm4 hands it to the
    // main window as the picture goes and refuses the program's later request: there the teacher
    // clicks Set Scores to type into it again.
    if (qEnvironmentVariable("ZV_E2E_WINDOW_MANAGER") != QStringLiteral("xfwm4"))
        EXPECT_TRUE(driver_.takeFirstFocus(*setScores_, kPatienceMs))
            << "the keyboard is with '" << keyboardHolder().toStdString() << "'\n" << driver_.describeWindows().toStdString();
    EXPECT_TRUE(scoringLine().contains("Participation = 1,")) << scoringLine().constData();

    setAndClose();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(scoringLine().contains("Participation =  7 ")) << scoringLine().constData();
    EXPECT_EQ(program_.state(), QProcess::Running);
}

} // namespace
