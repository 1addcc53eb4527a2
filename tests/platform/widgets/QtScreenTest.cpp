/*
 * Compares QtScreen with Qt's own primary screen: its size, its DPI, the grabbed picture and
 * whether windows may be translucent.
 */
#include "platform/widgets/QtScreen.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

TEST(QtScreen, TellsThePrimaryScreensSizeAndDpi)
{
    const platform::QtScreen screen;
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(screen.size(), primary->size());
    EXPECT_FALSE(screen.size().isEmpty());
    // The window suites pin 96 DPI.
    EXPECT_EQ(screen.logicalDpi(), 96);
}

TEST(QtScreen, GrabIsTheWholeScreenOrNothing)
{
    const platform::QtScreen screen;
    const QImage picture = screen.grab();
    if (!picture.isNull()) {
        // Qt gives the size in device-independent pixels but a grab in physical ones: at a ratio
        // of 2, an 800 by 600 screen must give a 1600 by 1200 picture.
        EXPECT_EQ(picture.size(), screen.size() * QGuiApplication::primaryScreen()->devicePixelRatio());
    }
}

TEST(QtScreen, WindowsWithoutACompositorAreOpaque)
{
    const platform::QtScreen screen;
    // The offscreen platform, like an X server that nothing composes, draws windows opaque.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        EXPECT_FALSE(screen.translucentWindows());
    }
}

} // namespace
