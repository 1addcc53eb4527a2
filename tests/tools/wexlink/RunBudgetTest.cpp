// A run of the web link keeps within its budget however slowly the service answers: each
// request waits only for what is left of it, and none is sent once it is spent.
#include "tools/wexlink/RunBudget.h"

#include "tests/tools/wexlink/WexlinkFixture.h"

namespace {

using namespace wexlinktest;

struct Sent {
    int timeoutMs;
    qint64 at;
};

// A service that answers each request after `answerMs`, or never within the time-out.
class SlowService {
public:
    explicit SlowService(int answerMs) : answerMs_(answerMs) {}

    platform::HttpResult send(const platform::HttpRequest& /*request*/, const platform::HttpOptions& options)
    {
        sent.push_back({options.totalTimeoutMs, elapsed});
        EXPECT_LE(options.connectTimeoutMs, options.totalTimeoutMs);
        platform::HttpResult result;
        if (answerMs_ > options.totalTimeoutMs) {
            elapsed += options.totalTimeoutMs;
            result.failedStep = platform::HttpStep::Send;
            result.errorCode = platform::HttpError::kTimeout;
            return result;
        }
        elapsed += answerMs_;
        result.status = 200;
        result.body = QByteArrayLiteral("[Vote]\r\nStatus=TRUE\r\n").toBase64();
        return result;
    }

    qint64 elapsed = 0;
    std::vector<Sent> sent;

private:
    int answerMs_;
};

struct BudgetRow {
    const char* name;
    int answerMs;
    std::size_t requests; // sent before the budget ran out
};

class WexlinkRunBudget : public WexlinkFixture, public ::testing::WithParamInterface<BudgetRow> {};

TEST_P(WexlinkRunBudget, EndsWithinTheBudgetThatKeepsLinksFromPilingUp)
{
    SlowService service(GetParam().answerMs);
    wexlink::BudgetHttp http([&](const platform::HttpRequest& request,
                                 const platform::HttpOptions& options) { return service.send(request, options); },
                             [&] { return service.elapsed; });
    foundation::WebServiceClient budgeted(http, clock, wexlink::settingsFolder(programFolder(), configHome()));
    wexlink::Wexlink link(budgeted, {.account = [this] { return account; }, .report = {}});

    // Six votes, one request each.
    EXPECT_EQ(link.run(QStringLiteral("PutVotes_S1_1_1A2B3C4D,1|1A2B3C4E,2|1A2B3C4F,3|1A2B3C50,4|1A2B3C51,5|1A2B3C52,1")),
              GetParam().requests == 6 ? wexlink::ExitCode::Done : wexlink::ExitCode::NoAnswer);

    EXPECT_EQ(service.sent.size(), GetParam().requests);
    EXPECT_LE(service.elapsed, wexlink::kRunBudgetMs);
    for (const Sent& one : service.sent)
        EXPECT_EQ(one.timeoutMs, wexlink::kRunBudgetMs - one.at) << "each waits for what is left";
    // The polling program starts the next link 4 s after this one.
    EXPECT_LT(wexlink::kRunBudgetMs, 4000);
}

INSTANTIATE_TEST_SUITE_P(Services, WexlinkRunBudget,
                         ::testing::Values(BudgetRow{"Quick", 10, 6}, BudgetRow{"SlowEnoughForTwo", 1000, 3},
                                           BudgetRow{"Silent", 60000, 1}),
                         [](const ::testing::TestParamInfo<BudgetRow>& row) { return std::string(row.param.name); });

} // namespace
