#pragma once

#include "gradebook/main_window/MainWindowLayout.h"

#include <QString>

#include <array>
#include <optional>

namespace gradebook {

struct CourseData;
class RosterTable;

// One session column of the visible page.
struct GridColumn {
    int session = 0;      // the session shown (nPageNo + c + 1); 0 when the column has none
    QString header;       // " " when the column has no session
    bool enabled = false; // header, check box and Set Scores button
    bool ticked = false;  // the check box's value; only set when enabled
    QString headerToolTip; // the whole title when the header is cut

    bool operator==(const GridColumn&) const = default;
};

// One grid row; a row that is not drawn keeps whatever its labels showed before.
struct GridRow {
    bool drawn = false;
    int studentRow = 0; // the StudentTable row shown
    std::array<QString, MainWindowLayout::kColumns> cells;
    QString total;
    QString name;
    bool redName = false; // an unregistered remote or a roster student without votes
    QString average;
    QString nameToolTip; // the whole name when the name is cut

    bool operator==(const GridRow&) const = default;
};

// What UpdateTable puts on the page: 4 headers, 24 cells, 6 names, totals and averages and
// the 8 column controls. `stopped` is the early stop of a course with neither sessions nor
// students: only the horizontal bar changes, and the redraw flag stays raised.
struct GridPage {
    int sessionScrollMax = 0;
    bool sessionScrollVisible = false;
    bool stopped = false;
    std::array<GridColumn, MainWindowLayout::kColumns> columns;
    std::array<GridRow, MainWindowLayout::kRows> rows;

    bool operator==(const GridPage&) const = default;
};

// Where the page stands and how names are shown.
struct GridPosition {
    int pageNumber = 0;       // nPageNo: session columns scrolled past
    int studentOffset = 0;    // vscrlStudent's value: rows scrolled past
    int displayNameIndex = 1; // cmbDisplayName: 0 "Last Name", anything else "Student ID"
};

// The page of the students table that the grid shows (UpdateTable without the widgets).
[[nodiscard]] GridPage buildGridPage(const CourseData& course, const RosterTable& roster,
                                     const std::array<int, CourseData::kSessions + 1>& exportFlags,
                                     const GridPosition& position, const MainWindowLayout& layout);

// A row is named in red when it is an unregistered remote or a roster student without votes.
[[nodiscard]] bool isRedName(const StudentRecord& record);

// The mark a session label gets under the pointer: a header always, a cell only when it shows
// "Ab" (then with the tooltip "Absent").
struct HoverMark {
    bool bold = false;
    bool handCursor = false;
    QString toolTip;

    bool operator==(const HoverMark&) const = default;
};
[[nodiscard]] HoverMark hoverMark(int labelIndex, const QString& caption);

// The session column of a header label (0, 7, 14, 21); nothing for a cell.
[[nodiscard]] std::optional<int> headerColumn(int labelIndex);

} // namespace gradebook
