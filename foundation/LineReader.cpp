#include "foundation/LineReader.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"

#include <QFile>
#include <QIODevice>

namespace foundation {

namespace {
constexpr qint64 kChunk = 64 * 1024;
}

WindowsLineReader::WindowsLineReader(QIODevice& device) : device_(device) {}

bool WindowsLineReader::fill()
{
    if (pos_ > 0) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    const QByteArray more = device_.read(kChunk);
    if (more.isEmpty())
        return false;
    buffer_.append(more);
    return true;
}

bool WindowsLineReader::atEnd()
{
    return pos_ >= buffer_.size() && !fill();
}

bool WindowsLineReader::readLine(QByteArray& line)
{
    line.clear();
    if (atEnd())
        return false;
    qsizetype scanFrom = pos_;
    for (;;) {
        const qsizetype cr = buffer_.indexOf('\r', scanFrom);
        if (cr >= 0) {
            // A CR at the end of the buffer may be the first half of CR LF.
            if (cr + 1 >= buffer_.size()) {
                const qsizetype offset = cr - pos_;
                if (fill()) {
                    scanFrom = pos_ + offset;
                    continue;
                }
                line = buffer_.mid(pos_, cr - pos_);
                pos_ = cr + 1;
                return true;
            }
            line = buffer_.mid(pos_, cr - pos_);
            pos_ = cr + 1;
            if (buffer_.at(pos_) == '\n')
                ++pos_;
            return true;
        }
        const qsizetype scanned = buffer_.size() - pos_;
        if (!fill()) {
            line = buffer_.mid(pos_);
            pos_ = buffer_.size();
            return true;
        }
        scanFrom = pos_ + scanned;
    }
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
