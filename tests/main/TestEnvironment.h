#pragma once

#include <QByteArray>
#include <QLocale>
#include <QtGlobal>

#include <clocale>

namespace tests {

// Before the application object: no display, 96 DPI, and the C locale for everything that
// reads the environment. scripts/render-windows.sh names another platform (a virtual X display)
// to see the windows as an X server draws them. ZV_DESKTOP_DPI sets the desktop's DPI as a
// desktop set to 120 DPI gives it, for the runs that check the 120-DPI layouts with the fonts
// such a desktop draws.
inline void pinEnvironment()
{
    const QByteArray platform = qgetenv("ZV_RENDER_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    const int desktopDpi = qEnvironmentVariableIntValue("ZV_DESKTOP_DPI");
    qputenv("QT_FONT_DPI", QByteArray::number(desktopDpi > 0 ? desktopDpi : 96));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
}

// After it: the application object sets the C library's locale from the environment.
inline void pinLocale()
{
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace tests
