// Both commands end to end against the fake web service, from a program folder's settings
// file, with the stored account given through the link's own seam.
#include "tests/tools/wexlink/WexlinkFixture.h"

#include "foundation/Ansi.h"
#include "tests/support/NamedRows.h"

#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>

namespace {

using namespace wexlinktest;
using foundation::InstructorAccount;
using wexlink::ExitCode;

QString getVotesArgument(const QString& email, const QString& session, const QString& path)
{
    return QStringLiteral("GetVotes_") + email + QStringLiteral("||") + session + u'_' + path;
}

// The texts by which an account could be recognised in a line.
QStringList accountForms(const InstructorAccount& account)
{
    QStringList forms;
    for (const QString& secret : {account.email, account.password}) {
        if (secret.isEmpty())
            continue;
        forms << secret << QString::fromLatin1(secret.toLatin1().toBase64())
              << QString::fromLatin1(QUrl::toPercentEncoding(secret));
    }
    return forms;
}

void expectNoAccountIn(const QStringList& lines)
{
    for (const QString& line : lines) {
        for (const QString& form : accountForms({kEmail, kPassword}))
            EXPECT_FALSE(line.contains(form, Qt::CaseInsensitive)) << line.toStdString();
    }
}

mode_t wexlinkModeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

foundation::ServiceReply readReply(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return foundation::ServiceReply::fromText(foundation::fromAnsi(file.readAll()));
}

using WexlinkGetVotes = WexlinkFixture;

TEST_F(WexlinkGetVotes, WritesTheServicesReplyForThePollingProgram)
{
    const QString session = startHostPoll();
    service.addWebVote(session, QStringLiteral("abc12"), 1, QStringLiteral("B"), 1);
    service.addWebVote(session, QStringLiteral("186A15F"), 2, QStringLiteral("D"), 1);

    EXPECT_EQ(run(getVotesArgument(kEmail, session, replyPath())), ExitCode::Done);

    const testsupport::FakeRequest votes = service.requests().last();
    EXPECT_EQ(votes.function, QStringLiteral("Votes"));
    EXPECT_EQ(votes.fields, (QStringList{kEmail, kPassword, session}));
    const foundation::ServiceReply reply = readReply(replyPath());
    EXPECT_TRUE(reply.succeeded(QStringLiteral("Vote")));
    EXPECT_EQ(reply.value(QStringLiteral("Vote"), QStringLiteral("ID")), session);
    EXPECT_EQ(reply.value(QStringLiteral("Vote"), QStringLiteral("Data")),
              QStringLiteral("abc12,1,B,1|186A15F,2,D,1"));
    EXPECT_EQ(wexlinkModeOf(replyPath()), 0600u);
    EXPECT_TRUE(reported.isEmpty()) << reported.join(u'\n').toStdString();
}

TEST_F(WexlinkGetVotes, WritesARefusalToo)
{
    // The polling program reads the reply, finds it is not for its session and drops it; a
    // reply never written would stay in its list.
    EXPECT_EQ(run(getVotesArgument(kEmail, QStringLiteral("WS999"), replyPath())), ExitCode::Done);

    const foundation::ServiceReply reply = readReply(replyPath());
    EXPECT_TRUE(reply.arrived());
    EXPECT_FALSE(reply.succeeded(QStringLiteral("Vote")));
}

TEST_F(WexlinkGetVotes, WritesNothingWithoutAnAnswer)
{
    const QString session = startHostPoll();
    service.refuseConnections();

    EXPECT_EQ(run(getVotesArgument(kEmail, session, replyPath())), ExitCode::NoAnswer);

    EXPECT_FALSE(QFileInfo::exists(replyPath()));
    EXPECT_EQ(reported, QStringList{QStringLiteral("wexlink: the web service did not answer")});
}

struct RefusalRow {
    const char* name;
    QString email;              // in the argument
    QString replyPath;          // a name in the pending folder, or an absolute path
    InstructorAccount account;  // as stored
    bool settingsFile;
    ExitCode expected;
    QString report;
};

class WexlinkGetVotesRefusal : public WexlinkFixture, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(WexlinkGetVotesRefusal, SendsAndWritesNothing)
{
    const RefusalRow& row = GetParam();
    const QString session = startHostPoll();
    const int before = service.requestCount();
    account = row.account;
    if (!row.settingsFile) {
        ASSERT_TRUE(QFile::remove(settingsFile()));
    }
    const QString path = QDir::isAbsolutePath(row.replyPath) ? row.replyPath : pending.filePath(row.replyPath);

    EXPECT_EQ(run(getVotesArgument(row.email, session, path)), row.expected);

    EXPECT_EQ(service.requestCount(), before);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(reported, QStringList{QStringLiteral("wexlink: ") + row.report});
    expectNoAccountIn(reported);
}

const QString kPending = QStringLiteral("WC1F3A.INI");

INSTANTIATE_TEST_SUITE_P(
    Rows, WexlinkGetVotesRefusal,
    ::testing::Values(
        RefusalRow{"AnotherEmail", QStringLiteral("someone@else.edu"), kPending, {kEmail, kPassword}, true,
                   ExitCode::Refused, QStringLiteral("the e-mail address is not the stored account's")},
        RefusalRow{"EmailInOtherCase", kEmail.toUpper(), kPending, {kEmail, kPassword}, true, ExitCode::Refused,
                   QStringLiteral("the e-mail address is not the stored account's")},
        RefusalRow{"NoStoredAccount", kEmail, kPending, {}, true, ExitCode::Refused,
                   QStringLiteral("no instructor account is stored")},
        RefusalRow{"StoredAccountWithoutPassword", kEmail, kPending, {kEmail, {}}, true, ExitCode::Refused,
                   QStringLiteral("no instructor account is stored")},
        RefusalRow{"ReplyPathNotPending", kEmail, QStringLiteral("notes.txt"), {kEmail, kPassword}, true,
                   ExitCode::Refused,
                   QStringLiteral("the reply path is not a pending reply file in a private folder")},
        RefusalRow{"ReplyPathInSharedFolder", kEmail, QStringLiteral("/tmp/WC1F3A.INI"), {kEmail, kPassword}, true,
                   ExitCode::Refused,
                   QStringLiteral("the reply path is not a pending reply file in a private folder")},
        RefusalRow{"NoSettingsFile", kEmail, kPending, {kEmail, kPassword}, false, ExitCode::Refused,
                   QStringLiteral("there is no web-voting settings file")}),
    [](const ::testing::TestParamInfo<RefusalRow>& row) { return std::string(row.param.name); });

TEST_F(WexlinkGetVotes, RefusesAPasswordOnTheCommandLineWithoutRepeatingIt)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();

    EXPECT_EQ(run(QStringLiteral("GetVotes_") + kEmail + u'|' + kPassword + u'|' + session + u'_' + replyPath()),
              ExitCode::Usage);

    EXPECT_EQ(service.requestCount(), before);
    EXPECT_FALSE(QFileInfo::exists(replyPath()));
    ASSERT_EQ(reported.size(), 1);
    expectNoAccountIn(reported);
}

using WexlinkPutVotes = WexlinkFixture;

TEST_F(WexlinkPutVotes, SendsOneAcceptVotesPerEntryInOrder)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();

    EXPECT_EQ(run(QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,0|ABCDEF12,5")),
              ExitCode::Done);

    const QList<testsupport::FakeRequest> requests = service.requests().mid(before);
    QStringList sent;
    for (const testsupport::FakeRequest& request : requests) {
        EXPECT_EQ(request.function, QStringLiteral("AcceptVotes"));
        sent << request.parameterText;
    }
    EXPECT_EQ(sent, (QStringList{session + QStringLiteral("|1|1A2B3C4D,2"), session + QStringLiteral("|1|186A15F,0"),
                                 session + QStringLiteral("|1|ABCDEF12,5")}));
    EXPECT_EQ(service.votes(session).size(), 3);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(WexlinkPutVotes, StopsAtTheFirstUnansweredVote)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();
    connect(1);

    EXPECT_EQ(run(QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,3|ABCDEF12,5")),
              ExitCode::NoAnswer);

    // The first went through, the second got no answer, the third was not tried: the
    // satellite's next step sends them all again.
    EXPECT_EQ(service.requestCount(), before + 1);
    EXPECT_EQ(service.votes(session), QStringList{QStringLiteral("1A2B3C4D,1,B,1")});
    EXPECT_EQ(reported, QStringList{QStringLiteral("wexlink: the web service did not answer")});
}

TEST_F(WexlinkPutVotes, SendsNothingForABadEntry)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();

    EXPECT_EQ(run(QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,9")), ExitCode::Usage);

    EXPECT_EQ(service.requestCount(), before);
    EXPECT_EQ(reported,
              QStringList{QStringLiteral("wexlink: the argument is neither a GetVotes_ nor a PutVotes_ command")});
}

TEST_F(WexlinkPutVotes, SendsNothingWithoutTheSettingsFile)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();
    ASSERT_TRUE(QFile::remove(settingsFile()));

    EXPECT_EQ(run(QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2")), ExitCode::Refused);

    EXPECT_EQ(service.requestCount(), before);
}

} // namespace
