/*
 * Sends keys through a shown window to check what installDialogKeys and tabLeavesBox make of
 * Enter, Escape and Tab. Each test builds its own Form, sets the focus, then shows and activates
 * the window before it clicks a key at the native window, so that Qt itself finds the focused
 * control. The buttons' clicked handlers note their captions in the Form, and the tests compare
 * those and the text box's content with what the key should have done.
 */
#include "foundation/widgets/DialogKeys.h"

#include "tests/support/FirstFocus.h"
#include "tests/support/NamedRows.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window that is no QDialog, with one control of each kind and an Ok and a Cancel.
struct Form {
    // Declared first because the controls below are built with it as their parent; it owns them,
    // so the plain pointers need no delete.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* line = new QLineEdit(window.get());
    QPlainTextEdit* text = new QPlainTextEdit(window.get());
    QCheckBox* check = new QCheckBox(QStringLiteral("Check"), window.get());
    QPushButton* other = new QPushButton(QStringLiteral("Other"), window.get());
    QPushButton* ok = new QPushButton(QStringLiteral("Ok"), window.get());
    QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"), window.get());
    // Captions in the order of the clicks; a button pressed twice would stand here twice and fail
    // the comparison.
    QStringList pressed;

    Form()
    {
        auto* column = new QVBoxLayout(window.get());
        for (QWidget* control : std::initializer_list<QWidget*>{line, text, check, other, ok, cancel})
            column->addWidget(control);
        // The handlers hold this, so a Form must stay where it was built: after a move they would
        // still write to the old object's list.
        for (QPushButton* button : {other, ok, cancel})
            QObject::connect(button, &QPushButton::clicked, window.get(), [this, button] { pressed << button->text(); });
    }
};

struct KeyRow {
    const char* name;
    const char* focus; // line, text, check, other
    Qt::Key key;
    QStringList pressed;
    // Compared in every row, so an empty value also demands that the key typed nothing into the
    // box.
    QString typedIntoText;
};

class DialogKeysTest : public ::testing::TestWithParam<KeyRow> {};

QWidget* focusOf(const Form& form, const QString& name)
{
    if (name == u"line")
        return form.line;
    if (name == u"text")
        return form.text;
    if (name == u"check")
        return form.check;
    // Any other name lands here, so a misspelt focus in a row would quietly test the button.
    return form.other;
}

TEST_P(DialogKeysTest, EnterAndEscapePressTheWindowsButtons)
{
    const KeyRow& row = GetParam();
    Form form;
    foundation::installDialogKeys(*form.window, {.accept = form.ok, .cancel = form.cancel});
    QWidget* focus = focusOf(form, QString::fromLatin1(row.focus));
    focus->setFocus();
    ASSERT_EQ(testsupport::showAndActivate(*form.window), focus);
    QTest::keyClick(form.window->windowHandle(), row.key);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.pressed, row.pressed);
    EXPECT_EQ(form.text->toPlainText(), row.typedIntoText);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeysTest,
    ::testing::Values(KeyRow{"EnterInAOneLineBoxAccepts", "line", Qt::Key_Return, {QStringLiteral("Ok")}, {}},
                      KeyRow{"KeypadEnterAccepts", "line", Qt::Key_Enter, {QStringLiteral("Ok")}, {}},
                      KeyRow{"EnterOnACheckBoxAccepts", "check", Qt::Key_Return, {QStringLiteral("Ok")}, {}},
                      KeyRow{"EnterOnAButtonPressesThatButton", "other", Qt::Key_Return, {QStringLiteral("Other")}, {}},
                      KeyRow{"EnterInAMultiLineBoxTypesANewLine", "text", Qt::Key_Return, {}, QStringLiteral("\n")},
                      KeyRow{"EscapeInABoxCancels", "line", Qt::Key_Escape, {QStringLiteral("Cancel")}, {}},
                      KeyRow{"EscapeInAMultiLineBoxCancels", "text", Qt::Key_Escape, {QStringLiteral("Cancel")}, {}}),
    rowName<KeyRow>);

// A disabled or missing button is never pressed, and the key goes on to the control.
TEST(DialogKeysButtonsTest, ADisabledOrMissingButtonLetsTheKeyThrough)
{
    Form form;
    foundation::installDialogKeys(*form.window, {.accept = form.ok, .cancel = nullptr});
    // Disabled after the install, so the button's state has to be looked up when the key comes.
    form.ok->setEnabled(false);
    form.line->setFocus();
    ASSERT_EQ(testsupport::showAndActivate(*form.window), form.line);
    QTest::keyClick(form.window->windowHandle(), Qt::Key_Return);
    QTest::keyClick(form.window->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.pressed.isEmpty());
    // Escape with no cancel button must not close the window either.
    EXPECT_TRUE(form.window->isVisible());
}

// Tab leaves a prose box for the next control; without the call the box types the tab.
TEST(DialogKeysTabTest, TabLeavesABoxThatHasNoUseForTabs)
{
    for (const bool leaves : {false, true}) {
        Form form;
        if (leaves)
            foundation::tabLeavesBox(*form.text);
        form.text->setFocus();
        ASSERT_EQ(testsupport::showAndActivate(*form.window), form.text);
        QTest::keyClick(form.window->windowHandle(), Qt::Key_Tab);
        // The letter shows where the focus went: a box that kept the Tab holds "\ta", one that was
        // left stays empty.
        QTest::keyClick(form.window->windowHandle(), Qt::Key_A);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.text->toPlainText(), leaves ? QString() : QStringLiteral("\ta")) << leaves;
        // The cast gives both arms one type, as the check box and text box pointers have none in
        // common.
        EXPECT_EQ(QApplication::focusWidget(), leaves ? static_cast<QWidget*>(form.check) : form.text) << leaves;
    }
}

} // namespace
