#pragma once

#include <QLocale>
#include <QtGlobal>

#include <clocale>

namespace tests {

// Before the application object: no display, 96 DPI, and the C locale for everything that
// reads the environment.
inline void pinEnvironment()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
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
