#pragma once

#include <QString>

namespace platform {

// Opening files, pages and help in the programs the desktop associates with them. Never a
// shell command line: a path travels as a file URL, so blanks and quotes in it are harmless.
class Desktop {
public:
    virtual ~Desktop() = default;
    // A web page or other address. False when no program took it.
    virtual bool openUrl(const QString& url) = 0;
    // A local file by its full path. False when no program took it.
    virtual bool openFile(const QString& path) = 0;
};

} // namespace platform
