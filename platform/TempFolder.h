#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace platform {

// A folder of the program's own for temporary files, readable by this user only (0700),
// removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] bool isValid() const;
    [[nodiscard]] QString path() const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

} // namespace platform
