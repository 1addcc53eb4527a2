#pragma once

#include <QByteArray>

namespace testsupport {

// Sets the display's X resources as a desktop's settings set them with xrdb: the root window's
// RESOURCE_MANAGER text ("Xft.dpi:\t120\n"), which a program reads as it starts. False when
// there is no display to set them on.
bool setDesktopResources(const QByteArray& resources);

} // namespace testsupport
