/*
 * Holds a course's settings as an ordered list of name, value and extra text, read from and
 * written back to one CSV file. Loading empties the list, splits each line into columns and
 * appends an entry per usable line; lookups then scan the list from the front. Setting a value
 * changes only memory, so it reaches the disk when the table is saved.
 */
#include "foundation/ParameterTable.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/LineReader.h"
#include "foundation/Logs.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include <QFile>
#include <QIODevice>

namespace foundation {

namespace {

// Config.csv lines hold names, values and up to eight further columns.
constexpr int kConfigFields = 10;

} // namespace

bool sameName(const QString& a, const QString& b)
{
    return compareKey(a) == compareKey(b);
}

// Quotes toggle a state and are dropped, so a separator between them is plain text. The caller's
// list size fixes the number of columns. Returns the last filled index, or -1 for an empty line;
// entries past it may still hold text from an earlier line.
int splitCsvLine(const QString& line, QStringList& fields, QChar separator)
{
    if (fields.isEmpty())
        fields.append(QString());
    const int upper = static_cast<int>(fields.size()) - 1;

    int lastIndex = 0;
    fields[0].clear();
    bool inQuotes = false;
    for (const QChar c : line) {
        if (c == u'"') {
            inQuotes = !inQuotes;
        } else if (c == separator && !inQuotes) {
            if (lastIndex < upper) {
                fields[lastIndex] = trimBlanks(fields[lastIndex]);
                ++lastIndex;
                fields[lastIndex].clear();
            } else {
                // With no column left, the separator becomes a colon in the last one: with ten
                // fields, an eleventh column "k" after "j" gives "j:k".
                fields[lastIndex].append(u':');
            }
        } else {
            fields[lastIndex].append(c);
        }
    }
    // Just one empty column is dropped at the end: "X" ,"" ,"" ends at index 2 and returns 1, so
    // an empty value still loads.
    if (fields[lastIndex].isEmpty())
        --lastIndex;
    return lastIndex;
}

QString ParameterTable::configPath(const QString& courseFolder)
{
    return joinPath(courseFolder, QStringLiteral("SessionData/Config.csv"));
}

bool ParameterTable::loadParameters(const QString& courseFolder)
{
    // Cleared before the checks, so a failed open leaves no settings of an earlier course behind.
    entries_.clear();
    const QString path = resolvePath(configPath(courseFolder));
    // A link out of the course (or anything but a file) is not the course's Config.csv.
    if (!isCourseFile(path, courseFolder))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return loadParameters(file);
}

bool ParameterTable::loadParameters(QIODevice& device)
{
    entries_.clear();
    WindowsLineReader reader(device);
    QStringList fields(kConfigFields);
    QString line;
    while (reader.readLine(line)) {
        const int lastIndex = splitCsvLine(line, fields);
        if (lastIndex < 1)
            continue;
        if (entries_.size() >= kCapacity)
            return true; // the table is full: the rest of the file stays unread
        ParameterEntry entry;
        entry.name = fields[0].toUpper();
        entry.value = fields[1];
        // The third column is what this table writes as Extra; it is not read back.
        for (int i = 3; i <= lastIndex; ++i)
            entry.extra += u',' + fields[i];
        entries_.append(entry);
    }
    // A read error can look like the end of the input, so the file's error state decides; entries
    // read before it stay in the table.
    if (auto* file = qobject_cast<QFileDevice*>(&device))
        return file->error() == QFileDevice::NoError;
    return true;
}

// The first match wins, so a later duplicate from the file is kept but never found.
qsizetype ParameterTable::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (sameName(entries_[i].name, name))
            return i;
    }
    return -1;
}

// The default stands in for a missing name only; a stored empty value is returned as empty.
QString ParameterTable::getParameter(const QString& name, const QString& defaultValue) const
{
    const qsizetype i = indexOf(name);
    return i < 0 ? defaultValue : trimBlanks(entries_[i].value);
}

void ParameterTable::setParameter(const QString& name, const QString& value)
{
    const qsizetype i = indexOf(name);
    if (i >= 0) {
        entries_[i].value = value;
        return;
    }
    if (entries_.size() >= kCapacity) {
        if (logs_)
            logs_->debugAbove(Logs::kErrors, QStringLiteral("Unable to set parameter ") + name
                                                 + QStringLiteral(". Too many parameters"));
        // The new setting is dropped, and the caller gets no result telling so.
        return;
    }
    entries_.append(ParameterEntry{trimBlanks(name), trimBlanks(value), QString()});
}

FileResult ParameterTable::writeParameters(QIODevice& device) const
{
    // The file's readers cannot unescape anything, so every column is made to stand in its
    // quotes on its own line as it is.
    for (const ParameterEntry& entry : entries_) {
        const QString line = u'"' + fieldText(trimBlanks(entry.name)) + QStringLiteral("\" ,\"")
                             + fieldText(entry.value) + QStringLiteral("\" ,\"") + fieldText(entry.extra) + u'"';
        FileResult written = writeAll(device, toAnsi(line) + QByteArrayLiteral("\r\n"));
        // Stops at the first failure, with earlier lines already written to the device.
        if (!written.ok)
            return written;
    }
    return FileResult::success();
}

FileResult ParameterTable::saveParameters(const QString& courseFolder) const
{
    return saveWholeFile(configPath(courseFolder), [this](QIODevice& device) { return writeParameters(device); });
}

} // namespace foundation
