#pragma once

#include "gradebook/course_data/Progress.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace platform {
class Clock;
class Screen;
} // namespace platform

namespace gradebook {

class BusyCursor;

// The picture box `Pb` of the progress window: it keeps its drawing in an image, so that a
// repaint shows what was drawn, and shows that image.
class ProgressBarBox final : public QWidget {
public:
    explicit ProgressBarBox(QWidget* parent = nullptr);

    // Paints one plan of ProgressBarState into the image.
    void apply(const ProgressBarPlan& plan);
    [[nodiscard]] const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
};

// frmProgressBar: the message line `lblMsg` over the colour-graded bar `Pb`, top-most and
// centred on the screen. Held to the screen: where its designed width and the frame the window
// manager gives the program's windows are wider than the screen's available area (a 1024 x 768
// screen at 120 DPI, where it is 1024 pixels before its frame), it is as wide as the area leaves,
// its bar narrowed to keep its margins.
class ProgressWindow final : public QWidget {
public:
    // The window takes the main window's icon when one is given.
    ProgressWindow(ProgressBarState& state, const platform::Screen& screen, QWidget* mainWindow = nullptr);

    void setMessage(const QString& text);
    [[nodiscard]] QString message() const;
    // drawProgressBar on `Pb`: true when it drew.
    bool drawBar(qint32 value, qint32 maximum);
    [[nodiscard]] ProgressBarBox& bar() { return *bar_; }

protected:
    bool event(QEvent* event) override;

private:
    // Sizes and centres the window for this frame, the manager's or a guess of it.
    void holdToScreen(const QMargins& frame);

    ProgressBarState& state_;
    const platform::Screen& screen_;
    // The frame the window was last held to the screen with.
    QMargins heldWith_;
    QLabel* messageLine_;
    ProgressBarBox* bar_;
};

// The program's progress window as the logic sees it: loaded on first use (hidden for a
// message), shown on request, unloaded at the end of an operation. Messages let pending
// events run before and after the text is set, so the window repaints mid-operation.
class ProgressWindowHost final : public ProgressSink {
public:
    ProgressWindowHost(platform::Clock& clock, ProgressBarState& state, const platform::Screen& screen,
                       QWidget* mainWindow = nullptr);
    ~ProgressWindowHost() override;
    ProgressWindowHost(const ProgressWindowHost&) = delete;
    ProgressWindowHost& operator=(const ProgressWindowHost&) = delete;

    // The window whose icon the progress window takes (the layout that is open).
    void setMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

    void show() override;
    void unload() override;
    void showProgressMessage(const QString& text) override;
    bool drawProgressBar(qint32 value, qint32 maximum) override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
    void setCaption(const QString& text) override;

    // The loaded window, or null.
    [[nodiscard]] ProgressWindow* window() const { return window_.get(); }

private:
    ProgressWindow& load();

    platform::Clock& clock_;
    ProgressBarState& state_;
    const platform::Screen& screen_;
    QPointer<QWidget> mainWindow_;
    std::unique_ptr<ProgressWindow> window_;
    std::vector<std::unique_ptr<BusyCursor>> cursors_;
};

} // namespace gradebook
