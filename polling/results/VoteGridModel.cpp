/*
 * Holds the captions and colours of the vote grid's cells and works out its paging and window
 * sizes without a widget. Two indexes follow the captions, one of the empty cells and one from
 * caption key to cells, so findCell needs no scan over the grid. setCaption keeps both in step and
 * logs each edit until takeEditedCells collects it. The page functions derive a cell's place from
 * the page size, and the current page decides which cells show.
 */
#include "polling/results/VoteGridModel.h"

#include "foundation/RemoteId.h"
#include "foundation/Text.h"

#include <algorithm>
#include <utility>

namespace polling {

namespace {

constexpr int kMaxRowsOrColumns = VoteGridModel::kCells;

// The fit leaves 1591 twips per column (one more than the pitch) and a margin of 540.
constexpr int kFitColumnWidth = 1591;
constexpr int kFitWidthMargin = 540;
// Below the first page's last cell: a gap, the page buttons, and the bottom margin.
constexpr int kFitGapAboveButtons = 250;
constexpr int kFitBottomMargin = 500;

// Outer height not given to rows, and rows kept back for the heading, the key and the buttons.
constexpr int kHeightMargin = 500;
constexpr int kRowsHeldBack = 5;
constexpr int kWidthMargin = 400;

} // namespace

// One element more than kCells, so a cell's number is its index and 0 is the template. All
// captions start empty, so cells 1 to kCells go into emptyCells_, and in ascending order the end
// is the right hint.
VoteGridModel::VoteGridModel() : captions_(kCells + 1), colors_(kCells + 1, GridColors::White)
{
    for (int cell = 1; cell <= kCells; ++cell)
        emptyCells_.insert(emptyCells_.end(), cell);
}

QString VoteGridModel::caption(int cell) const
{
    return validCell(cell) ? captions_[static_cast<std::size_t>(cell)] : QString();
}

Rgb VoteGridModel::color(int cell) const
{
    return validCell(cell) ? colors_[static_cast<std::size_t>(cell)] : GridColors::White;
}

bool VoteGridModel::setCaption(int cell, const QString& caption)
{
    if (!validCell(cell))
        return false;
    QString& current = captions_[static_cast<std::size_t>(cell)];
    // An unchanged caption counts as success but is not logged as an edit.
    if (current == caption)
        return true;
    if (cell == 0) { // the template is never looked up
        current = caption;
        return true;
    }
    // unindex reads the old caption to find its entry, so it must run before the assignment, and
    // index after it.
    unindex(cell);
    current = caption;
    index(cell);
    editedCells_.push_back(cell);
    return true;
}

std::vector<int> VoteGridModel::takeEditedCells()
{
    return std::exchange(editedCells_, {});
}

bool VoteGridModel::setColor(int cell, Rgb color)
{
    if (!validCell(cell))
        return false;
    colors_[static_cast<std::size_t>(cell)] = color;
    return true;
}

void VoteGridModel::clearColors()
{
    std::fill(colors_.begin() + 1, colors_.end(), GridColors::White);
}

QString VoteGridModel::captionKey(const QString& text)
{
    QString key = text;
    key.remove(u'#');
    return foundation::compareKey(key);
}

void VoteGridModel::index(int cell)
{
    const QString& text = captions_[static_cast<std::size_t>(cell)];
    if (text.isEmpty()) {
        emptyCells_.insert(cell);
        return;
    }
    std::vector<int>& cells = cellsOfKey_[captionKey(text)];
    // Kept ascending, so that front() is the lowest cell with this key.
    cells.insert(std::lower_bound(cells.begin(), cells.end(), cell), cell);
}

void VoteGridModel::unindex(int cell)
{
    const QString& text = captions_[static_cast<std::size_t>(cell)];
    if (text.isEmpty()) {
        emptyCells_.erase(cell);
        return;
    }
    const auto found = cellsOfKey_.find(captionKey(text));
    if (found == cellsOfKey_.end())
        return;
    std::vector<int>& cells = found->second;
    const auto at = std::lower_bound(cells.begin(), cells.end(), cell);
    if (at != cells.end() && *at == cell)
        cells.erase(at);
    // findCell calls front() on the list it finds, so an empty list must not stay in the map.
    if (cells.empty())
        cellsOfKey_.erase(found);
}

// With cells 1 and 2 captioned and cell 3 empty, an unknown voter gets cell 3 when the count is
// 10, but 0 when the count is 2.
int VoteGridModel::findCell(const QString& text, int voterCount) const
{
    const int last = std::min(voterCount, kCells);
    if (last < 1)
        return 0;
    // captionKey's text, built without a copy: every web vote looks its cell up.
    QVarLengthArray<char16_t, 32> kept;
    for (const QChar c : text) {
        if (c != u'#')
            kept.append(c.unicode());
    }
    QVarLengthArray<char16_t, 32> buffer;
    QString fallback;
    const QStringView key = foundation::compareKeyView(QStringView(kept.constData(), kept.size()), buffer, fallback);
    int match = kCells + 1;
    if (const auto found = cellsOfKey_.find(key); found != cellsOfKey_.end())
        match = found->second.front();
    const int firstEmpty = emptyCells_.empty() ? kCells + 1 : *emptyCells_.begin();
    // An empty caption has the empty key too: a scan would stop at it.
    if (key.isEmpty())
        match = std::min(match, firstEmpty);
    // If the lowest matching cell lies past the count, so do the others with that key, and the
    // search falls back to an empty cell.
    if (match <= last)
        return match;
    return firstEmpty <= last ? firstEmpty : 0;
}

int VoteGridModel::findRemoteCell(qint32 remoteId, int voterCount) const
{
    return findCell(foundation::padRemoteId(foundation::formatRemoteId(remoteId)), voterCount);
}

Rgb VoteGridModel::colorAfterVote(Rgb current, qint16 code, bool byAnswer)
{
    // Repeated votes alternate: white turns green, green turns violet and violet turns green
    // again, so a new vote shows even on a coloured cell.
    if (!byAnswer)
        return current == GridColors::LightGreen ? GridColors::LightViolet : GridColors::LightGreen;
    switch (code) {
    case 1: return GridColors::LightYellow;
    case 2: return GridColors::LightCyan;
    case 3: return GridColors::LightViolet;
    case 4: return GridColors::LightRed;
    case 5: return GridColors::LightGreen;
    default: return current;
    }
}

void VoteGridModel::setPageSize(int rows, int columns)
{
    // At least 1 each, because place divides by the columns and by the cells per page.
    rows_ = std::clamp(rows, 1, kMaxRowsOrColumns);
    columns_ = std::clamp(columns, 1, kMaxRowsOrColumns);
}

GridCellPlace VoteGridModel::place(int cell) const
{
    if (cell < 1 || cell > kCells)
        return {};
    const int perPage = cellsPerPage();
    // Cells run along the rows. With 50 cells a page in 5 columns, cell 57 has onPage 6 and stands
    // on page 2, row 2, column 2.
    const int onPage = (cell - 1) % perPage;
    GridCellPlace result;
    result.page = (cell - 1) / perPage + 1;
    result.row = onPage / columns_ + 1;
    result.column = onPage % columns_ + 1;
    result.top = kFirstTop + kRowPitch * (result.row - 1);
    result.left = kFirstLeft + kColumnPitch * (result.column - 1);
    return result;
}

int VoteGridModel::pageCount() const
{
    return place(kCells).page;
}

int VoteGridModel::firstCellShown() const
{
    const qint64 first = qint64(currentPage_ - 1) * cellsPerPage() + 1;
    // A page past the last cell gives kCells + 1, above anything lastCellShown returns, so the
    // range from first to last is empty.
    return first > kCells ? kCells + 1 : static_cast<int>(first);
}

int VoteGridModel::lastCellShown() const
{
    const qint64 last = qint64(currentPage_) * cellsPerPage();
    return static_cast<int>(std::min<qint64>(last, kCells));
}

bool VoteGridModel::isShown(int cell) const
{
    return cell >= 1 && cell <= kCells && place(cell).page == currentPage_;
}

bool VoteGridModel::nextPage(int voterCount)
{
    // voterCount / cellsPerPage > currentPage, without a fraction or an overflow.
    if (qint64(voterCount) > qint64(currentPage_) * cellsPerPage() && currentPage_ < pageCount()) {
        ++currentPage_;
        return true;
    }
    return false;
}

bool VoteGridModel::previousPage()
{
    if (currentPage_ > 1) {
        --currentPage_;
        return true;
    }
    return false;
}

QString VoteGridModel::pageLabel(int voterCount) const
{
    const int perPage = cellsPerPage();
    // Rounds up: at 50 cells a page, 50 voters use 1 page and 51 use 2. No voters still count as
    // one page.
    const int pagesInUse = voterCount <= 0 ? 1 : (voterCount - 1) / perPage + 1;
    return QStringLiteral("%1 / %2").arg(currentPage_).arg(pagesInUse);
}

int VoteGridModel::rowsForHeight(int outerHeight)
{
    if (outerHeight < kHeightMargin)
        return 1;
    // Only whole rows count: a height of the margin plus eight row pitches leaves 3 rows.
    const int rows = (outerHeight - kHeightMargin) / kRowPitch - kRowsHeldBack;
    return std::clamp(rows, 1, kMaxRowsOrColumns);
}

int VoteGridModel::columnsForWidth(int outerWidth)
{
    if (outerWidth < kWidthMargin)
        return 1;
    // (outerWidth - 400) / 1590 rounded to the nearest, halves to even.
    const int span = outerWidth - kWidthMargin;
    int columns = span / kColumnPitch;
    const int rest = span % kColumnPitch;
    // Widths of 2785 and 4375 make 1.5 and 2.5 columns, and both give 2.
    if (2 * rest > kColumnPitch || (2 * rest == kColumnPitch && columns % 2 == 1))
        ++columns;
    return std::clamp(columns, 1, kMaxRowsOrColumns);
}

int VoteGridModel::fitWidth() const
{
    // Five columns give 8495, which columnsForWidth turns back into 5: the span of 8095 holds 5
    // pitches with 145 left over.
    return kFitColumnWidth * columns_ + kFitWidthMargin;
}

int VoteGridModel::fitHeight(int buttonHeight) const
{
    // The page's last cell is in its bottom row; where a page has room for more than 4000
    // cells that cell does not exist, and the bottom row is taken as it would stand.
    const int bottomRowTop = kFirstTop + kRowPitch * (rows_ - 1);
    return bottomRowTop + kCellHeight + kFitGapAboveButtons + buttonHeight + kFitBottomMargin;
}

} // namespace polling
