#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QIODevice;

namespace foundation {

// Reads the lines of the course files: a line ends at CR or at CR LF, and a lone
// LF stays inside the line. A final line without an ending still counts; an empty file has
// no lines.
class WindowsLineReader {
public:
    explicit WindowsLineReader(QIODevice& device);

    // False at the end of the input.
    [[nodiscard]] bool readLine(QByteArray& line);
    [[nodiscard]] bool readLine(QString& line); // decoded from Windows-1252
    // The line's bytes in the reader's own buffer, without a copy: the view holds until the
    // next call on the reader. For parsers that convert the bytes themselves.
    [[nodiscard]] bool readLine(QByteArrayView& line);
    [[nodiscard]] bool atEnd();

private:
    bool fill();
    // The next line as an offset and length into buffer_.
    bool nextLine(qsizetype& start, qsizetype& length);

    QIODevice& device_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
};

[[nodiscard]] QList<QByteArray> splitWindowsLines(const QByteArray& bytes);

// All lines of a file (path resolved without letter case), decoded from Windows-1252.
// Returns false when the file cannot be opened.
[[nodiscard]] bool readTextLines(const QString& path, QStringList& lines);

} // namespace foundation
