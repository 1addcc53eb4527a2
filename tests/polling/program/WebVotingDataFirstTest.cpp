// The class's answers are on disk before the program asks the web service anything at a stop or an
// exit: with the service silent from there on, the session log is read from disk at the moment the
// service holds the EndPolling the program waits on. It already holds the question's remote answers
// and the browser voters' answers fetched before, in the layout of the full write that follows.
#include "foundation/WebVotingConfig.h"
#include "platform/OpenSslDataProtection.h"
#include "tests/polling/program/WebVotingScenario.h"
#include "tests/polling/program/WexlinkRoadSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace datafirsttest {
namespace {

using namespace webvotingtest;
using Fault = testsupport::FakeWebService::Fault;

const QString kEarlyVoter = QStringLiteral("WVOTER000101");
const QString kLateVoter = QStringLiteral("WVOTER000103");

struct DataFirstRow {
    const char* name;
    // The web link lies beside the program and fetches the poll's votes.
    bool webLink;
    // The poll is ended by the exit's Quit, answered Yes, instead of STOP.
    bool quit;
    // A browser voter's answer the web link has fetched (its reply written) but the program has not
    // merged yet when STOP is clicked.
    bool replyNotMerged;
};

void PrintTo(const DataFirstRow& row, std::ostream* out)
{
    *out << row.name;
}

class DataFirstTest : public WebVotingTest, public ::testing::WithParamInterface<DataFirstRow> {
protected:
    void SetUp() override
    {
        if (GetParam().webLink) {
            // The web link reads the sealed account under a key of the test's own.
            ASSERT_EQ(foundation::userConfigHome(), configHome_.path());
            companionProcesses_ = &starting_;
            sealing_ = &sealingForReal_;
        }
        WebVotingTest::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam().webLink)
            ASSERT_TRUE(installWexlink(programFolder_.path()));
    }
    void TearDown() override
    {
        service_.onRequest({});
        program_.reset();
        WebVotingTest::TearDown();
    }

    [[nodiscard]] QDir sessionData() const
    {
        return QDir(QDir(root_.path()).filePath(QStringLiteral("Classes/Bio 101/SessionData")));
    }

    // A reply the web link wrote into the program's temporary folder that holds the voter.
    [[nodiscard]] bool replyHolds(const QString& voter) const
    {
        const QDir folder(temp_.path());
        for (const QString& name : folder.entryList({QStringLiteral("WC*.INI")}, QDir::Files)) {
            if (readFile(folder.filePath(name)).contains(voter.toLatin1()))
                return true;
        }
        return false;
    }

    OwnConfigHome configHome_;
    platform::OpenSslDataProtection sealingForReal_{platform::OpenSslDataProtection::keyFolderIn(configHome_.path())};
    StartingProcesses starting_;
    std::unique_ptr<polling::ZantavoxProgram> program_;
};

TEST_P(DataFirstTest, TheAnswersAreOnDiskWhileTheServiceHoldsEndPolling)
{
    const DataFirstRow row = GetParam();
    startReceiver();
    program_ = makeProgram();
    program_->start();
    chooseAndStart(*program_);
    polling::PollingSession& session = *program_->session();
    const QString webSession = service_.sessionOf(courseId_);
    ASSERT_FALSE(webSession.isEmpty());
    // Two remotes answer A and B, a browser voter C, all fetched and merged.
    pollTwoRemotesAndABrowserVoter(session, webSession, kEarlyVoter);
    ASSERT_FALSE(HasFatalFailure());
    QStringList fetched{remote(kFirst), remote(kSecond), kEarlyVoter};
    if (row.replyNotMerged) {
        // The web link's next run fetches a late D; its reply waits for the vote timer's next tick.
        service_.addWebVote(webSession, kLateVoter, 1, QStringLiteral("D"), 1);
        ASSERT_TRUE(waitFor([&] { return replyHolds(kLateVoter); })) << functions(service_).join(u' ').toStdString();
        fetched << kLateVoter;
    }

    // Silent from here on: every request is held open, never answered.
    service_.queueFault(Fault::Silent, 1000);
    LogAtRequest atEndPolling;
    atEndPolling.readAtFirst(service_, QStringLiteral("EndPolling"), sessionData());
    const qsizetype from = functions(service_).size();
    if (row.quit) {
        boxes_.answerNext(platform::MsgAnswer::Yes);
        testsupport::click(session.commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit")));
    } else {
        pressStart(session);
    }
    ASSERT_TRUE(waitFor([&] { return atEndPolling.seen(); })) << functionsFrom(service_, from).join(u' ').toStdString();

    const QByteArray early = atEndPolling.log();
    ASSERT_FALSE(early.isEmpty()) << "no session log on disk while the service held EndPolling";
    const QStringList answers{"A", "B", "C", "D"};
    for (qsizetype i = 0; i < fetched.size(); ++i)
        EXPECT_EQ(answerInLog(early, fetched.at(i), 1), answers.at(i)) << early.constData();
    // The question's stop time stands in it.
    const QList<QByteArray> lines = early.split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.at(3).startsWith("Stop Time,,,")) << lines.at(3).constData();
    EXPECT_NE(lines.at(3).split(',').value(3).trimmed(), QByteArray()) << lines.at(3).constData();

    if (row.quit) {
        ASSERT_TRUE(waitFor([&] { return exitCode_.has_value(); })) << functionsFrom(service_, from).join(u' ').toStdString();
        const QByteArray last = hostLog();
        for (qsizetype i = 0; i < fetched.size(); ++i)
            EXPECT_EQ(answerInLog(last, fetched.at(i), 1), answers.at(i)) << last.constData();
        return;
    }
    // The full writes that follow, with nothing new from the silent service, leave the same bytes:
    // the first write has the log's layout.
    ASSERT_TRUE(stoppedAndWaited(session));
    EXPECT_EQ(hostLog(), early);
    service_.onRequest({});
    service_.clearFaults();
    quit(session);
}

INSTANTIATE_TEST_SUITE_P(Roads, DataFirstTest,
                         ::testing::Values(DataFirstRow{"StopWithTheWebLink", true, false, false},
                                           DataFirstRow{"StopWithoutTheWebLink", false, false, false},
                                           DataFirstRow{"QuitWithTheWebLink", true, true, false},
                                           DataFirstRow{"QuitWithoutTheWebLink", false, true, false},
                                           DataFirstRow{"StopWithAFetchedReplyNotYetMerged", true, false, true}),
                         [](const ::testing::TestParamInfo<DataFirstRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace datafirsttest
