#pragma once

#include "foundation/FileResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace foundation {

// A large file's bytes built in pieces on every core and handed to the device in order, from
// the calling thread, while the next pieces are built: the device's copy of the bytes then
// costs little time of its own. The builders are a pool of long-lived threads of the machine's
// size, started at the first write and idle between writes; their piece buffers are kept from
// one write to the next, so that a write finds its memory ready. Only a few pieces wait at a
// time, so the file is never whole in memory. After a failed write nothing more is built or
// written.
//
// Several threads may write at once. A builder must not write with a PieceWriter itself.
class PieceWriter {
public:
    // The bytes of one piece, built apart from the others.
    class Piece {
    public:
        // Where the next bytes go, with room for `bytes` more.
        [[nodiscard]] char* room(qsizetype bytes);
        void advanceTo(const char* end) { used_ = end - bytes_.get(); }
        // Room for `bytes` in all. The memory is kept with the piece from one write to the next,
        // so a piece reserved at its full size takes no fresh pages once the writes have run a while.
        void reserve(qsizetype bytes) { (void)room(bytes - used_); }
        void append(const char* bytes, qsizetype size);
        void append(QByteArrayView bytes) { append(bytes.data(), bytes.size()); }
        [[nodiscard]] QByteArrayView view() const { return {bytes_.get(), used_}; }
        void clear() { used_ = 0; }

    private:
        std::unique_ptr<char[]> bytes_;
        qsizetype capacity_ = 0;
        qsizetype used_ = 0;
    };
    // Builds piece `index` into `piece`, which comes empty. Runs on any thread.
    using PieceBuilder = std::function<void(qsizetype index, Piece& piece)>;

    struct Outcome {
        FileResult result;
        // The bytes the device took, up to its failure if it failed.
        qint64 bytesTaken = 0;
    };

    // Writes `leading`, then pieces 0..count - 1, to the device. The result is the first
    // failure's error, or success.
    [[nodiscard]] static Outcome write(QIODevice& device, QByteArrayView leading, qsizetype count,
                                       const PieceBuilder& build);

    // Where each piece of `items` begins (and, last, `items`): pieces of `perPiece` items,
    // the first few smaller, so that the device gets its first bytes soon after the start.
    [[nodiscard]] static std::vector<qsizetype> pieceBounds(qsizetype items, qsizetype perPiece);
};

} // namespace foundation
