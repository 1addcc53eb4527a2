/*
 * Gives tests of the web client a working surrounding to run in. SetUp() prepares the logs and the
 * Resources folder but starts nothing, so service, http and client are null until a test calls
 * start(). That call launches the fake service, registers one instructor, builds the two clients
 * and writes a settings file holding the service's address and the same instructor's account.
 * connectClient() and writeConfig() can also be called alone, to change the time-outs or the
 * settings. Tests read the outcome back through webLog() and debugLog().
 */
#pragma once

#include "foundation/Logs.h"
#include "foundation/WebServiceClient.h"

#include "platform/Http.h"

#include "tests/support/FakeClock.h"
#include "tests/support/FakeWebService.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace webtest {

using testsupport::FakeWebService;

inline const QString kEmail = QStringLiteral("prof.x@uni.edu");
inline const QString kPassword = QStringLiteral("S3cret pass");

// Meant for Latin-1 texts only; the result has no line breaks, so it fits one line of the settings
// file.
inline QString base64(const QString& text)
{
    return QString::fromLatin1(text.toLatin1().toBase64());
}

// A course with a Resources folder, the fake service, a real libcurl client with short
// time-outs, and the web client wired to a fake clock, logs and scripted message boxes.
struct WebFixture : ::testing::Test {
    static constexpr int kTimeoutMs = 900;

    testsupport::TempCourse course;
    testsupport::FakeClock clock;
    // Members are built in this order: the open course needs the folder of course, and logs needs
    // both the clock and openCourse.
    foundation::OpenCourse openCourse{course.folder()};
    foundation::Logs logs{clock, openCourse};
    testsupport::ScriptedMessageBoxes boxes;
    bool barVisible = false;
    std::unique_ptr<FakeWebService> service;
    std::unique_ptr<platform::CurlHttp> http;
    std::unique_ptr<foundation::WebServiceClient> client;

    [[nodiscard]] QString resources() const { return QDir(course.root()).filePath(QStringLiteral("Resources")); }

    void SetUp() override
    {
        // debugLog() reads this same file name, so the two must change together.
        logs.setDebugLogPath(QStringLiteral("SessionData\\L2609140930.log"));
        logs.setDiagnosticLevel(5);
        // QFile creates no folders, so writeConfig() could not open its file without this.
        QDir().mkpath(resources());
    }

    // Starts the service and a client that trusts `caFile`; the settings file names the service.
    void start(FakeWebService::Transport transport = FakeWebService::Transport::Http, const QString& certificate = {},
               const QString& caFile = {}, int timeoutMs = kTimeoutMs)
    {
        service = std::make_unique<FakeWebService>(transport, certificate);
        ASSERT_TRUE(service->isListening()) << testsupport::TestCertificates::error().toStdString();
        service->addInstructor(kEmail, kPassword, QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        connectClient(caFile, timeoutMs);
        // The service's address is known only once it listens, so the settings file comes last.
        writeConfig(service->wsHost());
    }

    void connectClient(const QString& caFile = {}, int timeoutMs = kTimeoutMs)
    {
        platform::HttpOptions options;
        options.caFile = caFile;
        options.connectTimeoutMs = timeoutMs;
        options.totalTimeoutMs = timeoutMs;
        http = std::make_unique<platform::CurlHttp>(options);
        client = std::make_unique<foundation::WebServiceClient>(*http, clock, resources());
        client->setLogs(&logs);
        client->setMessageBoxes(&boxes);
        // The flag is read at each call, so a test may change barVisible after start().
        client->setCommandBarVisible([this] { return barVisible; });
    }

    // The settings file as the set-up window leaves it, with further [WebVoting] lines.
    void writeConfig(const QString& wsHost, const QString& webVotingLines = QStringLiteral("AuthFlag=FALSE\r\n"))
    {
        QFile file(QDir(resources()).filePath(QStringLiteral("web_voting_config.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // webVotingLines must stand before the [InstDetails] header to belong to [WebVoting]. The
        // password goes in as plain Base64, the unsealed form.
        file.write(("[WebVoting]\r\nwsHost=" + wsHost + "\r\n" + webVotingLines +
                    "\r\n[InstDetails]\r\nEmail=" + base64(kEmail) + "\r\nPwd=" + base64(kPassword) + "\r\n")
                       .toLatin1());
    }

    [[nodiscard]] QByteArray webLog() const { return course.read(QStringLiteral("orbelalog.txt")); }
    [[nodiscard]] QByteArray debugLog() const { return course.read(QStringLiteral("SessionData/L2609140930.log")); }
};

} // namespace webtest
