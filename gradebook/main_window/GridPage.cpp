/*
 * Turns the course tables and the scroll position into a plain page value, and interprets label
 * indexes, without touching a widget. Columns are settled first, because each student row then
 * takes its session numbers from them; session 0 marks a column with nothing to show. Votes and
 * scores come from the student record, while last names are looked up in the roster by the
 * record's ID.
 */
#include "gradebook/main_window/GridPage.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/RosterTable.h"

#include "foundation/ParameterTable.h"
#include "foundation/Text.h"

namespace gradebook {

namespace {

const QString kBlank = QStringLiteral(" ");
const QString kAbsent = QStringLiteral("Ab");

} // namespace

bool isRedName(const StudentRecord& record)
{
    return record.id.startsWith(u'#') || foundation::sameName(record.remote, QStringLiteral("unregistered"));
}

GridPage buildGridPage(const CourseData& course, const RosterTable& roster,
                       const std::array<int, CourseData::kSessions + 1>& exportFlags, const GridPosition& position,
                       const MainWindowLayout& layout)
{
    GridPage page;
    const int sessionCount = course.sessionCount;
    const int studentCount = course.studentCount;
    // With 6 sessions the maximum is 2, and page number 2 shows sessions 3 to 6; with 2 sessions
    // it is -2, but the bar is then hidden.
    page.sessionScrollMax = sessionCount - 4;
    page.sessionScrollVisible = sessionCount > 4;
    if (sessionCount < 1 && studentCount < 1) {
        page.stopped = true;
        return page;
    }

    for (int c = 0; c < MainWindowLayout::kColumns; ++c) {
        GridColumn& column = page.columns[static_cast<size_t>(c)];
        const int k = position.pageNumber + c + 1;
        // The kSessions bound also keeps k inside exportFlags, which has kSessions + 1 slots.
        if (sessionCount < c + 1 || k > sessionCount || k > CourseData::kSessions) {
            column.header = kBlank;
            continue;
        }
        column.session = k;
        const ShownText header = layout.headerText(getSessionTitle(course, k));
        column.header = header.text;
        column.headerToolTip = header.toolTip;
        column.enabled = true;
        column.ticked = exportFlags[static_cast<size_t>(k)] != 0;
    }

    static const StudentRecord blankRecord;
    for (int r = 1; r <= MainWindowLayout::kRows; ++r) {
        GridRow& row = page.rows[static_cast<size_t>(r - 1)];
        const int i = position.studentOffset + r;
        const bool past = i > studentCount;
        // Row 1 is built even past the last student, so a course with sessions but no students
        // gets a blank first row; later rows past the end stay undrawn.
        if (past && r > 1)
            continue;
        row.drawn = true;
        row.studentRow = i;
        const StudentRecord& record = i >= 0 && i <= CourseData::kRows ? course.row(i) : blankRecord;

        for (int c = 0; c < MainWindowLayout::kColumns; ++c) {
            const int k = page.columns[static_cast<size_t>(c)].session;
            QString& cell = row.cells[static_cast<size_t>(c)];
            if (k == 0)
                cell = kBlank;
            else if (record.voted[static_cast<size_t>(k)])
                cell = layout.scoreText(record.score[static_cast<size_t>(k)]);
            else
                cell = past ? kBlank : kAbsent;
        }

        row.total = past ? kBlank : layout.scoreText(record.score[0]);
        ShownText name;
        if (position.displayNameIndex != 0) {
            name = layout.nameText(record.id);
        } else {
            const RosterRecord entry = roster.getRosterRecord(record.id);
            // A blank last name is replaced by the layout's text for the ID, with no tooltip.
            name = foundation::trimBlanks(entry.lastName).isEmpty() ? ShownText{layout.missingLastNameText(record.id), {}}
                                                                    : layout.nameText(entry.lastName);
        }
        row.name = name.text;
        row.nameToolTip = name.toolTip;
        row.redName = isRedName(record);
        row.average = layout.averageText(record.score[0], sessionCount);
    }
    return page;
}

HoverMark hoverMark(int labelIndex, const QString& caption)
{
    // Testing the index first means a header captioned "Ab" does not get the Absent tooltip.
    if (headerColumn(labelIndex))
        return HoverMark{true, true, {}};
    if (foundation::trimBlanks(caption).toUpper() == QStringLiteral("AB"))
        return HoverMark{true, true, QStringLiteral("Absent")};
    return {};
}

std::optional<int> headerColumn(int labelIndex)
{
    // Labels run in sevens, a header and then its six cells, so 14 gives column 2 while 15 is a
    // cell and gives nothing.
    if (labelIndex < 0 || labelIndex >= 7 * MainWindowLayout::kColumns || labelIndex % 7 != 0)
        return std::nullopt;
    return labelIndex / 7;
}

} // namespace gradebook
