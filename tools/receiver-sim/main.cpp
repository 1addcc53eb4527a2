// receiver-sim: the simulated Zantavox receiver as a program, reached through a local socket.
// The polling program talks to it when ZANTAVOX_RECEIVER names the same socket.
#include "foundation/RemoteId.h"
#include "platform/Clock.h"
#include "platform/sockethid/SocketHidClient.h"
#include "platform/sockethid/SocketHidServer.h"
#include "tools/receiver-sim/SimulatedReceiver.h"
#include "tools/receiver-sim/KeyPressScript.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// Exit status for whatever fail() reports before the event loop starts: a bad argument, an
// unreadable replay file or a socket that cannot be listened on.
constexpr int kUsageError = 2;

// The stream is made on the first call and shared by all later ones, so every line printed through
// say() leaves in the order it was said.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

void say(const QString& line)
{
    out() << line << Qt::endl; // flushed at once: a test or a pipe reads it as it comes
}

// Writes to standard error, so that standard output carries the receiver's events alone, and hands
// back the exit status so that main can end with "return fail(...)".
int fail(const QString& why)
{
    QTextStream(stderr) << "receiver-sim: " << why << Qt::endl;
    return kUsageError;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("receiver-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The simulated Zantavox receiver, reached through a local socket. Start the polling\n"
                       "program with ZANTAVOX_RECEIVER set to the same socket name to use it. It prints the\n"
                       "display lines and frequency bytes it is sent and can replay timed key presses or play a\n"
                       "class of remotes. Like a receiver, it takes a key press only while voting is on (the\n"
                       "instructor remote's keys always); a press at another time is printed as not taken.\n\n")
        + receiversim::keyPressScriptFormat());
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("socket"),
                                 QStringLiteral("Socket name or path (default: $ZANTAVOX_RECEIVER)."),
                                 QStringLiteral("[socket]"));
    const QCommandLineOption replayOption(QStringLiteral("replay"),
                                          QStringLiteral("Replay the timed key presses of <file>."),
                                          QStringLiteral("file"));
    const QCommandLineOption classOption(QStringLiteral("class"),
                                         QStringLiteral("Play <n> remotes (IDs 100001 on) answering at random while "
                                                        "voting is on, once per question."),
                                         QStringLiteral("n"));
    const QCommandLineOption withinOption(QStringLiteral("answer-within"),
                                          QStringLiteral("The class answers within <seconds> of the start of "
                                                         "voting (default 10)."),
                                          QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed for the class's answers, to repeat a run."),
                                        QStringLiteral("number"));
    const QCommandLineOption pressesOption(
        QStringLiteral("presses-from-stdin"),
        QStringLiteral("Press keys as lines \"REMOTE KEY\" come on standard input, each at once: a test\n"
                       "presses the remotes when the program shows what a student would wait for. As with\n"
                       "the replay, a press while voting is off is not taken. A line \"late REMOTE KEY\" is a\n"
                       "press the receiver took before its stop and still holds: it is handed over at the\n"
                       "program's next request, whether voting is on or not, and \"held-over votes read\" is\n"
                       "printed once the program has asked past the buffer that carried it."));
    parser.addOptions({replayOption, classOption, withinOption, seedOption, pressesOption});
    // process() ends the program itself for --help and for an unknown option, so the code below
    // deals only with values of known options.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return fail(QStringLiteral("give at most one socket name"));
    const QString socketName =
        positional.isEmpty() ? qEnvironmentVariable(platform::kReceiverSocketVariable) : positional.front();
    if (socketName.isEmpty())
        return fail(QStringLiteral("no socket: give its name or set %1").arg(QLatin1String(platform::kReceiverSocketVariable)));

    // Stays without presses unless --replay is given. The file is read and parsed before the
    // socket is opened, so a faulty script ends the program before anyone can connect.
    receiversim::KeyPressScript script;
    if (parser.isSet(replayOption)) {
        QFile file(parser.value(replayOption));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        script = receiversim::parseKeyPressScript(file.readAll());
        if (!script.error.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(file.fileName(), script.error));
    }
    // Starts as true because toInt() runs only when --class is given. It then turns false for text
    // that is no number, which would otherwise pass as a class of 0.
    bool ok = true;
    const int classSize = parser.isSet(classOption) ? parser.value(classOption).toInt(&ok) : 0;
    if (!ok || classSize < 0 || classSize > 4000)
        return fail(QStringLiteral("--class takes a number of remotes from 0 to 4000"));
    const double within = parser.value(withinOption).toDouble(&ok);
    if (!ok || within < 0 || within > 3600)
        return fail(QStringLiteral("--answer-within takes seconds from 0 to 3600"));
    // A fixed seed makes the generator give the same sequence in each run; without one, the seed
    // itself is drawn at random.
    QRandomGenerator random = parser.isSet(seedOption)
        ? QRandomGenerator(parser.value(seedOption).toUInt())
        : QRandomGenerator(QRandomGenerator::global()->generate());

    // The order matters: locals are destroyed in reverse, so the server goes before the receiver
    // it was given, and the receiver before its clock.
    platform::SystemClock clock;
    receiversim::SimulatedReceiver receiver(clock);
    platform::SocketHidServer server(receiver);
    if (!server.listen(socketName))
        return fail(server.errorString());
    // Said only after listen() has succeeded, so a test that waits for this line can connect.
    say(QStringLiteral("receiver-sim listening on %1").arg(server.fullServerName()));

    // The one way in for replayed, class and typed presses, apart from the late ones. A press goes
    // straight to the receiver, past the server, so the server is pumped after it, whether it was
    // taken or not.
    const auto press = [&receiver, &server](const receiversim::KeyPress& p) {
        const bool taken = receiver.press(p.remoteId, p.key);
        say(QStringLiteral("press %1 %2%3")
                .arg(foundation::formatRemoteId(p.remoteId), QChar::fromLatin1(p.key),
                     taken ? QString() : QStringLiteral(" not taken: voting is off")));
        server.pump();
    };

    // Held-over presses the program has not yet asked past.
    bool heldOver = false;
    QString line1;
    QString line2;
    // -1 is no byte value, so the first pair of real bytes differs from it and is printed, even 0
    // 0.
    int frequency = -1;
    int room = -1;
    bool voting = false;
    bool replayStarted = false;
    int question = 0;
    // Runs after each report the program writes and compares the receiver's state with what was
    // last printed, so a report that changes nothing prints nothing. The voting part must stay
    // last, because it returns early.
    QObject::connect(&server, &platform::SocketHidServer::reportWritten, &app, [&](const QByteArray&, bool) {
        // Clearing the flag makes this one line per batch: two late presses queued together give a
        // single "held-over votes read" once the queue is empty.
        if (heldOver && receiver.queuedVotes() == 0) {
            heldOver = false;
            say(QStringLiteral("held-over votes read"));
        }
        if (receiver.displayLine1() != line1) {
            line1 = receiver.displayLine1();
            say(QStringLiteral("display line 1: %1").arg(line1));
        }
        if (receiver.displayLine2() != line2) {
            line2 = receiver.displayLine2();
            say(QStringLiteral("display line 2: %1").arg(line2));
        }
        if (receiver.frequencyByte() != frequency || receiver.roomByte() != room) {
            frequency = receiver.frequencyByte();
            room = receiver.roomByte();
            say(QStringLiteral("frequency %1 %2").arg(frequency).arg(room));
        }
        // From here on only a change of voting counts, and after the next return only a change
        // from off to on. A repeated "on" report therefore starts no second question.
        if (receiver.votingOn() == voting)
            return;
        voting = receiver.votingOn();
        say(voting ? QStringLiteral("voting on") : QStringLiteral("voting off"));
        if (!voting)
            return;
        ++question;
        // The script's times run from the first start of voting and are not restarted by later
        // questions. A press at 12000 ms comes 12 s after that start, even if voting is off by
        // then, and is then printed as not taken.
        if (!replayStarted) {
            replayStarted = true;
            for (const receiversim::KeyPress& p : script.presses)
                QTimer::singleShot(p.atMs, &app, [p, &press] { press(p); });
        }
        // The option is in seconds and the plan in milliseconds: 2.5 becomes 2500, and the upper
        // limit of 3600 becomes 3600000, which fits an int.
        const QList<receiversim::KeyPress> answers =
            receiversim::planClassAnswers(classSize, static_cast<int>(within * 1000), random);
        for (const receiversim::KeyPress& p : answers) {
            // round is a copy made now, while question is read when the timer fires. Say an answer
            // to question 1 is due at 8 s, voting stops at 5 s and question 2 starts at 6 s:
            // voting is on at 8 s, but 2 is not 1, so the answer is dropped.
            QTimer::singleShot(p.atMs, &app, [p, &press, &receiver, &question, round = question] {
                // A remote answers only while voting on its question is still on.
                if (question == round && receiver.votingOn())
                    press(p);
            });
        }
    });
    // Presses typed on standard input, read as the script's lines are, without their time.
    std::unique_ptr<QSocketNotifier> pressesIn;
    // Keeps the start of a line whose end has not been read yet, since a chunk may stop in the
    // middle of a line.
    QByteArray pendingInput;
    if (parser.isSet(pressesOption)) {
        // The notifier brings standard input into the event loop, so typed presses are handled in
        // turn with the server's signals and need no lock.
        pressesIn = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(pressesIn.get(), &QSocketNotifier::activated, &app, [&] {
            char chunk[512];
            // One read per activation: a second could block the event loop when nothing more is
            // there. Input beyond 512 bytes activates the notifier again.
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0) {
                // A closed input stays readable, so an enabled notifier would fire without end.
                // The simulator itself goes on running.
                pressesIn->setEnabled(false); // the test closed its end: no more presses
                return;
            }
            pendingInput.append(chunk, got);
            // Takes every complete line of the buffer, as one chunk may hold several, and leaves
            // the unfinished rest for the next read.
            for (qsizetype end = pendingInput.indexOf('\n'); end >= 0; end = pendingInput.indexOf('\n')) {
                const QByteArray line = pendingInput.left(end).trimmed();
                pendingInput.remove(0, end + 1);
                if (line.isEmpty() || line.startsWith('#'))
                    continue;
                const bool late = line.startsWith("late ");
                // A script line begins with its time, so a 0 is put in front: "late REMOTE KEY" is
                // parsed as "0 REMOTE KEY". The time is then ignored, as the press is made at
                // once.
                const receiversim::KeyPressScript one =
                    receiversim::parseKeyPressScript("0 " + (late ? line.mid(5).trimmed() : line));
                // Also catches a line that parses without an error yet yields no press, because
                // front() needs a non-empty list. A bad line is reported and skipped; the lines
                // after it still count.
                if (!one.error.isEmpty() || one.presses.isEmpty()) {
                    QTextStream(stderr) << "receiver-sim: not a press \"" << QString::fromLatin1(line)
                                        << "\": give REMOTE KEY" << Qt::endl;
                    continue;
                }
                if (late) {
                    const receiversim::KeyPress& p = one.presses.front();
                    // Goes round press() and its voting check. The flag is set before the pump, so
                    // that a report handled from then on finds it.
                    receiver.holdOverPress(p.remoteId, p.key);
                    heldOver = true;
                    say(QStringLiteral("press %1 %2 held over")
                            .arg(foundation::formatRemoteId(p.remoteId), QChar::fromLatin1(p.key)));
                    server.pump();
                    continue;
                }
                press(one.presses.front());
            }
        });
    }
    QObject::connect(&server, &platform::SocketHidServer::deviceOpened, &app,
                     [] { say(QStringLiteral("receiver opened")); });
    QObject::connect(&server, &platform::SocketHidServer::deviceClosed, &app,
                     [] { say(QStringLiteral("receiver closed")); });

    // Nothing in main asks the loop to quit. The handlers and timers refer to main's locals, which
    // live for as long as exec() runs.
    return QCoreApplication::exec();
}
