/*
 * Checks that the Windows line rule, where CR or CR LF ends a line and a lone LF is data, gives
 * the same lines by three routes: splitWindowsLines() on whole bytes, and WindowsLineReader
 * filling a QByteArray or a QByteArrayView. Helpers drain a device through either reader form,
 * with overloads that wrap plain bytes in a QBuffer. A table fixes the expected lines; the
 * boundary test then takes the splitter as its yardstick and varies where the device's reads end.
 */
#include "foundation/LineReader.h"

#include "tests/support/ChunkedDevice.h"
#include "tests/support/NamedRows.h"

#include <QBuffer>

#include <gtest/gtest.h>

using foundation::splitWindowsLines;
using foundation::WindowsLineReader;

namespace {

struct LineCase {
    const char* name;
    QByteArray input;
    // Lines without their endings. An ending at the very end of the input opens no further line,
    // so "a\r\nb\r\n" gives two.
    QList<QByteArray> lines;
};

QList<QByteArray> readAll(QIODevice& device)
{
    WindowsLineReader reader(device);
    QList<QByteArray> lines;
    QByteArray line;
    // False means the end of the input, so an empty line has to return true: "\r\n\r\nx" yields
    // two empty lines before the x.
    while (reader.readLine(line))
        lines.append(line);
    return lines;
}

// The same lines through the reader's views, each copied before the next read.
QList<QByteArray> readAllViews(QIODevice& device)
{
    WindowsLineReader reader(device);
    QList<QByteArray> lines;
    QByteArrayView line;
    while (reader.readLine(line))
        lines.append(line.toByteArray());
    return lines;
}

QList<QByteArray> readAll(const QByteArray& input)
{
    QBuffer buffer;
    // QBuffer takes no new data once it is open, so the bytes go in first.
    buffer.setData(input);
    buffer.open(QIODevice::ReadOnly);
    return readAll(buffer);
}

QList<QByteArray> readAllViews(const QByteArray& input)
{
    QBuffer buffer;
    buffer.setData(input);
    buffer.open(QIODevice::ReadOnly);
    return readAllViews(buffer);
}

class WindowsLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(WindowsLines, EndAtCrOrCrLfAndKeepALoneLf)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(splitWindowsLines(c.input), c.lines);
    EXPECT_EQ(readAll(c.input), c.lines);
    EXPECT_EQ(readAllViews(c.input), c.lines);
}

// In cr_cr_lf the first CR ends "a", and the second pairs with the LF to end an empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsLines,
    ::testing::Values(LineCase{"empty", QByteArray(), {}},
                      LineCase{"crlf", QByteArray("a\r\nb\r\n"), {"a", "b"}},
                      LineCase{"lone_cr", QByteArray("a\rb"), {"a", "b"}},
                      LineCase{"lone_lf_stays", QByteArray("a\nb\r\n"), {"a\nb"}},
                      LineCase{"no_final_ending", QByteArray("a\r\nlast"), {"a", "last"}},
                      LineCase{"empty_lines", QByteArray("\r\n\r\nx"), {"", "", "x"}},
                      LineCase{"cr_cr_lf", QByteArray("a\r\r\n"), {"a", ""}},
                      LineCase{"final_cr", QByteArray("x\r\nab\r"), {"x", "ab"}},
                      LineCase{"lf_only_file", QByteArray("a\nb\n"), {"a\nb\n"}}),
    [](const ::testing::TestParamInfo<LineCase>& row) { return std::string(row.param.name); });

TEST(WindowsLineReader, FindsCrLfSplitAcrossItsReadChunks)
{
    // The reader takes 64 KiB at a time: put a CR as the chunk's last byte.
    QByteArray input(64 * 1024 - 1, 'x');
    // The CR lands at index 65535 and the LF opens the next chunk. A reader that forgot the CR
    // between chunks would give a second line beginning with LF.
    input += "\r\nsecond\r\n";
    for (const QList<QByteArray>& lines : {readAll(input), readAllViews(input)}) {
        // An assertion, since the checks below index both lines.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].size(), 64 * 1024 - 1);
        EXPECT_EQ(lines[1], QByteArray("second"));
    }
}

// Files whose line ends fall on every kind of buffer boundary: a CR as the last byte, a CR LF
// split between two reads, CRs in a row, a lone LF next to a CR.
const QByteArray kBoundaryFiles[] = {
    QByteArray("x\r\nab\r"),
    QByteArray("\"INSTRUCTORREMOTE\",\"12AB348D\"\r"),
    QByteArray("a\r\r\n\r\rb\r\n\r"),
    QByteArray("\r"),
    QByteArray("\r\n"),
    QByteArray("a\n\r\nb\n\r\r\n\nc"),
    QByteArray("one\r\ntwo\r\nthree"),
};

TEST(WindowsLineReader, ReadsEveryFileAsTheSplitterDoesWhereverItsReadsEnd)
{
    for (const QByteArray& file : kBoundaryFiles) {
        const QList<QByteArray> expected = splitWindowsLines(file);
        // Reading uses a device up, so each pass gets a new one.
        testsupport::ChunkedDevice byteByByte(file, {1});
        EXPECT_EQ(readAll(byteByByte), expected) << file.toPercentEncoding().toStdString() << " one byte per read";
        testsupport::ChunkedDevice viewsByteByByte(file, {1});
        EXPECT_EQ(readAllViews(viewsByteByByte), expected) << file.toPercentEncoding().toStdString() << " views";
        // A file of one byte has no inner split, and the loop does not run for it.
        for (qint64 split = 1; split < file.size(); ++split) {
            // The second size exceeds what is left and so covers the rest. With "x\r\nab\r" split
            // after 2, the first read ends on the CR and the next begins with its LF.
            testsupport::ChunkedDevice twoPieces(file, {split, file.size()});
            EXPECT_EQ(readAll(twoPieces), expected) << file.toPercentEncoding().toStdString() << " split after " << split;
            testsupport::ChunkedDevice viewPieces(file, {split, file.size()});
            EXPECT_EQ(readAllViews(viewPieces), expected)
                << file.toPercentEncoding().toStdString() << " views, split after " << split;
        }
    }
}

} // namespace
