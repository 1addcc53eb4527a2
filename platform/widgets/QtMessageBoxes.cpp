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

// The lines of a box's text, at every kind of line end.
QStringList textLines(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineEnd);
}

// A table's heading: its captions and the runs of spaces before each, as typed.
struct HeadingPart {
    QString spaces;
    QString caption;
    int start = 0; // where the caption starts in the line
};

QList<HeadingPart> headingParts(const QString& heading)
{
    QList<HeadingPart> parts;
    qsizetype i = 0;
    while (i < heading.size()) {
        HeadingPart part;
        while (i < heading.size() && heading.at(i) == u' ')
            part.spaces += heading.at(i++);
        part.start = static_cast<int>(i);
        // A caption may hold single spaces ("Registered Clicker(s)"); two or more end it.
        while (i < heading.size() &&
               !(heading.at(i) == u' ' && (i + 1 >= heading.size() || heading.at(i + 1) == u' ')))
            part.caption += heading.at(i++);
        if (i < heading.size() && heading.at(i) == u' ' && i + 1 >= heading.size())
            part.caption += heading.at(i++);
        parts.append(part);
    }
    return parts;
}

// The heading in HTML, each caption over its column: the spaces before a caption are drawn
// narrower or wider, so that the caption starts where the rows start that column. Every character
// of the heading stays.
QString spacedHeading(const QString& heading, const QList<int>& columns, qreal charWidth)
{
    const QList<HeadingPart> parts = headingParts(heading);
    QString html;
    int drawnAt = 0; // where, in characters, the text drawn so far ends
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const HeadingPart& part = parts[p];
        if (!part.spaces.isEmpty()) {
            const int wanted = p < columns.size() ? qMax(columns[p], drawnAt + 1) : drawnAt + part.spaces.size();
            const qreal extra = (wanted - drawnAt - part.spaces.size()) * charWidth / part.spaces.size();
            if (qFuzzyIsNull(extra))
                html += part.spaces;
            else
                html += QStringLiteral("<span style=\"letter-spacing:%1px;\">").arg(extra, 0, 'f', 3) + part.spaces +
                        QStringLiteral("</span>");
            drawnAt = wanted;
        }
        html += part.caption.toHtmlEscaped();
        drawnAt += static_cast<int>(part.caption.size());
    }
    return html;
}

// How many characters wide the heading is drawn over the columns.
int spacedHeadingLength(const QString& heading, const QList<int>& columns)
{
    const QList<HeadingPart> parts = headingParts(heading);
    int drawnAt = 0;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        if (!parts[p].spaces.isEmpty())
            drawnAt = p < columns.size() ? qMax(columns[p], drawnAt + 1)
                                         : drawnAt + static_cast<int>(parts[p].spaces.size());
        drawnAt += static_cast<int>(parts[p].caption.size());
    }
    return drawnAt;
}

// A box that opens centred over its owner's window, and as wide as its text's longest line (as
// far as the screen allows): a line wider than the box would wrap, and a text whose lines are
// broken by hand would break again in ragged places. A dialog centres itself from where the window
// system last reported its owner; a window manager that has just placed a window without a title
// bar may not have reported that yet, and the box would open in the screen's corner. The owner's
// own geometry is where it stands; the box's size is known once it has laid itself out, before it
// appears.
class OwnedBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    // The width of the text's widest line.
    void setTextWidth(int width) { textWidth_ = width; }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        // The box sizes itself anew on every layout request, within a limit of its own.
        if (event->type() == QEvent::LayoutRequest)
            widen();
        return handled;
    }

    void changeEvent(QEvent* event) override
    {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            widen();
    }

    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        widen();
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

private:
    // The box's own sizing stops at a limit well inside a wide screen and then breaks the text
    // anywhere, even inside words. The least width its layout asks for (the text's longest line,
    // the title) is what it gets, up to nine tenths of the screen, and it wraps only at words.
    void widen()
    {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (widening_ || !isVisible() || layout() == nullptr || label == nullptr)
            return;
        widening_ = true;
        // The text's width as far as the screen allows beside the icon and within the margins.
        label->setMinimumWidth(textWidth_);
        layout()->activate();
        int wanted = layout()->totalMinimumSize().width();
        if (const QScreen* screen = this->screen()) {
            // The limit holds for the box with its frame.
            const int limit = screen->availableGeometry().width() * 9 / 10 - (frameGeometry().width() - width());
            if (wanted > limit) {
                label->setMinimumWidth(qMax(0, textWidth_ - (wanted - limit)));
                layout()->activate();
                wanted = qMin(limit, layout()->totalMinimumSize().width());
            }
        }
        if (width() < wanted) {
            label->setWordWrap(true); // at words only, not anywhere
            layout()->activate();
            const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(wanted)
                                                             : layout()->totalMinimumSize().height();
            setFixedSize(wanted, height);
        }
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        widening_ = false;
    }

    int textWidth_ = 0;
    bool widening_ = false;
};

// A text whose lines from `tableFrom` on are a table laid out with spaces: the lines above it as
// they are, the table in the fixed-pitch font, each of its lines kept whole as long as the box can
// be wide enough. With `columns`, the table's heading stands over the rows' columns. Every
// character of the text stays as it was; none is read as markup.
QString withTable(const QString& text, int tableFrom, const QList<int>& columns, const QFont& fixedPitch)
{
    const QStringList lines = textLines(text);
    const qreal charWidth = QFontMetricsF(fixedPitch).horizontalAdvance(u' ');
    QStringList above;
    QStringList table;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i < tableFrom)
            above.append(lines[i].toHtmlEscaped());
        else if (i == tableFrom && !columns.isEmpty())
            table.append(spacedHeading(lines[i], columns, charWidth));
        else
            table.append(lines[i].toHtmlEscaped());
    }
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

// The widest line of the text: the lines above the table in the box's font, the table's in the
// fixed-pitch font (its heading as drawn over the columns).
int widestLine(const QString& text, int tableFrom, const QList<int>& columns, const QFont& font,
               const QFont& fixedPitch)
{
    const QStringList lines = textLines(text);
    const QFontMetricsF metrics(font);
    const QFontMetricsF fixedMetrics(fixedPitch);
    qreal widest = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (tableFrom < 0 || i < tableFrom)
            widest = qMax(widest, metrics.horizontalAdvance(lines[i]));
        else if (i == tableFrom && !columns.isEmpty())
            widest = qMax(widest, spacedHeadingLength(lines[i], columns) * fixedMetrics.horizontalAdvance(u' '));
        else
            widest = qMax(widest, fixedMetrics.horizontalAdvance(lines[i]));
    }
    return qCeil(widest);
}

// What a label's text takes beyond its glyphs' advances (the first and last glyphs' bearings).
constexpr int kLabelSlack = 8;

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
    const QPointer<OwnedBox> box =
        new OwnedBox(iconFor(request.icon), request.title.isEmpty() ? QApplication::applicationName() : request.title,
                        request.text, buttonsFor(request.buttons), owner());
    QFont fixedPitch = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label != nullptr)
        fixedPitch.setPointSizeF(label->font().pointSizeF());
    if (request.tableFromLine >= 0) {
        box->setTextFormat(Qt::RichText);
        box->setText(withTable(request.text, request.tableFromLine, request.tableColumns, fixedPitch));
    } else {
        box->setTextFormat(Qt::PlainText);
    }
    // Every line of the text stays whole: the text is as wide as its widest line, as far as the
    // box may grow on the screen.
    if (label != nullptr)
        box->setTextWidth(widestLine(request.text, request.tableFromLine, request.tableColumns, label->font(), fixedPitch) +
                          kLabelSlack);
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
