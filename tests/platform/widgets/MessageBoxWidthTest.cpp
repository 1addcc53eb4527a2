#include "platform/widgets/QtMessageBoxes.h"

#include "tests/support/NamedRows.h"
#include "tests/support/RenderShots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Looks at the box once it is up and closes it; a box that does not come up within five seconds
// leaves the test to fail, never to hang.
void whenBoxUp(const std::function<void(QMessageBox&)>& look)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, look, ticks = 0]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            timer->stop();
            timer->deleteLater();
            look(*box);
            box->reject();
        } else if (++ticks > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// The box's text laid out as its label lays it out, at the label's width.
struct LaidOutText {
    QStringList blocks;
    QList<int> lineCounts;
    QList<QList<qreal>> starts; // per block, the x of each asked character position
};

LaidOutText layOut(QLabel& label, const QList<int>& positions)
{
    LaidOutText laid;
    QTextDocument document;
    document.setDefaultFont(label.font());
    document.setDocumentMargin(0);
    if (label.textFormat() == Qt::PlainText)
        document.setPlainText(label.text());
    else
        document.setHtml(label.text());
    document.setTextWidth(label.contentsRect().width());
    (void)document.size();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        laid.blocks << block.text();
        laid.lineCounts << block.layout()->lineCount();
        QList<qreal> xs;
        for (const int p : positions)
            xs << (block.layout()->lineCount() > 0 && p <= block.text().size() ? block.layout()->lineAt(0).cursorToX(p)
                                                                               : -1);
        laid.starts << xs;
    }
    return laid;
}

struct WidthRow {
    const char* name;
    const char* text;
};

class MessageBoxWidth : public ::testing::TestWithParam<WidthRow> {};

// A text broken into lines by hand keeps each line on one line of the box (the box grows to its
// longest line), as far as nine tenths of the screen allow: the box never grows beyond them.
TEST_P(MessageBoxWidth, EveryHardLineStaysOnOneLine)
{
    const QString text = QString::fromUtf8(GetParam().text);
    LaidOutText laid;
    int boxWidth = 0;
    whenBoxUp([&](QMessageBox& box) {
        testsupport::saveRender(box, QStringLiteral("message_box_width_%1.png").arg(QString::fromUtf8(GetParam().name)));
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        laid = layOut(*label, {});
        boxWidth = box.frameGeometry().width();
    });
    platform::QtMessageBoxes boxes;
    (void)boxes.show(platform::MessageRequest{text, QStringLiteral("Markolin"), platform::MsgButtons::YesNo,
                                              platform::MsgIcon::Exclamation});

    const int limit = QGuiApplication::primaryScreen()->availableGeometry().width() * 9 / 10;
    EXPECT_EQ(laid.blocks, text.split(QStringLiteral("\r\n")));
    EXPECT_LE(boxWidth, limit);
    if (boxWidth < limit - 2)
        EXPECT_EQ(laid.lineCounts, QList<int>(laid.blocks.size(), 1)) << laid.blocks.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageBoxWidth,
    ::testing::Values(
        WidthRow{"ConfirmDeleteClickerLogs",
                 "You are about to delete all of the voting data for the selected clicker ID(s).  This data, which "
                 "includes votes \r\nrecorded when the clicker was loaned, will be permanently deleted and cannot be "
                 "retrieved. We suggest \r\nthat you ensure that you have never loaned these clickers to any "
                 "students, and that all of your \r\nstudents are registered before proceeding."},
        WidthRow{"OneLongLine", "The course folder could not be read: /home/teacher/Courses/Physics 101/SessionData"},
        WidthRow{"ShortLines", "Clicker 1A2B3C was deleted.\r\nNo other clicker was changed."}),
    rowName<WidthRow>);

// The duplicate-registration warning: its heading keeps its own spacing, yet each caption stands
// over the column the rows start it at, and neither the heading nor a row wraps.
TEST(MessageBoxTable, TheHeadingStandsOverTheRowsColumns)
{
    const QStringList lines{
        QStringLiteral("Warning! The student(s) below appear to be registered to multiple remotes."),
        QString(),
        QStringLiteral("SrNo   StudentID          Registered Clicker(s)             Affected Session(s)"),
        QStringLiteral("1         S1                  1A2B3C,D4E5F6                Week 3,09/24/2010"),
        QStringLiteral("2         <b>S2</b>           MMMMMM,NNNNNN                Quiz 1,Quiz 1")};
    const QList<int> columns{0, 10, 30, 59};
    LaidOutText laid;
    whenBoxUp([&](QMessageBox& box) {
        testsupport::saveRender(box, QStringLiteral("message_box_duplicate_table.png"));
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        laid = layOut(*label, {0, 7, 10, 26, 30, 59, 60});
    });
    platform::QtMessageBoxes boxes;
    platform::MessageRequest request{lines.join(QStringLiteral("\r\n")), QStringLiteral("Warning"),
                                     platform::MsgButtons::Ok, platform::MsgIcon::Exclamation};
    request.tableFromLine = 2;
    request.tableColumns = columns;
    (void)boxes.show(request);

    const qsizetype heading = laid.blocks.indexOf(lines[2]);
    ASSERT_GE(heading, 0) << laid.blocks.join(u'|').toStdString();
    ASSERT_EQ(laid.blocks.size(), heading + 3);
    EXPECT_EQ(laid.blocks.mid(heading), lines.mid(2));
    EXPECT_EQ(laid.lineCounts.mid(heading), QList<int>({1, 1, 1}));
    // Positions asked: 0, 7, 10, 26, 30, 59, 60; the heading's captions at 0, 7, 26, 60, the
    // rows' columns at 0, 10, 30, 59.
    const QList<qreal>& head = laid.starts[heading];
    for (const qsizetype row : {heading + 1, heading + 2}) {
        const QList<qreal>& cells = laid.starts[row];
        EXPECT_NEAR(head[0], cells[0], 0.5);
        EXPECT_NEAR(head[1], cells[2], 0.5) << "StudentID";
        EXPECT_NEAR(head[3], cells[4], 0.5) << "Registered Clicker(s)";
        EXPECT_NEAR(head[6], cells[5], 0.5) << "Affected Session(s)";
    }
}

} // namespace
