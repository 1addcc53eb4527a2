#include "polling/courses/ClassRosterEdits.h"

#include "foundation/Text.h"

#include <algorithm>
#include <vector>

namespace polling {

RosterOrder rosterOrderFor(const QString& displayMode)
{
    // The number the text begins with, as the original runtime's Val read it: blanks, a sign,
    // digits and a fraction; anything else ends it.
    qsizetype i = 0;
    while (i < displayMode.size() && displayMode.at(i) == u' ')
        ++i;
    QString number;
    if (i < displayMode.size() && (displayMode.at(i) == u'-' || displayMode.at(i) == u'+'))
        number.append(displayMode.at(i++));
    bool point = false;
    for (; i < displayMode.size(); ++i) {
        const QChar c = displayMode.at(i);
        if (c.isDigit() && c.unicode() < 128)
            number.append(c);
        else if (c == u'.' && !point) {
            point = true;
            number.append(c);
        } else
            break;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || value == 0.0 || value == 2.0)
        return RosterOrder::ByName;
    return RosterOrder::ById;
}

void clearRoster(ClassRoster& roster)
{
    for (ClassRosterRecord& entry : roster.entries) {
        entry.studentId.clear();
        entry.firstName.clear();
        entry.lastName.clear();
    }
}

void stripRosterQuotes(ClassRoster& roster)
{
    for (ClassRosterRecord& entry : roster.entries) {
        for (QString* field : {&entry.studentId, &entry.firstName, &entry.lastName}) {
            if (field->contains(u'"'))
                field->remove(u'"');
        }
    }
}

namespace {

// A name in the sort key: its blanks become "_", so that a two-word name sorts as one word
// beside the others, as it always has.
QString keyName(const QString& name)
{
    QString key = foundation::trimBlanks(name);
    key.replace(u' ', u'_');
    return key;
}

} // namespace

void sortRoster(ClassRoster& roster, RosterOrder order)
{
    struct Keyed {
        QString key;
        size_t entry;
    };
    std::vector<Keyed> students;
    students.reserve(static_cast<size_t>(ClassRoster::kCapacity));
    for (const ClassRosterRecord& entry : roster.entries) {
        const QString id = foundation::trimBlanks(entry.studentId);
        if (id.isEmpty())
            continue;
        QString key = order == RosterOrder::ByName
                          ? keyName(entry.lastName) + u' ' + keyName(entry.firstName) + u' ' + id
                          : id + u' ' + keyName(entry.lastName) + u' ' + keyName(entry.firstName);
        students.push_back({key.toCaseFolded(), size_t(&entry - roster.entries.data())});
    }
    std::stable_sort(students.begin(), students.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<ClassRosterRecord> sorted;
    sorted.reserve(students.size());
    for (const Keyed& student : students)
        sorted.push_back(std::move(roster.entries[student.entry]));
    clearRoster(roster);
    size_t slot = 1;
    for (ClassRosterRecord& record : sorted) {
        if (slot >= roster.entries.size())
            break; // entry 0 is never filled by a reader, so only a hand-filled table gets here
        roster.entries[slot++] = std::move(record);
    }
}

} // namespace polling
