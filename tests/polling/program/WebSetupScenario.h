#pragma once

#include "tests/support/FakeWebService.h"
#include "tests/support/RecordingProcesses.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the whole-program web-voting tests share: the instructor's account and course as the
// fake service knows them, a transport with short time-outs, small file helpers, and the scan
// for the password in every form in which it could be read back.
namespace webscenario {

inline constexpr int kConnectTimeoutMs = 1000;
inline constexpr int kTotalTimeoutMs = 1500;

inline const QString kEmail = QStringLiteral("teacher@lakeside.example");
// "&", "+", "/" and "=" make the URL-encoded and Base64 forms differ from the plain one.
inline const QString kPassword = QStringLiteral("S3cret&Pw+/=x");
inline const QString kHostCourse = QStringLiteral("Bio 101");
inline const QString kUniversity = QStringLiteral("Lakeside College");
inline const QString kZip = QStringLiteral("12345");

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QString onlyFile(const QDir& folder, const QString& pattern)
{
    const QStringList names = folder.entryList({pattern}, QDir::Files);
    return names.size() == 1 ? folder.filePath(names.front()) : QString();
}

// Every form in which the password could be read back: plain, URL-encoded, and Base64 at each
// of the three offsets at which it can stand inside a longer encoded text (the groups wholly
// made of its own bytes).
inline QList<QByteArray> passwordForms()
{
    const QByteArray plain = kPassword.toUtf8();
    QList<QByteArray> forms{plain, QUrl::toPercentEncoding(kPassword), QUrl::toPercentEncoding(kPassword, "/")};
    for (int offset = 0; offset < 3; ++offset) {
        const QByteArray encoded = (QByteArray(offset, 'x') + plain).toBase64();
        // Skip the group that holds padding bytes and the last group that may hold what follows.
        const int first = offset == 0 ? 0 : 4;
        const int usable = static_cast<int>((offset + plain.size()) / 3) * 4 - first;
        forms << encoded.mid(first, usable);
    }
    return forms;
}

// The files under the folders that hold any of the forms.
inline QStringList filesHoldingPassword(const QStringList& folders)
{
    QStringList found;
    const QList<QByteArray> forms = passwordForms();
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QByteArray bytes = readFile(path);
            for (const QByteArray& form : forms) {
                if (bytes.contains(form)) {
                    found << path + QStringLiteral(" holds ") + QString::fromUtf8(form);
                    break;
                }
            }
        }
    }
    return found;
}

inline QStringList commandLinesHoldingPassword(const testsupport::RecordingProcesses& processes)
{
    QStringList found;
    const QList<QByteArray> forms = passwordForms();
    for (const testsupport::RecordingProcesses::Start& start : processes.starts()) {
        const QByteArray line = (start.program + u' ' + start.arguments.join(u' ')).toUtf8();
        for (const QByteArray& form : forms) {
            if (line.contains(form))
                found << QString::fromUtf8(line);
        }
    }
    return found;
}

// The functions of the requests the fake saw, in order.
inline QStringList functions(const testsupport::FakeWebService& service)
{
    QStringList names;
    for (const testsupport::FakeRequest& request : service.requests())
        names << request.function;
    return names;
}

// The functions of the requests the fake saw since `from`, in order.
inline QStringList functionsFrom(const testsupport::FakeWebService& service, qsizetype from)
{
    return functions(service).mid(from);
}

} // namespace webscenario
