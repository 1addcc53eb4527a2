#pragma once

#include "foundation/BalloonTip.h"

#include <QWidget>

namespace foundation {

// The tip itself: a frameless window that shows a tip's look. A balloon has rounded corners and
// a stem pointing up at its anchor; a plain tip is a rectangle below it. The title is bold,
// after the standard icon of its number.
class BalloonTipWindow final : public QWidget {
public:
    explicit BalloonTipWindow(QWidget* owner);

    void setLook(const TipLook& look);
    [[nodiscard]] const TipLook& look() const { return look_; }
    // Places the tip below the anchor point (global coordinates), its stem touching the point,
    // and keeps it on the screen.
    void placeAt(QPoint anchor);
    // Where the stem's point is, relative to the window.
    [[nodiscard]] QPoint stemPoint() const { return stemPoint_; }

    [[nodiscard]] QSize sizeHint() const override;

    // A tip colour, 0x00BBGGRR.
    [[nodiscard]] static QColor colorFromTipValue(quint32 value);
    [[nodiscard]] QColor background() const;
    [[nodiscard]] QColor foreground() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QRect bodyRect() const;
    [[nodiscard]] QFont titleFont() const;
    [[nodiscard]] QSize contentSize() const;
    [[nodiscard]] int stemHeight() const;

    TipLook look_;
    QPoint stemPoint_;
};

} // namespace foundation
