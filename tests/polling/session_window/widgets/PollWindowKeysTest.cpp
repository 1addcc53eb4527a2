// The keyboard in the poll's dialogs where their rules name no key: Tab reaches every control
// that can be used, Enter accepts, Escape cancels or closes, and Tab never types into a box
// that has no use for a tab.
#include "polling/session_window/widgets/FrequencyWarningWindow.h"
#include "polling/session_window/widgets/OnTheFlyWindow.h"
#include "polling/session_window/widgets/QuestionDialog.h"

#include "tests/polling/session_window/widgets/PollDialogsFixture.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/NamedRows.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The names of the controls that take the keyboard, one Tab after another from the first
// (an editable combo box's line counts as the combo box).
QStringList tabStops(QWidget& window, int tabs)
{
    QStringList names;
    for (int i = 0; i <= tabs; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && focus->objectName().isEmpty() && qobject_cast<QComboBox*>(focus->parentWidget()))
            focus = focus->parentWidget();
        names << (focus ? focus->objectName() : QStringLiteral("(none)"));
        if (i < tabs)
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    }
    return names;
}

void pressOn(QWidget& window, Qt::Key key)
{
    QTest::keyClick(window.windowHandle(), key);
    QCoreApplication::processEvents();
}

class PollWindowKeysTest : public ::testing::Test, protected dialogtest::PollDialogsParts {};

// Enter from either box gives OK with what was typed; Escape gives Cancel.
struct QuestionKeyRow {
    const char* name;
    bool inAnswer;
    Qt::Key key;
    bool ok;
};

class QuestionDialogKeysTest : public ::testing::TestWithParam<QuestionKeyRow>, protected dialogtest::PollDialogsParts {};

TEST_P(QuestionDialogKeysTest, EnterGivesOkAndEscapeCancel)
{
    const QuestionKeyRow& row = GetParam();
    bool closedByKey = false;
    onceWhenShown([&] {
        polling::QuestionDialog* dialog = dialogs.questionDialog();
        ASSERT_NE(testsupport::showAndActivate(*dialog), nullptr);
        testsupport::typeIntoWindow(*dialog, QStringLiteral("Ramp"));
        if (row.inAnswer) {
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Tab);
            testsupport::typeIntoWindow(*dialog, QStringLiteral("c"));
        }
        pressOn(*dialog, row.key);
        closedByKey = !dialog->isVisible();
        if (!closedByKey) // no hang: the mouse gets the dialog out
            click(dialog->findChild<QPushButton*>(QStringLiteral("CmdCancel")));
    });
    EXPECT_EQ(dialogs.showQuestionDialog(), row.ok);
    EXPECT_TRUE(closedByKey);
    if (row.ok)
        EXPECT_EQ(dialogs.questionTitle(), QStringLiteral("Ramp"));
}

INSTANTIATE_TEST_SUITE_P(Keys, QuestionDialogKeysTest,
                         ::testing::Values(QuestionKeyRow{"EnterInTheTitle", false, Qt::Key_Return, true},
                                           QuestionKeyRow{"EnterInTheAnswer", true, Qt::Key_Return, true},
                                           QuestionKeyRow{"EscapeInTheTitle", false, Qt::Key_Escape, false},
                                           QuestionKeyRow{"EscapeInTheAnswer", true, Qt::Key_Escape, false}),
                         rowName<QuestionKeyRow>);

TEST_F(PollWindowKeysTest, TabReachesEveryControlOfTheQuestionDialog)
{
    QStringList stops;
    onceWhenShown([&] {
        polling::QuestionDialog* dialog = dialogs.questionDialog();
        ASSERT_NE(testsupport::showAndActivate(*dialog), nullptr);
        stops = tabStops(*dialog, 4);
        click(dialog->findChild<QPushButton*>(QStringLiteral("CmdCancel")));
    });
    EXPECT_FALSE(dialogs.showQuestionDialog());
    EXPECT_EQ(stops, (QStringList{"Combo1", "txtPassword", "CmdOK", "CmdCancel", "Combo1"}));
}

// Title, Tab, the question, Tab, the answer: each in its own box, the question without a tab.
TEST_F(PollWindowKeysTest, TabInTheQuestionOnTheFlyMovesOnToTheAnswer)
{
    dialogs.openOnTheFly();
    polling::OnTheFlyWindow* window = dialogs.onTheFly();
    ASSERT_NE(testsupport::showAndActivate(*window), nullptr);
    testsupport::typeIntoWindow(*window, QStringLiteral("Ramp"));
    pressOn(*window, Qt::Key_Tab);
    testsupport::typeIntoWindow(*window, QStringLiteral("Which way"));
    pressOn(*window, Qt::Key_Tab);
    testsupport::typeIntoWindow(*window, QStringLiteral("a"));
    EXPECT_EQ(dialogs.onTheFlyTitle(), QStringLiteral("Ramp"));
    EXPECT_EQ(dialogs.onTheFlyQuestionText(), QStringLiteral("Which way"));
    EXPECT_EQ(dialogs.onTheFlyAnswer(), QStringLiteral("a"));
    // Enter still starts a new line in the question.
    window->findChild<QPlainTextEdit*>(QStringLiteral("TxtQuestion"))->setFocus();
    pressOn(*window, Qt::Key_Return);
    EXPECT_EQ(dialogs.onTheFlyQuestionText(), QStringLiteral("Which way\n"));
}

TEST_F(PollWindowKeysTest, TabReachesEveryControlOfTheQuestionOnTheFlyAndEscapeCloses)
{
    dialogs.openOnTheFly();
    polling::OnTheFlyWindow* window = dialogs.onTheFly();
    ASSERT_NE(testsupport::showAndActivate(*window), nullptr);
    // The picture button lies outside the window in this layout: no Tab stop there.
    EXPECT_EQ(tabStops(*window, 4), (QStringList{"TxtTitle", "TxtQuestion", "txtPassword", "CmdNewCancel", "TxtTitle"}));
    pressOn(*window, Qt::Key_Escape);
    EXPECT_FALSE(dialogs.onTheFlyVisible());
}

// The warning's one button, Close, answers Enter and Escape alike.
class FrequencyWarningKeysTest : public ::testing::TestWithParam<Qt::Key>, protected dialogtest::PollDialogsParts {};

TEST_P(FrequencyWarningKeysTest, EnterAndEscapeClose)
{
    bool closedByKey = false;
    QStringList stops;
    onceWhenShown([&] {
        polling::FrequencyWarningWindow* warning = dialogs.frequencyWarning();
        ASSERT_NE(testsupport::showAndActivate(*warning), nullptr);
        stops = tabStops(*warning, 2);
        pressOn(*warning, GetParam());
        closedByKey = !dialogs.frequencyWarningVisible();
        if (!closedByKey)
            click(warning->findChild<QPushButton*>(QStringLiteral("cmdOK")));
    });
    dialogs.showFrequencyWarning();
    EXPECT_TRUE(closedByKey);
    EXPECT_EQ(stops, (QStringList{"Check1", "cmdOK", "Check1"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, FrequencyWarningKeysTest, ::testing::Values(Qt::Key_Return, Qt::Key_Escape),
                         [](const ::testing::TestParamInfo<Qt::Key>& key) {
                             return std::string(key.param == Qt::Key_Return ? "Enter" : "Escape");
                         });

} // namespace
