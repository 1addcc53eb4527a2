/*
 * Draws a one-line label that elides its text to the width it has and keeps a tool tip in step
 * with what is cut. The drawing, the measuring and the tool tip all go through drawnText, so they
 * agree on what is visible. A change of text, font or size recomputes the tip.
 */
#include "gradebook/main_window/widgets/CutMarkLabel.h"

#include "foundation/Text.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QFontMetricsF>
#include <QPainter>

namespace gradebook {

void CutMarkLabel::setShownText(const QString& text, const QString& wholeText)
{
    wholeText_ = wholeText;
    if (this->text() != text)
        setText(text);
    // Runs even when the text is unchanged, since the whole text behind it may be different.
    updateToolTip();
}

QString CutMarkLabel::drawnText() const
{
    if (foundation::trimBlanks(text()).isEmpty())
        return {};
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QRectF CutMarkLabel::textRoom() const
{
    return QRectF(contentsRect());
}

qreal CutMarkLabel::drawnTextWidth() const
{
    return QFontMetricsF(font()).horizontalAdvance(drawnText());
}

bool CutMarkLabel::event(QEvent* event)
{
    // A tool tip that looks like markup would be read as markup, and a name such as
    // "<script>…" would show an empty tip; the tip shows the text itself.
    if (event->type() == QEvent::ToolTip) {
        const QString tip = toolTip();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            // Ignoring the event leaves it unaccepted, so Qt can offer it to the parent widget.
            event->ignore();
            return true;
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(),
                           QStringLiteral("<p style=\"white-space:pre\">") + tip.toHtmlEscaped() + QStringLiteral("</p>"),
                           this, rect());
        return true;
    }
    return QLabel::event(event);
}

void CutMarkLabel::paintEvent(QPaintEvent*)
{
    const QString shown = drawnText();
    if (shown.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    // QLabel's own painting is bypassed, so the colour group has to be chosen here; without it a
    // disabled header would keep its normal colour.
    const QPalette::ColorGroup group =
        !isEnabled() ? QPalette::Disabled : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    painter.setPen(palette().color(group, QPalette::WindowText));
    painter.drawText(contentsRect(), static_cast<int>(alignment()), shown);
}

void CutMarkLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // The same text can fit at a smaller font size and be cut at a larger one, so the tip is
    // worked out again.
    if (event->type() == QEvent::FontChange)
        updateToolTip();
}

void CutMarkLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void CutMarkLabel::updateToolTip()
{
    // A whole text given by the caller wins. Otherwise a tip is set only when the room cuts the
    // text: three blanks draw as nothing, which differs from the text, yet the last test keeps the
    // tip empty.
    QString tip = wholeText_;
    if (tip.isEmpty() && drawnText() != text() && !drawnText().isEmpty())
        tip = foundation::trimBlanks(text());
    if (toolTip() != tip)
        setToolTip(tip);
}

} // namespace gradebook
