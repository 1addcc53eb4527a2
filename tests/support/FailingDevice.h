#pragma once

#include <QIODevice>

namespace testsupport {

// A write-only device that accepts `limit` bytes and then fails with a known error, to show
// that a writer reports the failure and leaves no half-written file.
class FailingDevice final : public QIODevice {
public:
    static constexpr const char* kError = "Simulated write failure";

    explicit FailingDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }
    [[nodiscard]] const QByteArray& written() const { return written_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 room = limit_ - written_.size();
        if (room <= 0) {
            setErrorString(QString::fromLatin1(kError));
            return -1;
        }
        const qint64 n = qMin(room, length);
        written_.append(data, n);
        return n;
    }

private:
    qint64 limit_;
    QByteArray written_;
};

} // namespace testsupport
