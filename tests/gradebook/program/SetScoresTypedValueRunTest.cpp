// A value typed into Set Scores is the teacher's from the keystroke on: the gradebook as main()
// builds it, with the message boxes and the desktop doubled. The caret stays in the box while
// the teacher clicks the main window (another session's Set Scores, Exit), as it does on a
// desktop, where the click takes the keyboard to the main window without leaving the box; and the
// chart picture that Set Scores opens takes the keyboard at each request, so that its Escape
// closes the picture and leaves the typed value in the dialog.
#include "gradebook/windows/widgets/HistogramWindow.h"
#include "gradebook/windows/widgets/SetScoresDialog.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/program/GradebookRunFixture.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TypeAhead.h"
#include "tests/support/WidgetInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using platform::MsgAnswer;

const QStringList kTwoLogs = {QStringLiteral("L1009010900.csv"), QStringLiteral("L1009020900.csv")};
const QByteArray kSavedScoring = "Scoring,  Performance = -1, Participation = 1, Min Reply =  1 , Min Correct =  0 ,\"\"";
const QByteArray kSevenWritten = "Scoring,  Performance = -1 , Participation =  7 ,";

// A course of two sessions, each with its chart picture, Set Scores open on the first.
class SetScoresTypedValue : public gradebookrun::GradebookRun {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/Physics/SessionData")));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/Physics/Images")));
        QImage chart(120, 90, QImage::Format_RGB32);
        chart.fill(Qt::darkCyan);
        for (const QString& log : kTwoLogs) {
            write(QStringLiteral("SessionData/") + log,
                  gradebooktest::makeLog(kSavedScoring, {gradebooktest::QuestionRow{"Q1", {1, 0, 0, 0, 0}}},
                                         {gradebooktest::voterLine("1A2B3C", "\"S001\"", "A"),
                                          gradebooktest::voterLine("2B3C4D", "\"S002\"", "B")}));
            // Set Scores offers the chart once the question's own picture is there too.
            for (const QString kind : {QStringLiteral("_Q1.jpg"), QStringLiteral("_C1.jpg")})
                ASSERT_TRUE(chart.save(coursePath(QStringLiteral("Images/") + log.chopped(4) + kind), "JPG"));
        }
        write(QStringLiteral("SessionData/RemoteID.csv"), "#1A2B3C,\"S001\"\r\n#2B3C4D,\"S002\"\r\n");
        write(QStringLiteral("Roster.txt"), "Abbot,Ann,S001\r\nBaker,Ben,S002\r\n");
        firstLog_ = read(QStringLiteral("SessionData/") + kTwoLogs.first());

        openTheCourse();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(window_->isVisible());

        QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("cmdEdit(0)")), Qt::LeftButton);
        setScores_ = window_->findChild<gradebook::SetScoresDialog*>(QStringLiteral("frmSetSessionScoring"));
        ASSERT_NE(setScores_, nullptr);
        ASSERT_TRUE(setScores_->isVisible());
        ASSERT_TRUE(testsupport::activate(*setScores_));
        points_ = setScores_->findChild<QLineEdit*>(QStringLiteral("txtPointsAwarded"));
        ASSERT_NE(points_, nullptr);
        ASSERT_TRUE(points_->hasFocus());
        ASSERT_EQ(points_->text(), QStringLiteral("1"));
        firstDate_ = sessionDate();
    }

    [[nodiscard]] QString sessionDate() const { return setScores_->findChild<QLabel*>(QStringLiteral("lblSession"))->text(); }

    // Typed over the selected points, the caret left in the box.
    void typeIntoPoints(const QString& text)
    {
        for (const QChar key : text)
            QTest::keyClick(QGuiApplication::focusWindow(), key.toLatin1());
        testsupport::runWaitingEvents();
        ASSERT_EQ(points_->text(), text);
        ASSERT_TRUE(points_->hasFocus());
    }

    gradebook::SetScoresDialog* setScores_ = nullptr;
    QLineEdit* points_ = nullptr;
    QByteArray firstLog_;
    QString firstDate_;
};

// ---------------------------------------------------------------------------------------------
// A click on the main window, the caret still in the box.

enum class Clicked { AnotherSession, Exit };

struct LeaveRow {
    const char* name;
    Clicked clicked;
    const char* typed;
    // The answer to the question, when one is to be asked.
    std::optional<MsgAnswer> answer;
};

class SetScoresTypedValueLeave : public SetScoresTypedValue, public ::testing::WithParamInterface<LeaveRow> {};

TEST_P(SetScoresTypedValueLeave, IsAskedAboutAsAChange)
{
    const LeaveRow& row = GetParam();
    typeIntoPoints(QString::fromLatin1(row.typed));
    if (row.answer)
        boxes_.answerNext(*row.answer);
    // The manager hands the keyboard to the window clicked; the box is not left by that.
    ASSERT_TRUE(testsupport::activate(*window_));
    QTest::mouseClick(window_->findChild<QPushButton*>(row.clicked == Clicked::AnotherSession ? QStringLiteral("cmdEdit(1)")
                                                                                              : QStringLiteral("CmdExitApp")),
                      Qt::LeftButton);

    const QByteArray firstLog = read(QStringLiteral("SessionData/") + kTwoLogs.first());
    const bool asked = row.answer.has_value();
    ASSERT_EQ(boxes_.texts().size(), asked ? 1 : 0) << boxes_.texts().join(u'\n').toStdString();
    if (asked)
        EXPECT_TRUE(boxes_.texts().first().contains(QStringLiteral("have been changed and are not saved yet")));
    const bool kept = row.answer == MsgAnswer::Cancel;
    const bool written = row.answer == MsgAnswer::Yes;
    if (kept) {
        // The dialog stays on its session with the typed value, and the program runs on.
        EXPECT_TRUE(setScores_->isVisible());
        EXPECT_EQ(sessionDate(), firstDate_);
        EXPECT_EQ(points_->text(), QString::fromLatin1(row.typed));
        EXPECT_TRUE(setScores_->hasUnsavedEdits());
        EXPECT_TRUE(exitCodes_.isEmpty());
    } else if (row.clicked == Clicked::AnotherSession) {
        EXPECT_TRUE(setScores_->isVisible());
        EXPECT_NE(sessionDate(), firstDate_);
        EXPECT_EQ(points_->text(), QStringLiteral("1"));
    } else {
        EXPECT_EQ(exitCodes_.size(), 1);
    }
    if (written)
        EXPECT_TRUE(firstLog.startsWith(kSevenWritten)) << firstLog.left(80).constData();
    else
        EXPECT_EQ(firstLog, firstLog_);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SetScoresTypedValueLeave,
    ::testing::Values(LeaveRow{"AnotherSessionCancelKeepsIt", Clicked::AnotherSession, "7", MsgAnswer::Cancel},
                      LeaveRow{"AnotherSessionNoDropsIt", Clicked::AnotherSession, "7", MsgAnswer::No},
                      LeaveRow{"AnotherSessionYesWritesIt", Clicked::AnotherSession, "7", MsgAnswer::Yes},
                      LeaveRow{"ExitCancelKeepsIt", Clicked::Exit, "7", MsgAnswer::Cancel},
                      LeaveRow{"ExitYesWritesIt", Clicked::Exit, "7", MsgAnswer::Yes},
                      // Typed back to what the session holds: nothing changed, nothing to ask.
                      LeaveRow{"TheSavedValueRetypedIsNoChange", Clicked::AnotherSession, "1", std::nullopt}),
    rowName<LeaveRow>);

// ---------------------------------------------------------------------------------------------
// The chart picture over Set Scores: its own Escape closes it alone.

TEST_F(SetScoresTypedValue, ThePictureTakesTheKeyboardAndItsEscapeClosesItAlone)
{
    typeIntoPoints(QStringLiteral("7"));
    auto* histogramButton = setScores_->findChild<QPushButton*>(QStringLiteral("CmdHistogram"));
    QTest::mouseClick(histogramButton, Qt::LeftButton);
    gradebook::HistogramWindow* picture = setScores_->histogramWindow();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->isVisible());
    testsupport::runWaitingEvents();
    ASSERT_EQ(QApplication::activeWindow(), picture);
    // The teacher works Set Scores again, the picture still up, and asks for the picture once
    // more: it takes the keyboard again, so that the next Escape is the picture's.
    ASSERT_TRUE(testsupport::activate(*setScores_));
    QTest::mouseClick(histogramButton, Qt::LeftButton);
    testsupport::runWaitingEvents();
    ASSERT_EQ(setScores_->histogramWindow(), picture);
    ASSERT_EQ(QApplication::activeWindow(), picture);

    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    testsupport::runWaitingEvents();
    EXPECT_FALSE(picture->isVisible());
    EXPECT_TRUE(setScores_->isVisible());
    // The keyboard goes back to the dialog that asked for the picture.
    EXPECT_EQ(QApplication::activeWindow(), setScores_);
    EXPECT_EQ(points_->text(), QStringLiteral("7"));
    EXPECT_EQ(read(QStringLiteral("SessionData/") + kTwoLogs.first()), firstLog_);

    // The value typed before the picture opened is still the teacher's: another session asks.
    boxes_.answerNext(MsgAnswer::Cancel);
    ASSERT_TRUE(testsupport::activate(*window_));
    QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("cmdEdit(1)")), Qt::LeftButton);
    EXPECT_EQ(boxes_.texts().size(), 1);
    EXPECT_EQ(sessionDate(), firstDate_);
    EXPECT_EQ(points_->text(), QStringLiteral("7"));
}

} // namespace
