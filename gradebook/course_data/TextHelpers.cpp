/*
 * Splits comma-separated lines, brings remote IDs into a display or comparison form, and moves or
 * copies files. The ID helpers build on one another: the hash and zero strippers share one loop,
 * and the comparison key runs both in a fixed order. The file functions report their outcome as a
 * FileResult and hand copied bytes to SaveWholeFile.
 */
#include "gradebook/course_data/TextHelpers.h"

#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace gradebook {

// With upperBound 1, "a,b,c" gives "a" and "b:c" and returns 1: the second comma finds lastIndex
// at the limit and turns into a colon.
int SplitCsvLine(const QString& line, QStringList& fields, int upperBound)
{
    // Runs of ordinary characters are copied as slices rather than one character at a time:
    // a session log line of a thousand questions holds six thousand fields.
    int lastIndex = 0;
    if (fields.isEmpty())
        fields.append(QString());
    // resize(0) rather than clear(): a reused list keeps its fields' buffers.
    QString* current = &fields[0];
    current->resize(0);
    bool inQuotes = false;

    const QChar* data = line.constData();
    const qsizetype size = line.size();
    qsizetype runStart = 0;
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            current->append(data + runStart, end - runStart);
    };

    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'"') {
            // The run stops before the quote and restarts after it, so the quote is dropped; a
            // doubled quote switches twice and leaves nothing.
            flushRun(i);
            runStart = i + 1;
            inQuotes = !inQuotes;
        } else if (!inQuotes && (c == u',' || c == u'\n')) {
            flushRun(i);
            runStart = i + 1;
            if (upperBound < 0 || lastIndex < upperBound) {
                ++lastIndex;
                if (fields.size() <= lastIndex)
                    fields.append(QString());
                // Growing the list may move its strings, so the pointer is taken anew from the
                // index.
                current = &fields[lastIndex];
                current->resize(0);
            } else {
                current->append(u':');
            }
        }
    }
    flushRun(size);

    // Just one empty field is dropped: "a,," returns 1 and still counts the empty field 1.
    if (current->isEmpty())
        --lastIndex;
    return lastIndex;
}

QString TrimLeftSpaces(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u' ')
        ++first;
    return text.mid(first);
}

QString TrimRightSpaces(const QString& text)
{
    qsizetype last = text.size();
    while (last > 0 && text.at(last - 1) == u' ')
        --last;
    return text.left(last);
}

namespace {

QString stripLeading(const QString& text, QChar c)
{
    qsizetype first = 0;
    // The size is signed, so empty text compares against -1 and the loop never runs.
    while (first < text.size() - 1 && text.at(first) == c)
        ++first;
    return text.mid(first);
}

} // namespace

QString StripLeadingHash(const QString& text)
{
    return stripLeading(text, u'#');
}

QString StripLeadingZeros(const QString& text)
{
    return stripLeading(text, u'0');
}

void TrimLeadingHash(QString& text)
{
    text = StripLeadingHash(text);
}

void TrimLeadingZeros(QString& text)
{
    text = StripLeadingZeros(text);
}

QString StripAndPadRemoteID(const QString& text)
{
    QString out = text;
    out.remove(u'#');
    // The test keeps the pad count at 1 or more: "#12AB" has 4 characters left and becomes
    // "000012AB".
    if (out.size() <= 7)
        out.prepend(QString(8 - out.size(), u'0'));
    return out;
}

QString RemoteIdKey(const QString& remote)
{
    // The hash must go first, since it hides the zeros behind it: "#00a1" becomes "00A1", then
    // "A1".
    return StripLeadingZeros(StripLeadingHash(foundation::TrimBlanks(remote).toUpper()));
}

foundation::FileResult MoveFileReplace(const QString& source, const QString& target)
{
    const QString from = foundation::ResolvePath(source);
    const QString to = foundation::ResolvePath(target);
    if (!FileExists(from))
        return foundation::FileResult::failure(QStringLiteral("No such file: ") + source);

    std::error_code error;
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    if (!error)
        return foundation::FileResult::success();
    // Copying is the answer to a file system boundary alone; after another error the move ends
    // here.
    if (error != std::errc::cross_device_link)
        return foundation::FileResult::failure(QString::fromStdString(error.message()));

    // Another file system: write the copy whole first, and remove the source only then.
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return foundation::FileResult::failure(in.errorString());
    const QByteArray bytes = in.readAll();
    in.close();
    if (foundation::FileResult copied = foundation::SaveWholeFile(to, bytes); !copied)
        return copied;
    if (!QFile::remove(from))
        return foundation::FileResult::failure(QStringLiteral("Copied, but could not remove ") + source);
    return foundation::FileResult::success();
}

foundation::FileResult CopyFileIfMissing(const QString& source, const QString& target)
{
    // A folder does not count as an existing file, so it needs its own test.
    if (FileExists(target) || IsDirectory(target) || !FileExists(source))
        return foundation::FileResult::success();
    QFile in(foundation::ResolvePath(source));
    if (!in.open(QIODevice::ReadOnly))
        return foundation::FileResult::failure(in.errorString());
    const QByteArray bytes = in.readAll();
    // readAll does not report a failure itself. Without this check a partial read would be saved
    // as the target, and later calls would leave it there because it exists.
    if (in.error() != QFileDevice::NoError)
        return foundation::FileResult::failure(in.errorString());
    return foundation::SaveWholeFile(target, bytes);
}

} // namespace gradebook
