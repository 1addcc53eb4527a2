#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>

#include <algorithm>
#include <cstring>

namespace testsupport {

// A read-only stream that hands its bytes out in pieces of the given sizes, one piece per
// read whatever the reader asks for; the last size repeats. {1} gives one byte per read, and
// {k, n} splits the input after byte k, so a reader can be shown every buffer boundary.
class ChunkedDevice final : public QIODevice {
public:
    ChunkedDevice(QByteArray bytes, QList<qint64> pieceSizes) : bytes_(std::move(bytes)), sizes_(std::move(pieceSizes))
    {
        if (sizes_.isEmpty())
            sizes_.append(1);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override { return bytes_.size() - pos_ + QIODevice::bytesAvailable(); }
    // How often the reader asked for bytes.
    [[nodiscard]] int reads() const { return reads_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 piece = sizes_.at(std::min<qsizetype>(reads_, sizes_.size() - 1));
        ++reads_;
        const qint64 n = std::min({maxSize, piece, bytes_.size() - pos_});
        if (n <= 0)
            return bytes_.size() > pos_ ? 0 : -1;
        std::memcpy(data, bytes_.constData() + pos_, static_cast<std::size_t>(n));
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    QList<qint64> sizes_;
    qint64 pos_ = 0;
    int reads_ = 0;
};

} // namespace testsupport
