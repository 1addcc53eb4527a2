#include "polling/session_records/SessionLogOutput.h"

#include "foundation/SaveFile.h"

#include <cstring>

namespace polling {

SessionLogOutput::SessionLogOutput(QIODevice& device, qsizetype lineRoom)
    : device_(device), capacity_(kChunkBytes + lineRoom)
{
    for (Chunk& chunk : chunks_)
        chunk.bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity_));
    filling_ = &chunks_[0];
}

SessionLogOutput::~SessionLogOutput()
{
    stopWriting();
}

void SessionLogOutput::append(const QByteArray& bytes)
{
    if (bytes.size() <= capacity_ - filling_->used) {
        std::memcpy(room(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
        filling_->used += bytes.size();
        return;
    }
    if (!handOver() || !waitForDevice())
        return;
    // The device is idle: these bytes go to it from here, before anything that follows.
    const foundation::FileResult result = foundation::writeAll(device_, bytes);
    const std::lock_guard lock(mutex_);
    if (!result.ok) {
        result_ = result;
        failed_ = true;
    }
}

bool SessionLogOutput::handOver()
{
    Chunk* const filled = filling_;
    if (filled->used == 0)
        return !failed_;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return pending_ == nullptr; });
        failed_ = !result_.ok;
        if (!failed_)
            pending_ = filled;
    }
    if (failed_) {
        filled->used = 0;
        return false;
    }
    if (!writer_.joinable())
        writer_ = std::thread([this] { writeChunks(); });
    changed_.notify_all();
    filling_ = filled == &chunks_[0] ? &chunks_[1] : &chunks_[0];
    filling_->used = 0;
    return true;
}

bool SessionLogOutput::waitForDevice()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pending_ == nullptr; });
    failed_ = !result_.ok;
    return !failed_;
}

void SessionLogOutput::writeChunks()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ != nullptr || closing_; });
        if (pending_ == nullptr)
            return;
        const Chunk* const chunk = pending_;
        lock.unlock();
        const foundation::FileResult result =
            foundation::writeAll(device_, QByteArray::fromRawData(chunk->bytes.get(), chunk->used));
        lock.lock();
        if (!result.ok && result_.ok)
            result_ = result;
        pending_ = nullptr;
        changed_.notify_all();
    }
}

void SessionLogOutput::stopWriting()
{
    if (!writer_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

foundation::FileResult SessionLogOutput::finish()
{
    if (!failed_ && filling_->used > 0) {
        if (writer_.joinable()) {
            (void)handOver();
        } else {
            // A log of one chunk is written here, without a second thread.
            const foundation::FileResult result = foundation::writeAll(
                device_, QByteArray::fromRawData(filling_->bytes.get(), filling_->used));
            filling_->used = 0;
            const std::lock_guard lock(mutex_);
            if (!result.ok)
                result_ = result;
        }
    }
    (void)waitForDevice();
    stopWriting();
    return result_;
}

} // namespace polling
