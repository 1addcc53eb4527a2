#include "foundation/widgets/SelectOnFocus.h"

#include "tests/support/NamedRows.h"
#include "tests/support/TypeAhead.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using testsupport::FocusBy;

// A window of three boxes, each selecting its text on focus; the middle one holds "Physics".
class SelectOnFocusWindow {
public:
    SelectOnFocusWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QLineEdit** box : {&before, &middle, &after}) {
            *box = new QLineEdit(&window);
            layout->addWidget(*box);
            foundation::selectTextOnFocus(**box);
        }
        before->setText(QStringLiteral("before"));
        middle->setText(QStringLiteral("Physics"));
        after->setText(QStringLiteral("after"));
        window.resize(300, 120);
        window.show();
    }
    bool ready() { return testsupport::waitForExposed(window) && testsupport::activate(window); }

    QWidget window;
    QLineEdit* before = nullptr;
    QLineEdit* middle = nullptr;
    QLineEdit* after = nullptr;
};

// Keys typed at once behind the focus change replace the whole text, whatever way the focus
// came: the first key already waits when the focus change is handled, the rest come after all
// that the focus change left for later.
struct TypedRow {
    const char* name;
    FocusBy by;
};

class SelectOnFocusTyping : public ::testing::TestWithParam<TypedRow> {};

TEST_P(SelectOnFocusTyping, KeysTypedBehindTheFocusChangeReplaceTheText)
{
    SelectOnFocusWindow w;
    ASSERT_TRUE(w.ready());
    testsupport::startFrom(GetParam().by == FocusBy::Backtab ? w.after : w.before);
    testsupport::moveFocusAndType(w.window, GetParam().by, *w.middle, QStringLiteral("Chem"));
    EXPECT_EQ(w.middle->text(), QStringLiteral("Chem"));
}

INSTANTIATE_TEST_SUITE_P(SelectOnFocus, SelectOnFocusTyping,
                         ::testing::Values(TypedRow{"Tab", FocusBy::Tab}, TypedRow{"Backtab", FocusBy::Backtab},
                                           TypedRow{"Click", FocusBy::Click}),
                         rowName<TypedRow>);

// The whole text is selected once the focus has come, by whatever way, before anything else runs.
struct SelectedRow {
    const char* name;
    void (*moveFocus)(SelectOnFocusWindow&);
};

class SelectOnFocusSelection : public ::testing::TestWithParam<SelectedRow> {};

TEST_P(SelectOnFocusSelection, TheWholeTextIsSelectedAtOnce)
{
    SelectOnFocusWindow w;
    ASSERT_TRUE(w.ready());
    testsupport::startFrom(w.before);
    GetParam().moveFocus(w);
    ASSERT_TRUE(w.middle->hasFocus());
    EXPECT_EQ(w.middle->selectedText(), QStringLiteral("Physics"));
}

INSTANTIATE_TEST_SUITE_P(
    SelectOnFocus, SelectOnFocusSelection,
    ::testing::Values(
        SelectedRow{"Tab", [](SelectOnFocusWindow& w) { QTest::keyClick(w.before, Qt::Key_Tab); }},
        SelectedRow{"Program", [](SelectOnFocusWindow& w) { w.middle->setFocus(Qt::OtherFocusReason); }},
        SelectedRow{"Click", [](SelectOnFocusWindow& w) { QTest::mouseClick(w.middle, Qt::LeftButton); }},
        // The window comes back to the front with the box as its focus.
        SelectedRow{"Activation",
                    [](SelectOnFocusWindow& w) {
                        w.middle->setFocus(Qt::OtherFocusReason);
                        w.middle->setCursorPosition(3);
                        QWidget other;
                        other.show();
                        testsupport::activate(other);
                        testsupport::activate(w.window);
                    }}),
    rowName<SelectedRow>);

// A key that comes while the click that gave the focus is still held goes in after the selection.
TEST(SelectOnFocus, AKeyBeforeTheClickIsLetGoReplacesTheText)
{
    SelectOnFocusWindow w;
    ASSERT_TRUE(w.ready());
    testsupport::startFrom(w.before);
    QTest::mousePress(w.middle, Qt::LeftButton);
    testsupport::sendText(w.window.windowHandle(), QStringLiteral("C"));
    QTest::mouseRelease(w.middle, Qt::LeftButton);
    testsupport::sendText(w.window.windowHandle(), QStringLiteral("hem"));
    EXPECT_EQ(w.middle->text(), QStringLiteral("Chem"));
}

// A click that gives the focus and drags out part of the text keeps what it dragged out.
TEST(SelectOnFocus, AClickThatDragsKeepsItsOwnSelection)
{
    SelectOnFocusWindow w;
    ASSERT_TRUE(w.ready());
    testsupport::startFrom(w.before);
    // From the text's start to about its third letter.
    const QPoint start(4, w.middle->height() / 2);
    const QPoint end(6 + w.middle->fontMetrics().horizontalAdvance(QStringLiteral("Phy")), w.middle->height() / 2);
    QTest::mousePress(w.middle, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(w.middle, end);
    QTest::mouseRelease(w.middle, Qt::LeftButton, Qt::NoModifier, end);
    ASSERT_TRUE(w.middle->hasFocus());
    EXPECT_TRUE(w.middle->hasSelectedText());
    EXPECT_NE(w.middle->selectedText(), QStringLiteral("Physics"));
}

// A click into the box that has the focus already places the cursor, as in any box.
TEST(SelectOnFocus, AClickIntoTheFocusedBoxPlacesTheCursor)
{
    SelectOnFocusWindow w;
    ASSERT_TRUE(w.ready());
    testsupport::startFrom(w.middle);
    EXPECT_EQ(w.middle->selectedText(), QStringLiteral("Physics"));
    QTest::mouseClick(w.middle, Qt::LeftButton);
    EXPECT_FALSE(w.middle->hasSelectedText());
}

// The focus coming back from the box's own pop-up (its context menu) is no new focus: the cursor
// stays where it was.
TEST(SelectOnFocus, TheFocusBackFromThePopUpKeepsTheCursor)
{
    SelectOnFocusWindow w;
    ASSERT_TRUE(w.ready());
    testsupport::startFrom(w.middle);
    w.middle->setCursorPosition(3);
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(40, 40);
    popup.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activePopupWidget() == &popup; }));
    popup.close();
    ASSERT_TRUE(testsupport::waitFor([&] { return w.middle->hasFocus(); }));
    EXPECT_FALSE(w.middle->hasSelectedText());
    EXPECT_EQ(w.middle->cursorPosition(), 3);
}

// Asked twice for one box, it watches the box once.
TEST(SelectOnFocus, ASecondCallChangesNothing)
{
    QLineEdit box;
    foundation::selectTextOnFocus(box);
    const int children = static_cast<int>(box.children().size());
    foundation::selectTextOnFocus(box);
    EXPECT_EQ(static_cast<int>(box.children().size()), children);
}

} // namespace
