#include "foundation/Logs.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"

#include "platform/Clock.h"

#include <QDir>

namespace foundation {

namespace {

const QByteArray kCrLf("\r\n");

} // namespace

QString Logs::stamp() const
{
    // Any readable, sortable date and time serves; the records are never read back.
    return clock_.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Logs::debugLogFile() const
{
    if (course_.folder.isEmpty() || debugLogPath_.isEmpty())
        return {};
    return joinPath(course_.folder, debugLogPath_);
}

QString Logs::traceLogFile() const
{
    if (course_.folder.isEmpty())
        return {};
    return joinPath(course_.folder, QStringLiteral("TraceLog/zantavox_system_trace_log.txt"));
}

QString Logs::webLogFile() const
{
    if (course_.folder.isEmpty())
        return {};
    return joinPath(course_.folder, QStringLiteral("orbelalog.txt"));
}

void Logs::writeDebugLog(const QString& text)
{
    const QString file = debugLogFile();
    if (!enabled_ || file.isEmpty())
        return;
    // One quoted field; quotes and line breaks inside the text stay as they are.
    const QByteArray record = '"' + toAnsi(stamp() + QStringLiteral(" , ") + text) + '"' + kCrLf;
    (void)appendToFile(file, record);
}

void Logs::writeTraceLog(const QString& text)
{
    const QString file = traceLogFile();
    if (!enabled_ || file.isEmpty())
        return;
    QDir().mkpath(joinPath(course_.folder, QStringLiteral("TraceLog")));
    (void)appendToFile(resolvePath(file), toAnsi(text) + kCrLf + kCrLf);
}

void Logs::writeWebLog(const QString& text)
{
    const QString file = webLogFile();
    if (!enabled_ || file.isEmpty())
        return;
    // The quoted field spans two lines: the closing quote stands alone on the second.
    const QByteArray record = '"' + toAnsi(stamp() + u' ' + text) + kCrLf + '"' + kCrLf;
    (void)appendToFile(file, record);
}

void waitMilliseconds(platform::Clock& clock, double milliseconds)
{
    if (!(milliseconds > 0.0))
        return;
    const quint32 start = clock.tickCount();
    for (;;) {
        const quint32 elapsed = clock.tickCount() - start; // modulo 2^32
        if (static_cast<double>(elapsed) >= milliseconds)
            return;
        const double remaining = milliseconds - static_cast<double>(elapsed);
        clock.waitUpTo(static_cast<int>(remaining < 1.0 ? 1.0 : remaining + 0.999));
    }
}

} // namespace foundation
