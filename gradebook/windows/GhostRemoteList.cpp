/*
 * Collects the unregistered remotes of a course into a fixed array and answers ticking, deletion
 * and export from it. loadGhostRemotes() fills the front of the array and leaves the rest blank;
 * code that walks the whole array therefore skips blank entries. Ticks live in the entries
 * themselves, so a new load drops them.
 */
#include "gradebook/windows/GhostRemoteList.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/CsvCell.h"
#include "gradebook/course_data/RemoteIdText.h"

#include "foundation/NumberText.h"

#include <algorithm>

namespace gradebook {

bool GhostRemoteRecord::isBlank() const
{
    return remote.trimmed().isEmpty();
}

// The quotient is scaled to hundredths, rounded and scaled back: 10 points in 3 sessions give
// 333.33, then 333, then 3.33. A half goes to the even digit, so 1 point in 8 sessions gives 12.5,
// then 12, then 0.12.
double ghostRemoteAverage(double total, int sessionCount)
{
    if (total <= 0 || sessionCount <= 0)
        return 0;
    return foundation::roundHalfEven(total / sessionCount * 100.0) / 100.0;
}

QString shownNumber(double value)
{
    QString text = foundation::numberText(value);
    // A bare leading point gets its zero, so ".5" becomes "0.5"; for "-.5" the zero goes in after
    // the sign.
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(QStringLiteral("-.")))
        text.insert(1, u'0');
    return text;
}

void GhostRemoteList::loadGhostRemotes(const CourseData& course)
{
    std::fill(entries_.begin(), entries_.end(), GhostRemoteRecord{});
    count_ = 0;
    // An empty table gives -1, so the loop does not run. A longer table is cut at kEntries rows,
    // counted before the "#" test.
    const int lastRow = std::min(static_cast<int>(course.studentTable.size()), kEntries) - 1;
    for (int r = 0; r <= lastRow && count_ < kEntries; ++r) {
        const StudentRecord& row = course.row(r);
        const QString id = row.id.trimmed();
        if (id.isEmpty() || !id.startsWith(u'#'))
            continue;
        GhostRemoteRecord& entry = entries_[static_cast<size_t>(count_)];
        entry.remote = stripAndPadRemoteId(id);
        entry.total = row.score[0];
        entry.average = ghostRemoteAverage(entry.total, course.sessionCount);
        entry.selected = false;
        // Taken before count_ goes up, so the serial equals the entry's index and
        // setRemoteSelected() can use it directly.
        entry.serial = count_;
        ++count_;
    }
}

void GhostRemoteList::setRemoteSelected(int serial, bool selected)
{
    if (serial < 0 || serial >= kEntries)
        return;
    GhostRemoteRecord& entry = entries_[static_cast<size_t>(serial)];
    entry.selected = selected && !entry.isBlank();
}

void GhostRemoteList::selectAllRemotes(bool selected)
{
    for (int i = 0; i < count_; ++i) {
        GhostRemoteRecord& entry = entries_[static_cast<size_t>(i)];
        if (!entry.isBlank())
            entry.selected = selected;
    }
}

bool GhostRemoteList::anyTicked() const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const GhostRemoteRecord& entry) { return entry.selected && !entry.isBlank(); });
}

QStringList GhostRemoteList::tickedRemotes() const
{
    QStringList remotes;
    for (const GhostRemoteRecord& entry : entries_) {
        // The padding added on loading is taken off again here, as the IDs leave the list.
        if (entry.selected && !entry.isBlank())
            remotes.append(stripLeadingZeros(entry.remote).trimmed());
    }
    return remotes;
}

QByteArray GhostRemoteList::exportBytes() const
{
    QByteArray out = "Unregistered Zantavox remotes:\r\n\r\n";
    for (int i = 0; i < count_; ++i) {
        const GhostRemoteRecord& entry = entries_[static_cast<size_t>(i)];
        if (entry.isBlank())
            continue;
        QString remote = entry.remote.trimmed();
        // Any "#" inside the ID is removed before one is put in front, so the exported ID carries
        // exactly one.
        remote.remove(u'#');
        out += csvLine({u'#' + remote});
        out += "\r\n";
    }
    return out;
}

} // namespace gradebook
