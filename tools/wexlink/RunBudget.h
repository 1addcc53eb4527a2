#pragma once

#include "platform/Http.h"

#include <QtGlobal>

#include <functional>

namespace wexlink {

// The time one run of the web link may take, all its requests together. The polling program
// starts a new link for every vote fetch, 4 s after the last, and a satellite's votes go out
// every 2 s: a link that gives up within this never meets more than one other, however long the
// service stays silent.
constexpr int kRunBudgetMs = 2500;

// The web link's road to the service: every request gets what is left of the run's budget as
// its time-out, whole (a request needs the time the service takes, however many go out beside
// it), and once the budget is spent nothing more is sent (the request fails as one that timed
// out).
class BudgetHttp final : public platform::Http {
public:
    // One GET with the time-outs given; the real one is a CurlHttp made with those options.
    using Send = std::function<platform::HttpResult(const platform::HttpRequest&, const platform::HttpOptions&)>;
    // Milliseconds since the run began.
    using Elapsed = std::function<qint64()>;

    BudgetHttp(Send send, Elapsed elapsed, int budgetMs = kRunBudgetMs);

    [[nodiscard]] platform::HttpResult get(const platform::HttpRequest& request) override;
    // What is left of the budget now; 0 or less once it is spent.
    [[nodiscard]] qint64 leftMs() const;

    // The real road: libcurl, timed from the moment this is made.
    [[nodiscard]] static BudgetHttp forThisRun(int budgetMs = kRunBudgetMs);

private:
    Send send_;
    Elapsed elapsed_;
    int budgetMs_;
};

} // namespace wexlink
