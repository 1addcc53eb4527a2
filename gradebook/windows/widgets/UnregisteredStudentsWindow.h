#pragma once

#include "gradebook/windows/UnregisteredStudentsPage.h"

#include <QDialog>
#include <QIcon>

#include <vector>

class QLineEdit;
class QScrollBar;

namespace foundation {
class ContextHelp;
}

namespace platform {
class Screen;
}

namespace gradebook {

// frmUnRegisteredStudents: the students counted as unregistered, in up to ten rows, and their
// export to two comma-separated files. Its tab "Unregistered Zantavox(s)" hides it (back to
// the remotes page); its close box sets `closedByUser` so that both windows close.
class UnregisteredStudentsWindow final : public QDialog {
public:
    UnregisteredStudentsWindow(UnregisteredStudentsPage::Services services, bool& closedByUser,
                               foundation::ContextHelp& help, const platform::Screen& screen, const QIcon& icon,
                               QWidget* parent = nullptr);

    // LoadData: the rows and the scroll bar from the list, the first rows shown.
    void loadData();
    [[nodiscard]] int rowCount() const { return rowsShown_; }
    [[nodiscard]] UnregisteredStudentsPage& page() { return page_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Row {
        QLineEdit* serial;
        QLineEdit* lastName;
        QLineEdit* firstName;
        QLineEdit* studentId;
    };

    [[nodiscard]] int px(int twips) const;
    void refreshRows();
    void onBack();

    UnregisteredStudentsPage page_;
    bool& closedByUser_;
    foundation::ContextHelp& help_;
    const platform::Screen& screen_;
    std::vector<Row> rows_;
    int rowsShown_ = 1;
    QScrollBar* scroll_ = nullptr;
};

} // namespace gradebook
