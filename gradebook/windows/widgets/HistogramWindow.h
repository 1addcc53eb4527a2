#pragma once

#include <QWidget>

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

private:
    const platform::Screen& screen_;
    QLabel* picture_;
};

} // namespace gradebook
