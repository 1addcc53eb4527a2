/*
 * Drives the session edit dialog through its child widgets and checks three results: what the
 * dialog shows, which message boxes came up, and what the session's log file holds afterwards.
 * Most tests build a DialogFixture, which puts the dialog on a SessionEditor over a loaded
 * one-session course, then press keys or buttons and compare the log with the fixture bytes. The
 * last test instead goes through the editSession command, so the dialog runs in its own modal loop
 * and a timer has to operate it from inside.
 */
#include "gradebook/main_window/widgets/SessionEditDialog.h"

#include "gradebook/main_window/SessionEditor.h"

#include "tests/gradebook/main_window/CommandsFixture.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using gradebook::MainLayout;
using gradebook::SessionEditDialog;
using gradebook::SessionEditor;
using gradebooktest::CommandsFixture;

namespace {

const QString kLog = QStringLiteral("L1009281430.csv");

QByteArray fixtureLog(const QString& name)
{
    return gradebooktest::fixtureBytes(QStringLiteral("gradebook/session_edit/") + name);
}

// One session, the rename fixture, and the dialog on it; built afresh per test.
struct DialogFixture {
    explicit DialogFixture(MainLayout layout = MainLayout::Normal, const QString& title = QStringLiteral("Week 3"))
        : editor({fx.state, fx.boxes, fx.progress, fx.grid, fx.scrollBar, {}, {}}, kLog, title),
          dialog(editor, layout)
    {
        // The student and the log must be in place before loadCourse. The dialog already exists by
        // then, so its title comes from the constructor argument and not from the loaded course.
        fx.registerRemotes("#A1B2C3,\"S001\"\r\n");
        fx.writeLog(kLog, fixtureLog(kLog));
        fx.loadCourse();
    }
    template <typename T>
    T* child(const char* name)
    {
        // Finds by type and object name together; a mismatch in either gives null.
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* titleBox() { return child<QLineEdit>("txtSessionName"); }

    // The order of these three matters: members are built in the order declared, the editor is
    // built from parts of fx, and the dialog from the editor. Destruction runs the other way, so
    // nothing outlives what it uses.
    CommandsFixture fx;
    SessionEditor editor;
    SessionEditDialog dialog;
};

struct LayoutCase {
    const char* name;
    MainLayout layout;
    // Expected places in whole pixels. The shift of the 120-DPI layout, 50 by 20 twips, is 3.33 by
    // 1.33 pixels, so Save goes from (92, 64) to (93, 67).
    QRect save;
    QRect cancel;
    QRect remove;
};

class DialogLayouts : public ::testing::TestWithParam<LayoutCase> {};

// Places at 96 dots per inch: 15 twips to the pixel.
TEST_P(DialogLayouts, PlaceTheControlsFromTwips)
{
    const LayoutCase& row = GetParam();
    DialogFixture d(row.layout);
    d.dialog.show();

    EXPECT_EQ(d.dialog.objectName(), QStringLiteral("frmEditSession"));
    EXPECT_TRUE(d.dialog.windowFlags() & Qt::FramelessWindowHint);
    // Pixel places hold only on a 96-DPI desktop; the texts, colours and limits below are checked
    // on every desktop.
    if (testsupport::desktopAt96Dpi()) {
        EXPECT_EQ(d.dialog.size(), QSize(321, 101));
        EXPECT_EQ(d.titleBox()->geometry(), QRect(95, 32, 133, 19));
        EXPECT_EQ(d.child<QPushButton>("cmdSave")->geometry(), row.save);
        EXPECT_EQ(d.child<QPushButton>("cmdCancel")->geometry(), row.cancel);
        EXPECT_EQ(d.child<QPushButton>("cmdRemove")->geometry(), row.remove);
        EXPECT_EQ(d.child<QWidget>("Shape1")->geometry(), QRect(303, 7, 12, 20));
    }
    EXPECT_EQ(d.titleBox()->text(), QStringLiteral("Week 3"));
    EXPECT_EQ(d.titleBox()->maxLength(), 15);
    EXPECT_FALSE(d.titleBox()->hasFrame());
    EXPECT_EQ(d.child<QPushButton>("cmdSave")->text(), QStringLiteral("Save"));
    EXPECT_EQ(d.child<QPushButton>("cmdCancel")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(d.child<QPushButton>("cmdRemove")->text(), QStringLiteral("Remove Session"));
    EXPECT_EQ(d.child<QWidget>("Shape1")->palette().color(QPalette::Window), QColor(210, 210, 210));
    EXPECT_EQ(d.dialog.palette().color(QPalette::Window), QColor(249, 250, 248));
    QLabel* fileName = d.child<QLabel>("lblFileName");
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->text(), kLog);
    // The dialog is on screen here, so a false answer means the label itself is hidden, not merely
    // that its window is.
    EXPECT_FALSE(fileName->isVisible());

    testsupport::saveRender(d.dialog, QStringLiteral("frmEditSession_%1.png").arg(QString::fromLatin1(row.name)));
}

// The 120-DPI layout moves the buttons 50 twips down and 20 twips right.
INSTANTIATE_TEST_SUITE_P(Layouts, DialogLayouts,
                         ::testing::Values(LayoutCase{"normal", MainLayout::Normal, QRect(92, 64, 41, 21),
                                                      QRect(138, 64, 49, 21), QRect(192, 64, 103, 21)},
                                           LayoutCase{"dpi120", MainLayout::Dpi120, QRect(93, 67, 41, 21),
                                                      QRect(139, 67, 49, 21), QRect(193, 67, 103, 21)}),
                         [](const ::testing::TestParamInfo<LayoutCase>& row) { return std::string(row.param.name); });

void type(QWidget* box, const QString& text)
{
    // Qt's letter keys carry the uppercase codes, so 'b' is sent as Qt::Key_A + 1, while capitals,
    // digits and punctuation serve as their own key code. The text argument keeps the character's
    // real case.
    for (const QChar c : text)
        testsupport::pressKey(box, c.unicode() >= u'a' && c.unicode() <= u'z' ? Qt::Key_A + (c.unicode() - u'a') : c.unicode(),
                              Qt::NoModifier, QString(c));
}

TEST(SessionEditDialog, DropsTheRefusedCharactersAndStopsAtFifteen)
{
    DialogFixture d(MainLayout::Normal, QString());
    d.dialog.show();
    // Refused characters use up none of the fifteen places. The comma gets through here; it is
    // refused only on saving.
    type(d.titleBox(), QStringLiteral("Lab'&!~`|\\^%#@?*<>\"1, part two!"));
    EXPECT_EQ(d.titleBox()->text(), QStringLiteral("Lab1, part two")); // 14 characters so far
    // X takes the fifteenth place and Y finds none left.
    type(d.titleBox(), QStringLiteral("XY"));
    EXPECT_EQ(d.titleBox()->text(), QStringLiteral("Lab1, part twoX"));
}

TEST(SessionEditDialog, EnterSavesAndARefusedTitleStaysSelected)
{
    DialogFixture d(MainLayout::Normal, QStringLiteral("a,b"));
    d.dialog.show();
    testsupport::pressKey(d.titleBox(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));

    EXPECT_EQ(d.fx.boxes.texts(), QStringList{QStringLiteral("Session name may not contain a comma")});
    EXPECT_TRUE(d.dialog.isVisible());
    // In "a,b" the comma is at index 1, and it alone is selected, ready to be typed over.
    EXPECT_EQ(d.titleBox()->selectionStart(), 1);
    EXPECT_EQ(d.titleBox()->selectedText(), QStringLiteral(","));
    EXPECT_FALSE(d.editor.newNameAdded());
    EXPECT_EQ(d.fx.readLog(kLog), fixtureLog(kLog));
}

// The title is what the dialog asks for: it opens with the keyboard in the title box, the old
// title selected, so that typing renames the session.
TEST(SessionEditDialog, TypingAfterItOpensReplacesTheTitle)
{
    DialogFixture d;
    // Asked before the show: focusWidget already names the child that will get the keyboard once
    // the window is active.
    EXPECT_EQ(d.dialog.focusWidget(), d.titleBox());
    EXPECT_EQ(testsupport::showAndActivate(d.dialog), d.titleBox());
    EXPECT_EQ(d.titleBox()->selectedText(), QStringLiteral("Week 3"));
    testsupport::typeIntoWindow(d.dialog, QStringLiteral("Week 4"));
    EXPECT_EQ(d.titleBox()->text(), QStringLiteral("Week 4"));
}

TEST(SessionEditDialog, CancelAndEscapeHideWithoutAName)
{
    DialogFixture d;
    d.dialog.show();
    testsupport::click(d.child<QPushButton>("cmdCancel"));
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_FALSE(d.editor.newNameAdded());

    // Cancel only hid the dialog, so the same one can be shown again for Escape.
    d.dialog.show();
    testsupport::pressKey(d.titleBox(), Qt::Key_Escape);
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_EQ(d.fx.readLog(kLog), fixtureLog(kLog));
    EXPECT_TRUE(d.fx.boxes.shown().isEmpty());
}

TEST(SessionEditDialog, RemoveAnsweredNoHidesAndKeepsTheLog)
{
    DialogFixture d;
    d.dialog.show();
    // The answer is queued first, because the question comes up during the click.
    d.fx.boxes.answerNext(platform::MsgAnswer::No);
    testsupport::click(d.child<QPushButton>("cmdRemove"));
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_EQ(d.fx.boxes.texts(), QStringList{QStringLiteral("Are you sure you want to remove lecture L1009281430.csv")});
    EXPECT_EQ(d.fx.readLog(kLog), fixtureLog(kLog));
}

// The header click shows the dialog modally; the show ends when Save hides it.
TEST(SessionEditDialog, ModalShowEndsWhenSaveHidesIt)
{
    CommandsFixture fx;
    fx.registerRemotes("#A1B2C3,\"S001\"\r\n");
    fx.writeLog(kLog, fixtureLog(kLog));
    fx.loadCourse();
    bool timedOut = false;
    fx.sessionEdit = [&timedOut](SessionEditor& editor) {
        // Queued before runModal, which blocks: the timer fires inside the modal loop, when the
        // dialog is the active modal widget.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda; the safety timer then ends the modal show.
            ASSERT_NE(dialog, nullptr);
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtSessionName"));
            box->setText(QStringLiteral("Review  week 3"));
            testsupport::click(dialog->findChild<QPushButton*>(QStringLiteral("cmdSave")));
        });
        // Local to the hook, so it is destroyed, and can no longer fire, once runModal returns.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&timedOut] {
            timedOut = true;
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->hide();
        });
        safety.start(5000);
        SessionEditDialog::runModal(editor, MainLayout::Normal, nullptr);
    };

    const std::optional<QString> caption = fx.commands.editSession(0);

    EXPECT_FALSE(timedOut);
    // The double space survives the save. An empty optional would compare unequal here.
    EXPECT_EQ(caption, QStringLiteral("Review  week 3"));
    EXPECT_EQ(fx.readLog(kLog), fixtureLog(QStringLiteral("L1009281430.renamed.csv")));
}

} // namespace
