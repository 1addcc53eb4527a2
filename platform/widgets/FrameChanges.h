#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

class QWidget;

namespace platform {

// Tells when the window manager changes the frame it gives a top-level window: on X11 the
// window's _NET_FRAME_EXTENTS, the one change of a window that no Qt event reports (a frame
// put round a window that stays where it is moves nothing). A manager may do it at once or,
// on a busy computer, seconds later; `changed` runs once the change is the window's, in the
// event loop, and at a change of another of the program's windows' frames too. Elsewhere it
// never runs.
class FrameChanges : public QAbstractNativeEventFilter {
public:
    FrameChanges(QWidget& window, std::function<void()> changed);
    ~FrameChanges() override;
    FrameChanges(const FrameChanges&) = delete;
    FrameChanges& operator=(const FrameChanges&) = delete;

    // Whether this display tells the changes at all.
    [[nodiscard]] bool told() const { return atom_ != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& window_;
    std::function<void()> changed_;
    quint32 atom_ = 0;
};

} // namespace platform
