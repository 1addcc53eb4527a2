#include "platform/widgets/QtMessageBoxes.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QtMath>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>

namespace platform {

namespace {

QMessageBox::StandardButtons buttonsFor(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconFor(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton buttonFor(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    case MsgAnswer::Retry:
        return QMessageBox::Retry;
    case MsgAnswer::Abort:
        return QMessageBox::Abort;
    case MsgAnswer::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::NoButton;
}

MsgAnswer answerFor(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Abort:
        return MsgAnswer::Abort;
    case QMessageBox::Ignore:
        return MsgAnswer::Ignore;
    default:
        return MsgAnswer::Ok;
    }
}

// What the box's Escape key answers.
MsgAnswer escapeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        return MsgAnswer::Cancel;
    }
    return MsgAnswer::Cancel;
}

// A box that opens centred over its owner's window. A dialog centres itself from where the
// window system last reported its owner; a window manager that has just placed a window without a
// title bar may not have reported that yet, and the box would open in the screen's corner. The
// owner's own geometry is where it stands; the box's size is known once it has laid itself out,
// before it appears.
class OwnedBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        if (owner == nullptr || !owner->isVisible())
            return;
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        if (const QScreen* screen = owner->screen()) {
            const QRect area = screen->availableGeometry();
            frame.moveLeft(qBound(area.left(), frame.left(), qMax(area.left(), area.right() - frame.width() + 1)));
            frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() - frame.height() + 1)));
        }
        move(frame.topLeft());
    }
};

// A text whose lines from `tableFrom` on are a table laid out with spaces: the lines above it as
// they are, the table in the fixed-pitch font, each of its lines kept whole as long as the box can
// be wide enough. Every character of the text stays as it was; none is read as markup.
QString withTable(const QString& text, int tableFrom, const QFont& fixedPitch)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineEnd);
    QStringList above;
    QStringList table;
    for (qsizetype i = 0; i < lines.size(); ++i)
        (i < tableFrom ? above : table).append(lines[i].toHtmlEscaped());
    QString html;
    if (!above.isEmpty())
        html += QStringLiteral("<p style=\"margin:0; white-space:pre-wrap;\">") + above.join(QStringLiteral("<br>")) +
                QStringLiteral("</p>");
    if (!table.isEmpty()) {
        html += QStringLiteral("<pre style=\"margin:0; white-space:pre-wrap; font-family:'%1'; font-size:%2pt;\">")
                    .arg(fixedPitch.family().toHtmlEscaped())
                    .arg(fixedPitch.pointSizeF()) +
                table.join(u'\n') + QStringLiteral("</pre>");
    }
    return html;
}

// The widest line of the table, in the fixed-pitch font.
int tableWidth(const QString& text, int tableFrom, const QFont& fixedPitch)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineEnd);
    const QFontMetricsF metrics(fixedPitch);
    qreal widest = 0;
    for (qsizetype i = tableFrom; i < lines.size(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(lines[i]));
    return qCeil(widest);
}

// What a box's icon, the gap beside it and the box's margins take of its width, at most.
constexpr int kIconAndMargins = 160;

// The widest a box lays itself out before it wraps its text anywhere.
int widestBox(const QScreen* screen)
{
    if (screen == nullptr)
        return 1000;
    const int screenWidth = screen->availableGeometry().width();
    return screenWidth <= 1024 ? screenWidth : qMin(screenWidth - 480, 1000);
}

// Room beside the title in a window manager's title bar: its icon and up to three buttons
// (minimise, maximise, close), each about as wide as the bar is high, and the bar's margins.
constexpr int kTitleBarButtons = 4;
constexpr int kTitleBarButtonPadding = 8;
constexpr int kTitleBarMargins = 24;

} // namespace

int QtMessageBoxes::titleBarWidth(const QString& title)
{
    // The window manager draws the title in a font of its own, commonly the desktop's font in
    // bold; the bold title font stands in for it.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + kTitleBarButtons * (metrics.height() + kTitleBarButtonPadding) +
           kTitleBarMargins;
}

QWidget* QtMessageBoxes::owner() const
{
    if (parent_ != nullptr)
        return parent_;
    for (QWidget* window : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (window != nullptr && window->isVisible())
            return window;
    }
    return nullptr;
}

MsgAnswer QtMessageBoxes::show(const MessageRequest& request)
{
    // The box opens over the window that asked, and a window manager keeps it above that window
    // even when the window is top-most. Its owner may go while it is up, and takes the box along.
    const QPointer<QMessageBox> box =
        new OwnedBox(iconFor(request.icon), request.title.isEmpty() ? QApplication::applicationName() : request.title,
                        request.text, buttonsFor(request.buttons), owner());
    QFont fixedPitch = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (request.tableFromLine >= 0) {
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            fixedPitch.setPointSizeF(label->font().pointSizeF());
        box->setTextFormat(Qt::RichText);
        box->setText(withTable(request.text, request.tableFromLine, fixedPitch));
        // The table's lines stay whole: the text is as wide as its widest line, as far as the box
        // may grow (beside its icon and within its margins) before it would wrap lines anywhere.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const int table = tableWidth(request.text, request.tableFromLine, fixedPitch) + 8;
            label->setMinimumWidth(qMin(table, widestBox(box->screen()) - kIconAndMargins));
        }
    } else {
        box->setTextFormat(Qt::PlainText);
    }
    if (request.defaultButton)
        box->setDefaultButton(buttonFor(*request.defaultButton));
    // A close box and no minimise or maximise box, said plainly to the window manager.
    box->setWindowFlags(box->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    // A box sizes itself from its text alone; a short text under a long title would leave the
    // window manager too narrow a bar and it would cut the title. An empty row across the box's
    // grid holds it at least as wide as its whole title needs, within the screen.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        const QMargins margins = grid->contentsMargins();
        int width = titleBarWidth(box->windowTitle()) - margins.left() - margins.right();
        if (const QScreen* screen = box->screen())
            width = qMin(width, screen->availableGeometry().width() * 9 / 10);

        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    const int pressed = box->exec();
    if (box.isNull())
        return escapeAnswer(request.buttons);
    delete box.data();
    if (pressed == QMessageBox::Cancel || pressed == QMessageBox::Escape) {
        // A closed box answers Cancel where it has one, else its only button.
        if (request.buttons == MsgButtons::Ok)
            return MsgAnswer::Ok;
    }
    return answerFor(pressed);
}

} // namespace platform
