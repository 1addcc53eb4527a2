#pragma once

#include "foundation/ServiceRequests.h"
#include "foundation/WebServiceClient.h"
#include "platform/Http.h"
#include "tools/wexlink/Wexlink.h"

#include "tests/support/FakeClock.h"
#include "tests/support/FakeWebService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace wexlinktest {

using testsupport::FakeWebService;

inline const QString kEmail = QStringLiteral("prof.x@uni.edu");
inline const QString kPassword = QStringLiteral("S3cret&pass");
inline const QString kCourse = QStringLiteral("Bio 101");

// Passes the first requests on and fails every one after them, as a service that stops
// answering in the middle of a run.
class FailingAfterHttp final : public platform::Http {
public:
    FailingAfterHttp(platform::Http& inner, int answered) : inner_(inner), answered_(answered) {}
    [[nodiscard]] platform::HttpResult get(const platform::HttpRequest& request) override
    {
        if (answered_-- > 0)
            return inner_.get(request);
        platform::HttpResult result;
        result.failedStep = platform::HttpStep::Connect;
        result.errorCode = platform::HttpError::kTimeout;
        return result;
    }

private:
    platform::Http& inner_;
    int answered_;
};

// A program folder with its settings file naming the fake service, a configuration home of
// its own, the service with the instructor registered, and the polling program's private
// temporary folder for pending replies.
struct WexlinkFixture : ::testing::Test {
    QTemporaryDir home;
    QTemporaryDir pending; // 0700, as the polling program's temporary folder
    FakeWebService service;
    testsupport::FakeClock clock;
    platform::CurlHttp curl{options()};
    std::unique_ptr<platform::Http> http; // what the link sends through; curl unless replaced
    std::unique_ptr<foundation::WebServiceClient> client;
    foundation::InstructorAccount account{kEmail, kPassword};
    QStringList reported;

    static platform::HttpOptions options()
    {
        platform::HttpOptions options;
        options.connectTimeoutMs = 2000;
        options.totalTimeoutMs = 2000;
        return options;
    }

    [[nodiscard]] QString programFolder() const { return home.filePath(QStringLiteral("program")); }
    [[nodiscard]] QString configHome() const { return home.filePath(QStringLiteral("config")); }
    [[nodiscard]] QString settingsFile() const
    {
        return QDir(programFolder()).filePath(QStringLiteral("Resources/web_voting_config.ini"));
    }

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && pending.isValid());
        ASSERT_TRUE(service.isListening());
        ASSERT_TRUE(QDir().mkpath(QDir(programFolder()).filePath(QStringLiteral("Resources"))));
        ASSERT_TRUE(QDir().mkpath(configHome()));
        QFile settings(settingsFile());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(("[WebVoting]\r\nwsHost=" + service.wsHost() + "\r\nAuthFlag=FALSE\r\n").toLatin1());
        settings.close();
        service.addInstructor(kEmail, kPassword);
        connect(0);
    }

    // The client as the program makes it, from the settings place of its program folder;
    // with `answered` > 0 only that many requests get through.
    void connect(int answered)
    {
        client.reset();
        if (answered > 0)
            http = std::make_unique<FailingAfterHttp>(curl, answered);
        else
            http.reset();
        client = std::make_unique<foundation::WebServiceClient>(
            http ? *http : static_cast<platform::Http&>(curl), clock, wexlink::settingsFolder(programFolder(), configHome()));
    }

    wexlink::ExitCode run(const QString& argument)
    {
        wexlink::Wexlink link(*client, {.account = [this] { return account; },
                                        .report = [this](const QString& line) { reported << line; }});
        return link.run(argument);
    }

    // A host session with poll 1 running; its ID.
    QString startHostPoll()
    {
        const foundation::ServiceReply session = client->send(foundation::startSessionRequest(kEmail, kPassword, kCourse));
        const QString id = session.valueOrEmpty(QStringLiteral("Session"), QStringLiteral("SessionID"));
        foundation::StartPollingFields poll;
        poll.webSessionId = id;
        poll.questionNumber = 1;
        poll.title = QStringLiteral("Question 1");
        (void)client->send(foundation::startPollingRequest(poll));
        return id;
    }

    [[nodiscard]] QString replyPath(const QString& name = QStringLiteral("WC1F3A.INI")) const
    {
        return pending.filePath(name);
    }

    [[nodiscard]] QStringList functionsSent() const
    {
        QStringList functions;
        for (const testsupport::FakeRequest& request : service.requests())
            functions << request.function;
        return functions;
    }
};

} // namespace wexlinktest
