#include "platform/widgets/QtMessageBoxes.h"

#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WindowWaits.h"
#include "tests/support/TitleBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Runs `act` on the message box once it is up; a box still up after five seconds is closed, so
// that no test hangs.
class OnBox {
public:
    explicit OnBox(std::function<void(QMessageBox&)> act) : act_(std::move(act))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            if (!acted_) {
                acted_ = true;
                act_(*box);
            } else if (++ticksAfter_ > 500) {
                box->reject();
            }
        });
        timer_.start();
    }

private:
    std::function<void(QMessageBox&)> act_;
    QTimer timer_;
    bool acted_ = false;
    int ticksAfter_ = 0;
};

const platform::MessageRequest kQuestion{QStringLiteral("Quit Zantavox?"), QStringLiteral("Zantavox"),
                                         platform::MsgButtons::YesNo, platform::MsgIcon::Question};

// A box asked while a window is active opens over that window, not at the screen's centre.
TEST(QtMessageBoxes, ABoxOpensOverTheActiveWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget owner(nullptr, Qt::FramelessWindowHint);
    owner.setGeometry(screen.right() - 340, screen.bottom() - 240, 320, 220);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(testsupport::waitForExposed(owner));
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == &owner; }));

    QWidget* parent = nullptr;
    QPoint centre;
    OnBox onBox([&](QMessageBox& box) {
        parent = box.parentWidget();
        centre = box.frameGeometry().center();
        box.button(QMessageBox::Yes)->click();
    });
    platform::QtMessageBoxes boxes;
    EXPECT_EQ(boxes.show(kQuestion), platform::MsgAnswer::Yes);
    EXPECT_EQ(parent, &owner);
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 40)
        << centre.x() << "," << centre.y();
}

// Asked from a modal dialog without a title bar (the gradebook's student clickers, say), the box
// opens centred over that dialog, wherever it stands; near the screen's edge it stays on the
// screen.
struct OwnerRow {
    const char* name;
    QPoint (*place)(const QRect& screen); // the owner's top-left corner
    bool wholeBoxOverTheOwner;
};

class QtMessageBoxOwner : public ::testing::TestWithParam<OwnerRow> {};

TEST_P(QtMessageBoxOwner, OpensCentredOverTheModalDialogThatAsked)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    main.setGeometry(screen.left() + 10, screen.top() + 10, 200, 100);
    main.show();
    QDialog dialog(&main, Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setGeometry(QRect(GetParam().place(screen), QSize(324, 238)));
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(testsupport::waitForExposed(dialog));

    QRect shown;
    QWidget* parent = nullptr;
    OnBox onBox([&](QMessageBox& box) {
        parent = box.parentWidget();
        shown = box.frameGeometry();
        box.button(QMessageBox::Ok)->click();
    });
    platform::QtMessageBoxes boxes;
    (void)boxes.show({QStringLiteral("Invalid Remote ID"), QStringLiteral("Markolin"), platform::MsgButtons::Ok,
                      platform::MsgIcon::Information});
    EXPECT_EQ(parent, &dialog);
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y();
    if (GetParam().wholeBoxOverTheOwner)
        EXPECT_LE((shown.center() - dialog.frameGeometry().center()).manhattanLength(), 2)
            << shown.x() << "," << shown.y();
    else
        EXPECT_TRUE(shown.intersects(dialog.frameGeometry()));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QtMessageBoxOwner,
    ::testing::Values(OwnerRow{"InTheMiddle", [](const QRect& s) { return s.center() - QPoint(162, 119); }, true},
                      OwnerRow{"AtTheTopLeftCorner", [](const QRect& s) { return s.topLeft(); }, true},
                      OwnerRow{"HalfOverTheRightEdge",
                               [](const QRect& s) { return QPoint(s.right() - 100, s.top() + 40); }, false}),
    [](const ::testing::TestParamInfo<OwnerRow>& row) { return std::string(row.param.name); });

// A window manager writes the title beside its buttons (a close box, no minimise or maximise
// box), in a bold font; a short text under a long title must not leave it too narrow a bar.
class QtMessageBoxTitle : public ::testing::TestWithParam<const char*> {};

TEST_P(QtMessageBoxTitle, IsWideEnoughForItsWholeTitle)
{
    const QString title = QString::fromLatin1(GetParam());
    QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    bold.setBold(true);
    // The title, the window's icon and three buttons, each about as wide as the bar is high.
    const QFontMetrics metrics(bold);
    const int needed = metrics.horizontalAdvance(title) + 4 * metrics.height();
    int width = 0;
    OnBox onBox([&](QMessageBox& box) {
        testsupport::expectTitleBar(box, testsupport::Bar::Close, testsupport::Border::Fixed);
        width = box.width();
        box.button(QMessageBox::Yes)->click();
    });
    platform::QtMessageBoxes boxes;
    (void)boxes.show({QStringLiteral("Quit?"), title, platform::MsgButtons::YesNo, platform::MsgIcon::None});
    EXPECT_GE(width, needed);
    EXPECT_GE(platform::QtMessageBoxes::titleBarWidth(title), needed);
}

INSTANTIATE_TEST_SUITE_P(Titles, QtMessageBoxTitle,
                         ::testing::Values("Zantavox", "Quit Zantavox",
                                           "Confirm deletion: Last question available in this session."));

// A text that ends in a table laid out with spaces (the gradebook's duplicate-registration
// warning): the lines above it wrap as usual; the table's heading and rows each stay on one line,
// their columns start at the same place in every row, and markup in a name is shown as typed.
TEST(QtMessageBoxes, ATableKeepsItsLinesWholeAndItsColumnsInLine)
{
    const QStringList lines{
        QStringLiteral("Warning! The student(s) below appear to be registered to multiple remotes used in the "
                       "following session (also listed), and this line is long enough to wrap."),
        QString(),
        QStringLiteral("SrNo   StudentID          Registered Clicker(s)             Affected Session(s)"),
        QStringLiteral("1         <script>aler        1A2B3C,D4E5F6                Week 3,09/24/2010"),
        QStringLiteral("2         WWWWWWWWWWWW        MMMMMMMMMMMMMMMMMMMMM        Quiz: Genetics"),
        QStringLiteral("10        iiii                11                           Cell membrane transport")};
    QString plain;
    QList<int> lineCounts;
    QList<qreal> columnStarts[4];
    OnBox onBox([&](QMessageBox& box) {
        testsupport::saveRender(box, QStringLiteral("message_box_table.png"));
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0); // as the label lays out its text
        document.setHtml(label->text());
        document.setTextWidth(label->contentsRect().width());
        (void)document.size(); // lays the text out
        plain = document.toPlainText();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (!lines.mid(2).contains(block.text()))
                continue;
            lineCounts << block.layout()->lineCount();
            if (block.layout()->lineCount() == 0)
                continue;
            const QTextLine line = block.layout()->lineAt(0);
            const int starts[4] = {0, 10, 30, 59};
            for (int c = 0; c < 4; ++c)
                columnStarts[c] << line.cursorToX(starts[c]);
        }
        box.button(QMessageBox::Ok)->click();
    });
    platform::QtMessageBoxes boxes;
    platform::MessageRequest request{lines.join(QStringLiteral("\r\n")), QStringLiteral("Warning"),
                                     platform::MsgButtons::Ok, platform::MsgIcon::Exclamation};
    request.tableFromLine = 2;
    EXPECT_EQ(boxes.show(request), platform::MsgAnswer::Ok);

    EXPECT_EQ(plain, lines.join(u'\n'));
    EXPECT_EQ(lineCounts, QList<int>({1, 1, 1, 1}));
    for (int c = 1; c < 4; ++c) {
        ASSERT_EQ(columnStarts[c].size(), 4) << c;
        // The heading's own spaces put its captions where they are; the rows agree among themselves.
        for (int r = 2; r < 4; ++r)
            EXPECT_NEAR(columnStarts[c][r], columnStarts[c][1], 0.5) << "column " << c << " row " << r;
    }
}

// The owner may go while its box is up: the box goes with it and answers as its Escape key does.
TEST(QtMessageBoxes, ABoxWhoseOwnerGoesAnswersAsClosed)
{
    auto* owner = new QWidget;
    owner->setGeometry(100, 100, 300, 200);
    owner->show();
    owner->activateWindow();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == owner; }));

    OnBox onBox([&](QMessageBox&) { owner->deleteLater(); });
    platform::QtMessageBoxes boxes;
    EXPECT_EQ(boxes.show(kQuestion), platform::MsgAnswer::No);
}

using platform::MessageRequest;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

struct EnterRow {
    const char* name;
    MsgButtons buttons;
    std::optional<MsgAnswer> defaultButton;
    QMessageBox::StandardButton boxDefault; // none: the box picks its own at Enter
    MsgAnswer answer;
};

class QtMessageBoxEnter : public ::testing::TestWithParam<EnterRow> {};

// Enter on the box as it opens; a second timer closes a box that Enter left open, so that no
// run can hang.
TEST_P(QtMessageBoxEnter, PressesTheDefaultButton)
{
    MessageRequest request{QStringLiteral("Would you like to remove them?"), QStringLiteral("Markolin"),
                           GetParam().buttons, MsgIcon::Question};
    request.defaultButton = GetParam().defaultButton;
    QMessageBox::StandardButton boxDefault = QMessageBox::NoButton;
    QTimer enter;
    enter.setSingleShot(true);
    QObject::connect(&enter, &QTimer::timeout, [&boxDefault] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box->defaultButton())
            boxDefault = box->standardButton(box->defaultButton());
        (void)testsupport::pressKey(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    enter.start(50);
    closer.start(5000);

    platform::QtMessageBoxes boxes;
    EXPECT_EQ(boxes.show(request), GetParam().answer);
    EXPECT_EQ(boxDefault, GetParam().boxDefault);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QtMessageBoxEnter,
    ::testing::Values(
        EnterRow{"YesNoWithNoDefault", MsgButtons::YesNo, MsgAnswer::No, QMessageBox::No, MsgAnswer::No},
        EnterRow{"OkCancelWithCancelDefault", MsgButtons::OkCancel, MsgAnswer::Cancel, QMessageBox::Cancel,
                 MsgAnswer::Cancel},
        EnterRow{"YesNoUnnamed", MsgButtons::YesNo, std::nullopt, QMessageBox::NoButton, MsgAnswer::Yes}),
    [](const ::testing::TestParamInfo<EnterRow>& row) { return std::string(row.param.name); });

} // namespace
