#pragma once

#include "polling/web_voting/SatelliteWait.h"

#include <QWidget>

#include <functional>

class QEventLoop;
class QLabel;
class QTimer;

namespace foundation {
struct SatelliteState;
class WebServiceClient;
} // namespace foundation

namespace polling {

// frmSatChecker, "Waiting for host to start polling": thin over SatelliteWait. A tool window
// (not in the task bar) above the others, without a close button; it ignores close requests,
// so the host's session or Exit are the only ways out.
class SatCheckerWindow : public QWidget {
    Q_OBJECT

public:
    struct Services {
        foundation::WebServiceClient& client;
        // Holds the host course to ask about; the found session's ID is left in it.
        foundation::SatelliteState& satellite;
        // Exit ends the program at once, without the closing steps of any window.
        std::function<void(int)> exitProcess;
    };

    explicit SatCheckerWindow(Services services, QWidget* parent = nullptr);
    ~SatCheckerWindow() override;

    // Shows the window modally and waits until the host's session runs (the window hides).
    void waitForHost();

    [[nodiscard]] SatelliteWait& satelliteWait() { return wait_; }
    // Runs one timer tick's check now.
    void checkHostSession() { wait_.checkHostSession(); }
    [[nodiscard]] const QTimer& checkTimer() const { return *checkTimer_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Services services_;
    SatelliteWait wait_;
    QLabel* status_ = nullptr;
    QTimer* checkTimer_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
};

} // namespace polling
