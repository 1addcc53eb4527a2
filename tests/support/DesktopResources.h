#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace testsupport {

// Sets the display's X resources as a desktop's settings set them with xrdb: the root window's
// RESOURCE_MANAGER text ("Xft.dpi:\t120\n"), which a program reads as it starts. False when
// there is no display to set them on.
bool setDesktopResources(const QByteArray& resources);

// The desktop resolution of a projector's screen that the 120-DPI journeys set.
inline constexpr int kDesktopDpi120 = 120;

// A program's whole-program fixture on a desktop set to 120 DPI, as a projector's often is: the
// program starts as such a desktop starts it, Xft.dpi set and Qt left to its defaults. Whether
// windows stand whole on such a screen means something under a window manager's frames only,
// so without one the journeys are skipped.
template <class ProgramFixture>
class On120DpiDesktop : public ProgramFixture {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("ZV_E2E_WINDOW_MANAGER"))
            GTEST_SKIP() << "a desktop's screen: run under a window manager";
        ProgramFixture::SetUp();
        qunsetenv("QT_FONT_DPI");
        qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
        ASSERT_TRUE(setDesktopResources("Xft.dpi:\t120\n"));
    }
};

} // namespace testsupport
