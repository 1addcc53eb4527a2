#pragma once

#include "foundation/WebServiceClient.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class MessageBoxes;
}

namespace polling {

class CourseConfig;

// The instructor's web-enabled courses (frmSeeWebCourses): lists them from the service and
// disables the ticked ones there and, for a course of this computer, in its own settings.
class WebCourseList {
public:
    static inline const QString kTitle = QStringLiteral("Zantavox");
    static inline const QString kNoneTickedText = QStringLiteral("Please choose a course to disable.");
    static inline const QString kConfirmOneText = QStringLiteral("Are you sure you want to disable this course?");
    static inline const QString kConfirmManyText =
        QStringLiteral("Are you sure you want to disable these courses?");

    struct Services {
        foundation::WebServiceClient& web;
        platform::MessageBoxes& boxes;
        // The open course: its folder's parent holds the other courses.
        CourseConfig& course;
        // The stored account; empty when the instructor has not registered.
        std::function<foundation::InstructorAccount()> readAccount;
    };

    explicit WebCourseList(Services services);

    // Reads the account once and fetches the list; without an account nothing is asked.
    void load();
    [[nodiscard]] const QStringList& items() const { return items_; }

    // Disable: `ticked` holds the ticked items' rows in list order. True when the window
    // closes; false when nothing was ticked or the instructor said No.
    bool disable(const QList<int>& ticked);

    // The course folder in `classesFolder` that a listed name names, "" when none does: only a
    // plain name (no separator, not "." or "..") of an existing sub-folder, its letter case
    // ignored as it is for every course path.
    [[nodiscard]] static QString localCourseFolder(const QString& classesFolder, const QString& name);

private:
    void disableWebCourse(const QString& name);
    void disableLocalCourse(const QString& name);

    Services s_;
    foundation::InstructorAccount account_;
    QStringList items_;
};

} // namespace polling
