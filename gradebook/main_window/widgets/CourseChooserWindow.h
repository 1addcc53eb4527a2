#pragma once

#include "gradebook/main_window/CourseChooser.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace foundation {
class ContextHelp;
}

namespace gradebook {

// frmCourseList_markolin, "Welcome to Markolin": the course folders, Open and Exit. Thin over
// CourseChooser. Loaded once per run; Open hides it and a return from the main window shows it
// again with the list as it was first filled.
class CourseChooserWindow final : public QWidget {
public:
    // The screen gives the window's size (from twips) and its place, centred.
    CourseChooserWindow(GradebookState& state, platform::MessageBoxes& messages, const platform::Screen& screen,
                        foundation::ContextHelp& help, CourseChooser::Hooks hooks, QWidget* parent = nullptr);

    [[nodiscard]] CourseChooser& chooser() { return chooser_; }
    // The window's Activate: the remembered course becomes the selected item.
    void activate();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the logic's items, selection and Open's state.
    void showItems();
    void showSelection();

    CourseChooser chooser_;
    QListWidget* courses_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
};

} // namespace gradebook
