#pragma once

// Helpers shared by the fuzz targets: a check that aborts with a readable report (libFuzzer
// then keeps the input), devices that hand out their bytes in small chunks, a private folder
// for targets that read files, and quiet doubles of the platform seams.

#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/MessageBoxes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

// Reports a broken round trip or invariant and aborts, so the input is saved as a crash.
[[noreturn]] inline void fail(const char* what, const QByteArray& expected = {}, const QByteArray& actual = {})
{
    std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what);
    if (!expected.isEmpty() || !actual.isEmpty()) {
        std::fprintf(stderr, "    expected (hex): %s\n", expected.toHex(' ').constData());
        std::fprintf(stderr, "    actual   (hex): %s\n", actual.toHex(' ').constData());
    }
    std::fflush(stderr);
    std::abort();
}

inline void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

// On a difference in a long text, shows the first line that differs (lines split at LF).
inline void checkEqual(const QByteArray& expected, const QByteArray& actual, const char* what)
{
    if (expected == actual)
        return;
    if (expected.size() + actual.size() < 200)
        fail(what, expected, actual);
    const QList<QByteArray> a = expected.split('\n');
    const QList<QByteArray> b = actual.split('\n');
    qsizetype line = 0;
    while (line < a.size() && line < b.size() && a.at(line) == b.at(line))
        ++line;
    std::fprintf(stderr, "\n    first difference in line %lld (of %lld and %lld)", static_cast<long long>(line + 1),
                 static_cast<long long>(a.size()), static_cast<long long>(b.size()));
    fail(what, line < a.size() ? a.at(line) : QByteArray("<none>"), line < b.size() ? b.at(line) : QByteArray("<none>"));
}

inline void checkEqual(const QString& expected, const QString& actual, const char* what)
{
    if (expected != actual)
        fail(what, expected.toUtf8(), actual.toUtf8());
}

inline void checkEqual(const QStringList& expected, const QStringList& actual, const char* what)
{
    if (expected != actual)
        fail(what, expected.join(u'|').toUtf8(), actual.join(u'|').toUtf8());
}

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// One QCoreApplication for the targets that need an event loop or Qt's file machinery.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        static QCoreApplication app(argc, argv);
}

// A private folder for the whole run; each input empties and refills the course folder in it.
class Scratch {
public:
    Scratch() { check(dir_.isValid(), "no temporary folder"); }

    [[nodiscard]] QString path(const QString& relative = {}) const
    {
        return relative.isEmpty() ? dir_.path() : dir_.filePath(relative);
    }

    // An empty folder of that name (relative), made afresh.
    QString freshFolder(const QString& relative) const
    {
        QDir folder(path(relative));
        if (folder.exists())
            folder.removeRecursively();
        check(QDir().mkpath(folder.path()), "cannot make the scratch folder");
        return folder.path();
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write a scratch file");
        check(file.write(bytes) == bytes.size(), "short write of a scratch file");
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

private:
    QTemporaryDir dir_;
};

// Every box answers with its first button, as a user pressing Enter would.
class AnsweringMessageBoxes final : public platform::MessageBoxes {
public:
    platform::MsgAnswer show(const platform::MessageRequest& request) override
    {
        ++shown;
        return platform::firstAnswer(request.buttons);
    }
    int shown = 0;
};

// A clock that stands still at a fixed moment and never waits.
class StillClock final : public platform::Clock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime(QDate(2026, 9, 14), QTime(9, 30)); }
    [[nodiscard]] quint32 tickCount() const override { return ticks_ += 10; }
    void processEvents() override {}
    void waitUpTo(int) override {}

private:
    mutable quint32 ticks_ = 0;
};

// The web-voting settings that point the web client at a local service, in the scratch folder
// the client is given; with an account, the instructor's e-mail and password too.
inline void writeWebVotingConfig(const Scratch& scratch, bool withAccount)
{
    QByteArray ini = "[WebVoting]\r\nwsHost=https://127.0.0.1:8443/service.php\r\nAuthFlag=FALSE\r\n";
    if (withAccount)
        ini += "\r\n[InstDetails]\r\nEmail=a2ltQGV4YW1wbGUub3Jn\r\nPwd=c2VjcmV0\r\n";
    Scratch::writeFile(scratch.path(QStringLiteral("web_voting_config.ini")), ini);
}

// A web server that answers each request with the next of the prepared replies: the first byte
// of a reply chooses its status (200, 500 or 407), the rest is its body; a first byte of 0x7F
// is a 200 whose body breaks off, which fails as the transport fails it; with none left, the
// connection fails.
class ScriptedHttp final : public platform::Http {
public:
    platform::HttpResult get(const platform::HttpRequest&) override
    {
        platform::HttpResult result;
        if (replies.isEmpty()) {
            result.failedStep = platform::HttpStep::Send;
            result.errorCode = platform::HttpError::kCannotConnect;
            return result;
        }
        const QByteArray body = replies.takeFirst();
        if (body.startsWith(kBreaksOff)) {
            result.failedStep = platform::HttpStep::Send;
            result.errorCode = platform::HttpError::kConnectionAborted;
            result.status = 200;
            result.sends = 1;
            result.delivered = true;
            return result;
        }
        const int status = body.isEmpty() ? 0 : static_cast<unsigned char>(body.front()) % 3;
        result.status = status == 0 ? 200 : status == 1 ? 500 : 407;
        result.sends = 1;
        result.body = body.mid(1);
        return result;
    }
    QList<QByteArray> replies;
    static constexpr char kBreaksOff = '\x7f';
};

} // namespace fuzz
