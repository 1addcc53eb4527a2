// wexlink as the polling program starts it: copied into a program folder, so that it finds the
// settings file from its own place, and run with one argument.
#include "tests/tools/wexlink/WexlinkFixture.h"

#include "foundation/RemoteId.h"
#include "platform/OpenSslDataProtection.h"
#include "tools/wexlink/RunBudget.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

namespace {

using namespace wexlinktest;

constexpr int kPatienceMs = 20000;

class WexlinkProcess : public WexlinkFixture {
protected:
    void SetUp() override
    {
        WexlinkFixture::SetUp();
        program_ = QDir(programFolder()).filePath(QStringLiteral("wexlink"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_WEXLINK), program_));
        ASSERT_TRUE(QFile::setPermissions(program_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner));
    }

    // The exit code; what it printed is in output_.
    int start(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        process.setProcessEnvironment(environment);
        process.start(program_, arguments);
        EXPECT_TRUE(process.waitForFinished(kPatienceMs)) << process.errorString().toStdString();
        output_ = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    void expectNoAccountPrinted() const
    {
        for (const QString& secret : {kEmail, kPassword}) {
            EXPECT_FALSE(output_.contains(secret, Qt::CaseInsensitive)) << output_.toStdString();
            EXPECT_FALSE(output_.contains(QString::fromLatin1(secret.toLatin1().toBase64()))) << output_.toStdString();
        }
    }

    QString program_;
    QString output_;
};

TEST_F(WexlinkProcess, PutVotesReachesTheServiceFromTheSettingsBesideIt)
{
    const QString session = startHostPoll();

    EXPECT_EQ(start({QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,4")}), 0)
        << output_.toStdString();

    // The votes go out side by side: the service may take them in either order.
    QStringList received = service.votes(session);
    received.sort();
    EXPECT_EQ(received, (QStringList{QStringLiteral("186A15F,1,D,1"), QStringLiteral("1A2B3C4D,1,B,1")}));
    EXPECT_TRUE(output_.isEmpty()) << output_.toStdString();
}

// A service that takes a satellite's votes but answers each only after the run's budget: every
// vote of the list reaches it in one run, not only the first.
TEST_F(WexlinkProcess, PutVotesHandsEveryVoteToAServiceSlowerThanTheRunsBudget)
{
    const QString session = startHostPoll();
    service.setSlowDelayMs(wexlink::kRunBudgetMs + 1000);
    service.queueFault(FakeWebService::Fault::Slow, 4, QStringLiteral("AcceptVotes"));

    EXPECT_EQ(start({QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,4|1A2B3C5E,1|2B000129,3")}),
              1)
        << output_.toStdString();

    QStringList received = service.votes(session);
    received.sort();
    EXPECT_EQ(received, (QStringList{QStringLiteral("186A15F,1,D,1"), QStringLiteral("1A2B3C4D,1,B,1"),
                                     QStringLiteral("1A2B3C5E,1,A,1"), QStringLiteral("2B000129,1,C,1")}));
    EXPECT_TRUE(output_.contains(QStringLiteral("wexlink: the web service did not answer"))) << output_.toStdString();
}

// A list longer than the link sends at once goes out in groups, and every group reaches a
// service that answers only after the run's budget.
TEST_F(WexlinkProcess, PutVotesHandsEveryGroupOfALongListToAServiceSlowerThanTheRunsBudget)
{
    const QString session = startHostPoll();
    const int count = 2 * wexlink::Wexlink::kVotesAtOnce + 2;
    service.setSlowDelayMs(wexlink::kRunBudgetMs + 1000);
    service.queueFault(FakeWebService::Fault::Slow, count, QStringLiteral("AcceptVotes"));
    QStringList entries;
    QStringList expected;
    for (int n = 1; n <= count; ++n) {
        const QString id = foundation::formatRemoteId(0x300000 + n);
        entries << id + QStringLiteral(",1");
        expected << id + QStringLiteral(",1,A,1");
    }

    EXPECT_EQ(start({QStringLiteral("PutVotes_") + session + QStringLiteral("_1_") + entries.join(u'|')}), 1)
        << output_.toStdString();

    QStringList received = service.votes(session);
    received.sort();
    expected.sort();
    EXPECT_EQ(received, expected);
}

TEST_F(WexlinkProcess, GetVotesWithoutAStoredAccountIsRefused)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();

    EXPECT_EQ(start({QStringLiteral("GetVotes_") + kEmail + QStringLiteral("||") + session + u'_' + replyPath()}), 3);

    EXPECT_EQ(service.requestCount(), before);
    EXPECT_FALSE(QFileInfo::exists(replyPath()));
    expectNoAccountPrinted();
}

// A service that takes the connection and never answers: the link gives up before the polling
// program's next fetch is due, so that links started every 4 s never pile up.
struct SilentRow {
    const char* name;
    bool getVotes; // else PutVotes
};

class WexlinkUnderASilentService : public WexlinkProcess, public ::testing::WithParamInterface<SilentRow> {};

TEST_P(WexlinkUnderASilentService, GivesUpBeforeTheNextFetchIsDue)
{
    constexpr int kVoteFetchIntervalMs = 4000;
    QTcpServer silent; // listens, and the connections wait in its queue unanswered
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QFile settings(settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[WebVoting]\r\nwsHost=http://127.0.0.1:" + QByteArray::number(silent.serverPort()) +
                   "/nimbuvo/service.php\r\nAuthFlag=FALSE\r\n");
    settings.close();
    connect(0);
    platform::OpenSslDataProtection protection(platform::OpenSslDataProtection::keyFolderIn(configHome()));
    client->setDataProtection(&protection);
    ASSERT_TRUE(client->storeInstructorAccount(kEmail, kPassword));
    QFile pendingFile(replyPath());
    ASSERT_TRUE(pendingFile.open(QIODevice::WriteOnly));
    pendingFile.close();

    const QString argument = GetParam().getVotes
                                 ? QStringLiteral("GetVotes_") + kEmail + QStringLiteral("||S1_") + replyPath()
                                 : QStringLiteral("PutVotes_S1_1_1A2B3C4D,2|186A15F,4|1A2B3C5E,1");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(start({argument}), 1) << output_.toStdString();

    EXPECT_LT(clock.elapsed(), kVoteFetchIntervalMs);
    EXPECT_TRUE(output_.contains(QStringLiteral("wexlink: the web service did not answer"))) << output_.toStdString();
    if (GetParam().getVotes)
        EXPECT_EQ(QFileInfo(replyPath()).size(), 0) << "the pending reply stays unwritten";
}

INSTANTIATE_TEST_SUITE_P(Commands, WexlinkUnderASilentService,
                         ::testing::Values(SilentRow{"GetVotes", true}, SilentRow{"PutVotes", false}),
                         [](const ::testing::TestParamInfo<SilentRow>& row) { return std::string(row.param.name); });

struct UsageRow {
    const char* name;
    QStringList arguments;
};

class WexlinkProcessUsage : public WexlinkProcess, public ::testing::WithParamInterface<UsageRow> {};

TEST_P(WexlinkProcessUsage, ExitsWithTheUsageCodeSendingNothing)
{
    EXPECT_EQ(start(GetParam().arguments), 2);

    EXPECT_EQ(service.requestCount(), 0);
    EXPECT_TRUE(output_.startsWith(QStringLiteral("wexlink: "))) << output_.toStdString();
    expectNoAccountPrinted();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WexlinkProcessUsage,
    ::testing::Values(UsageRow{"NoArgument", {}},
                      UsageRow{"TwoArguments", {QStringLiteral("PutVotes_S1_1_1A2B,1"), QStringLiteral("x")}},
                      UsageRow{"PasswordGiven", {QStringLiteral("GetVotes_") + kEmail + u'|' + kPassword +
                                                 QStringLiteral("|S1_/tmp/x/WC1.INI")}},
                      UsageRow{"Unknown", {QStringLiteral("--help")}}),
    [](const ::testing::TestParamInfo<UsageRow>& row) { return std::string(row.param.name); });

} // namespace
