#pragma once

#include <QString>

namespace foundation {

// The outcome of a file operation: success, or the reason it failed.
struct [[nodiscard]] FileResult {
    bool ok = true;
    QString error;

    static FileResult success() { return {}; }
    static FileResult failure(QString why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
    bool operator==(const FileResult&) const = default;
};

} // namespace foundation
