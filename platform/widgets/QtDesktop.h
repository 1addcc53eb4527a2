#pragma once

#include "platform/Desktop.h"

namespace platform {

// QDesktopServices: a local file becomes a file URL, never a shell string.
class QtDesktop final : public Desktop {
public:
    bool openUrl(const QString& url) override;
    bool openFile(const QString& path) override;
};

} // namespace platform
