/*
 * Turns the search boxes into ticks on the list, and filters the keys typed into those boxes.
 * searchGhostRemotes() clears the ticks first, and each filled-in criterion then only adds some,
 * so the criteria combine as "or" and their order does not change the result. The helpers walk the
 * whole fixed array and pass over its blank entries.
 */
#include "gradebook/windows/GhostRemoteSearch.h"

#include "gradebook/windows/GhostRemoteList.h"

#include "foundation/NumberText.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace gradebook {

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;

// The box's number, or nothing when the box holds none.
std::optional<double> boxNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !foundation::isNumeric(trimmed))
        return std::nullopt;
    return foundation::val(trimmed);
}

// Sets ticks but never clears one, so an entry that fails this test keeps a tick from an earlier
// criterion.
void tickWhere(GhostRemoteList& list, const std::function<bool(const GhostRemoteRecord&)>& meets)
{
    for (int i = 0; i < GhostRemoteList::kEntries; ++i) {
        GhostRemoteRecord& entry = list.at(i);
        if (!entry.isBlank() && meets(entry))
            entry.selected = true;
    }
}

// The member pointer chooses between average and total. Averages are stored rounded, so 1 point in
// 3 sessions is found by 0.33 and not by 0.333.
void tickEqual(GhostRemoteList& list, const QString& box, double GhostRemoteRecord::*field)
{
    if (const std::optional<double> value = boxNumber(box))
        tickWhere(list, [&](const GhostRemoteRecord& entry) { return entry.*field == *value; });
}

void tickRange(GhostRemoteList& list, const QString& lowBox, const QString& highBox,
               double GhostRemoteRecord::*field)
{
    const std::optional<double> low = boxNumber(lowBox);
    const std::optional<double> high = boxNumber(highBox);
    // With both ends missing the test below would hold for each entry and tick the whole list.
    if (!low && !high)
        return;
    // A missing end passes its half of the test: a low of 2 alone ticks 2 and above. A low of 5
    // with a high of 3 ticks nothing.
    tickWhere(list, [&](const GhostRemoteRecord& entry) {
        const double value = entry.*field;
        return (!low || value >= *low) && (!high || value <= *high);
    });
}

} // namespace

void searchGhostRemotes(GhostRemoteList& list, const GhostRemoteFilters& filters)
{
    for (int i = 0; i < GhostRemoteList::kEntries; ++i)
        list.at(i).selected = false;

    tickEqual(list, filters.averageEqual, &GhostRemoteRecord::average);
    tickRange(list, filters.averageLow, filters.averageHigh, &GhostRemoteRecord::average);
    tickEqual(list, filters.totalEqual, &GhostRemoteRecord::total);
    tickRange(list, filters.totalLow, filters.totalHigh, &GhostRemoteRecord::total);

    // The text is compared with the ID in its stored, padded form.
    if (const QString wanted = filters.remoteId.trimmed().toUpper(); !wanted.isEmpty()) {
        for (int i = 0; i < GhostRemoteList::kEntries; ++i) {
            GhostRemoteRecord& entry = list.at(i);
            if (!entry.isBlank() && entry.remote.trimmed().toUpper() == wanted) {
                entry.selected = true;
                break;
            }
        }
    }

    // Splitting an empty text still yields one empty piece, which any ID contains, so a blank box
    // has to be caught before the split.
    if (!filters.remoteIdContaining.trimmed().isEmpty()) {
        const QStringList pieces = filters.remoteIdContaining.split(u',');
        for (const QString& piece : pieces) {
            // Pieces are trimmed one by one, so "A1, 2F" looks for "A1" and "2F" without the
            // space.
            const QString wanted = piece.trimmed().toUpper();
            tickWhere(list, [&](const GhostRemoteRecord& entry) {
                return entry.remote.trimmed().toUpper().contains(wanted);
            });
        }
    }
}

// The text already in the box decides on a point: after "12" it passes, after "12.5" it gives 0. A
// minus sign does not pass.
int filterDecimalKey(int keyAscii, const QString& currentText)
{
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == kBackspace || keyAscii == kEnter)
        return keyAscii;
    if (keyAscii == '.')
        return currentText.contains(u'.') ? 0 : keyAscii;
    return 0;
}

// Letters keep the case they were typed in; the search itself upper-cases both sides.
int filterHexKey(int keyAscii)
{
    if ((keyAscii >= '0' && keyAscii <= '9') || (keyAscii >= 'A' && keyAscii <= 'F') ||
        (keyAscii >= 'a' && keyAscii <= 'f') || keyAscii == kBackspace || keyAscii == kEnter)
        return keyAscii;
    return 0;
}

} // namespace gradebook
