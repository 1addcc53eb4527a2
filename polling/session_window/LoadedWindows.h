#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace polling {

// The program's loaded windows, most recently loaded last, so that the exit can unload them in
// the reverse order. A window enters when it loads and leaves when it unloads.
class LoadedWindows {
public:
    // A window that is loaded already moves to the end.
    void windowLoaded(const QString& name, std::function<void()> unload);
    void windowUnloaded(const QString& name);
    [[nodiscard]] bool isLoaded(const QString& name) const;
    [[nodiscard]] QStringList names() const;

    // Unloads every window, the most recently loaded first: before each, beforeUnload gets its
    // name. A window that another's unload has removed already is skipped.
    void unloadAll(const std::function<void(const QString&)>& beforeUnload);

private:
    struct Entry {
        QString name;
        std::function<void()> unload;
    };
    std::vector<Entry> entries_;
};

} // namespace polling
