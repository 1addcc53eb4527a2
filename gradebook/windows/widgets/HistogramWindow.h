#pragma once

#include <QPointer>
#include <QWidget>

class QCloseEvent;
class QHideEvent;
class QKeyEvent;
class QLabel;

namespace platform {
class Screen;
}

namespace gradebook {

// frmViewHistogram: the results chart of a question in a window of its own, sized to the
// picture plus 500 twips each way, kept on top and shown beside the Set Scores dialog, which it
// does not block. Each request brings it to the front with the keyboard. One window serves every
// request; a second picture replaces the first.
class HistogramWindow final : public QWidget {
public:
    HistogramWindow(const platform::Screen& screen, const QIcon& icon, QWidget* parent = nullptr);

    // Shows the chart file; false (and nothing shown) when it cannot be read.
    bool showPicture(const QString& path);

protected:
    // The window has nothing to press but its close box: Escape closes it as that does.
    void keyPressEvent(QKeyEvent* event) override;
    // Closed while it had the keyboard, it hands the keyboard back to the window that asked for
    // the picture, rather than leave the choice to the window manager, which may pick the main
    // window.
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const platform::Screen& screen_;
    QLabel* picture_;
    // The window that had the keyboard when the picture was last asked for.
    QPointer<QWidget> askedBy_;
    // Closed while it had the keyboard: once hidden, the keyboard goes back.
    bool handBack_ = false;
};

} // namespace gradebook
