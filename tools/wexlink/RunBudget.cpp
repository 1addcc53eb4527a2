/*
 * Turns what is left of a run's time into the time-outs of its next request. get() reads the clock
 * once, makes up a timed-out result when nothing is left, and otherwise passes the request to the
 * send function.
 */
#include "tools/wexlink/RunBudget.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

namespace wexlink {

BudgetHttp::BudgetHttp(Send send, Elapsed elapsed, int budgetMs)
    : send_(std::move(send)), elapsed_(std::move(elapsed)), budgetMs_(budgetMs)
{
}

qint64 BudgetHttp::leftMs() const
{
    return budgetMs_ - elapsed_();
}

platform::HttpResult BudgetHttp::get(const platform::HttpRequest& request)
{
    const qint64 left = leftMs();
    if (left <= 0) {
        platform::HttpResult spent;
        spent.failedStep = platform::HttpStep::Send;
        spent.errorCode = platform::HttpError::kTimeout;
        return spent;
    }
    platform::HttpOptions options;
    options.totalTimeoutMs = static_cast<int>(left);
    // Connecting may not outlast the whole request: with 800 ms left, both limits are at most 800.
    options.connectTimeoutMs = std::min(options.connectTimeoutMs, options.totalTimeoutMs);
    return send_(request, options);
}

BudgetHttp BudgetHttp::forThisRun(int budgetMs)
{
    // Shared ownership keeps the clock alive inside the lambda after this function has returned.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return BudgetHttp([](const platform::HttpRequest& request,
                         const platform::HttpOptions& options) { return platform::CurlHttp(options).get(request); },
                      [clock] { return clock->elapsed(); }, budgetMs);
}

} // namespace wexlink
