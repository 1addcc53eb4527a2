#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <deque>
#include <mutex>
#include <optional>

namespace platform {

// A bounded first-in first-out store of input reports between the thread (or socket) that
// receives them and the user-interface thread that takes them. When it is full the arriving
// report is dropped and counted, so the reports already waiting keep their order.
class ReportRing {
public:
    static constexpr int kDefaultCapacity = 256;

    explicit ReportRing(int capacity = kDefaultCapacity);
    Q_DISABLE_COPY_MOVE(ReportRing)

    // False when the ring was full and the report was dropped.
    bool push(QByteArray report);
    [[nodiscard]] std::optional<QByteArray> take();
    [[nodiscard]] int size() const;
    [[nodiscard]] int capacity() const { return capacity_; }
    [[nodiscard]] bool full() const;
    [[nodiscard]] quint64 dropped() const;
    void clear();

private:
    const int capacity_;
    mutable std::mutex mutex_;
    std::deque<QByteArray> reports_;
    quint64 dropped_ = 0;
};

// The report as the receiver code expects it, report ID at position 0: a device without
// numbered reports sends them without the ID byte, so a 0 goes in front.
[[nodiscard]] QByteArray withReportId(const QByteArray& received, bool numberedReports);

} // namespace platform
