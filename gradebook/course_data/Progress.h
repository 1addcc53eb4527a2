#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace gradebook {

// What the gradebook's long operations report while they run: the progress window's message
// line and bar, the window's showing and unloading, and the hourglass pointer. The progress
// window (gradebook/course_data/widgets/ProgressWindow.h) implements it; logic code and tests
// see only this interface.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // Loads the window when needed and shows it without waiting for it.
    virtual void show() = 0;
    // Closes the window; a later message loads it again, hidden.
    virtual void unload() = 0;
    // Lets pending events run, sets the message line, lets pending events run again. A
    // message to a window that is not loaded loads it hidden.
    virtual void showProgressMessage(const QString& text) = 0;
    // The bar at `value` of `maximum` (drawProgressBar with the colours every caller passes:
    // white ground, blue fill, black percentage text). True when it drew.
    virtual bool drawProgressBar(qint32 value, qint32 maximum) = 0;
    // The hourglass pointer; calls nest, and each begin is matched by one end.
    virtual void beginWaitCursor() = 0;
    virtual void endWaitCursor() = 0;
    // The window's caption for the operation about to run: it loads the window hidden and
    // lasts until the window is unloaded. Sinks without a window ignore it.
    virtual void setCaption(const QString& text) { (void)text; }
};

// Shows the hourglass for the life of the object, through the sink, for the procedure that
// made it (the progress window's host turns each begin into a BusyCursor).
class WaitCursorScope {
public:
    explicit WaitCursorScope(ProgressSink& sink) : sink_(sink) { sink_.beginWaitCursor(); }
    ~WaitCursorScope() { sink_.endWaitCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    ProgressSink& sink_;
};

// A sink for runs without a window (batch use, benchmarks).
class NullProgress final : public ProgressSink {
public:
    void show() override {}
    void unload() override {}
    void showProgressMessage(const QString&) override {}
    bool drawProgressBar(qint32, qint32) override { return false; }
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
};

struct RgbColor {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RgbColor&) const = default;
};

// Splits a colour value of the form 0x00BBGGRR: red is the lowest byte.
void splitColor(quint32 colour, int& red, int& green, int& blue);

// The colours of the bar in the 0x00BBGGRR form, as every caller passes them.
inline constexpr quint32 kBarBackColor = 0xFFFFFF;
inline constexpr quint32 kBarForeColor = 0xFF0000; // pure blue
inline constexpr quint32 kBarTextColor = 0x000000;

// What one drawProgressBar call paints into a box of width x height pixels, worked out
// without any drawing so that it can be tested on its own. The painter applies it in order:
// clear, columns, text, recolouring.
struct ProgressBarPlan {
    bool clearFirst = false;        // the value fell below the last one drawn
    QList<RgbColor> columns;        // column i, from 0, is a vertical line in this colour
    QString text;                   // the rounded percentage and "%", e.g. "67%"
    bool whiteText = false;         // the percentage is above 53: printed in white, else black
    int textX = 0;                  // top left of the text, in pixels
    int textY = 0;
    // Columns recolourFirst..recolourLast (inclusive, none when first > last): every pixel
    // in the text colour becomes the background, so the text over the middle of the fill
    // stays readable.
    int recolourFirst = 0;
    int recolourLast = -1;

    bool operator==(const ProgressBarPlan&) const = default;
};

// The program's one "last value drawn", shared by every bar, so a new
// operation whose first value equals the previous operation's last value does not draw.
class ProgressBarState {
public:
    // Nothing when the call does not draw: a value equal to the last one (and at least 1),
    // a maximum of 0 or less, or a box without size.
    [[nodiscard]] std::optional<ProgressBarPlan> plan(qint32 value, qint32 maximum, int width, int height);

    [[nodiscard]] qint32 lastProgressValue() const { return lastProgressValue_; }

private:
    qint32 lastProgressValue_ = 0;
};

} // namespace gradebook
