// Keys typed at once after the focus moves into a box of the gradebook land after the box has
// selected its text, however long the program takes to get to them, and a refused leave takes
// the keys typed behind it back into the box it refused: the gradebook as main() builds it, with
// the message boxes and the desktop doubled, its Set Scores and student's clickers saved as
// typed. Each row moves the focus and types while the first key already waits behind the focus
// change (tests/support/TypeAhead.h), then reads what the gradebook wrote.
#include "gradebook/windows/widgets/SetScoresDialog.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/program/GradebookRunFixture.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TypeAhead.h"
#include "tests/support/WhenShown.h"
#include "tests/support/WidgetInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using testsupport::FocusBy;

const QString kTypeAheadLog = QStringLiteral("L1009010900.csv");

// A course of one session of twelve questions and two registered students.
class TypeAheadGradebook : public gradebookrun::GradebookRun {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/Physics/SessionData")));
        QList<gradebooktest::QuestionRow> questions;
        for (int q = 1; q <= 12; ++q)
            questions.append(gradebooktest::QuestionRow{"Q" + QByteArray::number(q), {1, 0, 0, 0, 0}});
        write(QStringLiteral("SessionData/") + kTypeAheadLog,
              gradebooktest::makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply =  1 , Min "
                                     "Correct =  0 ,\"\"",
                                     questions,
                                     {gradebooktest::voterLine("1A2B3C", "\"S001\"", "A"),
                                      gradebooktest::voterLine("2B3C4D", "\"S002\"", "B")}));
        write(QStringLiteral("SessionData/RemoteID.csv"), "#1A2B3C,\"S001\"\r\n#2B3C4D,\"S002\"\r\n");
        write(QStringLiteral("Roster.txt"), "Abbot,Ann,S001\r\nBaker,Ben,S002\r\n");

        openTheCourse();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(window_->isVisible());
    }

    // The session log's line that starts so.
    [[nodiscard]] QByteArray logLine(const QByteArray& start) const
    {
        for (const QByteArray& line : read(QStringLiteral("SessionData/") + kTypeAheadLog).split('\n'))
            if (line.startsWith(start))
                return line.trimmed();
        return {};
    }
};

// ---------------------------------------------------------------------------------------------
// Set Scores: its boxes are checked when the focus leaves them; Set and Close writes the log.

struct SetScoresRow {
    const char* name;
    FocusBy by;
    const char* from; // the control that has the focus before
    const char* box;
    const char* typed; // "\t": a Tab
    const char* line;  // the start of the session log's line
    const char* holds; // what that line holds after Set and Close (a title is written in capitals)
    int messages = 0;  // the refusals shown
};

class TypeAheadSetScores : public TypeAheadGradebook, public ::testing::WithParamInterface<SetScoresRow> {};

TEST_P(TypeAheadSetScores, WritesWhatWasTyped)
{
    const SetScoresRow& row = GetParam();
    testsupport::click(window_->findChild<QPushButton*>(QStringLiteral("cmdEdit(0)")));
    auto* setScores = window_->findChild<gradebook::SetScoresDialog*>(QStringLiteral("frmSetSessionScoring"));
    ASSERT_NE(setScores, nullptr);
    ASSERT_TRUE(setScores->isVisible());
    ASSERT_TRUE(testsupport::activate(*setScores));
    auto* box = setScores->findChild<QLineEdit*>(QString::fromLatin1(row.box));
    ASSERT_NE(box, nullptr);
    testsupport::startFrom(setScores->findChild<QWidget*>(QString::fromLatin1(row.from)));
    testsupport::moveFocusAndType(*setScores, row.by, *box, QString::fromLatin1(row.typed));

    // Set and Close, clicked as the window system delivers a click: the box is left first.
    QTest::mouseClick(setScores->findChild<QPushButton*>(QStringLiteral("cmdSet")), Qt::LeftButton);
    EXPECT_FALSE(setScores->isVisible()) << boxes_.texts().join(u'\n').toStdString();
    EXPECT_EQ(boxes_.texts().size(), row.messages) << boxes_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(logLine(row.line).contains(row.holds)) << logLine(row.line).constData();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TypeAheadSetScores,
    ::testing::Values(
        SetScoresRow{"MinResponsesByTab", FocusBy::Tab, "txtPointsAwarded", "txtMinResponses", "12", "Scoring,",
                     "Min Reply =  12 ,"},
        SetScoresRow{"PointsAwardedByBacktab", FocusBy::Backtab, "txtMinResponses", "txtPointsAwarded", "25",
                     "Scoring,", "Participation =  25 ,"},
        SetScoresRow{"QuestionTitleByClick", FocusBy::Click, "txtPointsAwarded", "txtQuestionName", "Atoms",
                     "Question,", ",\"ATOMS\" ,"},
        SetScoresRow{"PointsOfBByTab", FocusBy::Tab, "txtPoints(0)", "txtPoints(1)", "15", "Response B,",
                     "Response B,    ,   , 1 , 15 ,,"},
        // Too many responses for twelve questions: the leave is refused, the minimum put back
        // and selected, and the key typed behind the Tab replaces it.
        SetScoresRow{"RefusedMinimumTakesTheKeysTypedBehindTheTab", FocusBy::Tab, "txtPointsAwarded",
                     "txtMinResponses", "99\t3", "Scoring,", "Min Reply =  3 ,", 1}),
    rowName<SetScoresRow>);

// ---------------------------------------------------------------------------------------------
// A student's clickers, from a click on the student's name: Add stores the typed remote.

struct ClickerRow {
    const char* name;
    FocusBy by;
    const char* from;
};

class TypeAheadClickers : public TypeAheadGradebook, public ::testing::WithParamInterface<ClickerRow> {};

TEST_P(TypeAheadClickers, AddsTheRemoteAsTyped)
{
    const ClickerRow& row = GetParam();
    QLabel* s002 = nullptr;
    for (QLabel* label : window_->findChildren<QLabel*>()) {
        if (label->objectName().startsWith(QStringLiteral("lblStudentName(")) && label->text() == u"S002")
            s002 = label;
    }
    ASSERT_NE(s002, nullptr);
    bool typed = false;
    const testsupport::WhenShown<QDialog> clickers(
        QStringLiteral("frmEditStudent"),
        [&](QDialog& dialog) {
            auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("TxtNewClickerId"));
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(testsupport::activate(dialog));
            testsupport::startFrom(dialog.findChild<QWidget*>(QString::fromLatin1(row.from)));
            testsupport::moveFocusAndType(dialog, row.by, *box, QStringLiteral("AB12CD74"));
            typed = true;
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CmdAdd")), Qt::LeftButton);
        },
        20000, true);
    testsupport::click(s002);
    ASSERT_TRUE(clickers.done());
    EXPECT_TRUE(typed);
    EXPECT_EQ(read(QStringLiteral("SessionData/RemoteID.csv")),
              "#1A2B3C,\"S001\"\r\n#2B3C4D,\"S002\"\r\n#AB12CD74,\"S002\"\r\n")
        << boxes_.texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, TypeAheadClickers,
                         ::testing::Values(ClickerRow{"NewClickerByClick", FocusBy::Click, "CmdAdd"},
                                           ClickerRow{"NewClickerByBacktab", FocusBy::Backtab, "CmdAdd"}),
                         rowName<ClickerRow>);

} // namespace
