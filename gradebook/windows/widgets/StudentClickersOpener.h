#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>

class QWidget;

namespace gradebook {

class CourseGridView;
struct GradebookServices;
struct GradebookState;

// What the main window's student-name command calls: builds the student clickers dialog for
// one grid row, runs it modally and unloads it when it closes. The dialog stores the
// registrations, rewrites the logs and reloads the course itself.
class StudentClickersOpener {
public:
    StudentClickersOpener(GradebookState& state, GradebookServices& services, CourseGridView& grid, QIcon icon,
                          QWidget* parent = nullptr);

    // `row` is the StudentTable row, `studentId` its ID (blank for a "#" row), `remote` its
    // Remote field.
    void showStudentClickers(int row, const QString& studentId, const QString& remote);

private:
    GradebookState& state_;
    GradebookServices& services_;
    CourseGridView& grid_;
    QIcon icon_;
    QPointer<QWidget> parent_;
};

} // namespace gradebook
