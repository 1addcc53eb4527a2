#pragma once

#include "platform/Keys.h"

#include <QtGlobal>

namespace platform {

// Synthesised keys through the XTest extension of the X server the program is shown on.
// Under any other window system (Wayland, offscreen) it sends nothing.
class XTestKeys final : public Keys {
public:
    XTestKeys();
    ~XTestKeys() override;
    Q_DISABLE_COPY_MOVE(XTestKeys)

    void keyDown(VirtualKey key) override;
    void keyUp(VirtualKey key) override;

    // True when keys reach an X server; the first call (or key) connects to it.
    [[nodiscard]] bool available() const;

private:
    void send(VirtualKey key, bool down);
    // The X server's connection, made at the first key: null outside X11 or without XTest.
    void* openDisplay() const;

    mutable void* display_ = nullptr; // Display*, kept opaque so that no X11 header leaks out
    mutable bool triedDisplay_ = false;
};

} // namespace platform
