#include "platform/widgets/QtScreen.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace platform {

namespace {

// The logical DPI a desktop reports when nothing is scaled.
constexpr int kStandardDpi = 96;

} // namespace

QSize QtScreen::size() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

int QtScreen::logicalDpi() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchX()) : kStandardDpi;
}

QImage QtScreen::grab() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return screen->grabWindow(0).toImage();
}

} // namespace platform
