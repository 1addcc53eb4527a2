#pragma once

#include "polling/web_voting/WebCourseList.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace polling {

// frmSeeWebCourses, "Edit course list": the instructor's web-enabled courses, each with a tick
// box, and the button that disables the ticked ones. Thin over WebCourseList.
class SeeWebCoursesWindow : public QDialog {
    Q_OBJECT

public:
    explicit SeeWebCoursesWindow(WebCourseList::Services services, QWidget* parent = nullptr);

    // The opening: fetches the list.
    void load();

    [[nodiscard]] WebCourseList& courses() { return courses_; }

private:
    void onDisableClicked();

    WebCourseList courses_;
    QListWidget* list_ = nullptr;
    QPushButton* disableButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace polling
