#include "foundation/PieceWriter.h"

#include "foundation/SaveFile.h"
#include "foundation/WorkerPool.h"

#include <QIODevice>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace foundation {

namespace {

// Idle builders are woken once this many slots are free, not for each piece written: each
// wake-up costs the writing thread a system call, and the builders are well ahead anyway.
constexpr qsizetype kWakeBatch = 3;

// Piece buffers with their memory, kept between writes: fresh memory costs a page fault per
// page, as much as writing it out again.
class SparePieces {
public:
    static SparePieces& shared()
    {
        static SparePieces spare;
        return spare;
    }

    std::vector<PieceWriter::Piece> take(qsizetype count)
    {
        std::vector<PieceWriter::Piece> pieces;
        {
            const std::lock_guard lock(mutex_);
            while (!pieces_.empty() && static_cast<qsizetype>(pieces.size()) < count) {
                pieces.push_back(std::move(pieces_.back()));
                pieces_.pop_back();
            }
        }
        pieces.resize(static_cast<std::size_t>(count));
        return pieces;
    }

    // Keeps enough for one write at a time; what several writes at once needed more is let go.
    void giveBack(std::vector<PieceWriter::Piece>& pieces, std::size_t kept)
    {
        const std::lock_guard lock(mutex_);
        for (PieceWriter::Piece& piece : pieces) {
            if (pieces_.size() >= kept)
                break;
            pieces_.push_back(std::move(piece));
        }
        pieces.clear();
    }

private:
    std::mutex mutex_;
    std::vector<PieceWriter::Piece> pieces_;
};

// One write's pieces between the builders and the device. Shared with the pool's tasks, so
// that a task that starts after the write has ended finds it still there, stopped.
// A wake-up costs the waker a system call and the woken thread a trip through the scheduler,
// as much as copying tens of kilobytes: a builder wakes the writing thread only when it sleeps
// on the piece just built, and the writing thread wakes the builders a few free slots at a time.
struct PieceRun {
    std::mutex mutex;
    std::condition_variable pieceBuilt; // the writing thread waits for a piece here
    std::condition_variable slotFreed;  // builders wait for a slot here
    const PieceWriter::PieceBuilder* build = nullptr;
    qsizetype count = 0;
    qsizetype slots = 0;
    std::vector<PieceWriter::Piece> pieces; // piece i is built in pieces[i % slots]
    std::vector<qsizetype> ready;           // the piece each slot holds, once built
    qsizetype next = 0;                     // the next piece nobody builds yet
    qsizetype written = 0;                  // pieces written so far
    qsizetype building = 0;                 // pieces being built right now
    qsizetype awaited = -1;                 // the piece the writing thread sleeps on, if any
    int idleBuilders = 0;                   // builders asleep until a slot is free
    bool stopped = false;

    // Builds piece `index`, claimed under the lock, which `lock` holds again afterwards.
    void buildClaimed(qsizetype index, std::unique_lock<std::mutex>& lock)
    {
        const auto slot = static_cast<std::size_t>(index % slots);
        ++building;
        lock.unlock();
        pieces[slot].clear();
        (*build)(index, pieces[slot]);
        lock.lock();
        --building;
        ready[slot] = index;
        if (awaited == index || (stopped && building == 0))
            pieceBuilt.notify_one();
    }

    // A builder's loop: piece after piece, a little ahead of the device and no further.
    void buildPieces()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            while (!stopped && next < count && next >= written + slots) {
                ++idleBuilders;
                slotFreed.wait(lock);
                --idleBuilders;
            }
            if (stopped || next >= count)
                return;
            buildClaimed(next++, lock);
        }
    }

    // Waits until piece `index` is built. While it is not, this thread builds the next piece
    // that nobody has taken and that has a free slot, so that a write goes on even while every
    // builder is busy elsewhere, and on a machine of few cores the writing thread's core builds
    // instead of idling.
    void waitFor(qsizetype index)
    {
        const auto slot = static_cast<std::size_t>(index % slots);
        std::unique_lock lock(mutex);
        while (ready[slot] != index) {
            if (next < count && next < written + slots) {
                buildClaimed(next++, lock);
            } else {
                awaited = index;
                pieceBuilt.wait(lock);
                awaited = -1;
            }
        }
    }

    void pieceWritten(qsizetype index, bool ok)
    {
        bool wake = false;
        {
            const std::lock_guard lock(mutex);
            written = index + 1;
            stopped = !ok;
            const qsizetype freeSlots = written + slots - next;
            wake = idleBuilders > 0 && freeSlots >= std::min<qsizetype>({idleBuilders, kWakeBatch, slots});
        }
        if (!ok || wake)
            slotFreed.notify_all();
    }

    // No builder starts another piece; returns once those at work are done.
    void stop()
    {
        std::unique_lock lock(mutex);
        stopped = true;
        slotFreed.notify_all();
        pieceBuilt.wait(lock, [this] { return building == 0; });
    }
};

// A device takes bytes five or six times faster than one core builds them. Every core but the
// writing thread's builds, up to seven: more builders would only wait for free slots.
constexpr qsizetype kMostBuilders = 7;
constexpr qsizetype kFewestSlots = 6;

} // namespace

char* PieceWriter::Piece::room(qsizetype bytes)
{
    if (capacity_ - used_ < bytes) {
        const qsizetype capacity = std::max(capacity_ * 2, used_ + bytes);
        auto grown = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity));
        if (used_ > 0)
            std::memcpy(grown.get(), bytes_.get(), static_cast<std::size_t>(used_));
        bytes_ = std::move(grown);
        capacity_ = capacity;
    }
    return bytes_.get() + used_;
}

void PieceWriter::Piece::append(const char* bytes, qsizetype size)
{
    if (size <= 0)
        return;
    std::memcpy(room(size), bytes, static_cast<std::size_t>(size));
    used_ += size;
}

std::vector<qsizetype> PieceWriter::pieceBounds(qsizetype items, qsizetype perPiece)
{
    perPiece = std::max<qsizetype>(perPiece, 1);
    std::vector<qsizetype> bounds{0};
    // From a sixteenth, each piece a quarter larger than the one before, up to whole pieces:
    // the device takes a piece several times faster than a core builds it, so pieces that grew
    // faster would keep it waiting for the larger ones until the builders are well ahead.
    // Near the end each piece takes half of what is left, down to a sixteenth again: the last
    // piece is built and written while the other cores have nothing left to do.
    const qsizetype smallest = std::max<qsizetype>(perPiece / 16, 1);
    qsizetype size = smallest;
    for (qsizetype begin = 0; begin < items;) {
        const qsizetype left = items - begin;
        const qsizetype take = left <= 2 * size ? std::min(size, std::max(smallest, left / 2)) : size;
        begin += std::min(take, left);
        bounds.push_back(begin);
        size = std::min(perPiece, std::max(size + 1, size + size / 4));
    }
    return bounds;
}

PieceWriter::Outcome PieceWriter::write(QIODevice& device, QByteArrayView leading, qsizetype count,
                                        const PieceBuilder& build)
{
    Outcome outcome;
    if (count <= 0) {
        outcome.result = writeAll(device, leading, outcome.bytesTaken);
        return outcome;
    }

    WorkerPool& pool = WorkerPool::shared();
    SparePieces& spare = SparePieces::shared();
    const auto run = std::make_shared<PieceRun>();
    const qsizetype builders = std::min<qsizetype>({std::max(pool.size() - 1, 1), kMostBuilders, count});
    run->build = &build;
    run->count = count;
    // The device drains a slot while the builders fill the others. On a machine of few cores
    // there are still some six slots, so that a slot is built over again only a few pieces
    // after the device took it: by then the writing core's cache has let its bytes go, and the
    // builder does not wait for that core to hand them back.
    run->slots = std::min(count, std::max(builders + 2, kFewestSlots));
    run->pieces = spare.take(run->slots);
    run->ready.assign(static_cast<std::size_t>(run->slots), -1);
    pool.post([run] { run->buildPieces(); }, static_cast<int>(builders));

    outcome.result = writeAll(device, leading, outcome.bytesTaken);
    for (qsizetype index = 0; index < count && outcome.result.ok; ++index) {
        run->waitFor(index);
        outcome.result = writeAll(device, run->pieces[static_cast<std::size_t>(index % run->slots)].view(),
                                       outcome.bytesTaken);
        run->pieceWritten(index, outcome.result.ok);
    }
    run->stop();
    spare.giveBack(run->pieces, static_cast<std::size_t>(std::max<qsizetype>(pool.size() + 2, kFewestSlots)));
    return outcome;
}

} // namespace foundation
