#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace foundation {
struct OpenCourse;
}
namespace platform {
class MessageBoxes;
}

namespace polling {

// The course list's logic, frmCourseList without its widgets: the polling program's first
// window lists the course folders under Classes/ of the data root and opens the one the
// instructor chooses.
class CourseList {
public:
    struct Hooks {
        // The list hides itself once a course is chosen.
        std::function<void()> hideList;
        // The chosen course is open: the program loads the command bar.
        std::function<void()> courseChosen;
    };

    // `course` is the program's open course: empty until Choose sets it.
    CourseList(platform::MessageBoxes& boxes, QString dataRoot, foundation::OpenCourse& course, Hooks hooks = {});

    // The folder that holds the courses, found without letter case.
    [[nodiscard]] QString classesFolder() const;

    // Rebuilds the items from the course folders, sorted without regard to letter case, and
    // selects the first one.
    void fillCourseList();
    [[nodiscard]] const QStringList& items() const { return items_; }

    // -1 when nothing is selected.
    [[nodiscard]] int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    // An item's course name: every web mark "(*)" removed, trimmed.
    [[nodiscard]] static QString courseNameOfItem(const QString& item);

    // Opens the selected course: its folder becomes the open course, its SessionData, Reports
    // and Images folders are made, the list hides and the course is handed on. Without a
    // selection it says so and does nothing else. True when a course was opened.
    bool choose();

    static inline const QString kNoSelectionText = QStringLiteral("Please select a course");
    static inline const QString kNoSelectionTitle = QStringLiteral("Zantavox");

private:
    platform::MessageBoxes& boxes_;
    QString dataRoot_;
    foundation::OpenCourse& course_;
    Hooks hooks_;
    QStringList items_;
    int selected_ = -1;
};

} // namespace polling
