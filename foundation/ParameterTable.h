#pragma once

#include "foundation/FileResult.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace foundation {

class Logs;

struct ParameterEntry {
    QString name;
    QString value;
    QString extra; // the file line's columns from the fourth on, each after a comma
    bool operator==(const ParameterEntry&) const = default;
};

// True when the texts are equal once both are trimmed of blanks and upper-cased.
[[nodiscard]] bool sameName(const QString& a, const QString& b);

// Splits one line of a comma-separated file of the polling program into fields[0..upper],
// where upper is fields.size() - 1 (the caller sizes the list; an empty list is given one
// slot). A double quote toggles quoting and is dropped; a separator outside quotes ends a
// field and trims it of blanks (the last field is not trimmed); the last slot collects any
// further fields joined by ":"; an empty last field is not counted. Fields above the returned
// last index keep what they held. Lines of any length are split.
// Returns the last index: -1 for an empty line.
[[nodiscard]] int splitCsvLine(const QString& line, QStringList& fields, QChar separator = u',');

// The course parameters kept in <course>/SessionData/Config.csv: at most 99 named text values.
// Names are looked up without regard to case or surrounding blanks; when a name stands twice,
// the first entry wins.
class ParameterTable {
public:
    static constexpr int kCapacity = 99;

    // Without a Logs (the gradebook) a full table is refused silently.
    explicit ParameterTable(Logs* logs = nullptr) : logs_(logs) {}

    [[nodiscard]] static QString configPath(const QString& courseFolder);

    // Empties the table and fills it from the course's Config.csv. A missing or unreadable
    // file leaves the table empty or holding the lines read before the error. Returns true
    // when the file was read to its end or until the table was full.
    bool loadParameters(const QString& courseFolder);
    bool loadParameters(QIODevice& device);

    // The trimmed value of the first entry with that name, else the default exactly as given.
    [[nodiscard]] QString getParameter(const QString& name, const QString& defaultValue) const;
    // Changes the first entry with that name, or appends one while the table has room.
    // Nothing reaches the file until saveParameters.
    void setParameter(const QString& name, const QString& value);

    // Rewrites the course's Config.csv whole; a failed write keeps the old file.
    FileResult saveParameters(const QString& courseFolder) const;
    // Writes every entry as one line of three quoted columns.
    FileResult writeParameters(QIODevice& device) const;

    [[nodiscard]] int count() const { return static_cast<int>(entries_.size()); }
    [[nodiscard]] const QList<ParameterEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    [[nodiscard]] qsizetype indexOf(const QString& name) const; // -1 when absent

    Logs* logs_;
    QList<ParameterEntry> entries_;
};

} // namespace foundation
