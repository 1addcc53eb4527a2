#pragma once

#include "foundation/Text.h"
#include "polling/results/ResultsViews.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <set>
#include <unordered_map>
#include <vector>

namespace polling {

// Where a cell sits: its page and, on that page, its row and column (all from 1) and its
// top-left corner in twips of the window's client area.
struct GridCellPlace {
    int page = 0;
    int row = 0;
    int column = 0;
    int left = 0;
    int top = 0;
    bool operator==(const GridCellPlace&) const = default;
};

// The vote grid without its window: 4000 cells with caption and back colour (cell 0 the
// template that shows nothing), the page size in rows and columns, the page on show, and the
// look-ups that find a voter's cell.
//
// The look-ups must give what a scan of cells 1..voterCount in order gives (the first cell
// whose key matches, else the first empty one, else 0), but a vote arrives for each of 4000
// remotes in a burst, so the cells are indexed by key and the empty ones kept in order.
//
// Sizes and positions are twips in 32-bit integers. Rows and columns are kept at most 4000
// each, as no page can show more cells than there are; so the cells per page, every position
// and both fit sizes stay far inside 32 bits, whatever size the window is given.
class VoteGridModel {
public:
    static constexpr int kCells = VoteGrid::kCells;
    static constexpr int kDesignedRows = 5;
    static constexpr int kDesignedColumns = 6;

    // Cell geometry, twips.
    static constexpr int kCellWidth = 1515;
    static constexpr int kCellHeight = 360;
    static constexpr int kColumnPitch = 1590;
    static constexpr int kRowPitch = 390;
    static constexpr int kFirstLeft = 200;
    static constexpr int kFirstTop = 1000;
    // The page buttons' designed height; the fit takes the real one.
    static constexpr int kDesignedButtonHeight = 360;

    VoteGridModel();

    // --- Cells ---

    [[nodiscard]] static bool validCell(int cell) { return cell >= 0 && cell <= kCells; }
    // An empty caption and white for a cell that does not exist.
    [[nodiscard]] QString caption(int cell) const;
    [[nodiscard]] Rgb color(int cell) const;
    // False for a cell that does not exist; nothing changes then.
    bool setCaption(int cell, const QString& caption);
    bool setColor(int cell, Rgb color);
    // Cells 1..4000 white; captions stay.
    void clearColors();
    // The cells 1..4000 whose caption changed since the last call, each at least once.
    [[nodiscard]] std::vector<int> takeEditedCells();

    // The text a caption is compared by: every "#" removed, blanks trimmed, upper case.
    [[nodiscard]] static QString captionKey(const QString& text);
    // The cell among 1..voterCount whose caption has the text's key, else the first of them
    // with an empty caption, else 0.
    [[nodiscard]] int findCell(const QString& text, int voterCount) const;
    // findCell for a remote: its text form, padded to 8 characters.
    [[nodiscard]] int findRemoteCell(qint32 remoteId, int voterCount) const;

    // The colour a cell turns when a vote of answer code `code` is shown on it: by answer
    // when byAnswer (codes other than 1..5 keep the colour), else white and violet turn
    // green and green turns violet, so that every vote shows as a change.
    [[nodiscard]] static Rgb colorAfterVote(Rgb current, qint16 code, bool byAnswer);

    // --- Pages ---

    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] int columns() const { return columns_; }
    [[nodiscard]] int cellsPerPage() const { return rows_ * columns_; }
    // Rows and columns, each raised to 1 and kept at most 4000.
    void setPageSize(int rows, int columns);
    [[nodiscard]] GridCellPlace place(int cell) const;
    // The page of cell 4000.
    [[nodiscard]] int pageCount() const;
    [[nodiscard]] int currentPage() const { return currentPage_; }
    // The first and last cell of the page on show; first > last when it shows none.
    [[nodiscard]] int firstCellShown() const;
    [[nodiscard]] int lastCellShown() const;
    [[nodiscard]] bool isShown(int cell) const;
    // Next: only while voters remain beyond the page and pages remain; Previous: down to 1.
    // True when the page changed.
    bool nextPage(int voterCount);
    bool previousPage();
    // "<page> / <pages in use>", the pages in use being those the voters fill (at least 1).
    [[nodiscard]] QString pageLabel(int voterCount) const;

    // The rows and columns that fit an outer window size (twips).
    [[nodiscard]] static int rowsForHeight(int outerHeight);
    [[nodiscard]] static int columnsForWidth(int outerWidth);
    // The outer window size that fits the page: width from the columns, height from the
    // bottom of the first page's last cell and the page buttons under it.
    [[nodiscard]] int fitWidth() const;
    [[nodiscard]] int fitHeight(int buttonHeight = kDesignedButtonHeight) const;

private:
    void index(int cell);
    void unindex(int cell);

    std::vector<QString> captions_; // 0..4000
    std::vector<Rgb> colors_;       // 0..4000
    // Cells 1..4000 by caption key, lowest first (empty captions are not in it).
    std::unordered_map<QString, std::vector<int>, foundation::TextKeyHash, foundation::TextKeyEqual> cellsOfKey_;
    // Cells 1..4000 whose caption is empty.
    std::set<int> emptyCells_;
    std::vector<int> editedCells_;
    int rows_ = kDesignedRows;
    int columns_ = kDesignedColumns;
    int currentPage_ = 1;
};

} // namespace polling
