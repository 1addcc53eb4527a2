#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// One part of a zip package (an .xlsx workbook, say) read with `unzip -p`; empty when the
// package or the part is missing.
inline QByteArray zipPart(const QString& packagePath, const QString& part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), packagePath, part});
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// The names of a package's parts, from `unzip -Z1`.
inline QStringList zipPartNames(const QString& packagePath)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), packagePath});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace testsupport
