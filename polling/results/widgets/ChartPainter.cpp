/*
 * Turns a finished layout and colour scheme into a bitmap, working from back to front: ground,
 * baseline and ticks, then for each bar its side, edges, front and count. Later strokes cover
 * earlier ones, so the order of the calls decides what stays visible.
 */
#include "polling/results/widgets/ChartPainter.h"

#include "polling/results/BarChartLayout.h"
#include "polling/results/ChartScheme.h"

#include <QPainter>

namespace polling {

namespace {

QColor color(Rgb rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}

// "Trebuchet MS" 12 points on a picture of 96 dots per inch, grown with the picture's texts;
// the font falls back to the system's sans serif where it is not installed.
QFont countFont(bool bold, double scale)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qRound(BarChartLayout::kCountPixels * scale));
    font.setBold(bold);
    return font;
}

} // namespace

QImage ChartPainter::draw(const BarChartLayout& layout, const ChartScheme& scheme, bool firstDrawing)
{
    // A null image cannot be painted on, so each side of the picture is raised to at least 1: 0 x
    // 200 becomes 1 x 200.
    const QSize size = layout.picture.expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    QPen pen(Qt::black);
    pen.setCapStyle(Qt::FlatCap);
    pen.setWidth(firstDrawing ? 1 : 2);
    painter.setPen(pen);
    painter.drawLine(0, layout.baselineY, size.width(), layout.baselineY);
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);

    for (std::size_t i = 0; i < 5; ++i)
        painter.drawLine(layout.tickX[i], layout.tickBottom, layout.tickX[i], layout.tickTop);

    constexpr int depth = BarChartLayout::kSideDepth;
    for (std::size_t i = 0; i < 5; ++i) {
        const BarShape& bar = layout.bars[i];
        // The raised top and right side: the front's rectangle stepped up and right.
        for (int k = 0; k < depth; ++k)
            painter.fillRect(QRect(QPoint(bar.left + k, bar.top - k), QPoint(bar.right + k, bar.base - k)),
                             color(scheme.sides[i]));

        painter.setPen(pen);
        painter.drawLine(bar.left, bar.top, bar.left + depth, bar.top - depth);
        painter.drawLine(bar.right, bar.top, bar.right + depth, bar.top - depth);
        painter.drawLine(bar.left + depth, bar.top - depth, bar.right + depth, bar.top - depth);
        painter.drawLine(bar.right + depth, bar.top - depth, bar.right + depth, bar.base - depth);
        painter.drawLine(bar.right, bar.base, bar.right + depth, bar.base - depth);

        // Drawn after the side, the front covers its first step (k = 0). Both corner points belong
        // to the rectangle, so a bar whose top equals its base still fills one row.
        painter.fillRect(QRect(QPoint(bar.left, bar.top), QPoint(bar.right, bar.base)), color(scheme.fronts[i]));
        painter.setBrush(Qt::NoBrush);
        // A 1-pixel outline reaches one pixel past the given width, so the plain difference lands
        // on the fill's last column: left 10 and right 20 give width 10 and edges at x = 10 and
        // 20.
        painter.drawRect(QRect(bar.left, bar.top, bar.right - bar.left, bar.base - bar.top));

        painter.setFont(countFont(!(firstDrawing && i == 0), layout.textScale));
        painter.drawText(QRect(bar.countAt, QSize(size.width(), size.height())), Qt::AlignLeft | Qt::AlignTop,
                         bar.count);
    }
    return image;
}

} // namespace polling
