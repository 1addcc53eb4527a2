#pragma once

#include "foundation/RemoteId.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The course the whole-program registration tests add, register, poll, rename and delete, in
// the program object and as a separate process alike.
namespace registrationscenario {

// The remotes: one bound for the term and one lent in the remote-ID dialog, two that register
// in the roll call.
inline constexpr qint32 kTermRemote = 0x00A001;
inline constexpr qint32 kLoanRemote = 0x00A002;
inline constexpr qint32 kFirstNewRemote = 0x00B001;
inline constexpr qint32 kSecondNewRemote = 0x00B002;

inline const QString kCourse = QStringLiteral("Physics-101-A");
inline const QString kRenamedCourse = QStringLiteral("Physics-102-A");

inline QString remote(qint32 id)
{
    return foundation::formatRemoteId(id);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace registrationscenario
