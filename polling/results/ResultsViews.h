#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// What the receiver, poll-control, session-record and start-up code asks of the results
// windows: the results chart and its compare twin, the answer picker strip and the vote grid.
// The windows implement these interfaces; the logic holds references to them and never sees
// a widget.

namespace polling {

// A window-system colour as its three channels.
struct Rgb {
    int red = 255;
    int green = 255;
    int blue = 255;
    constexpr bool operator==(const Rgb&) const = default;
};

// The back colours that vote recording gives the grid's cells.
namespace GridColors {
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb LightYellow{255, 255, 192}; // answer A
inline constexpr Rgb LightCyan{192, 255, 255};   // answer B
inline constexpr Rgb LightViolet{192, 192, 255}; // answer C; the second "vote arrived" shade
inline constexpr Rgb LightRed{255, 192, 192};    // answer D
inline constexpr Rgb LightGreen{192, 255, 192};  // answer E; the first "vote arrived" shade
} // namespace GridColors

// The buttons of a results chart whose Enabled state callers set.
enum class ChartButton { Type, Previous, Next, Compare };

// frmHistogram, and its compare twin frmHistogram_second (the same members). An unloaded
// window simply disappears; the next call that needs it loads it again.
class ResultsChart {
public:
    virtual ~ResultsChart() = default;

    [[nodiscard]] virtual bool isLoaded() const = 0;
    [[nodiscard]] virtual bool isVisible() const = 0;
    // Loads the window when needed. Showing it does not make it modal.
    virtual void setVisible(bool visible) = 0;
    // The DISPLAY button's way of showing it: top-most and visible.
    virtual void showTopMost() = 0;
    // Closes the window without asking (it saves its position and unloads the answer strip).
    virtual void unload() = 0;

    // bDataIsSet and bGraphDisplayed, cleared by the start-up before the first drawing.
    virtual void setDataIsSet(bool value) = 0;
    virtual void setGraphDisplayed(bool value) = 0;
    // Fill and border colours of the five bars, index 0 to 4 for the answers A to E.
    virtual void setBarColors(const std::array<Rgb, 5>& colors) = 0;
    virtual void setBorderColors(const std::array<Rgb, 5>& colors) = 0;

    // The question the chart shows (index into sessionQuestions). Setting it redraws nothing.
    [[nodiscard]] virtual qint16 myQuestion() const = 0;
    virtual void setMyQuestion(qint16 question) = 0;
    // Redraws the chart for myQuestion from that question's counts, with its title as header.
    virtual void testData() = 0;
    // The header caption (lblGraphHeader).
    virtual void setGraphHeader(const QString& text) = 0;
    // Marks the bar of the correct answer stored for the header's title (0 removes the mark).
    virtual void searchCorrectAnswer() = 0;
    // Colours bar 0..4 and stores bar + 1 as the header title's correct answer;
    // highlightCorrectAnswer also sets the question list's answer letter for that title.
    virtual void highlightCorrectAnswer(int bar) = 0;
    virtual void setHighlight(int bar) = 0;
    // Every answer and percentage label back to black (no mark).
    virtual void restoreColor() = 0;
    virtual void setButtonEnabled(ChartButton button, bool enabled) = 0;

    // Saves the drawn chart (picGraph, in pixels) as a bitmap file; false when it cannot.
    [[nodiscard]] virtual bool saveChartBitmap(const QString& bitmapPath) = 0;
};

// frmAnswer, the answer picker strip over the chart while no poll runs. Callers only unload it.
class AnswerStrip {
public:
    virtual ~AnswerStrip() = default;
    [[nodiscard]] virtual bool isLoaded() const = 0;
    virtual void unload() = 0;
};

// frmGrid, "Remote Votes Recorded": cells 1 to 4000 hold remotes; cell 0 is a hidden template,
// so writing to it shows nothing.
class VoteGrid {
public:
    static constexpr int kCells = 4000;

    virtual ~VoteGrid() = default;

    [[nodiscard]] virtual bool isLoaded() const = 0;
    [[nodiscard]] virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void unload() = 0;

    // The cell of a remote: the cell among 1..voterCount whose caption is the remote's padded
    // text ("#" removed, trimmed, upper-cased on both sides), else the first empty one of them,
    // else 0.
    [[nodiscard]] virtual int getCellId(qint32 remoteId) = 0;
    // Cell captions and back colours. The setters return false for a cell that does not exist
    // (outside 0..4000); the getters then give an empty caption and white.
    [[nodiscard]] virtual QString cellCaption(int cell) const = 0;
    [[nodiscard]] virtual bool setCellCaption(int cell, const QString& caption) = 0;
    [[nodiscard]] virtual Rgb cellBackColor(int cell) const = 0;
    [[nodiscard]] virtual bool setCellBackColor(int cell, Rgb color) = 0;
    // Every cell 1..4000 white; captions stay.
    virtual void clearGrid() = 0;
    // The key line for the current SHOWGRIDVOTES setting.
    virtual void fireLoadAgain() = 0;

    // What the web-vote merge asks. updateValues captions cells 1..voterCount from the session's
    // voter slots (a web voter's trimmed ID, else cellCaptionForId of the remote's text form),
    // then lets pending events run. getCellIdWeb finds a voter given as text, as getCellId does
    // for a remote. cellCaptionForId is the caption a remote's text form gets: the registered
    // student in the K-12 edition that shows student IDs, else the text padded to 8 characters.
    virtual void updateValues() = 0;
    [[nodiscard]] virtual int getCellIdWeb(const QString& voterId) = 0;
    [[nodiscard]] virtual QString cellCaptionForId(const QString& remoteText) = 0;
};

// The key lines that fireLoadAgain shows.
namespace GridKeyText {
inline const QString VotesOnly = QStringLiteral("White = No Response   Green/Blue = Vote Recorded");
inline const QString ByAnswer = QStringLiteral("A = YELLOW     B = BLUE     C = PURPLE    D = RED    E = GREEN");
} // namespace GridKeyText

} // namespace polling
