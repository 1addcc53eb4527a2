#pragma once

#include "foundation/FileHelpers.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Keys.h"
#include "platform/SlideShow.h"
#include "platform/images/FreeImageFiles.h"
#include "platform/sockethid/SocketHidClient.h"
#include "polling/program/ZantavoxProgram.h"
#include "tests/main/RunningWaits.h"
#include "tests/support/FakeDataProtection.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingProcesses.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WhenShown.h"
#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QApplication>
#include <QTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <memory>
#include <optional>

// What the whole-program tests share: an HTTP seam that only counts and a bounded wait on the
// event loop.
namespace programtest {

inline constexpr int kProgramPatienceMs = 20000;

class NoHttp final : public platform::Http {
public:
    platform::HttpResult get(const platform::HttpRequest&) override
    {
        ++requests;
        return {};
    }
    int requests = 0;
};

// Runs the event loop until the condition holds or the patience runs out.
inline bool waitFor(const std::function<bool()>& condition, int ms = kProgramPatienceMs, tests::Where where = {})
{
    const tests::WaitScope waiting("a state the test looks for", where);
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        testsupport::letEventsRun(20);
    }
    return true;
}

using testsupport::WhenShown;

// The whole program on doubles of the platform, with receiver-sim as its receiver over a socket
// in a temporary data root that the program finds through ZANTAVOX_DATA_ROOT.
class ProgramHarness : public ::testing::Test {
protected:
    ProgramHarness()
        : socket_(QDir(root_.path()).filePath(QStringLiteral("receiver"))),
          hid_(std::make_unique<platform::SocketHidEnumerator>(socket_))
    {
        // An installation's Resources folder, writable: the web-voting settings are looked for
        // there and never in the user's own configuration.
        QDir(programFolder_.path()).mkpath(QStringLiteral("Resources"));
    }

    void TearDown() override
    {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.kill();
            sim_.waitForFinished(kProgramPatienceMs);
        }
    }

    // Starts receiver-sim on the socket with these arguments and waits until it listens.
    void startSimulator(const QStringList& arguments)
    {
        sim_.setProgram(QStringLiteral(ZV_RECEIVER_SIM));
        sim_.setArguments(QStringList{socket_} + arguments);
        sim_.setProcessChannelMode(QProcess::MergedChannels);
        sim_.start();
        ASSERT_TRUE(sim_.waitForStarted(kProgramPatienceMs));
        ASSERT_TRUE(simSays("receiver-sim listening on")) << output_.constData();
    }

    // Waits until the simulator has printed the text since the given place in its output.
    bool simSays(const QByteArray& text, qsizetype from = 0)
    {
        return waitFor([&] {
            sim_.waitForReadyRead(20);
            output_ += sim_.readAll();
            return output_.indexOf(text, from) >= 0;
        });
    }

    // `programFolder` empty: programFolder_.
    std::unique_ptr<polling::ZantavoxProgram> makeProgram(const QString& programFolder = {})
    {
        return std::make_unique<polling::ZantavoxProgram>(
            polling::ProgramPlatform{.clock = clock_,
                                     .boxes = boxes_,
                                     .screen = screen_,
                                     .desktop = desktop_,
                                     .http = webHttp_ != nullptr ? *webHttp_ : http_,
                                     .hid = *hid_,
                                     .keys = keys_,
                                     .slides = slides_,
                                     .images = images_,
                                     .processes = companionProcesses_ != nullptr ? *companionProcesses_ : processes_,
                                     .protection = dataProtection(),
                                     .tempFolder = temp_.path(),
                                     .exitProcess = [this](int code) { exitCode_ = code; },
                                     .driveSpace = driveSpace_},
            polling::ProgramSetup{.arguments = {QStringLiteral("/opt/zantavox/zantavox")},
                                  .programFolder = programFolder.isEmpty() ? programFolder_.path() : programFolder,
                                  .environmentValue =
                                      [this](const QString& name) {
                                          return name == QLatin1String("ZANTAVOX_DATA_ROOT") ? root_.path() : QString();
                                      },
                                  .version = {1, 2, 3}});
    }

    // The data protection the program seals with: the fake unless a test put the real one in.
    [[nodiscard]] platform::DataProtection& dataProtection()
    {
        return sealing_ != nullptr ? *sealing_ : protection_;
    }

    QTemporaryDir root_;
    QTemporaryDir programFolder_;
    QTemporaryDir temp_;
    QString socket_;
    QProcess sim_;
    QByteArray output_;
    std::unique_ptr<platform::HidEnumerator> hid_;
    platform::SystemClock clock_;
    testsupport::ScriptedMessageBoxes boxes_;
    // A 1024 x 768 screen whose picture is a plain slide.
    testsupport::FixedScreen screen_{QSize(1024, 768), 96, [] {
                                         QImage slide(1024, 768, QImage::Format_RGB32);
                                         slide.fill(QColor(30, 60, 120));
                                         return slide;
                                     }()};
    testsupport::RecordingDesktop desktop_;
    NoHttp http_;
    // The transport to a service on loopback, for the tests of web voting; null: http_.
    platform::Http* webHttp_ = nullptr;
    platform::NoKeys keys_;
    platform::UnreachableSlideShow slides_;
    platform::FreeImageFiles images_;
    testsupport::RecordingProcesses processes_;
    testsupport::FakeDataProtection protection_;
    // What starts the companion programs and what seals the password, for tests that run the
    // real ones; null: processes_ and protection_.
    platform::Processes* companionProcesses_ = nullptr;
    platform::DataProtection* sealing_ = nullptr;
    // The free space the program finds for a folder; empty: the file system is asked.
    std::function<void(const QString& folder, foundation::DriveSpaceInfo&)> driveSpace_;
    std::optional<int> exitCode_;
};

// Steps that run from the event loop while the program's start-up holds it (the welcome
// window's modal loop, the wait for the settings tabs): each runs once its condition holds, in
// order. When the patience runs out, `rescue` ends whatever still waits, so that no test hangs.
class StepScript {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    StepScript(std::vector<Step> steps, std::function<void()> rescue)
        : steps_(std::move(steps)), rescue_(std::move(rescue)), deadline_(programtest::kProgramPatienceMs)
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    [[nodiscard]] bool done() const { return next_ == steps_.size(); }

private:
    void tick()
    {
        if (done()) {
            timer_.stop();
            return;
        }
        if (deadline_.hasExpired()) {
            timer_.stop();
            if (rescue_)
                rescue_();
            return;
        }
        Step& step = steps_[next_];
        if (!step.ready())
            return;
        ++next_;
        step.act();
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::function<void()> rescue_;
    QDeadlineTimer deadline_;
    QTimer timer_;
};

} // namespace programtest
