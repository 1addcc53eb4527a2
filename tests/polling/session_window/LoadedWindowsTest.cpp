#include "polling/session_window/LoadedWindows.h"

#include <gtest/gtest.h>

namespace {

// The exit unloads the most recently loaded window first, and a window that another's unload
// took along is not unloaded twice.
TEST(LoadedWindowsTest, UnloadsNewestFirstAndSkipsWindowsAlreadyGone)
{
    polling::LoadedWindows windows;
    QStringList unloaded;
    QStringList announced;
    windows.windowLoaded(QStringLiteral("frmHistogram"), [&] {
        unloaded << QStringLiteral("frmHistogram");
        windows.windowUnloaded(QStringLiteral("frmAnswer")); // takes its strip along
    });
    windows.windowLoaded(QStringLiteral("frmCommand"), [&] { unloaded << QStringLiteral("frmCommand"); });
    windows.windowLoaded(QStringLiteral("frmAnswer"), [&] { unloaded << QStringLiteral("frmAnswer"); });
    // Loading the chart again moves it to the end.
    windows.windowLoaded(QStringLiteral("frmHistogram"), [&] {
        unloaded << QStringLiteral("frmHistogram");
        windows.windowUnloaded(QStringLiteral("frmAnswer"));
    });
    EXPECT_EQ(windows.names(), (QStringList{"frmCommand", "frmAnswer", "frmHistogram"}));

    windows.unloadAll([&](const QString& name) { announced << name; });

    EXPECT_EQ(announced, (QStringList{"frmHistogram", "frmCommand"}));
    EXPECT_EQ(unloaded, (QStringList{"frmHistogram", "frmCommand"}));
    EXPECT_FALSE(windows.isLoaded(QStringLiteral("frmCommand")));
    EXPECT_TRUE(windows.names().isEmpty());
}

} // namespace
