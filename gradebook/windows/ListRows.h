#pragma once

namespace gradebook {

// The gradebook's list windows show a list in at most 10 rows beside a scroll bar whose value
// is the list index shown in the first row. One row always exists, so an empty list shows
// one empty row.
struct ListRows {
    static constexpr int kMaxRows = 10;

    int rows = 1;          // rows on screen
    int scrollMaximum = 0; // entries - rows; -1 for an empty list
    bool scrollEnabled = false;

    bool operator==(const ListRows&) const = default;

    // The rows and scroll range of a list of `entries` entries.
    [[nodiscard]] static ListRows forEntries(int entries);

    // PageUp and PageDown move the scroll bar to its ends; on an empty list they do nothing,
    // since the computed end (-1) holds no entry. The value to scroll to, or -1 for no move.
    [[nodiscard]] int pageUpTarget() const;
    [[nodiscard]] int pageDownTarget() const;
};

} // namespace gradebook
