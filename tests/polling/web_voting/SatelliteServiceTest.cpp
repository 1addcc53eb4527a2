#include "tests/foundation/WebFixture.h"

#include "polling/web_voting/SatelliteService.h"

namespace {

class SatelliteServiceTest : public webtest::WebFixture {};

// The direct road through the real client: one "AcceptVotes" per vote, and an empty reply
// (no answer) is told from an answered one.
TEST_F(SatelliteServiceTest, AVoteIsOneAcceptVotesRequestAndAnEmptyReplyIsNoAnswer)
{
    start();
    polling::ClientSatelliteService satellite(*client);
    service->scriptReply(QStringLiteral("AcceptVotes"), QStringLiteral("[AcceptVotes]\r\nStatus=TRUE\r\n"));

    EXPECT_TRUE(satellite.configExists());
    EXPECT_TRUE(satellite.acceptVote(QStringLiteral("S-1"), QStringLiteral("P7"), QStringLiteral("10000110,2")));
    service->queueFault(webtest::FakeWebService::Fault::EmptyBody);
    EXPECT_FALSE(satellite.acceptVote(QStringLiteral("S-1"), QStringLiteral("P7"), QStringLiteral("10000213,5")));

    const QList<testsupport::FakeRequest> requests = service->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).function, QStringLiteral("AcceptVotes"));
    EXPECT_EQ(requests.at(0).parameterText, QStringLiteral("S-1|P7|10000110,2"));
}

} // namespace
