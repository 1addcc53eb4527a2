/*
 * Hands URLs and file paths to the desktop; invalid or empty ones return false.
 */
#include "platform/widgets/QtDesktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool QtDesktop::openUrl(const QString& url)
{
    const QUrl address(url);
    return address.isValid() && QDesktopServices::openUrl(address);
}

bool QtDesktop::openFile(const QString& path)
{
    // fromLocalFile keeps a '#' in a file name from starting a fragment.
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace platform
