/*
 * Builds a small frameless tool window with one fixed sentence and places it below the command
 * bar. The constructor settles size, text and translucency once; placeUnder() can be called again
 * whenever the bar's frame changes, as it works from the frame it is given and stores nothing.
 */
#include "polling/session_window/widgets/FinalVoteNotice.h"

#include "foundation/widgets/WindowHelpers.h"
#include "polling/session_window/widgets/TwipsPlacement.h"
#include "foundation/widgets/OnScreen.h"
#include "platform/widgets/AboveAllWindows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

namespace polling {

FinalVoteNotice::FinalVoteNotice(platform::MessageBoxes& boxes, int logicalDpi, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), dpi_(logicalDpi)
{
    setObjectName(QStringLiteral("frmMessage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    setPalette(palette);
    // At 96 dpi, 15 twips to the pixel, this is 397 by 61 pixels.
    setFixedSize(platform::twipsToPixels(kWidthTwips, dpi_), platform::twipsToPixels(kHeightTwips, dpi_));

    auto* text = new QLabel(
        QStringLiteral("Collecting final votes from satellite receivers. This will take a few moments."), this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(12);
    font.setBold(true);
    text->setFont(font);
    text->setGeometry(twipsRect({180, 120, 5655, 600}, dpi_));

    foundation::setWindowTranslucency(*this, kAlpha, boxes);
    // Under the bar, over whatever the bar stands over.
    new platform::AboveAllWindows(*this);
}

TwipsFrame FinalVoteNotice::frameUnder(const TwipsFrame& bar)
{
    // A bar at left 300, top 100 and 600 high puts the notice at left 300, top 100 + 600 + 20 =
    // 720. The bar's width plays no part.
    return {bar.left, bar.top + bar.height + kGapTwips, kWidthTwips, kHeightTwips};
}

void FinalVoteNotice::placeUnder(const TwipsFrame& bar, const platform::Screen& screen)
{
    const TwipsFrame frame = frameUnder(bar);
    foundation::moveWholeOnScreen(*this, twipsPoint(frame.left, frame.top, dpi_), screen);
}

void FinalVoteNotice::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The fixed single border.
    QPainter painter(this);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // without the adjustment both would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FinalVoteNotice::closeEvent(QCloseEvent* event)
{
    // No close box: the end of the final-vote wait unloads the notice.
    event->ignore();
}

} // namespace polling
