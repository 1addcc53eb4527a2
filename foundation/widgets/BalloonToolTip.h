#pragma once

#include "foundation/BalloonTip.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace foundation {

class BalloonTipWindow;

// One tip for one control, drawn by us: it watches the control's Enter and Leave and brings its
// tip window up and down by the rules of BalloonTip, on the clock it is given. The control
// belongs to the caller; a control that goes away takes the tip window with it.
class BalloonToolTip final : public QObject {
public:
    explicit BalloonToolTip(const platform::Clock& clock, QObject* parent = nullptr);
    ~BalloonToolTip() override;
    Q_DISABLE_COPY_MOVE(BalloonToolTip)

    // The properties; writes to a created tip take effect as BalloonTip says.
    [[nodiscard]] BalloonTip& tip() { return tip_; }
    [[nodiscard]] const BalloonTip& tip() const { return tip_; }

    // Makes the tip window for the control, replacing an earlier one.
    void createToolTip(QWidget& control);
    // Removes the tip window; harmless when there is none or it is already gone.
    void destroy();

    // The tip window while the tip exists, else null.
    [[nodiscard]] BalloonTipWindow* tipWindow() const;
    [[nodiscard]] QWidget* control() const { return control_; }

    // Catches up with the clock; the tip's own timer calls it, and tests that move a fake
    // clock call it themselves.
    void checkTime();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTipChanged();
    void schedule();
    [[nodiscard]] QPoint anchor() const;

    BalloonTip tip_;
    QPointer<QWidget> control_;
    QPointer<BalloonTipWindow> window_;
    QTimer timer_;
};

} // namespace foundation
