#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace polling {

struct ClassRoster;
struct ClassRosterRecord;
class Registrations;

// The colours the roll-call screen paints its letter boxes and its clear status in; the window
// maps them to its palette.
enum class RollCallShade { WindowBackground, Black, Blue, Red, Green, White };

// One letter box of a row: the first letter (label3) or the confirm letter (Label2).
struct LetterBox {
    QString caption;
    bool enabled = false;
    bool visible = false;
    RollCallShade background = RollCallShade::WindowBackground;
    RollCallShade text = RollCallShade::Black;
    bool operator==(const LetterBox&) const = default;
};

// One of the twenty rows that scroll down the screen.
struct RollCallRow {
    QString studentId;        // "" for a blank row
    qint32 pendingRemote = 0; // the remote that made the first press here; 0 for none
    bool flash = false;       // the next blink paints the active letter box green
    int top = 0;              // twips inside the rows' area
    QString caption;          // the name label (Label1); " " for a blank row
    LetterBox firstLetter;    // label3
    LetterBox confirmLetter;  // Label2
    bool operator==(const RollCallRow&) const = default;
};

// The roll call (frmRegister) without its window: the twenty rows, the hand-out of students
// without a remote, the letter band, the blink, the two presses that bind a remote and the
// clearing of a registration with D D. Positions are in twips; every "let pending events run"
// goes through the clock, and a row is always whole when events run.
class RollCall {
public:
    static constexpr int kRows = 20;
    // Rows move in the rows' area from 0 until their top reaches this, then start again at 0.
    static constexpr int kWrapTop = 10000;
    static constexpr int kFirstStep = 5;
    // A second D must come this long after the first.
    static constexpr quint32 kClearGuardMs = 500;
    // The rows stand evenly over the wrapping height, so that they stay even when they wrap;
    // rows 6 to 9 (B to E) start inside the letter band.
    static constexpr int kRowPitch = kWrapTop / kRows;
    static constexpr int kFirstRowTop = 200;
    static constexpr std::array<int, kRows> kRowTops = [] {
        std::array<int, kRows> tops{};
        for (int i = 0; i < kRows; ++i)
            tops[static_cast<size_t>(i)] = kFirstRowTop + i * kRowPitch;
        return tops;
    }();

    static inline const QString kClearInstruction = QStringLiteral("To CLEAR your Registration, Press \"DD\"");
    static inline const QString kConfirmClearInstruction =
        QStringLiteral("Press D again to confirm clearing remote.");
    static inline const QString kClearedInstruction = QStringLiteral("Remote Registration Cleared");
    static inline const QString kRegStatus = QStringLiteral("Reg Status");
    static inline const QString kNotRegistered = QStringLiteral("Not Registered");

    struct Instructions {
        QString lookFor;   // lblMsg
        QString stepTwo;   // lblStep2
        QString stepThree; // lblStep3
        bool operator==(const Instructions&) const = default;
    };

    RollCall(const ClassRoster& roster, Registrations& registrations, platform::Clock& clock);

    // Runs whenever a row (its number) or the rest of the screen (-1) has changed, before events
    // run: the window brings its labels up to date there.
    void setChangedHook(std::function<void(int row)> hook) { changed_ = std::move(hook); }

    // --- Loading ---

    // Loads the screen afresh: blank rows at their first places, the instructions and, in
    // display mode 0, the names that occur twice. `displayMode` is the CLASSREGISTRATION text.
    // The clear state outlives a load, as the screen object does.
    void load(const QString& displayMode, bool compactLayout);
    // SetNames: every row blank at its letter, the hand-out from the roster's start.
    void setNames();

    // --- Ticks ---

    // tmrScroll, every 10 ms while a roll call runs.
    void scrollTick();
    // Scroll_Names: moves every row one step; wrapping rows take the next student.
    void scrollNames();
    // tmrblink, every 200 ms while the screen shows.
    void blinkTick();
    // Increment_Names, tmrbutton every 1500 ms: steps the clearing of a registration.
    void incrementNames();

    // --- Votes ---

    // One key press (answer code 1 to 6) of a remote other than the instructor's.
    void registerStudent(qint16 vote, qint32 remoteId);

    // --- State ---

    [[nodiscard]] const std::array<RollCallRow, kRows>& rows() const { return rows_; }
    [[nodiscard]] const RollCallRow& row(int i) const { return rows_.at(static_cast<size_t>(i)); }
    [[nodiscard]] int displayMode() const { return displayMode_; }
    [[nodiscard]] const Instructions& instructions() const { return instructions_; }
    [[nodiscard]] int scrollStep() const { return scrollStep_; }
    void setScrollStep(int twips) { scrollStep_ = twips; }
    [[nodiscard]] int rollCallCursor() const { return rollCallCursor_; }
    [[nodiscard]] std::optional<int> handOutEnd() const { return handOutEnd_; }
    [[nodiscard]] int letterBandTop() const { return letterBandTop_; }
    [[nodiscard]] int letterBandBottom() const { return letterBandBottom_; }
    [[nodiscard]] bool blinkPhase() const { return blinkPhase_; }
    [[nodiscard]] int clearState() const { return clearState_; }
    // Label1(21) of the bottom panel, and its colour.
    [[nodiscard]] const QString& clearStatus() const { return clearStatus_; }
    [[nodiscard]] RollCallShade clearStatusShade() const { return clearStatusShade_; }
    // Label10 of the bottom panel.
    [[nodiscard]] const QString& clearInstruction() const { return clearInstruction_; }
    [[nodiscard]] bool isDuplicateName(const QString& key) const;
    [[nodiscard]] QString rowDisplayText(const ClassRosterRecord& record) const;

    // The letters of row i: the first, and the one that confirms it.
    [[nodiscard]] static QChar firstLetterOf(int row);
    [[nodiscard]] static QChar confirmLetterOf(int row);
    // The numeric value of the CLASSREGISTRATION text; an empty or non-numeric text is 0.
    [[nodiscard]] static int displayModeOf(const QString& text);
    [[nodiscard]] static Instructions instructionsFor(int displayMode);

private:
    void handOutNextStudent(int i);
    void applyLetterBand(RollCallRow& row) const;
    void findDuplicateNames();
    [[nodiscard]] bool unregistered(int entry);
    void letEventsRun();
    void changed(int row) const;

    const ClassRoster& roster_;
    Registrations& registrations_;
    platform::Clock& clock_;

    std::array<RollCallRow, kRows> rows_{};
    int displayMode_ = 0;
    Instructions instructions_;
    int scrollStep_ = kFirstStep;
    int rollCallCursor_ = 0;
    std::optional<int> handOutEnd_;
    int letterBandTop_ = 3150;
    int letterBandBottom_ = 5200;
    QSet<QString> duplicateNames_;
    // Each roster entry's student ID as last seen, and its look-up key: a wrapping row may ask
    // for every student of a full roster, and the key is made once per ID.
    struct StudentKey {
        QString studentId;
        QString key;
    };
    std::vector<StudentKey> studentKeys_;
    bool blinkPhase_ = false;

    int clearState_ = 0;
    // The tick count before which a D of a registered remote does not count; none before the
    // first D. The tick count runs on through midnight, where the time of day starts again.
    std::optional<quint32> clearGuardTick_;
    QString clearStatus_;
    RollCallShade clearStatusShade_ = RollCallShade::Black;
    QString clearInstruction_ = kClearInstruction;
    std::function<void(int)> changed_;
};

} // namespace polling
