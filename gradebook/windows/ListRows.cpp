/*
 * Turns an entry count into visible rows, scroll range and page targets; 25 entries give 10 rows
 * and a maximum of 15.
 */
#include "gradebook/windows/ListRows.h"

#include <algorithm>

namespace gradebook {

ListRows ListRows::forEntries(int entries)
{
    ListRows list;
    list.rows = std::clamp(entries, 1, kMaxRows);
    list.scrollMaximum = entries - list.rows;
    list.scrollEnabled = entries >= kMaxRows;
    return list;
}

int ListRows::pageUpTarget() const
{
    return scrollMaximum < 0 ? -1 : 0;
}

int ListRows::pageDownTarget() const
{
    return scrollMaximum < 0 ? -1 : scrollMaximum;
}

} // namespace gradebook
