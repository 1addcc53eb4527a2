#pragma once

#include "foundation/FileResult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace foundation {

class Logs;

struct ParameterEntry {
    QString Name;
    QString Value;
    QString Extra; // the file line's columns from the fourth on, each after a comma
    bool operator==(const ParameterEntry&) const = default;
};

// True when the texts are equal once both are trimmed of blanks and upper-cased.
[[nodiscard]] bool SameName(const QString& a, const QString& b);

// Splits one line of a comma-separated file of the polling program into fields[0..upper],
// where upper is fields.size() - 1 (the caller sizes the list). A double quote toggles quoting
// and is dropped; a separator outside quotes ends a field and trims it of blanks (the last
// field is not trimmed); the last slot collects any further fields joined by ":"; an empty
// last field is not counted. Fields above the returned last index keep what they held.
// Returns the last index: -1 for an empty line.
int SplitCsvLine(const QString& line, QStringList& fields, QChar separator = u',');

// The course parameters kept in <course>/SessionData/Config.csv: at most 99 named text values.
class ParameterTable {
public:
    static constexpr int kCapacity = 99;

    explicit ParameterTable(Logs* logs = nullptr) : logs_(logs) {}

    [[nodiscard]] static QString ConfigPath(const QString& courseFolder);

    void LoadParameters(const QString& courseFolder);
    [[nodiscard]] QString GetParameter(const QString& name, const QString& defaultValue) const;
    void SetParameter(const QString& name, const QString& value);
    FileResult SaveParameters(const QString& courseFolder) const;

    [[nodiscard]] int count() const { return static_cast<int>(entries_.size()); }
    [[nodiscard]] const QList<ParameterEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    Logs* logs_;
    QList<ParameterEntry> entries_;
};

} // namespace foundation
