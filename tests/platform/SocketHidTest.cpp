/*
 * Runs the socket HID client against the real server inside one process, with a fake device behind
 * the server. The test thread makes blocking client calls while the server answers on its own
 * thread, so the two meet only through the socket, the fake's mutex and calls handed over to the
 * server's thread. Other tests replace one side: raw bytes are sent to the server, or a scripted
 * peer cuts its answers short for the client. The rest cover where socket names lead, what happens
 * to a socket file already in place, and how the environment variable picks the backend.
 */
#include "platform/hid/HidBackend.h"
#include "platform/hid/HidapiEnumerator.h"
#include "platform/sockethid/LocalStreamSocket.h"
#include "platform/sockethid/SocketHidClient.h"
#include "platform/sockethid/SocketHidFrames.h"
#include "platform/sockethid/SocketHidServer.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <poll.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::HidDeviceInfo;
using platform::SocketHidEnumerator;
using platform::SocketHidServer;
namespace frames = platform::sockethid;

namespace {

// How long a test waits for something another thread does; never reached when all is well.
constexpr int kPatienceMs = 5000;

// Tries the condition before looking at the clock, so one that already holds costs no sleep. The
// condition runs on the calling thread, possibly many times, which lets a test drain reports
// inside it as long as what it collects lives outside.
bool eventually(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(kPatienceMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

// A HID device for the server's side, shared with its thread. Each write is answered with an
// acknowledgement (1, the written code) and reports can be queued to arrive on their own.
class FakeHid final : public platform::HidEnumerator {
public:
    // Constant, so the test thread may read it without the mutex while the server's thread lists
    // or opens the device.
    const HidDeviceInfo info{"/dev/hidraw-fake", 0x1881, 0x0150, 65, 64, true};

    QList<HidDeviceInfo> enumerate() override
    {
        const std::lock_guard lock(mutex);
        return plugged ? QList<HidDeviceInfo>{info} : QList<HidDeviceInfo>{};
    }

    platform::HidOpenResult open(const HidDeviceInfo& device) override
    {
        const std::lock_guard lock(mutex);
        // Two ways to refuse: a set error text fails the open with that text, while an unknown
        // path alone fails it with an empty one.
        if (!openError.isEmpty() || device.path != info.path)
            return {nullptr, openError};
        ++opens;
        return {std::make_unique<Device>(*this), {}};
    }

    // Called from the test thread. The report waits in the same queue as the acknowledgements and
    // leaves in the order it came in.
    void queue(const QByteArray& report)
    {
        const std::lock_guard lock(mutex);
        pending.push_back(report);
    }
    void setPlugged(bool on)
    {
        const std::lock_guard lock(mutex);
        plugged = on;
    }
    QList<QByteArray> writes()
    {
        const std::lock_guard lock(mutex);
        return written;
    }
    int closed()
    {
        const std::lock_guard lock(mutex);
        return closes;
    }
    void setOpenError(const QString& text)
    {
        const std::lock_guard lock(mutex);
        openError = text;
    }

private:
    // An open handle on the fake. It keeps a reference, so the FakeHid must outlive it, and it has
    // no queue of its own: a device opened later reads on from whatever reports are still pending.
    class Device final : public platform::HidDevice {
    public:
        explicit Device(FakeHid& hid) : hid_(hid) {}
        bool write(const QByteArray& report) override
        {
            const std::lock_guard lock(hid_.mutex);
            if (closed_ || !hid_.plugged)
                return false;
            hid_.written.append(report);
            // The length is given because the text starts with a zero byte, which would otherwise
            // end it at once. Byte 2 of the report is the code: a report starting 00 01 16 is
            // answered with 00 01 16. A report shorter than three bytes gets just 00 01.
            hid_.pending.push_back(QByteArray("\0\1", 2) + report.mid(2, 1));
            return true;
        }
        std::optional<QByteArray> read() override
        {
            const std::lock_guard lock(hid_.mutex);
            // Unplugging does not stop reads here: reports already queued can still be taken until
            // the handle is closed.
            if (closed_ || hid_.pending.empty())
                return std::nullopt;
            QByteArray report = hid_.pending.front();
            hid_.pending.pop_front();
            return report;
        }
        bool isPresent() override
        {
            const std::lock_guard lock(hid_.mutex);
            return !closed_ && hid_.plugged;
        }
        void close() override
        {
            const std::lock_guard lock(hid_.mutex);
            // Closing twice counts once, so a test can expect exactly one close per handle.
            if (!closed_)
                ++hid_.closes;
            closed_ = true;
        }

    private:
        FakeHid& hid_;
        bool closed_ = false;
    };

    // Guards the members below and also each handle's closed_, since the server's thread uses them
    // while the test thread changes or inspects them.
    std::mutex mutex;
    bool plugged = true;
    int opens = 0;
    int closes = 0;
    QString openError;
    QList<QByteArray> written;
    std::deque<QByteArray> pending;
};

// The server on a thread of its own, as in a separate program: the client's calls block
// while they wait for its answers.
class ServerThread {
public:
    explicit ServerThread(platform::HidEnumerator& devices)
    {
        // The context has to belong to the thread before the first run(): a blocking queued call
        // to an object of the caller's own thread would deadlock.
        context_.moveToThread(&thread_);
        thread_.start();
        // Built on the server's thread, so that the Qt objects it creates belong there and are
        // served by that thread's event loop.
        run([&] { server_ = new SocketHidServer(devices); });
    }
    ~ServerThread()
    {
        // The server is deleted on its own thread while the event loop still runs. Only then is
        // the loop ended and waited for, because a QThread must not be destroyed while it is
        // running.
        run([this] { delete server_; });
        thread_.quit();
        thread_.wait();
    }
    Q_DISABLE_COPY_MOVE(ServerThread)

    void run(const std::function<void()>& work)
    {
        // Returns once the work is done, which is why callers may capture locals by reference and
        // read the results without a lock. Calling it from the server's thread would deadlock.
        QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
    }
    bool listen(const QString& name)
    {
        bool ok = false;
        run([&] { ok = server_->listen(name); });
        return ok;
    }
    int openDevices()
    {
        int n = 0;
        run([&] { n = server_->openDevices(); });
        return n;
    }
    QString fullServerName()
    {
        QString name;
        run([&] { name = server_->fullServerName(); });
        return name;
    }

private:
    QThread thread_;
    QObject context_; // lives on the thread; work is run through it
    // Owned here, but created, used and deleted on the thread through run().
    SocketHidServer* server_ = nullptr;
};

// A socket file that no server answers on, as a server that crashed leaves it.
bool bindAndLeave(const QString& path)
{
    // Binding creates the socket file, and closing the descriptor does not remove it. With no
    // listen() in between, a later connection to the file is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // A path that exactly fills sun_path is refused too, since one byte must stay for the
    // terminating zero. That zero comes from the address being cleared at the start.
    if (encoded.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// A listening server with the fake behind it, and a client for the same socket, made anew for each
// test. The members' order matters: they are destroyed in reverse, so the client goes first, then
// the server, then the fake it refers to, and the folder with the socket last.
class SocketHid : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        name_ = dir_.filePath(QStringLiteral("receiver"));
        ASSERT_TRUE(server_.listen(name_));
        client_ = std::make_unique<SocketHidEnumerator>(name_, kPatienceMs);
    }

    std::unique_ptr<platform::HidDevice> openFake()
    {
        // If the listing is empty, value(0) gives a default-made entry instead of failing, so
        // callers check the returned pointer before they use it.
        return client_->open(client_->enumerate().value(0)).device;
    }

    QTemporaryDir dir_;
    QString name_;
    FakeHid hid_;
    ServerThread server_{hid_};
    std::unique_ptr<SocketHidEnumerator> client_;
};

TEST_F(SocketHid, ListingCarriesTheDeviceDetails)
{
    const QList<HidDeviceInfo> devices = client_->enumerate();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.front(), hid_.info);
}

TEST_F(SocketHid, WritesArriveInOrderAndTheirAnswersWaitWhenTheWriteReturns)
{
    platform::HidOpenResult opened = client_->open(client_->enumerate().value(0));
    ASSERT_TRUE(opened.device) << opened.error.toStdString();
    QList<QByteArray> sent;
    for (int code = 1; code <= 40; ++code) {
        // Byte 1 is fixed and byte 2 carries the code, which the fake repeats in its answer. Each
        // of the 40 answers can thus be matched to its own write.
        QByteArray report(65, '\0');
        report[1] = 1;
        report[2] = static_cast<char>(code);
        sent.append(report);
        ASSERT_TRUE(opened.device->write(report));
        // No waiting: the answer came ahead of the write's confirmation.
        EXPECT_EQ(opened.device->read(), QByteArray("\0\1", 2) + QByteArray(1, static_cast<char>(code)));
    }
    EXPECT_EQ(hid_.writes(), sent);
    EXPECT_TRUE(opened.device->isPresent());
}

TEST_F(SocketHid, MoreThan256WaitingReportsAllArriveInOrder)
{
    const std::unique_ptr<platform::HidDevice> device = openFake();
    ASSERT_TRUE(device);
    constexpr int kReports = 300;
    // Each report is a zero byte followed by its number in digits, so number 12 is 00 '1' '2'. No
    // two are alike, and a lost or swapped one shows up in the comparison.
    for (int i = 0; i < kReports; ++i)
        hid_.queue(QByteArray(1, '\0') + QByteArray::number(i));
    QList<QByteArray> got;
    // The reports cross two threads and a socket, so one pass may find only some of them. The list
    // outlives the passes and each pass adds to it until all 300 are in.
    ASSERT_TRUE(eventually([&] {
        while (std::optional<QByteArray> report = device->read())
            got.append(*report);
        return got.size() >= kReports;
    }));
    ASSERT_EQ(got.size(), kReports);
    for (int i = 0; i < kReports; ++i)
        EXPECT_EQ(got[i], QByteArray(1, '\0') + QByteArray::number(i));
    EXPECT_EQ(device->droppedReports(), 0u);
}

TEST_F(SocketHid, AFullRingDuringAWriteLosesNoReport)
{
    const std::unique_ptr<platform::HidDevice> device = openFake();
    ASSERT_TRUE(device);
    // All of them come ahead of the write's answer, more than the ring holds.
    constexpr int kWaiting = 300;
    QList<QByteArray> expected;
    for (int i = 0; i < kWaiting; ++i) {
        expected.append(QByteArray(1, '\0') + QByteArray::number(i));
        hid_.queue(expected.back());
    }
    QByteArray command(65, '\0');
    command[1] = 1;
    command[2] = 22;
    ASSERT_TRUE(device->write(command));
    // Hex 16 is the code 22 sent above. The fake puts its acknowledgement behind the 300 reports
    // already queued, so 301 are expected in all.
    expected.append(QByteArray("\0\1\x16", 3)); // the write's acknowledgement, last

    QList<QByteArray> got;
    // One pass without waiting is enough: the acknowledgement is last in the queue and reaches the
    // client before the write returns, so everything ahead of it is there too.
    while (std::optional<QByteArray> report = device->read())
        got.append(*report);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(device->droppedReports(), 0u);
}

TEST_F(SocketHid, ClosingTheClientUnplugsTheServersDevice)
{
    std::unique_ptr<platform::HidDevice> device = openFake();
    ASSERT_TRUE(device);
    // Wait for the count to reach 1 first. Otherwise the 0 expected at the end could be the count
    // from before the device was opened.
    ASSERT_TRUE(eventually([&] { return server_.openDevices() == 1; }));
    device->close();
    // The client must refuse this by itself, whether or not the server has noticed the close yet.
    EXPECT_FALSE(device->write(QByteArray(65, '\0')));
    EXPECT_TRUE(eventually([&] { return hid_.closed() == 1 && server_.openDevices() == 0; }));
}

TEST_F(SocketHid, ADeviceThatGoesAwayClosesTheConnection)
{
    std::unique_ptr<platform::HidDevice> device = openFake();
    ASSERT_TRUE(device);
    hid_.setPlugged(false);
    // The server has to notice the loss and end the connection before the client can see it, hence
    // the wait. The checks that follow rely on that having happened.
    EXPECT_TRUE(eventually([&] { return !device->isPresent(); }));
    EXPECT_FALSE(device->read().has_value());
    EXPECT_FALSE(device->write(QByteArray(65, '\0')));
    EXPECT_TRUE(client_->enumerate().isEmpty());

    // Plugged in again: found and opened anew.
    hid_.setPlugged(true);
    std::unique_ptr<platform::HidDevice> again = openFake();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->write(QByteArray(65, '\0')));
}

TEST_F(SocketHid, AFailedOpenPassesTheDevicesReasonOn)
{
    // The text has to come through the socket unchanged, so that the user reads the same advice as
    // with a device opened directly.
    hid_.setOpenError(platform::hidPermissionProblemText("/dev/hidraw-fake"));
    const platform::HidOpenResult opened = client_->open(hid_.info);
    EXPECT_FALSE(opened.device);
    EXPECT_EQ(opened.error, platform::hidPermissionProblemText("/dev/hidraw-fake"));

    // With the text cleared, the fake would open its own path again. The refusal below therefore
    // comes from the unknown path alone.
    hid_.setOpenError({});
    HidDeviceInfo unknown = hid_.info;
    unknown.path = "/dev/hidraw-other";
    EXPECT_FALSE(client_->open(unknown).device);
}

TEST_F(SocketHid, GarbageOnTheSocketEndsThatConnectionOnly)
{
    const std::unique_ptr<platform::HidDevice> device = openFake();
    ASSERT_TRUE(device);
    const QByteArray garbage[] = {
        QByteArray::fromHex("ffffffff57"),                  // absurd length
        QByteArray::fromHex("000000015a"),                  // unknown frame type
        frames::encodeFrame(frames::FrameType::Report, "x"), // a frame only the server sends
    };
    // Each piece of garbage gets a connection of its own, while the device opened above stays
    // connected beside it and is used again at the end.
    for (const QByteArray& bytes : garbage) {
        QLocalSocket raw;
        raw.connectToServer(name_);
        ASSERT_TRUE(raw.waitForConnected(kPatienceMs));
        raw.write(bytes);
        raw.flush();
        // No event loop runs on the test thread, so the socket learns that it was closed only
        // while a wait function works on it. The short wait is there for that effect and its
        // result does not matter.
        EXPECT_TRUE(eventually([&] {
            (void)raw.waitForReadyRead(10);
            return raw.state() == QLocalSocket::UnconnectedState;
        })) << bytes.toHex().constData();
    }
    EXPECT_TRUE(device->write(QByteArray(65, '\0')));
    EXPECT_TRUE(device->isPresent());
}

TEST(SocketHidClient, NoServerMeansNoDevicesAndAReason)
{
    QTemporaryDir dir;
    // Nothing is ever bound at this path. The folder exists, so it is the missing socket itself
    // that makes the client fail.
    SocketHidEnumerator client(dir.filePath(QStringLiteral("nobody")), 500);
    EXPECT_TRUE(client.enumerate().isEmpty());
    const platform::HidOpenResult opened = client.open({"/dev/hidraw-fake", 0x1881, 0x0150, 65, 65});
    EXPECT_FALSE(opened.device);
    EXPECT_FALSE(opened.error.isEmpty());
}

// receiver-sim listens with QLocalServer and the program connects with the same name, so both
// must put a name in the same place. The temporary folder is moved to one of the test's own.
struct NameRow {
    const char* name;
    bool absolute;
};

// Points TMPDIR at a folder of the test's own, because a plain name is looked up in the temporary
// folder. It is put back afterwards, since the environment is shared by every test in the process.
class SocketHidNames : public ::testing::TestWithParam<NameRow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        savedTmp_ = qgetenv("TMPDIR");
        // An unset variable and an empty one both read as empty, so whether it was set is kept
        // apart from its value.
        hadTmp_ = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
    }
    void TearDown() override
    {
        if (hadTmp_)
            qputenv("TMPDIR", savedTmp_);
        else
            qunsetenv("TMPDIR");
    }

    QTemporaryDir tmp_;
    // Made with the fixture, before SetUp() moves TMPDIR, so it does not lie inside tmp_. An
    // absolute name that was wrongly looked up in the temporary folder would be noticed.
    QTemporaryDir elsewhere_;
    QByteArray savedTmp_;
    bool hadTmp_ = false;
};

TEST_P(SocketHidNames, TheClientMeetsTheServerWhereQLocalServerListens)
{
    const NameRow& row = GetParam();
    ASSERT_TRUE(elsewhere_.isValid());
    // The row's name also serves as the file name: "PlainName" is expected inside tmp_,
    // "AbsolutePath" inside elsewhere_ with its full path left as it is.
    const QString name = row.absolute ? elsewhere_.filePath(QString::fromUtf8(row.name)) : QString::fromUtf8(row.name);
    const QString expected = row.absolute ? name : QDir(tmp_.path()).filePath(name);

    FakeHid hid;
    ServerThread server(hid);
    ASSERT_TRUE(server.listen(name));
    EXPECT_EQ(server.fullServerName(), expected);
    EXPECT_EQ(platform::sockethid::LocalStreamSocket::pathForName(name), expected);
    EXPECT_TRUE(QFileInfo::exists(expected));

    SocketHidEnumerator client(name, kPatienceMs);
    EXPECT_EQ(client.enumerate().size(), 1);
    const platform::HidOpenResult opened = client.open(hid.info);
    ASSERT_TRUE(opened.device) << opened.error.toStdString();
    EXPECT_TRUE(opened.device->write(QByteArray(65, '\0')));
}

INSTANTIATE_TEST_SUITE_P(SocketHid, SocketHidNames,
                         ::testing::Values(NameRow{"AbsolutePath", true}, NameRow{"PlainName", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A server of raw bytes: each connection it accepts gets the next reply once the client's
// first frame is in, and is then closed, as by a receiver that dies while it sends.
class ScriptedPeer {
public:
    // Binds and listens before the thread starts. Once listening() is true a client can connect at
    // once, and the kernel holds the connection until serve() accepts it.
    ScriptedPeer(const QString& path, QList<QByteArray> replies) : replies_(std::move(replies))
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::memcpy(address.sun_path, encoded.constData(),
                    std::min(sizeof(address.sun_path) - 1, static_cast<std::size_t>(encoded.size())));
        listening_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
            && ::listen(listener_, 4) == 0;
        if (listening_)
            thread_ = std::thread([this] { serve(); });
    }
    // The thread uses the listener, so it is joined before the descriptor is closed. The join
    // lasts until every reply is spent or a poll gives up, so a test that connects fewer times
    // than it has replies waits the full kPatienceMs here.
    ~ScriptedPeer()
    {
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }
    // The running thread holds this object's address, so it can be neither copied nor moved.
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    [[nodiscard]] bool listening() const { return listening_; }

private:
    void serve()
    {
        for (const QByteArray& reply : replies_) {
            pollfd entry{listener_, POLLIN, 0};
            if (::poll(&entry, 1, kPatienceMs) != 1)
                return;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0)
                return;
            QByteArray request;
            char chunk[256];
            // A stream may deliver a frame in pieces, so reading goes on until a whole one is in
            // the buffer. If the client closes, fails or stays silent, the loop ends and the reply
            // is sent all the same.
            while (!frames::takeFrame(request).frame) {
                pollfd in{connection, POLLIN, 0};
                // A timeout is turned into -1, so that it leaves the loop in the same way as a
                // read error or the 0 that marks the end of the stream.
                const ssize_t got = ::poll(&in, 1, kPatienceMs) == 1 ? ::read(connection, chunk, sizeof(chunk)) : -1;
                if (got <= 0)
                    break;
                request.append(chunk, got);
            }
            (void)::send(connection, reply.constData(), static_cast<std::size_t>(reply.size()), MSG_NOSIGNAL);
            ::close(connection);
        }
    }

    QList<QByteArray> replies_;
    int listener_ = -1;
    bool listening_ = false;
    std::thread thread_;
};

// The division rounds down, so the result is shorter than any input that is not empty: 65 bytes
// become 32.
QByteArray firstHalf(const QByteArray& bytes)
{
    return bytes.left(bytes.size() / 2);
}

TEST(SocketHidClientPeer, AnAnswerCutOffMidFrameIsNoAnswer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receiver"));
    const HidDeviceInfo device{"/dev/hidraw-fake", 0x1881, 0x0150, 65, 64, true};
    // The client connects once to list and once more to open, so the replies are used in that
    // order. Both are cut in half.
    ScriptedPeer peer(path, {firstHalf(frames::encodeFrame(frames::FrameType::Devices, frames::encodeDeviceList({device}))),
                             firstHalf(frames::encodeFrame(frames::FrameType::OpenFailed, "busy"))});
    ASSERT_TRUE(peer.listening());
    SocketHidEnumerator client(path, kPatienceMs);
    EXPECT_TRUE(client.enumerate().isEmpty());
    const platform::HidOpenResult opened = client.open(device);
    EXPECT_FALSE(opened.device);
    // The text must be the one for a missing answer. Seeing "busy", or a part of it, would mean
    // that the incomplete frame had been believed.
    EXPECT_EQ(opened.error, QStringLiteral("The receiver socket %1 did not answer.").arg(path));
}

TEST(SocketHidClientPeer, ReportsBeforeACutOffFrameArriveAndThenTheDeviceIsGone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receiver"));
    const QByteArray whole("\0\1\x16", 3);
    // One burst holds the open confirmation, a complete report and half of another. The complete
    // report must be delivered although the connection ends right behind it.
    ScriptedPeer peer(path, {frames::encodeFrame(frames::FrameType::Opened)
                             + frames::encodeFrame(frames::FrameType::Report, whole)
                             + firstHalf(frames::encodeFrame(frames::FrameType::Report, QByteArray(65, '\7')))});
    ASSERT_TRUE(peer.listening());
    SocketHidEnumerator client(path, kPatienceMs);
    const platform::HidOpenResult opened = client.open({"/dev/hidraw-fake", 0x1881, 0x0150, 65, 64, true});
    ASSERT_TRUE(opened.device) << opened.error.toStdString();
    std::optional<QByteArray> first;
    // The assignment inside the condition keeps the report, since a successful read takes it out
    // of the queue and it could not be read again.
    ASSERT_TRUE(eventually([&] { return (first = opened.device->read()).has_value(); }));
    EXPECT_EQ(*first, whole);
    EXPECT_TRUE(eventually([&] { return !opened.device->isPresent(); }));
    EXPECT_FALSE(opened.device->read().has_value());
    EXPECT_FALSE(opened.device->write(QByteArray(65, '\0')));
}

TEST(SocketHidClientPeer, AWriteToAPeerThatHasGoneFailsWithoutABrokenPipe)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receiver"));
    ScriptedPeer peer(path, {frames::encodeFrame(frames::FrameType::Opened)});
    ASSERT_TRUE(peer.listening());
    SocketHidEnumerator client(path, kPatienceMs);
    // The peer closes right after this confirmation. Writing to a closed socket raises SIGPIPE by
    // default, which would end the whole test program, so the client has to turn it into a plain
    // failure.
    const platform::HidOpenResult opened = client.open({"/dev/hidraw-fake", 0x1881, 0x0150, 65, 64, true});
    ASSERT_TRUE(opened.device) << opened.error.toStdString();
    // Large enough that the write is still going when the peer's end is gone.
    EXPECT_FALSE(opened.device->write(QByteArray(1 << 18, '\0')));
    EXPECT_FALSE(opened.device->isPresent());
}

TEST(SocketHidServerListen, AStaleSocketIsReplacedButNothingElseIsTouched)
{
    QTemporaryDir dir;
    FakeHid hid;

    // Left behind by a server that ended without removing it: bound, never listened on.
    const QString stale = dir.filePath(QStringLiteral("stale"));
    ASSERT_TRUE(bindAndLeave(stale));
    ServerThread replacing(hid);
    EXPECT_TRUE(replacing.listen(stale));
    // Listening alone does not show that the name works. The listing proves that a client reaches
    // the new server through the replaced file.
    EXPECT_EQ(SocketHidEnumerator(stale, kPatienceMs).enumerate().size(), 1);

    // A live server keeps its name.
    ServerThread second(hid);
    // Refusing is half of it: the listing that follows shows that the attempt left the first
    // server's socket file in place.
    EXPECT_FALSE(second.listen(stale));
    EXPECT_EQ(SocketHidEnumerator(stale, kPatienceMs).enumerate().size(), 1);

    // A file that is no socket is never removed.
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    {
        // The inner scope closes the file, so its text is on disk before the server tries the
        // name.
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    ServerThread third(hid);
    EXPECT_FALSE(third.listen(plain));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
}

TEST(HidBackend, TheEnvironmentVariableChoosesTheSocket)
{
    const QByteArray saved = qgetenv(platform::kReceiverSocketVariable);
    const bool wasSet = qEnvironmentVariableIsSet(platform::kReceiverSocketVariable);

    qputenv(platform::kReceiverSocketVariable, "/tmp/zantavox-receiver-test");
    const std::unique_ptr<platform::HidEnumerator> socket = platform::makeHidEnumerator();
    // The factory returns the base type, so a cast is what tells the backends apart. The name is
    // then read back without asking for any device.
    const auto* client = dynamic_cast<SocketHidEnumerator*>(socket.get());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->socketName(), QStringLiteral("/tmp/zantavox-receiver-test"));

    // Unset or empty: the USB devices. Only built, never enumerated: no test touches hidraw.
    for (const bool empty : {false, true}) {
        if (empty)
            qputenv(platform::kReceiverSocketVariable, "");
        else
            qunsetenv(platform::kReceiverSocketVariable);
        const std::unique_ptr<platform::HidEnumerator> usb = platform::makeHidEnumerator();
        EXPECT_NE(dynamic_cast<platform::HidapiEnumerator*>(usb.get()), nullptr);
    }

    if (wasSet)
        qputenv(platform::kReceiverSocketVariable, saved);
    else
        qunsetenv(platform::kReceiverSocketVariable);
}

} // namespace
