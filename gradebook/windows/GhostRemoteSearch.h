#pragma once

#include <QString>

namespace gradebook {

class GhostRemoteList;

// The search dialog's boxes as typed. A number box whose trimmed text is no number (empty, a
// lone ".", pasted text) counts as empty.
struct GhostRemoteFilters {
    QString averageEqual;   // TxtAvgEqual
    QString averageLow;     // txtAvgGrater
    QString averageHigh;    // TxtAvgLess
    QString totalEqual;     // txtTotal
    QString totalLow;       // txtTotalGrater
    QString totalHigh;      // txtTotalLess
    QString remoteId;       // TxtRemoteId
    QString remoteIdContaining; // TxtRemoteIdContaining

    bool operator==(const GhostRemoteFilters&) const = default;
};

// The search ("Select"): every remote unticked, then each remote that meets at least one
// filled-in criterion ticked. Equal averages and totals compare exactly; ranges include both
// ends, and a range with one end filled is open at the other; "Remote ID =" ticks the first
// remote whose ID equals the text without case; "Remote ID Containing" ticks every remote
// holding one of the comma-separated pieces (an empty piece is held by every remote).
void searchGhostRemotes(GhostRemoteList& list, const GhostRemoteFilters& filters);

// FilterDecimalKey of the six number boxes: the key's character when it passes ("0".."9",
// ".", Backspace, Enter; a "." only while the box holds none), else 0.
[[nodiscard]] int filterDecimalKey(int keyAscii, const QString& currentText);
// FilterHexKey of the two remote-ID boxes: "0".."9", "A".."F" in either case, Backspace and
// Enter pass; 0 for every other key.
[[nodiscard]] int filterHexKey(int keyAscii);

} // namespace gradebook
