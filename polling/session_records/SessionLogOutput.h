#pragma once

#include "foundation/FileResult.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;

namespace polling {

// The session log's bytes on their way to the device, in chunks of about a megabyte, so that a
// large session never sits in memory twice. Appended bytes gather in a chunk that keeps
// `lineRoom` bytes past its megabyte; once they outgrow it, the chunks go to the device from a
// second thread while the next one fills. The bulk of a log is built on every core as pieces
// (writePieces) and written from this thread as each is done, in order, so the device's copy
// of the bytes costs no time of its own. The device sees the same bytes in the same order, from
// one thread at a time. After a failed write nothing more is written, and finish() gives the
// device's error.
class SessionLogOutput {
public:
    static constexpr qsizetype kChunkBytes = 1 << 20;

    // The bytes of one piece of the log, built apart from the others.
    class Piece {
    public:
        // Where the next bytes go, with room for `bytes` more.
        [[nodiscard]] char* room(qsizetype bytes);
        void advanceTo(const char* end) { used_ = end - bytes_.get(); }
        void append(const char* bytes, qsizetype size);
        [[nodiscard]] QByteArray view() const { return QByteArray::fromRawData(bytes_.get(), used_); }
        void clear() { used_ = 0; }

    private:
        std::unique_ptr<char[]> bytes_;
        qsizetype capacity_ = 0;
        qsizetype used_ = 0;
    };
    // Builds piece `index` of the pieces handed to writePieces.
    using PieceBuilder = std::function<void(qsizetype index, Piece& piece)>;

    SessionLogOutput(QIODevice& device, qsizetype lineRoom);
    SessionLogOutput(const SessionLogOutput&) = delete;
    SessionLogOutput& operator=(const SessionLogOutput&) = delete;
    ~SessionLogOutput();

    // Bytes built elsewhere (the header, a voter's head); what does not fit goes out at once.
    void append(const QByteArray& bytes);
    // Call after each line: a full chunk goes to the device. False once a write has failed.
    bool lineDone()
    {
        if (filling_->used >= kChunkBytes)
            return handOver();
        return !failed_;
    }
    // Pieces 0..count - 1, built on every core at once and written after what came before, in
    // their order. A few pieces wait at most, so the log is never whole in memory; they are
    // built in `store`, which the caller keeps from one log to the next, so that each write
    // finds its memory ready. False once a write has failed; the pieces after the failed one
    // are then neither built nor written.
    bool writePieces(qsizetype count, std::vector<Piece>& store, const PieceBuilder& build);
    // Writes what is left and waits for the device; the result of the whole write.
    [[nodiscard]] foundation::FileResult finish();

private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        qsizetype used = 0;
    };

    [[nodiscard]] char* room() { return filling_->bytes.get() + filling_->used; }
    // Gives the filled chunk to the device and starts filling the other one.
    bool handOver();
    // Writes every byte so far and waits for the device; false once a write has failed.
    bool flush();
    // Blocks until the device has taken every chunk handed over; true when all went well.
    bool waitForDevice();
    void writeChunks();
    void stopWriting();
    // Writes bytes from this thread while the second thread is idle; false when it failed.
    bool writeHere(const QByteArray& bytes);

    QIODevice& device_;
    qsizetype capacity_;
    std::array<Chunk, 2> chunks_;
    Chunk* filling_;
    bool failed_ = false; // the filling thread's copy of !result_.ok

    std::mutex mutex_;
    std::condition_variable changed_;
    Chunk* pending_ = nullptr; // handed over, not yet written
    bool closing_ = false;
    foundation::FileResult result_;
    std::thread writer_; // started with the second chunk
};

} // namespace polling
