/*
 * Shows the chart from a cached bitmap: invalidate() only marks it stale, and the next image()
 * call, from painting or another reader, redraws it and clears the mark.
 */
#include "polling/results/widgets/ChartPicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace polling {

ChartPicture::ChartPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picGraph"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartPicture::invalidate()
{
    stale_ = true;
    update();
}

const QImage& ChartPicture::image()
{
    if (stale_ && draw_) {
        image_ = draw_();
        stale_ = false;
    }
    return image_;
}

void ChartPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget is declared opaque, so this fill must cover whatever the bitmap leaves free.
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, image());
}

void ChartPicture::mouseMoveEvent(QMouseEvent* event)
{
    // The picture keeps its moves: they never reach the window's background.
    event->accept();
    if (takesMouse_)
        Q_EMIT mouseMoved();
}

} // namespace polling
