#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace gradebook {

struct CourseData;

// A remote that voted in the course's sessions but is registered to nobody: a "#" row of the
// students-by-sessions table.
struct GhostRemoteRecord {
    QString remote;       // the row's ID without "#", padded with "0" to 8 characters
    double total = 0;     // the row's term total
    double average = 0;   // total per session, to 2 decimals (halves to even); 0 without points
    bool selected = false;
    int serial = 0;       // the entry's own index; shown plus 1

    [[nodiscard]] bool isBlank() const;
    bool operator==(const GhostRemoteRecord&) const = default;
};

// The unregistered remotes window's list: entries 0..4000, those in use at 0..count-1 in the
// order of the students-by-sessions table. Built once per opening of the window.
class GhostRemoteList {
public:
    static constexpr int kEntries = 4001;

    GhostRemoteList() : entries_(static_cast<size_t>(kEntries)) {}

    // LoadGhostRemotes: rebuilds the list from the table's rows 0..4000 whose trimmed ID
    // starts with "#"; every entry unticked.
    void loadGhostRemotes(const CourseData& course);

    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] bool isEmpty() const { return count_ == 0; }
    [[nodiscard]] const GhostRemoteRecord& at(int index) const { return entries_.at(static_cast<size_t>(index)); }
    [[nodiscard]] GhostRemoteRecord& at(int index) { return entries_.at(static_cast<size_t>(index)); }

    // SetRemoteSelected: the entry of that serial number (a blank one stays unticked).
    void setRemoteSelected(int serial, bool selected);
    // SelectAllRemotes: every listed remote ticked or unticked.
    void selectAllRemotes(bool selected);
    [[nodiscard]] bool anyTicked() const;
    // The ticked remotes in list order as the deletion names them: without leading zeros,
    // trimmed.
    [[nodiscard]] QStringList tickedRemotes() const;

    // Unregistered_remotes.csv: a heading, an empty line and "#<remote>" per listed remote,
    // ticked or not, each line ended by CR LF.
    [[nodiscard]] QByteArray exportBytes() const;

private:
    std::vector<GhostRemoteRecord> entries_;
    int count_ = 0;
};

// A remote's average per session: total / sessions to 2 decimals, halves to the even digit;
// 0 when the total is not above 0 or the course has no sessions.
[[nodiscard]] double ghostRemoteAverage(double total, int sessionCount);

// A number as a row shows it: the shortest general form (12.5, 3, 0.33), up to 15 significant
// digits, with a "0" before the point.
[[nodiscard]] QString shownNumber(double value);

} // namespace gradebook
