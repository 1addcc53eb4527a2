#pragma once

#include "foundation/FileResult.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class QIODevice;

namespace polling {

// The session log's bytes on their way to the device, in chunks of about a megabyte, so that a
// large session never sits in memory twice. The writer builds its lines straight into the
// buffer: room() is where the next bytes go, and the buffer keeps `lineRoom` bytes past a
// chunk. Once the log outgrows one chunk, the chunks go to the device from a second thread
// while the next one fills, so the device's copy of the bytes costs no time of its own; the
// device sees the same bytes in the same order, from one thread at a time. After a failed
// write nothing more is written, and result() holds the device's error.
class SessionLogOutput {
public:
    static constexpr qsizetype kChunkBytes = 1 << 20;

    SessionLogOutput(QIODevice& device, qsizetype lineRoom);
    SessionLogOutput(const SessionLogOutput&) = delete;
    SessionLogOutput& operator=(const SessionLogOutput&) = delete;
    ~SessionLogOutput();

    [[nodiscard]] char* room() { return filling_->bytes.get() + filling_->used; }
    void advanceTo(const char* end) { filling_->used = end - filling_->bytes.get(); }
    // Makes room for `bytes` (at most the line room) past room().
    void ensureRoom(qsizetype bytes)
    {
        if (capacity_ - filling_->used < bytes)
            (void)handOver();
    }
    // Bytes built elsewhere (the header, a voter's head); what does not fit goes out at once.
    void append(const QByteArray& bytes);
    // Call after each line: a full chunk goes to the device. False once a write has failed.
    bool lineDone()
    {
        if (filling_->used >= kChunkBytes)
            return handOver();
        return !failed_;
    }
    // Writes what is left and waits for the device; the result of the whole write.
    [[nodiscard]] foundation::FileResult finish();

private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        qsizetype used = 0;
    };

    // Gives the filled chunk to the device and starts filling the other one.
    bool handOver();
    // Blocks until the device has taken every chunk handed over; true when all went well.
    bool waitForDevice();
    void writeChunks();
    void stopWriting();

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
