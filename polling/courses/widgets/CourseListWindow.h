#pragma once

#include "polling/courses/CourseList.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace foundation {
class ContextHelp;
}

namespace polling {

// frmCourseList: the course folders, Add Course, Edit, Delete, Join a Host Course, Choose and
// Exit. Thin over CourseList.
class CourseListWindow : public QWidget {
    Q_OBJECT

public:
    // How Join a Host Course shows.
    struct JoinButton {
        bool visible = true;
        bool enabled = false;
    };

    struct Hooks {
        // Runs once Choose has opened a course and hidden the list.
        std::function<void()> courseChosen;
        // Exit and the title bar's close box end the program.
        std::function<void()> exitProgram;
        // Join a Host Course after every fill of the list; without it the button stays
        // disabled.
        std::function<JoinButton()> joinButtonState;
        // Join a Host Course's click, on the list and its selection.
        std::function<void(CourseList&)> joinClicked;
    };

    // The help serves F1 in the window and in its course dialog.
    CourseListWindow(CourseList::Services services, const QString& dataRoot, foundation::OpenCourse& course,
                     foundation::ContextHelp& help, Hooks hooks, QWidget* parent = nullptr);

    [[nodiscard]] CourseList& courseList() { return list_; }
    // Lists the course folders afresh.
    void fillCourseList();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows the logic's items, selection and button states.
    void showItems();
    void runAndShow(void (CourseList::*command)());

    platform::MessageBoxes& boxes_;
    foundation::ContextHelp& help_;
    std::function<JoinButton()> joinButtonState_;
    std::function<void(CourseList&)> joinClicked_;
    CourseList list_;
    QListWidget* courses_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* joinButton_ = nullptr;
    QPushButton* chooseButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
};

} // namespace polling
