#include "tests/foundation/WebFixture.h"

#include "foundation/RemoteId.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/web_voting/SatelliteLink.h"
#include "polling/web_voting/SatelliteService.h"
#include "tests/support/RecordingProcesses.h"

#include <QMutex>

#include <optional>

namespace {

using foundation::VoteAnswer;

const QString kDirectSession = QStringLiteral("S-1");
const QString kDirectPoll = QStringLiteral("P7");
const QString kVoteTaken = QStringLiteral("[Vote]\r\nStatus=TRUE\r\n");

class SatelliteServiceTest : public webtest::WebFixture {};

// The direct road through the real client: one "AcceptVotes" per vote, and an empty reply
// (no answer) is told from an answered one.
TEST_F(SatelliteServiceTest, AVoteIsOneAcceptVotesRequestAndAnEmptyReplyIsNoAnswer)
{
    start();
    polling::ClientSatelliteService satellite(*client);
    service->scriptReply(QStringLiteral("AcceptVotes"), QStringLiteral("[AcceptVotes]\r\nStatus=TRUE\r\n"));

    EXPECT_TRUE(satellite.configExists());
    EXPECT_EQ(satellite.acceptVote(QStringLiteral("S-1"), QStringLiteral("P7"), QStringLiteral("10000110,2")),
              VoteAnswer::Taken);
    service->queueFault(webtest::FakeWebService::Fault::EmptyBody);
    EXPECT_EQ(satellite.acceptVote(QStringLiteral("S-1"), QStringLiteral("P7"), QStringLiteral("10000213,5")),
              VoteAnswer::NotReply);

    const QList<testsupport::FakeRequest> requests = service->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).function, QStringLiteral("AcceptVotes"));
    EXPECT_EQ(requests.at(0).parameterText, QStringLiteral("S-1|P7|10000110,2"));
}

// The service's answer to the middle one of three votes, the first time it comes.
struct DirectAnswerRow {
    const char* name;
    std::optional<webtest::FakeWebService::Fault> fault;
    const char* reply; // the reply's INI text when no fault is given
    VoteAnswer answer;
};

// What the satellite link's own road makes of each answer: only the service's own answer takes
// the vote. An answer of any other kind lets the votes after it go in the same step, and leaves
// the vote to the next step, which sends it first; no answer at all ends the step's sending.
class DirectRoadAnswerTest : public webtest::WebFixture, public ::testing::WithParamInterface<DirectAnswerRow> {
protected:
    // The road's requests through a recorder of each answer.
    class Recorder final : public polling::SatelliteService {
    public:
        explicit Recorder(polling::SatelliteService& inner) : inner_(inner) {}
        bool configExists() override { return inner_.configExists(); }
        foundation::CheckAnswer checkPolling(foundation::SatelliteState& state, foundation::PollCheck& check) override
        {
            return inner_.checkPolling(state, check);
        }
        VoteAnswer acceptVote(const QString& session, const QString& poll, const QString& entry) override
        {
            const VoteAnswer answer = inner_.acceptVote(session, poll, entry);
            answers.append({entry, answer});
            return answer;
        }
        std::optional<qint32> serverTime() override { return inner_.serverTime(); }

        QList<std::pair<QString, VoteAnswer>> answers;

    private:
        polling::SatelliteService& inner_;
    };

    // The AcceptVotes entries the service saw from `from` on.
    [[nodiscard]] QStringList entriesSent(qsizetype from) const
    {
        QStringList entries;
        const QList<testsupport::FakeRequest> requests = service->requests();
        for (qsizetype i = from; i < requests.size(); ++i) {
            if (requests.at(i).function == u"AcceptVotes")
                entries << requests.at(i).parameterText.section(u'|', 2);
        }
        return entries;
    }
};

TEST_P(DirectRoadAnswerTest, OnlyTheServicesOwnAnswerTakesAVoteAndAnyOtherGoesFirstAtTheNextStep)
{
    const DirectAnswerRow& row = GetParam();
    start();
    service->scriptReply(QStringLiteral("AcceptVotes"), kVoteTaken);
    const QString first = foundation::formatRemoteId(0x100001) + QStringLiteral(",1");
    const QString middle = foundation::formatRemoteId(0x100002) + QStringLiteral(",4");
    const QString last = foundation::formatRemoteId(0x100003) + QStringLiteral(",0");
    // The middle vote's first request gets the row's answer; every other request the service's TRUE.
    QMutex answered;
    bool middleAnswered = false;
    service->onRequest([&](const testsupport::FakeRequest& request) {
        if (request.function != u"AcceptVotes")
            return;
        const QMutexLocker lock(&answered);
        const bool faulted = !middleAnswered && request.parameterText.endsWith(middle);
        middleAnswered = middleAnswered || faulted;
        if (faulted && row.fault)
            service->queueFault(*row.fault, 1, QStringLiteral("AcceptVotes"));
        service->scriptReply(QStringLiteral("AcceptVotes"), faulted && !row.fault ? QString::fromLatin1(row.reply) : kVoteTaken);
    });

    polling::ClientSatelliteService clientService(*client);
    Recorder recorder(clientService);
    foundation::SatelliteState satellite;
    satellite.satelliteMode = true;
    polling::PollState state;
    polling::SessionModel model;
    model.questionCounter = 2;
    const qint16 codes[] = {1, 4, 0};
    for (int slot = 1; slot <= 3; ++slot) {
        model.setVoterIdentity(slot, 0x100000 + slot);
        model.voter(slot).editQuestion(model.runningQuestion()).answer = codes[slot - 1];
        model.voterCount = static_cast<qint16>(slot);
    }
    testsupport::RecordingProcesses processes;
    polling::SatelliteLink link({satellite, state, model, recorder, processes},
                                {.togglePolling = [] {},
                                 .performExit = [] {},
                                 .applyHostTimer = [](const QString&) {},
                                 .wexlinkPath = [] { return QString(); },
                                 .writeWebLog = [](const QString&) {}},
                                {.debug = false, .liveTimer = false});

    // One step's sending.
    link.sendLocalVotes(kDirectSession, kDirectPoll);
    ASSERT_GE(recorder.answers.size(), 2);
    EXPECT_EQ(recorder.answers.at(0), std::make_pair(first, VoteAnswer::Taken));
    EXPECT_EQ(recorder.answers.at(1), std::make_pair(middle, row.answer));
    const bool ended = row.answer == VoteAnswer::NoAnswer;
    EXPECT_EQ(entriesSent(0), (ended ? QStringList{first, middle} : QStringList{first, middle, last}));

    // The next step: what the service did not take goes first, the list's order within each part.
    const qsizetype mark = service->requests().size();
    link.sendLocalVotes(kDirectSession, kDirectPoll);
    QStringList next{first, middle, last};
    if (ended)
        next = QStringList{middle, last, first};
    else if (row.answer != VoteAnswer::Taken)
        next = QStringList{middle, first, last};
    EXPECT_EQ(entriesSent(mark), next);
    for (qsizetype i = recorder.answers.size() - 3; i < recorder.answers.size(); ++i)
        EXPECT_EQ(recorder.answers.at(i).second, VoteAnswer::Taken) << recorder.answers.at(i).first.toStdString();
    service->onRequest({});
}

using Fault = webtest::FakeWebService::Fault;

INSTANTIATE_TEST_SUITE_P(
    Answers, DirectRoadAnswerTest,
    ::testing::Values(DirectAnswerRow{"StatusTrue", std::nullopt, "[Vote]\r\nStatus=TRUE\r\n", VoteAnswer::Taken},
                      DirectAnswerRow{"StatusTrueLowerCase", Fault::StatusLower, "", VoteAnswer::Taken},
                      DirectAnswerRow{"NoStatusAtAll", Fault::StatusMissing, "", VoteAnswer::Taken},
                      DirectAnswerRow{"StatusFalse", std::nullopt, "[Vote]\r\nStatus=FALSE\r\n", VoteAnswer::Refused},
                      DirectAnswerRow{"NoSection", std::nullopt, "Status=TRUE\r\n", VoteAnswer::NotReply},
                      DirectAnswerRow{"ServerError500Page", Fault::ServerError, "", VoteAnswer::ErrorStatus},
                      DirectAnswerRow{"NotFound404Page", Fault::NotFound, "", VoteAnswer::ErrorStatus},
                      DirectAnswerRow{"EmptyBody", Fault::EmptyBody, "", VoteAnswer::NotReply},
                      DirectAnswerRow{"HtmlPageWith200", Fault::NotBase64, "", VoteAnswer::NotReply},
                      DirectAnswerRow{"IniNotInBase64", Fault::NotEncoded, "", VoteAnswer::NotReply},
                      DirectAnswerRow{"BodyBreaksOff", Fault::CutShort, "", VoteAnswer::NoAnswer},
                      DirectAnswerRow{"NeverAnswered", Fault::Silent, "", VoteAnswer::NoAnswer}),
    [](const ::testing::TestParamInfo<DirectAnswerRow>& row) { return std::string(row.param.name); });

} // namespace
