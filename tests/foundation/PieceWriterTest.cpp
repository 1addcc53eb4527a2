/*
 * Checks that pieces built on several threads reach a device in index order, that writing ends at
 * the first failure, and that the shared pool works every index once. One function fixes the bytes
 * of each piece; the builder hands them to the writer, while a plain loop joins the same bytes
 * into the expected file, so a swapped or lost piece shows as a difference. The pool tests count
 * visits in atomics and read them after the call, which relies on the call returning only when all
 * work is done.
 */
#include "foundation/PieceWriter.h"
#include "foundation/WorkerPool.h"

#include "tests/support/FailingDevice.h"
#include "tests/support/NamedRows.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using foundation::PieceWriter;

namespace {

// Piece i: its number, then a run of bytes whose length varies from piece to piece, so that
// pieces finish out of order on the pool.
QByteArray pieceBytes(qsizetype index)
{
    QByteArray bytes = QByteArray::number(index) + ':';
    // Every third piece is far longer than its neighbours: piece 0 has a run of 200000 bytes,
    // piece 1 one of 2919 + 1 = 2920, piece 2 one of 838 + 1 = 839. The letter repeats after 26
    // pieces, but the number in front still tells them apart.
    bytes += QByteArray((index * 7919) % 5000 + (index % 3 == 0 ? 200000 : 1), static_cast<char>('a' + index % 26));
    return bytes + "\r\n";
}

// The expected file, built in order on one thread. A count of zero or less gives the leading bytes
// alone.
QByteArray wholeFile(const QByteArray& leading, qsizetype count)
{
    QByteArray bytes = leading;
    for (qsizetype i = 0; i < count; ++i)
        bytes += pieceBytes(i);
    return bytes;
}

// Depends on the index alone and touches no shared state, so the pool may run it for several
// pieces at once and in any order.
void buildPiece(qsizetype index, PieceWriter::Piece& piece)
{
    const QByteArray bytes = pieceBytes(index);
    // Half the pieces through room/advanceTo, half through append.
    if (index % 2 == 0) {
        char* p = piece.room(bytes.size());
        std::memcpy(p, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // advanceTo takes the pointer just past the last byte copied, not a length.
        piece.advanceTo(p + bytes.size());
    } else {
        piece.append(bytes);
    }
}

// Takes every write but the `failing`-th (counted from 0), which fails: a device that would
// take later bytes again shows that nothing is written after a failure.
class FailOnceDevice final : public QIODevice {
public:
    explicit FailOnceDevice(int failing) : failing_(failing) { open(QIODevice::WriteOnly); }
    [[nodiscard]] const QByteArray& written() const { return written_; }
    [[nodiscard]] int writes() const { return writes_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        // The refused write is counted too, so after a failure at write n the count is n + 1 if
        // the writer stopped there, and more if it tried again.
        if (writes_++ == failing_) {
            setErrorString(QStringLiteral("write refused"));
            return -1;
        }
        written_.append(data, length);
        return length;
    }

private:
    int failing_;
    int writes_ = 0;
    QByteArray written_;
};

struct PieceWriterWriteRow {
    const char* name;
    QByteArray leading;
    qsizetype count;
    qint64 limit; // the bytes the device takes; -1: all
};

class PieceWriterWrites : public ::testing::TestWithParam<PieceWriterWriteRow> {};

TEST_P(PieceWriterWrites, TheDeviceGetsTheLeadingBytesAndThePiecesInOrderUpToItsFailure)
{
    const PieceWriterWriteRow& row = GetParam();
    const QByteArray whole = wholeFile(row.leading, row.count);
    // With -1 the limit is the exact size of the whole file, so the device has room for every byte
    // and none to spare.
    const qint64 limit = row.limit < 0 ? whole.size() : row.limit;
    testsupport::FailingDevice device(limit);

    const PieceWriter::Outcome outcome = PieceWriter::write(device, row.leading, row.count, buildPiece);

    EXPECT_EQ(outcome.result.ok, limit >= whole.size());
    if (!outcome.result.ok) {
        EXPECT_EQ(outcome.result.error, QString::fromLatin1(testsupport::FailingDevice::kError));
    }
    // Bytes of a write that was only partly taken count as well: a limit of 100 means the 4 of
    // "head" and 96 of the first piece.
    EXPECT_EQ(outcome.bytesTaken, std::min<qint64>(limit, whole.size()));
    EXPECT_EQ(device.written(), whole.left(limit));
}

// The limits are placed by size: 2 cuts "head" in half, and 100 falls early in piece 0, which is
// over 200000 bytes long. 3000000 falls well inside the 300 pieces, since 100 of them are that
// long and make more than 20 million bytes together.
INSTANTIATE_TEST_SUITE_P(
    Rows, PieceWriterWrites,
    ::testing::Values(PieceWriterWriteRow{"NothingAtAll", {}, 0, -1}, PieceWriterWriteRow{"LeadingBytesOnly", "head", 0, -1},
                      PieceWriterWriteRow{"OnePiece", "head", 1, -1}, PieceWriterWriteRow{"ManyMorePiecesThanThreads", "head\r\n", 300, -1},
                      PieceWriterWriteRow{"NoLeadingBytes", {}, 40, -1}, PieceWriterWriteRow{"FailsAtOnce", "head", 40, 0},
                      PieceWriterWriteRow{"FailsInTheLeadingBytes", "head", 40, 2},
                      PieceWriterWriteRow{"FailsInTheFirstPiece", "head", 40, 100},
                      PieceWriterWriteRow{"FailsFarIn", "head", 300, 3000000}),
    [](const ::testing::TestParamInfo<PieceWriterWriteRow>& param) { return std::string(param.param.name); });

struct FailOnceRow {
    const char* name;
    int failingWrite; // 0: the leading bytes
};

class PieceWriterStops : public ::testing::TestWithParam<FailOnceRow> {};

TEST_P(PieceWriterStops, NothingIsWrittenAfterAFailedWrite)
{
    const FailOnceRow& row = GetParam();
    const QByteArray leading("head");
    FailOnceDevice device(row.failingWrite);
    // Atomic because the builder runs on several threads at once.
    std::atomic<qsizetype> built{0};

    const PieceWriter::Outcome outcome = PieceWriter::write(device, leading, 200, [&](qsizetype index, PieceWriter::Piece& piece) {
        ++built;
        buildPiece(index, piece);
    });

    EXPECT_FALSE(outcome.result.ok);
    EXPECT_EQ(outcome.result.error, QStringLiteral("write refused"));
    EXPECT_EQ(device.writes(), row.failingWrite + 1);
    // The writes before the failed one: the leading bytes, then a piece each.
    EXPECT_EQ(device.written(), row.failingWrite == 0 ? QByteArray() : wholeFile(leading, row.failingWrite - 1));
    EXPECT_EQ(outcome.bytesTaken, device.written().size());
    // The builders run a few pieces ahead of the device, never to the end.
    EXPECT_LT(built.load(), 200);
}

INSTANTIATE_TEST_SUITE_P(Rows, PieceWriterStops,
                         ::testing::Values(FailOnceRow{"TheLeadingBytes", 0}, FailOnceRow{"TheFirstPiece", 1},
                                           FailOnceRow{"APieceFarIn", 60}),
                         [](const ::testing::TestParamInfo<FailOnceRow>& param) { return std::string(param.param.name); });

TEST(PieceWriter, WritesFromSeveralThreadsAtOnceKeepTheirOwnBytes)
{
    constexpr int kWriters = 4;
    // Sized before any thread starts and never resized, so the address each QBuffer holds stays
    // valid.
    std::vector<QByteArray> written(kWriters);
    // One byte per writer: the bits of a vector<bool> share words, which the threads would race on.
    std::vector<char> ok(kWriters, 0);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // w is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, w] {
            QBuffer device(&written[static_cast<std::size_t>(w)]);
            device.open(QIODevice::WriteOnly);
            const QByteArray leading = "writer " + QByteArray::number(w);
            ok[static_cast<std::size_t>(w)] = PieceWriter::write(device, leading, 50 + w, buildPiece).result.ok;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_TRUE(ok[static_cast<std::size_t>(w)]);
        EXPECT_EQ(written[static_cast<std::size_t>(w)], wholeFile("writer " + QByteArray::number(w), 50 + w));
    }
}

struct PartsRow {
    const char* name;
    int count;
    int parts;
};

class WorkerPoolParts : public ::testing::TestWithParam<PartsRow> {};

TEST_P(WorkerPoolParts, EveryIndexIsWorkedOnceInRangesThatFollowEachOther)
{
    const PartsRow& row = GetParam();
    std::vector<std::atomic<int>> visits(static_cast<std::size_t>(row.count));
    // Each part writes only its own slot, so no lock is needed. A slot still at -1 afterwards
    // belongs to a part that was not run.
    std::vector<std::pair<int, int>> ranges(static_cast<std::size_t>(std::max(row.parts, 1)), {-1, -1});
    foundation::WorkerPool::shared().runInParts(row.count, row.parts, [&](int part, int begin, int end) {
        ranges[static_cast<std::size_t>(part)] = {begin, end};
        for (int i = begin; i < end; ++i)
            ++visits[static_cast<std::size_t>(i)];
    });
    for (const std::atomic<int>& count : visits)
        EXPECT_EQ(count.load(), 1);
    // The parts run, in order, from 0 to count; a count below the parts gives fewer parts.
    int expectedBegin = 0;
    for (const auto& [begin, end] : ranges) {
        if (begin < 0)
            continue;
        EXPECT_EQ(begin, expectedBegin);
        expectedBegin = end;
    }
    EXPECT_EQ(expectedBegin, row.count);
}

// 4001 indices over 8 parts leave one over after 500 each; the end check fails if that last index
// is dropped. With 3 indices for 8 parts, at least five parts have nothing to do.
INSTANTIATE_TEST_SUITE_P(Rows, WorkerPoolParts,
                         ::testing::Values(PartsRow{"Nothing", 0, 4}, PartsRow{"OnePart", 10, 1},
                                           PartsRow{"FewerIndicesThanParts", 3, 8}, PartsRow{"EvenSplit", 4001, 8},
                                           PartsRow{"MorePartsThanThreads", 1000, 64}),
                         [](const ::testing::TestParamInfo<PartsRow>& param) { return std::string(param.param.name); });

} // namespace

namespace {

struct ChunksRow {
    const char* name;
    int count;
    // Indices per range; 0 is worked as 1, so NoChunkSize expects 20 ranges of one index.
    int chunk;
    int workers;
};

class WorkerPoolChunks : public ::testing::TestWithParam<ChunksRow> {};

TEST_P(WorkerPoolChunks, EveryIndexIsWorkedOnceAndNoWorkerRunsOnTwoThreadsAtOnce)
{
    const ChunksRow& row = GetParam();
    const int workerRoom = std::max(row.workers, 1);
    std::vector<std::atomic<int>> visits(static_cast<std::size_t>(row.count));
    std::vector<std::atomic<int>> busy(static_cast<std::size_t>(workerRoom));
    std::atomic<int> badWorker{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> badRanges{0};
    const int chunk = std::max(row.chunk, 1);
    foundation::WorkerPool::shared().runInChunks(row.count, row.chunk, row.workers, [&](int worker, int begin, int end) {
        // A worker number out of range would index past the end of busy, so it is counted and the
        // range is left alone.
        if (worker < 0 || worker >= workerRoom) {
            ++badWorker;
            return;
        }
        // fetch_add returns the value before the addition; anything but 0 means another thread is
        // inside with the same worker number. Keeping that from happening is what lets a caller
        // hold scratch data per worker without a lock.
        if (busy[static_cast<std::size_t>(worker)].fetch_add(1) != 0)
            ++overlaps;
        // A range starts on a chunk's bound and holds one chunk, the last one what is left.
        if (begin % chunk != 0 || end != std::min(begin + chunk, row.count))
            ++badRanges;
        for (int i = begin; i < end; ++i)
            ++visits[static_cast<std::size_t>(i)];
        // Must come last, so that the worker counts as busy for the whole of its range.
        --busy[static_cast<std::size_t>(worker)];
    });
    EXPECT_EQ(badWorker.load(), 0);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(badRanges.load(), 0);
    for (const std::atomic<int>& count : visits)
        EXPECT_EQ(count.load(), 1);
}

// 4001 in chunks of 64 gives 62 full ranges up to 3968 and a last one of 33; 1000 in chunks of 7
// ends with 994 to 1000.
INSTANTIATE_TEST_SUITE_P(Rows, WorkerPoolChunks,
                         ::testing::Values(ChunksRow{"Nothing", 0, 64, 8}, ChunksRow{"OneWorker", 1000, 7, 1},
                                           ChunksRow{"OneChunk", 50, 64, 8}, ChunksRow{"ManyChunks", 4001, 64, 8},
                                           ChunksRow{"ChunkOfOne", 300, 1, 8}, ChunksRow{"NoChunkSize", 20, 0, 4},
                                           ChunksRow{"MoreWorkersThanThreads", 5000, 16, 64}),
                         [](const ::testing::TestParamInfo<ChunksRow>& param) { return std::string(param.param.name); });

} // namespace

namespace {

struct BoundsRow {
    const char* name;
    qsizetype items;
    qsizetype perPiece;
    // Piece i covers the items from bounds[i] up to, not including, bounds[i + 1], so there is one
    // more bound than pieces, and no items give the single bound 0.
    std::vector<qsizetype> bounds;
};

class PieceBounds : public ::testing::TestWithParam<BoundsRow> {};

TEST_P(PieceBounds, CoverTheItemsInOrderWithTheFirstAndLastPiecesSmaller)
{
    const BoundsRow& row = GetParam();
    EXPECT_EQ(PieceWriter::pieceBounds(row.items, row.perPiece), row.bounds);
}

// With 5000 items and 400 per piece the sizes start at 25, grow by about a quarter each time (31,
// 38, 47) and stay at 400 once there. Near the end a piece takes half of what is left: from 4418,
// 582 remain and the next piece has 291. It does not go below the starting 25 until the last
// piece, which takes the remaining 12.
INSTANTIATE_TEST_SUITE_P(
    Rows, PieceBounds,
    ::testing::Values(BoundsRow{"NoItems", 0, 40, {0}}, BoundsRow{"FewerItemsThanTheFirstPiece", 1, 40, {0, 1}},
                      BoundsRow{"RampUpThenDown", 100, 40, {0, 2, 5, 9, 14, 20, 27, 35, 45, 57, 72, 86, 93, 96, 98, 100}},
                      BoundsRow{"RampToWholePiecesAndDown", 5000, 400,
                                {0,    25,   56,   94,   141,  199,  271,  361,  473,  613,  788,  1006, 1278, 1618,
                                 2018, 2418, 2818, 3218, 3618, 4018, 4418, 4709, 4854, 4927, 4963, 4988, 5000}},
                      BoundsRow{"PiecesOfOne", 3, 1, {0, 1, 2, 3}}, BoundsRow{"NoPieceSize", 2, 0, {0, 1, 2}},
                      BoundsRow{"SmallPieces", 10, 4, {0, 1, 3, 6, 8, 9, 10}}),
    [](const ::testing::TestParamInfo<BoundsRow>& param) { return std::string(param.param.name); });

} // namespace
