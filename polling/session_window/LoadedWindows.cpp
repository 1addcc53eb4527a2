#include "polling/session_window/LoadedWindows.h"

#include <QStringList>

#include <algorithm>

namespace polling {

void LoadedWindows::windowLoaded(const QString& name, std::function<void()> unload)
{
    windowUnloaded(name);
    entries_.push_back({name, std::move(unload)});
}

void LoadedWindows::windowUnloaded(const QString& name)
{
    std::erase_if(entries_, [&](const Entry& entry) { return entry.name == name; });
}

bool LoadedWindows::isLoaded(const QString& name) const
{
    return std::ranges::any_of(entries_, [&](const Entry& entry) { return entry.name == name; });
}

QStringList LoadedWindows::names() const
{
    QStringList result;
    for (const Entry& entry : entries_)
        result << entry.name;
    return result;
}

void LoadedWindows::unloadAll(const std::function<void(const QString&)>& beforeUnload)
{
    // An unload may unload other windows (a chart takes its answer strip along), so the list is
    // looked at afresh after each one.
    while (!entries_.empty()) {
        Entry last = std::move(entries_.back());
        entries_.pop_back();
        if (beforeUnload)
            beforeUnload(last.name);
        if (last.unload)
            last.unload();
    }
}

} // namespace polling
