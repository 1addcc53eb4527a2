#pragma once

#include "gradebook/windows/GhostRemotesPage.h"

#include <QDialog>
#include <QIcon>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace foundation {
class ContextHelp;
}

namespace platform {
class Screen;
}

namespace gradebook {

class CourseGridView;
struct GradebookServices;
struct GradebookState;

// frmGhostRemote: the remotes that voted but are registered to nobody, in up to ten rows with
// their totals, averages and ticks; exports the list, deletes the ticked remotes' votes and
// leads to the unregistered students page. A run shows it modally until it goes off screen
// after a handler: a deletion, its close box, or the students window closed from its own.
class GhostRemoteWindow final : public QDialog {
public:
    GhostRemoteWindow(GhostRemotesPage::Services services, foundation::ContextHelp& help,
                      const platform::Screen& screen, const QIcon& icon, QWidget* parent = nullptr);

    // Shows the window modally, again after a cancelled deletion or a return from the
    // students page, until it stays hidden.
    void run();

    [[nodiscard]] GhostRemotesPage& page() { return page_; }
    // The rows on screen.
    [[nodiscard]] int rowCount() const { return rowsShown_; }
    // RefreshRemoteRows.
    void refreshRows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Row {
        QLineEdit* serial;
        QLineEdit* remote;
        QLineEdit* total;
        QLineEdit* average;
        QCheckBox* select;
    };

    [[nodiscard]] int px(int twips) const;
    void buildRows();
    void onRowTicked(int row, bool ticked);
    void onAdvancedSearch();
    void onDelete();
    void onStudentsTab();
    void showHelp();

    GhostRemotesPage page_;
    GhostRemotesPage::Services services_;
    foundation::ContextHelp& help_;
    const platform::Screen& screen_;
    QIcon icon_;
    std::vector<Row> rows_;
    int rowsShown_ = 1;
    QScrollBar* scroll_ = nullptr;
    QPushButton* studentsTab_ = nullptr;
    bool showAgain_ = false;
};

// The main window's "$" command once it has filled the unregistered students list: loads the
// unregistered remotes window with the main window's icon, shows it modally and unloads it
// with its search dialog and students window when it returns. Returns the number of remotes
// deleted (0 when none was).
int showGhostRemotes(GradebookState& state, GradebookServices& services, CourseGridView& grid, const QIcon& icon,
                     QWidget* parent = nullptr);

} // namespace gradebook
