#pragma once

#include <QRect>

namespace foundation {

// Where a window opens whose place is worked out from another window's or the screen's: at
// `window` itself when it is whole on `area` (the screen less its panels) and clear of
// `keepClear` (the command bar; an empty rectangle keeps nothing clear); otherwise moved as
// little as it takes to be so. Whole on the screen comes first: where no place is both whole and
// clear, the window stays whole and may cover `keepClear`. A window larger than the area keeps
// its top-left corner on it, so that its title bar and first controls can be reached.
[[nodiscard]] QRect keepWholeAndClear(const QRect& window, const QRect& area, const QRect& keepClear = {});

} // namespace foundation
