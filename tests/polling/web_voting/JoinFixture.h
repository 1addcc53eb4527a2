/*
 * Scripts the replies of a fake web service, then lets a test look at the two traces a join
 * leaves: the requests the service recorded and the values in the client's settings file. Replies
 * and remembered values have to be in place before the code under test runs, and the reading
 * helpers come after it.
 */
#pragma once

#include "foundation/IniFiles.h"
#include "foundation/WebServiceClient.h"
#include "tests/foundation/WebFixture.h"

#include <QDir>

namespace jointest {

inline const QString kZipReply = QStringLiteral("zip");
inline const QString kCoursesReply = QStringLiteral("GetUnivDetail");

// The fake service and a client on it, the satellite state a join fills, and the requests
// of one function as the service saw them.
struct JoinFixture : webtest::WebFixture {
    foundation::SatelliteState satellite;

    // GoogleTest calls only the most derived SetUp, so a fixture that overrides this one must call
    // it first.
    void SetUp() override
    {
        WebFixture::SetUp();
        start();
    }

    void universitiesReply(const QString& names)
    {
        // The text goes in unescaped, so a line break inside it would begin a new line of the INI
        // reply.
        service->scriptReply(kZipReply, QStringLiteral("[UnivData]\r\nUnivName=") + names + QStringLiteral("\r\n"));
    }
    void coursesReply(const QString& data)
    {
        service->scriptReply(kCoursesReply,
                             QStringLiteral("[UnivCourseDetails]\r\nData=") + data + QStringLiteral("\r\n"));
    }

    // The name must match exactly, case included; the result keeps the order of the recorded
    // requests and is empty when none matches.
    [[nodiscard]] QList<QStringList> sent(const QString& function) const
    {
        QList<QStringList> found;
        for (const testsupport::FakeRequest& request : service->requests()) {
            if (request.function == function)
                found << request.fields;
        }
        return found;
    }

    [[nodiscard]] QString remembered(const QString& key) const
    {
        return foundation::readIniString(QStringLiteral("frmOrbelaLink"), key, client->configFile());
    }
    // Fills the section that remembered() reads, as if an earlier join had left these values.
    void remember(const QString& zip, const QString& university, const QString& lastIndex)
    {
        const QString file = client->configFile();
        (void)foundation::writeIniString(QStringLiteral("frmOrbelaLink"), QStringLiteral("ZipCode"), zip, file);
        (void)foundation::writeIniString(QStringLiteral("frmOrbelaLink"), QStringLiteral("UnivName"), university, file);
        (void)foundation::writeIniString(QStringLiteral("frmOrbelaLink"), QStringLiteral("LastIndex"), lastIndex, file);
    }
};

} // namespace jointest
