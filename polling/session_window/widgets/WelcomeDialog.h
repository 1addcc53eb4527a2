#pragma once

#include "polling/session_window/CourseWelcome.h"
#include "polling/session_window/SessionWindows.h"

#include <QDialog>

class QEventLoop;
class QLabel;

namespace polling {

class LoadedWindows;
class WelcomePicture;

// frmWelcome: the course welcome window, thin over CourseWelcome. The program loads and
// shows it modally, again and again, until a session starts or the instructor quits; it stays
// one object for the whole run, loaded or not.
class WelcomeDialog : public QDialog, public WelcomeWindow {
    Q_OBJECT

public:
    WelcomeDialog(CourseWelcome::Services services, CourseWelcome::Hooks hooks, LoadedWindows& loadedWindows,
                  QWidget* parent = nullptr);
    ~WelcomeDialog() override;

    [[nodiscard]] CourseWelcome& logic() { return logic_; }
    [[nodiscard]] const CourseWelcome& logic() const { return logic_; }

    // --- WelcomeWindow ---
    [[nodiscard]] bool isLoaded() const override { return loaded_; }
    void showModal() override;
    void hideWindow() override;
    void unload() override;
    [[nodiscard]] QString courseName() const override;
    void pressStartSession() override;

    // Loads it without showing it (its Load runs).
    void load();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    void applyLook();
    void endModal();
    [[nodiscard]] QRect pixels(const WelcomeRect& rect) const;
    [[nodiscard]] QFont tahoma(double points, bool bold = false) const;
    [[nodiscard]] int dpi() const;

    CourseWelcome logic_;
    const platform::Screen& screen_;
    LoadedWindows& loadedWindows_;
    bool loaded_ = false;
    QEventLoop* modalLoop_ = nullptr;

    QLabel* courseCaption_ = nullptr;
    QLabel* courseLabel_ = nullptr;
    QLabel* loanLabel_ = nullptr;
    QLabel* settingsLabel_ = nullptr;
    QLabel* resumeLabel_ = nullptr;
    WelcomePicture* loanArea_ = nullptr;
    WelcomePicture* startPicture_ = nullptr;
    WelcomePicture* settingsPicture_ = nullptr;
    WelcomePicture* resumePicture_ = nullptr;
};

} // namespace polling
