#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace foundation {

// Title icons of a tip, by their numbers.
inline constexpr int kTipIconNone = 0;
inline constexpr int kTipIconInformation = 1;
inline constexpr int kTipIconWarning = 2;
inline constexpr int kTipIconError = 3;

// The style number of a balloon; any other number is a plain rectangular tip.
inline constexpr int kTipStyleBalloon = 1;

// What a created tip shows. The style, centring, on-demand mode and both times are taken
// when the tip is created; the title, icon, colours and text follow later writes. An empty
// colour is the system's tip colour.
struct TipLook {
    bool balloon = false;
    bool centered = false;
    bool popupOnDemand = false;
    QString title;
    int icon = kTipIconNone;
    QString text;
    std::optional<quint32> foreColor;
    std::optional<quint32> backColor;
    int visibleTime = 0;
    int delayTime = 0;

    bool operator==(const TipLook&) const = default;
};

// One tool tip of one control: its properties, the tip it created from them, and when that
// tip comes up and goes away as the pointer rests on the control. Colours are 0x00BBGGRR.
// Nothing here draws: a window class watches the control and shows the look while
// showing() is true.
class BalloonTip {
public:
    explicit BalloonTip(const platform::Clock& clock);
    Q_DISABLE_COPY_MOVE(BalloonTip)

    [[nodiscard]] int visibleTime() const { return visibleTime_; }
    void setVisibleTime(int ms) { visibleTime_ = ms; }
    [[nodiscard]] int delayTime() const { return delayTime_; }
    void setDelayTime(int ms) { delayTime_ = ms; }
    [[nodiscard]] int icon() const { return icon_; }
    void setIcon(int icon);
    [[nodiscard]] quint32 foreColor() const { return foreColor_; }
    void setForeColor(quint32 color);
    [[nodiscard]] const QString& title() const { return title_; }
    void setTitle(const QString& title);
    [[nodiscard]] bool popupOnDemand() const { return popupOnDemand_; }
    void setPopupOnDemand(bool onDemand) { popupOnDemand_ = onDemand; }
    [[nodiscard]] quint32 backColor() const { return backColor_; }
    void setBackColor(quint32 color);
    [[nodiscard]] const QString& tipText() const { return tipText_; }
    void setTipText(const QString& text);
    [[nodiscard]] int style() const { return style_; }
    void setStyle(int style) { style_ = style; }
    [[nodiscard]] bool centered() const { return centered_; }
    void setCentered(bool centered) { centered_ = centered; }

    // Makes a new tip from the current properties, replacing any earlier one.
    void createToolTip();
    // Removes the tip; harmless when there is none.
    void destroy();
    [[nodiscard]] bool hasTip() const { return look_.has_value(); }
    // The created tip's look; only meaningful while hasTip().
    [[nodiscard]] const TipLook& look() const;

    // The pointer came onto the control or left it.
    void pointerEntered();
    void pointerLeft();
    // Brings the tip up once the pointer has rested the delay, and takes it away when its
    // time is over: once per visit of the pointer, never for a tip shown only on demand.
    void checkTime();
    [[nodiscard]] bool showing() const { return phase_ == Phase::Showing; }
    // Milliseconds until checkTime() has something to do, or -1 when nothing is pending.
    [[nodiscard]] int msecsToNextChange() const;

    // Called whenever the look or showing() changes.
    void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    enum class Phase { Idle, Waiting, Showing, Done };

    void setPhase(Phase phase);
    void setShownTitleIfComplete();
    void changed() const;
    [[nodiscard]] qint64 elapsedInPhase() const;

    const platform::Clock& clock_;
    quint32 backColor_ = 0;
    QString title_;
    quint32 foreColor_ = 0;
    int icon_ = kTipIconNone;
    bool centered_ = false;
    int style_ = 0;
    QString tipText_;
    int visibleTime_ = 5000;
    int delayTime_ = 500;
    bool popupOnDemand_ = false;

    std::optional<TipLook> look_;
    Phase phase_ = Phase::Idle;
    quint32 phaseStart_ = 0;
    bool pointerInside_ = false;
    std::function<void()> listener_;
};

} // namespace foundation
