#pragma once

#include "foundation/RemoteId.h"
#include "polling/results/ResultsViews.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <vector>

namespace testsupport {

// A results chart that records what it was asked: calls in order, and the state they leave.
class RecordingResultsChart final : public polling::ResultsChart {
public:
    [[nodiscard]] bool isLoaded() const override { return loaded; }
    [[nodiscard]] bool isVisible() const override { return visible; }
    // Touching the visibility loads the chart, even when hiding it: setVisible(false) on an
    // unloaded chart leaves it loaded and hidden.
    void setVisible(bool value) override
    {
        loaded = true;
        visible = value;
        calls << (value ? QStringLiteral("show") : QStringLiteral("hide"));
    }
    void showTopMost() override
    {
        loaded = visible = true;
        calls << QStringLiteral("showTopMost");
    }
    void unload() override
    {
        loaded = visible = false;
        calls << QStringLiteral("unload");
    }
    void setDataIsSet(bool value) override { dataIsSet = value; }
    void setGraphDisplayed(bool value) override { graphDisplayed = value; }
    void setBarColors(const std::array<polling::Rgb, 5>& colors) override { barColors = colors; }
    void setBorderColors(const std::array<polling::Rgb, 5>& colors) override { borderColors = colors; }
    [[nodiscard]] qint16 myQuestion() const override { return shownQuestion; }
    void setMyQuestion(qint16 question) override { shownQuestion = question; }
    // The question number is taken at the moment of the call, so setMyQuestion must come first:
    // after setMyQuestion(3) the entry reads "TestData 3".
    void testData() override { calls << QStringLiteral("TestData %1").arg(shownQuestion); }
    void setGraphHeader(const QString& text) override
    {
        header = text;
        calls << QStringLiteral("SetGraphHeader ") + text;
    }
    void searchCorrectAnswer() override { calls << QStringLiteral("SearchCorrectAnswer"); }
    void highlightCorrectAnswer(int bar) override { calls << QStringLiteral("HighlightCorrectAnswer %1").arg(bar); }
    void setHighlight(int bar) override { calls << QStringLiteral("SetHighlight %1").arg(bar); }
    void restoreColor() override { calls << QStringLiteral("RestoreColor"); }
    void setButtonEnabled(polling::ChartButton button, bool enabled) override { buttons[button] = enabled; }
    // The path is recorded before the result is known, so savedPictures also lists the saves that
    // were answered with false. No picture file is written.
    [[nodiscard]] bool saveChartBitmap(const QString& bitmapPath) override
    {
        savedPictures << bitmapPath;
        return savePicturesSucceed;
    }

    bool loaded = false;
    bool visible = false;
    bool dataIsSet = true;
    bool graphDisplayed = true;
    std::array<polling::Rgb, 5> barColors{};
    std::array<polling::Rgb, 5> borderColors{};
    qint16 shownQuestion = 0;
    QString header;
    // Holds an entry only for buttons that were set; a missing key means the code never touched
    // that button.
    std::map<polling::ChartButton, bool> buttons;
    QStringList savedPictures;
    bool savePicturesSucceed = true;
    QStringList calls;
};

class RecordingAnswerStrip final : public polling::AnswerStrip {
public:
    [[nodiscard]] bool isLoaded() const override { return loaded; }
    void unload() override
    {
        loaded = false;
        ++unloads;
    }
    bool loaded = false;
    int unloads = 0;
};

// A vote grid of 4001 cells that finds a remote's cell the way the real grid does, among
// cells 1..voterCount(); voterCount is wired by the test to the session model.
class RecordingVoteGrid final : public polling::VoteGrid {
public:
    // One element more than kCells, so that a cell number indexes the vectors directly; the
    // searches start at cell 1 and leave element 0 out.
    RecordingVoteGrid() : captions(kCells + 1), colors(kCells + 1, polling::GridColors::White) {}

    [[nodiscard]] bool isLoaded() const override { return loaded; }
    [[nodiscard]] bool isVisible() const override { return visible; }
    void setVisible(bool value) override
    {
        loaded = true;
        visible = value;
    }
    // Captions and colors survive an unload; only the two flags change.
    void unload() override { loaded = visible = false; }

    [[nodiscard]] int getCellId(qint32 remoteId) override
    {
        // The number is brought to the padded text form first, because findCell compares text and
        // does not ignore leading zeros.
        return findCell(foundation::padRemoteId(foundation::formatRemoteId(remoteId)));
    }
    [[nodiscard]] int getCellIdWeb(const QString& voterId) override { return findCell(voterId); }
    void updateValues() override
    {
        calls << QStringLiteral("UpdateValues");
        if (captionOfSlot) {
            const int last = voterCount ? voterCount() : kCells;
            // Both bounds matter: a voterCount above kCells would otherwise run past the vector.
            // Cells after the last voter keep the captions they had.
            for (int cell = 1; cell <= last && cell <= kCells; ++cell)
                captions[static_cast<std::size_t>(cell)] = captionOfSlot(cell);
        }
    }
    [[nodiscard]] QString cellCaptionForId(const QString& remoteText) override
    {
        return captionForId ? captionForId(remoteText) : foundation::padRemoteId(remoteText);
    }

    // Returns the cell whose caption matches, else the first empty cell, else 0. With captions
    // "#12", "" and "#34" in cells 1 to 3 and a voterCount of 3, "34" gives 3 and "56" gives 2;
    // with a voterCount of 1, "56" gives 0. A caller therefore can't take a nonzero result as
    // proof that the remote is already in the grid.
    [[nodiscard]] int findCell(const QString& text)
    {
        ++cellLookups;
        const QString wanted = key(text);
        const int last = voterCount ? voterCount() : kCells;
        int firstEmpty = 0;
        for (int cell = 1; cell <= last && cell <= kCells; ++cell) {
            const QString caption = key(captions[static_cast<std::size_t>(cell)]);
            if (caption == wanted)
                return cell;
            // Only remembered, not returned at once, since a match may still follow in a later
            // cell.
            if (caption.isEmpty() && firstEmpty == 0)
                firstEmpty = cell;
        }
        return firstEmpty;
    }
    [[nodiscard]] QString cellCaption(int cell) const override
    {
        return valid(cell) ? captions[static_cast<std::size_t>(cell)] : QString();
    }
    [[nodiscard]] bool setCellCaption(int cell, const QString& caption) override
    {
        // A refused caption leaves the old one in place and is not logged.
        if (!valid(cell) || failCaptions)
            return false;
        captions[static_cast<std::size_t>(cell)] = caption;
        return true;
    }
    [[nodiscard]] polling::Rgb cellBackColor(int cell) const override
    {
        return valid(cell) ? colors[static_cast<std::size_t>(cell)] : polling::GridColors::White;
    }
    [[nodiscard]] bool setCellBackColor(int cell, polling::Rgb color) override
    {
        if (!valid(cell))
            return false;
        colors[static_cast<std::size_t>(cell)] = color;
        return true;
    }
    void clearGrid() override
    {
        // Starts at cell 1, so cell 0 keeps its color. Captions are left alone, which keeps the
        // remotes findable after a clear.
        std::fill(colors.begin() + 1, colors.end(), polling::GridColors::White);
        calls << QStringLiteral("ClearGrid");
    }
    void fireLoadAgain() override
    {
        loaded = true;
        calls << QStringLiteral("FireLoadAgain");
    }

    std::function<int()> voterCount;
    // What updateValues writes into a cell (nothing when unset), and the caption rule
    // (the padded text when unset).
    std::function<QString(int)> captionOfSlot;
    std::function<QString(const QString&)> captionForId;
    std::vector<QString> captions;
    std::vector<polling::Rgb> colors;
    bool failCaptions = false; // a grid that refuses every caption
    bool loaded = false;
    bool visible = false;
    int cellLookups = 0;
    QStringList calls;

private:
    static bool valid(int cell) { return cell >= 0 && cell <= kCells; }
    // Makes captions comparable: " #1a2b " and "1A2B" both become "1A2B". A caption of only "#" or
    // blanks counts as empty.
    static QString key(QString text) { return text.remove(u'#').trimmed().toUpper(); }
};

} // namespace testsupport
