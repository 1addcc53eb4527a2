#include "foundation/LineReader.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace foundation {

namespace {
constexpr qint64 kChunk = 64 * 1024;
}

WindowsLineReader::WindowsLineReader(QIODevice& device) : device_(device) {}

bool WindowsLineReader::fill()
{
    // The unread bytes move to the front and the device reads straight into the buffer's
    // tail, so that the buffer's storage serves every read of the file.
    const qsizetype unread = buffer_.size() - pos_;
    if (pos_ > 0) {
        if (unread > 0)
            std::memmove(buffer_.data(), buffer_.constData() + pos_, static_cast<size_t>(unread));
        pos_ = 0;
    }
    buffer_.resize(unread + kChunk);
    const qint64 got = device_.read(buffer_.data() + unread, kChunk);
    buffer_.resize(unread + std::max<qint64>(got, 0));
    return got > 0;
}

bool WindowsLineReader::atEnd()
{
    return pos_ >= buffer_.size() && !fill();
}

bool WindowsLineReader::nextLine(qsizetype& start, qsizetype& length)
{
    if (atEnd())
        return false;
    // Offsets count from pos_: fill() moves the unread bytes to the front of the buffer,
    // whether or not it finds more.
    qsizetype scanned = 0; // bytes of the line known to hold no CR
    for (;;) {
        const qsizetype cr = buffer_.indexOf('\r', pos_ + scanned);
        if (cr < 0) {
            scanned = buffer_.size() - pos_;
            if (!fill()) {
                start = pos_;
                length = buffer_.size() - pos_;
                pos_ = buffer_.size();
                return true;
            }
            continue;
        }
        const qsizetype lineLength = cr - pos_;
        // A CR as the buffer's last byte may be the first half of a CR LF.
        if (cr + 1 >= buffer_.size() && fill()) {
            scanned = lineLength;
            continue;
        }
        start = pos_;
        length = lineLength;
        pos_ += lineLength + 1;
        if (pos_ < buffer_.size() && buffer_.at(pos_) == '\n')
            ++pos_;
        return true;
    }
}

bool WindowsLineReader::readLine(QByteArray& line)
{
    line.clear();
    qsizetype start = 0;
    qsizetype length = 0;
    if (!nextLine(start, length))
        return false;
    line = buffer_.mid(start, length);
    return true;
}

bool WindowsLineReader::readLine(QByteArrayView& line)
{
    line = {};
    qsizetype start = 0;
    qsizetype length = 0;
    if (!nextLine(start, length))
        return false;
    line = QByteArrayView(buffer_.constData() + start, length);
    return true;
}

bool WindowsLineReader::readLine(QString& line)
{
    QByteArray bytes;
    if (!readLine(bytes))
        return false;
    line = fromAnsi(bytes);
    return true;
}

QList<QByteArray> splitWindowsLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype cr = bytes.indexOf('\r', start);
        if (cr < 0) {
            lines.append(bytes.mid(start));
            break;
        }
        lines.append(bytes.mid(start, cr - start));
        start = cr + 1;
        if (start < n && bytes.at(start) == '\n')
            ++start;
    }
    return lines;
}

bool readTextLines(const QString& path, QStringList& lines)
{
    lines.clear();
    QFile file(resolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    WindowsLineReader reader(file);
    QString line;
    while (reader.readLine(line))
        lines.append(line);
    return true;
}

} // namespace foundation
