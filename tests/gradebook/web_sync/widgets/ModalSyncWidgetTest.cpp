#include "gradebook/web_sync/widgets/ModalSyncWidget.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A sync window with nothing in it: what is asked here is the show itself.
class EmptySyncWindow final : public gradebook::ModalSyncWidget {
public:
    EmptySyncWindow() : ModalSyncWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}
    [[nodiscard]] bool cancelled() const override { return false; }
};

// The window manager may minimise a sync window although it has no minimise box; the window
// is shown again, and the program still waits on it: only the window's own hide ends the show.
TEST(ModalSyncWidget, AMinimiseLeavesTheShowRunningUntilTheWindowHidesItself)
{
    EmptySyncWindow window;
    bool shownAfterMinimise = false;
    QTimer::singleShot(0, &window, [&window, &shownAfterMinimise] {
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        // The next turn of the show's loop: there only while the show goes on.
        QTimer::singleShot(0, &window, [&window, &shownAfterMinimise] {
            window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
            shownAfterMinimise = window.isVisible();
            window.hide();
        });
    });
    window.exec();
    EXPECT_TRUE(shownAfterMinimise) << "the show ended at the minimise";
    EXPECT_FALSE(window.isVisible());
}

} // namespace
