/*
 * Queues reports under one mutex, held for each access to the queue or the drop count, so that
 * receiver and taker may run on different threads.
 */
#include "platform/ReportRing.h"

#include <algorithm>

namespace platform {

ReportRing::ReportRing(int capacity) : capacity_(std::max(1, capacity)) {}

bool ReportRing::push(QByteArray report)
{
    const std::lock_guard lock(mutex_);
    if (static_cast<int>(reports_.size()) >= capacity_) {
        ++dropped_;
        return false;
    }
    reports_.push_back(std::move(report));
    return true;
}

std::optional<QByteArray> ReportRing::take()
{
    const std::lock_guard lock(mutex_);
    if (reports_.empty())
        return std::nullopt;
    QByteArray report = std::move(reports_.front());
    reports_.pop_front();
    return report;
}

int ReportRing::size() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<int>(reports_.size());
}

bool ReportRing::full() const
{
    const std::lock_guard lock(mutex_);
    // The answer may be out of date once the lock is released; push makes its own test.
    return static_cast<int>(reports_.size()) >= capacity_;
}

quint64 ReportRing::dropped() const
{
    const std::lock_guard lock(mutex_);
    return dropped_;
}

void ReportRing::clear()
{
    const std::lock_guard lock(mutex_);
    // The drop count is kept.
    reports_.clear();
}

QByteArray withReportId(const QByteArray& received, bool numberedReports)
{
    if (numberedReports)
        return received;
    // Bytes 05 01 become 00 05 01; an empty report becomes a single 00.
    return QByteArray(1, '\0') + received;
}

} // namespace platform
