#include "platform/widgets/XTestKeys.h"

#include <gtest/gtest.h>

namespace {

// The tests run offscreen: there is no X server to take keys, and sending them does nothing.
TEST(XTestKeysTest, OutsideX11NothingIsSent)
{
    platform::XTestKeys keys;
    EXPECT_FALSE(keys.available());
    keys.keyDown(platform::VirtualKey::Right);
    keys.keyUp(platform::VirtualKey::Right);
}

} // namespace
