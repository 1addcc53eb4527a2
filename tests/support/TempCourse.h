#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A throw-away data root with one course folder and its SessionData, Reports and Images
// folders, and helpers to put fixture files in it and read them back.
class TempCourse {
public:
    explicit TempCourse(const QString& courseName = QStringLiteral("Physics 101"));

    [[nodiscard]] QString root() const { return dir_.path(); }
    [[nodiscard]] QString folder() const { return folder_; }
    [[nodiscard]] QString path(const QString& relative) const;

    void write(const QString& relative, const QByteArray& bytes) const;
    [[nodiscard]] QByteArray read(const QString& relative) const;
    [[nodiscard]] bool exists(const QString& relative) const;

private:
    QTemporaryDir dir_;
    QString folder_;
};

} // namespace testsupport
