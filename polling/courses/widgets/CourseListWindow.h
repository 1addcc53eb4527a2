#pragma once

#include "polling/courses/CourseList.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace polling {

// frmCourseList in its first form: the course folders and Choose. Thin over CourseList.
class CourseListWindow : public QWidget {
    Q_OBJECT

public:
    // `courseChosen` runs once Choose has opened a course and hidden the list.
    CourseListWindow(platform::MessageBoxes& boxes, const QString& dataRoot, foundation::OpenCourse& course,
                     std::function<void()> courseChosen, QWidget* parent = nullptr);

    [[nodiscard]] CourseList& courseList() { return list_; }
    // Lists the course folders afresh.
    void fillCourseList();

private:
    CourseList list_;
    QListWidget* courses_ = nullptr;
    QPushButton* chooseButton_ = nullptr;
};

} // namespace polling
