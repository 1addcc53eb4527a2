#pragma once

#include "foundation/FileResult.h"

#include <QList>
#include <QString>

class QIODevice;

namespace gradebook {

class ProgressSink;

struct ParameterEntry {
    QString name;  // upper-cased as read; trimmed as added
    QString value; // as read or set; readers get it trimmed
    QString extra; // the line's fields from the fourth on, each after a comma
    bool operator==(const ParameterEntry&) const = default;
};

// The gradebook's copy of the course parameters (<course>/SessionData/Config.csv), at most 99
// named values. It reads lines with the gradebook's own splitter (fields are not trimmed, so
// a name or value may keep the blanks around it; look-ups trim), reports its progress in the
// progress window's message line, and trims every name and value it writes, so that a value
// read with a blank does not grow another one at each save. Names match under
// foundation::sameName; the first entry of a name wins.
class CourseParameters {
public:
    static constexpr int kCapacity = 99;

    // The names the gradebook looks up in Config.csv; the file keeps whatever else it holds.
    static inline const QString kCourseName = QStringLiteral("CourseName");
    static inline const QString kPerformanceAnyChoice = QStringLiteral("PerformanceAnyChoice");
    static inline const QString kParticipationRequirement = QStringLiteral("ParticipationRequirement");

    explicit CourseParameters(ProgressSink& progress) : progress_(progress) {}

    [[nodiscard]] static QString configPath(const QString& courseFolder);

    // Empties the table and reads the course's Config.csv: "Reading Configuration File ...."
    // before the file is opened (also when it is missing), "File read sucessfully ...." after
    // a read to the end. A line with fewer than two fields is skipped; reading stops at 99
    // entries. A missing file, or one that is no course file, leaves the table empty, silently.
    void loadParameters(const QString& courseFolder);
    void loadParameters(QIODevice& device);

    // The trimmed value of the first entry of that name, else the default exactly as given.
    [[nodiscard]] QString getParameter(const QString& name, const QString& defaultValue) const;
    // Replaces the first entry's value (as passed), or appends the trimmed name and value
    // while there is room; a full table stores nothing.
    void setParameter(const QString& name, const QString& value);

    // Rewrites Config.csv whole, one line "NAME" ,"VALUE" ,"EXTRA" per entry (name and value
    // put through foundation::fieldText, then trimmed). A failed write keeps the old file;
    // nothing is shown. A Config.csv that is a link out of the course is not written through.
    foundation::FileResult saveParameters(const QString& courseFolder) const;
    foundation::FileResult writeParameters(QIODevice& device) const;

    [[nodiscard]] int count() const { return static_cast<int>(entries_.size()); }
    [[nodiscard]] const QList<ParameterEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    [[nodiscard]] qsizetype indexOf(const QString& name) const;

    ProgressSink& progress_;
    QList<ParameterEntry> entries_;
};

} // namespace gradebook
