#pragma once

namespace platform {

// The keys the program synthesises, by their virtual-key numbers.
enum class VirtualKey { Left = 37, Right = 39 };

// Synthesised keyboard input: key presses sent to whatever window has the focus, as if typed.
class Keys {
public:
    virtual ~Keys() = default;
    virtual void keyDown(VirtualKey key) = 0;
    virtual void keyUp(VirtualKey key) = 0;
};

// Where keys cannot be synthesised (not on X11): nothing is sent.
class NoKeys final : public Keys {
public:
    void keyDown(VirtualKey) override {}
    void keyUp(VirtualKey) override {}
};

} // namespace platform
