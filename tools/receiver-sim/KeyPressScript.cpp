/*
 * Builds timed lists of key presses, either read from a replay file or drawn at random for a class
 * of made-up remotes. The parser goes line by line, gives up at the first bad one, and otherwise
 * sorts what it gathered by time. The random plan takes its IDs from classRemoteId and does no
 * sorting. Nothing here waits or sends; playing the list is left to the caller.
 */
#include "tools/receiver-sim/KeyPressScript.h"

#include "foundation/RemoteId.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace receiversim {

namespace {

constexpr qint32 kFirstClassRemote = 0x100001;
// A day; a script longer than that is surely a typing error.
constexpr double kLongestScriptSeconds = 86400.0;

} // namespace

QString keyPressScriptFormat()
{
    return QStringLiteral(
        "Replay file: one key press a line, \"SECONDS REMOTE KEY\" separated by blanks:\n"
        "  SECONDS  time after voting is first switched on, e.g. 2 or 2.5; a press that falls\n"
        "           while voting is off again is not taken\n"
        "  REMOTE   the remote's ID as the program shows it (ID and check digits), e.g. 12AB348D\n"
        "  KEY      A, B, C, D, E or F\n"
        "Blank lines and lines starting with # are skipped. Example:\n"
        "  # two students answer the first question\n"
        "  1.5  12AB348D  B\n"
        "  3    10000111  A");
}

KeyPressScript parseKeyPressScript(const QByteArray& text)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    KeyPressScript script;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = QString::fromLatin1(lines[n]);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Drops the presses read so far, so a script with an error never carries half a file. n
        // counts from 0, the message from 1.
        const auto fail = [&script, n](const QString& why) {
            script.presses.clear();
            script.error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return script;
        };
        const QStringList fields = line.split(blanks);
        if (fields.size() != 3)
            return fail(QStringLiteral("expected SECONDS REMOTE KEY, found \"%1\"").arg(line));

        bool isNumber = false;
        const double seconds = fields[0].toDouble(&isNumber);
        if (!isNumber || !std::isfinite(seconds) || seconds < 0 || seconds > kLongestScriptSeconds)
            return fail(QStringLiteral("\"%1\" is not a time in seconds").arg(fields[0]));

        const std::optional<qint32> id = foundation::parseRemoteId(fields[1]);
        if (!id || *id <= 0 || *id > 0xFFFFFF || !foundation::isValidRemoteId(fields[1]))
            return fail(QStringLiteral("\"%1\" is not a remote ID with its check digits").arg(fields[1]));

        const QString key = fields[2].toUpper();
        if (key.size() != 1 || key[0] < QLatin1Char('A') || key[0] > QLatin1Char('F'))
            return fail(QStringLiteral("\"%1\" is not a key A to F").arg(fields[2]));

        script.presses.append({std::llround(seconds * 1000.0), *id, key[0].toLatin1()});
    }
    std::stable_sort(script.presses.begin(), script.presses.end(),
                     [](const KeyPress& a, const KeyPress& b) { return a.atMs < b.atMs; });
    return script;
}

qint32 classRemoteId(int index)
{
    return kFirstClassRemote + index;
}

// The list comes in remote order, not time order, so a caller that plays it by time must sort it
// first.
QList<KeyPress> planClassAnswers(int remotes, int withinMs, QRandomGenerator& random)
{
    QList<KeyPress> presses;
    for (int i = 0; i < remotes; ++i) {
        // bounded leaves out its upper limit, hence the + 1. A span of 0 or less puts the press at
        // 0 and draws no number for the time.
        const qint64 at = withinMs > 0 ? random.bounded(withinMs + 1) : 0;
        const char key = static_cast<char>('A' + random.bounded(5));
        presses.append({at, classRemoteId(i), key});
    }
    return presses;
}

} // namespace receiversim
