#pragma once

#include <QString>

#include <functional>

namespace polling {

// frmSatChecker without its widgets: a satellite classroom waits until the host course's
// session runs, asking every two seconds. The status counts its checks in full stops, one to
// ten, and starts again.
class SatelliteWait {
public:
    struct Hooks {
        // Asks the service whether the host course's session runs (and keeps its ID).
        std::function<bool()> hostSessionStarted;
        std::function<void(const QString&)> showStatus;
        // Lets pending window events run, so the status shows and Exit stays usable.
        std::function<void()> letEventsRun;
        // The host's session runs: the wait ends.
        std::function<void()> hide;
    };

    explicit SatelliteWait(Hooks hooks);

    // The window's load: the first full stop.
    void load();
    // Every tick of the two-second timer. A tick that falls due while a check is under way
    // starts no second check.
    void checkHostSession();

    [[nodiscard]] int dotCount() const { return dotCount_; }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool checking() const { return checking_; }

    static constexpr int kIntervalMs = 2000;
    static constexpr int kMaxDots = 10;
    static inline const QString kCaption = QStringLiteral("Waiting for host to start polling");
    static inline const QString kStatusText = QStringLiteral("Checking for host base");

private:
    void showCheckingDots();
    void showStatus();
    void letEventsRun();

    Hooks hooks_;
    int dotCount_ = 0;
    bool checking_ = false;
};

} // namespace polling
