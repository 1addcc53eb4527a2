#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace polling {

// picGraph: the chart's surface. It keeps the drawn chart as a bitmap and paints from it; a
// new drawing replaces the bitmap the next time it is shown or read, so the drawings that an
// operation makes one after another cost one painting.
class ChartPicture final : public QWidget {
    Q_OBJECT
public:
    explicit ChartPicture(QWidget* parent = nullptr);

    // Draws the bitmap anew from the chart's state.
    void setDrawing(std::function<QImage()> draw) { draw_ = std::move(draw); }
    // A new drawing exists.
    void invalidate();
    // The bitmap as last drawn.
    [[nodiscard]] const QImage& image();

    // Whether mouse moves reach the chart (they show the answer strip).
    void setTakesMouse(bool takes) { takesMouse_ = takes; }
    [[nodiscard]] bool takesMouse() const { return takesMouse_; }

Q_SIGNALS:
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::function<QImage()> draw_;
    QImage image_;
    bool stale_ = true;
    bool takesMouse_ = true;
};

} // namespace polling
