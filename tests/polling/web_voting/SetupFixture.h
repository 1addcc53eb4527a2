#pragma once

#include "polling/model/PollState.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/web_voting/InstructorSetup.h"
#include "polling/web_voting/WebCourseList.h"

#include "tests/foundation/WebFixture.h"

#include <QFile>

#include <utility>

namespace webtest {

// The set-up windows' world: the open course with its settings file, the fake service, and an
// account store the tests control (the client's own store is tested with the client).
struct SetupFixture : WebFixture {
    polling::CourseConfig config{{}, openCourse};
    polling::PollState bar;
    foundation::InstructorAccount stored{kEmail, kPassword};
    QList<std::pair<QString, QString>> storedAccounts;
    bool storeWorks = true;
    QString courseItem = QStringLiteral("Physics 101 (*)");
    bool wexlink = true;

    void SetUp() override
    {
        WebFixture::SetUp();
        start();
        ASSERT_TRUE(config.writeCourseConfig().ok);
    }

    [[nodiscard]] polling::InstructorSetup::Services setupServices()
    {
        return {*client, boxes, config, bar, [this] { return courseItem; }, wexlink, [this] { return stored; },
                [this](const QString& email, const QString& password) {
                    storedAccounts.append({email, password});
                    if (storeWorks)
                        stored = {email, password};
                    return storeWorks;
                }};
    }

    [[nodiscard]] polling::WebCourseList::Services listServices()
    {
        return {*client, boxes, config, [this] { return stored; }};
    }

    void appendToConfig(const QByteArray& lines)
    {
        QFile file(client->configFile());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(lines);
    }

    // The functions the service was asked, in order.
    [[nodiscard]] QStringList functions() const
    {
        QStringList names;
        for (const testsupport::FakeRequest& request : service->requests())
            names << request.function;
        return names;
    }

    [[nodiscard]] testsupport::FakeRequest lastRequest(const QString& function) const
    {
        testsupport::FakeRequest found;
        for (const testsupport::FakeRequest& request : service->requests()) {
            if (request.function == function)
                found = request;
        }
        return found;
    }

    // The course's switches as its settings file holds them.
    [[nodiscard]] std::pair<bool, bool> savedSwitches() const
    {
        polling::CourseConfig reread{{}, openCourse};
        reread.loadCourseConfig();
        return {reread.settings().general.enableWebVoting, reread.settings().general.enableRemoteVoting};
    }
};

} // namespace webtest
