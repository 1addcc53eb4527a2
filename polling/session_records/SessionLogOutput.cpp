/*
 * Carries log bytes to a device in order through two chunks: the caller fills one while a second
 * thread, started at the first handover, writes the other. Large parts are instead built by
 * several threads and written by the caller's thread, once flush has left the second thread idle.
 * pending_, result_ and closing_ are shared under mutex_, while failed_ belongs to the caller's
 * side. finish must come last, since the destructor does not write a chunk still being filled.
 */
#include "polling/session_records/SessionLogOutput.h"

#include "foundation/SaveFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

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

char* SessionLogOutput::Piece::room(qsizetype bytes)
{
    if (capacity_ - used_ < bytes) {
        // The first request gets exactly its size; later growth at least doubles the block: with
        // 100 bytes full, a request for 10 more gives 200. Pointers taken from room earlier are
        // then invalid.
        const qsizetype capacity = std::max(capacity_ * 2, used_ + bytes);
        auto grown = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity));
        if (used_ > 0)
            std::memcpy(grown.get(), bytes_.get(), static_cast<std::size_t>(used_));
        bytes_ = std::move(grown);
        capacity_ = capacity;
    }
    return bytes_.get() + used_;
}

void SessionLogOutput::Piece::append(const char* bytes, qsizetype size)
{
    // The source must not lie inside this piece, because room may release the old block before the
    // copy.
    std::memcpy(room(size), bytes, static_cast<std::size_t>(size));
    used_ += size;
}

void SessionLogOutput::append(const QByteArray& bytes)
{
    if (bytes.size() <= capacity_ - filling_->used) {
        std::memcpy(room(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
        filling_->used += bytes.size();
        return;
    }
    // What is already gathered must reach the device first, or these bytes would overtake it.
    if (!handOver() || !waitForDevice())
        return;
    // The device is idle: these bytes go to it from here, before anything that follows.
    (void)writeHere(bytes);
}

bool SessionLogOutput::writeHere(const QByteArray& bytes)
{
    const foundation::FileResult result = foundation::writeAll(device_, bytes);
    const std::lock_guard lock(mutex_);
    if (!result.ok) {
        result_ = result;
        failed_ = true;
    }
    return !failed_;
}

bool SessionLogOutput::flush()
{
    if (failed_)
        return false;
    if (writer_.joinable())
        return handOver() && waitForDevice();
    // While the log fits one chunk, it is written here, without a second thread.
    const bool ok = writeHere(QByteArray::fromRawData(filling_->bytes.get(), filling_->used));
    // Emptied also after a failure, so a later flush does not write the same bytes again.
    filling_->used = 0;
    return ok;
}

bool SessionLogOutput::writePieces(qsizetype count, std::vector<Piece>& store, const PieceBuilder& build)
{
    // What came before goes first.
    if (!flush())
        return false;
    if (count <= 0)
        return true;

    const auto workers = static_cast<qsizetype>(std::max(1U, std::thread::hardware_concurrency()));
    const qsizetype builders = std::min(workers, count);
    // Piece i is built in slot i % slots once piece i - slots is written: the builders run a
    // little ahead of the device, and no further.
    const qsizetype slots = builders + 2;
    if (static_cast<qsizetype>(store.size()) < slots)
        store.resize(static_cast<std::size_t>(slots));
    std::vector<qsizetype> ready(static_cast<std::size_t>(slots), -1); // the piece each slot holds, once built
    std::mutex mutex;
    std::condition_variable changed;
    qsizetype written = 0; // pieces written so far
    bool stopped = false;
    std::atomic<qsizetype> next{0};

    const auto buildPieces = [&] {
        for (;;) {
            const qsizetype index = next.fetch_add(1);
            if (index >= count)
                return;
            const auto slot = static_cast<std::size_t>(index % slots);
            {
                std::unique_lock lock(mutex);
                // With 8 builders there are 10 slots: piece 10 shares slot 0 with piece 0 and
                // waits until written is 1, since 10 < 0 + 10 is false and 10 < 1 + 10 is true.
                changed.wait(lock, [&] { return stopped || index < written + slots; });
                if (stopped)
                    return;
            }
            // Needs no lock: the slot's former piece is written, and no other builder has this
            // index. build itself runs on several threads at once.
            store[slot].clear();
            build(index, store[slot]);
            {
                const std::lock_guard lock(mutex);
                ready[slot] = index;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(builders));
    for (qsizetype i = 0; i < builders; ++i)
        threads.emplace_back(buildPieces);

    bool ok = true;
    for (qsizetype index = 0; index < count && ok; ++index) {
        const auto slot = static_cast<std::size_t>(index % slots);
        {
            std::unique_lock lock(mutex);
            // The slot may still hold an older piece, so the number must match.
            changed.wait(lock, [&] { return ready[slot] == index; });
        }
        // The device is written from this thread only while the pieces run: the second
        // thread has nothing handed over.
        ok = writeHere(store[slot].view());
        {
            const std::lock_guard lock(mutex);
            written = index + 1;
            // Builders waiting for a slot see this and return; otherwise the joins below would not
            // end after a failure.
            stopped = !ok;
        }
        changed.notify_all();
    }
    for (std::thread& thread : threads)
        thread.join();
    return ok;
}

bool SessionLogOutput::handOver()
{
    Chunk* const filled = filling_;
    if (filled->used == 0)
        return !failed_;
    {
        std::unique_lock lock(mutex_);
        // Until the previous chunk is written its memory is still being read, and it is the one to
        // be filled next.
        changed_.wait(lock, [this] { return pending_ == nullptr; });
        failed_ = !result_.ok;
        if (!failed_)
            pending_ = filled;
    }
    if (failed_) {
        // The bytes are dropped so that the caller can go on appending without outgrowing the
        // chunk.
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
        // closing_ alone does not end the loop: a chunk handed over before the stop is still
        // written.
        if (pending_ == nullptr)
            return;
        const Chunk* const chunk = pending_;
        // The caller fills the other chunk meanwhile; this one stays untouched while pending_
        // points to it.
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
        // Set under the lock, or the writer could miss the wake-up between its test and its sleep.
        closing_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

foundation::FileResult SessionLogOutput::finish()
{
    (void)flush();
    stopWriting();
    // Read without the lock, as the second thread has ended.
    return result_;
}

} // namespace polling
