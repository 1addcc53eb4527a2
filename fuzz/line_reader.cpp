// The line reader of every course file: lines end at CR or CR LF, a lone LF stays inside its
// line. Whatever chunks the device hands out, the reader must give the lines that the
// whole-buffer split gives.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/LineReader.h"
#include "tests/support/ChunkedDevice.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte chooses the chunk sizes: 1 byte, a few bytes, or all at once.
    if (size < 1)
        return 0;
    const int choice = data[0];
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    const QList<QByteArray> expected = foundation::splitWindowsLines(bytes);

    QList<qint64> pattern;
    switch (choice % 4) {
    case 0: pattern = {1}; break;
    case 1: pattern = {1 + choice / 4 % 5, 1 + choice / 20 % 3}; break;
    case 2: pattern = {qMax<qint64>(1, bytes.size())}; break;
    default: pattern = {2, 1, 3}; break;
    }
    // The pattern repeats over the whole input.
    QList<qint64> pieces;
    for (qint64 covered = 0; covered < bytes.size() || pieces.isEmpty();) {
        pieces.append(pattern.at(pieces.size() % pattern.size()));
        covered += pieces.last();
    }
    testsupport::ChunkedDevice device(bytes, pieces);
    foundation::WindowsLineReader reader(device);
    QList<QByteArray> lines;
    QByteArray line;
    while (reader.readLine(line)) {
        lines.append(line);
        fuzz::check(lines.size() <= bytes.size() + 1, "more lines than bytes");
    }
    fuzz::check(reader.atEnd(), "readLine ended before the input did");
    fuzz::checkEqual(expected.join("<EOL>"), lines.join("<EOL>"),
                     "the line reader and splitWindowsLines disagree");
    fuzz::check(expected.size() == lines.size(), "line counts differ");

    // The decoded form is the byte form through Windows-1252.
    QBuffer whole;
    whole.setData(bytes);
    whole.open(QIODevice::ReadOnly);
    foundation::WindowsLineReader textReader(whole);
    QString text;
    qsizetype index = 0;
    while (textReader.readLine(text)) {
        fuzz::check(index < expected.size(), "the decoded read has more lines");
        fuzz::checkEqual(foundation::fromAnsi(expected.at(index)), text, "decoded line differs");
        ++index;
    }
    fuzz::check(index == expected.size(), "the decoded read has fewer lines");
    return 0;
}
