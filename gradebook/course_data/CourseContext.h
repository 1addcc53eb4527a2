#pragma once

#include <QString>

namespace gradebook {

// Where the gradebook works, owned by the program's one state object and handed to the code
// that builds course paths. Paths are joined with foundation::joinPath and resolved without
// letter case when a file is opened.
struct CourseContext {
    // The data root until a course is opened, then the course folder.
    QString courseFolder;
    // The program's folder (Resources, the Lectorbridge integration program).
    QString appFolder;
    // The maker's help-desk address that the warnings and the report summary name.
    QString helpDeskEmail = QStringLiteral("support@zantavox.org");
    // The maker's help web address that the roster-missing boxes name.
    QString helpWebAddress = QStringLiteral("www.zantavox.org/support");

    [[nodiscard]] QString sessionDataPath(const QString& fileName) const;
    // <course>/SessionData/RemoteID.csv
    [[nodiscard]] QString remoteIdPath() const;

    bool operator==(const CourseContext&) const = default;
};

} // namespace gradebook
