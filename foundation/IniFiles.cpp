/*
 * Reads and edits INI text as a list of lines that keep their own endings, and builds single-value
 * file reads and writes on top of it. Text is split into lines, a section is narrowed to an index
 * range, a key is sought inside that range, and the lines are joined again for saving. Nothing is
 * indexed or cached: a lookup scans the lines from the top, and the calls that take a file name or
 * a course folder read the file anew. The screen settings at the end are thin callers of the same
 * read and write, aimed at one file in the course folder.
 */
#include "foundation/IniFiles.h"

#include "foundation/Ansi.h"
#include "foundation/NumberText.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <utility>

namespace foundation {

namespace {

constexpr qsizetype kLongestValue = 99'999; // the read buffer holds 100,000 characters with its NUL

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(const QByteArray& bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && isBlank(bytes.at(from)))
        ++from;
    while (to > from && isBlank(bytes.at(to - 1)))
        --to;
    return bytes.mid(from, to - from);
}


// Names and values reach the file as Windows-1252, so they are compared in that form too.
QString asStored(const QString& text)
{
    // The round trip gives the name sought the same losses that a written name suffers, so a name
    // with characters outside the code page can still be found after it was saved.
    return fromAnsi(toAnsi(text));
}

// A text handed to a write ends at a NUL, as the API's strings did, and never breaks a line.
QString oneLine(const QString& text)
{
    QString line = text;
    const qsizetype nul = line.indexOf(QChar(0));
    if (nul >= 0)
        line.truncate(nul);
    // CR and LF are replaced one by one, so a CR LF inside a value becomes two blanks.
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

// The section name of a header line, or nothing for other lines.
std::optional<QString> sectionName(const QByteArray& text)
{
    const QByteArray trimmed = trimBlanks(text);
    if (!trimmed.startsWith('['))
        return std::nullopt;
    // A header without its bracket runs to the end of the line: "[Main" has close = 5 and gives
    // "Main". What follows the first "]" is ignored, and "[]" is still a header, with an empty
    // name.
    qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        close = trimmed.size();
    return fromAnsi(trimBlanks(trimmed.mid(1, close - 1)));
}

struct KeyLine {
    QByteArray key;   // as spelt in the file, trimmed
    QByteArray value; // trimmed, quotes kept
};

std::optional<KeyLine> keyLine(const QByteArray& text)
{
    const QByteArray trimmed = trimBlanks(text);
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('['))
        return std::nullopt;
    // Only the first "=" divides the line, so "a=b=c" holds the value "b=c" under "a".
    const qsizetype equals = trimmed.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    return KeyLine{trimBlanks(trimmed.left(equals)), trimBlanks(trimmed.mid(equals + 1))};
}

QByteArray unquoted(const QByteArray& value)
{
    // The length check keeps a lone quote character from counting as both ends of a pair. One pair
    // at most is removed, and blanks inside it stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

// Every byte lands either in a line's text or in its ending, which is what lets toBytes() give
// back unchanged input exactly. "a=1\r\nb=2" becomes two lines, the second with an empty ending;
// empty input gives no lines.
IniDocument IniDocument::fromBytes(const QByteArray& bytes)
{
    IniDocument doc;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        qsizetype next = end;
        if (next < bytes.size()) {
            ++next;
            if (bytes.at(end) == '\r' && next < bytes.size() && bytes.at(next) == '\n')
                ++next;
        }
        doc.lines_.append(Line{bytes.mid(start, end - start), bytes.mid(end, next - end)});
        start = next;
    }
    return doc;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

std::optional<IniDocument::SectionRange> IniDocument::findSection(const QString& section) const
{
    const QString wanted = asStored(section).trimmed();
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const std::optional<QString> name = sectionName(lines_.at(i).text);
        if (!name || name->compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype end = i + 1;
        // Any header ends the section, even one with an empty name, because the test asks whether
        // there is a name at all. A later section of the same name is therefore never searched.
        while (end < lines_.size() && !sectionName(lines_.at(end).text))
            ++end;
        return SectionRange{i + 1, end};
    }
    return std::nullopt;
}

qsizetype IniDocument::findKey(const SectionRange& range, const QString& key) const
{
    const QString wanted = asStored(key).trimmed();
    for (qsizetype i = range.first; i < range.end; ++i) {
        const std::optional<KeyLine> line = keyLine(lines_.at(i).text);
        if (line && fromAnsi(line->key).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const std::optional<SectionRange> range = findSection(section);
    if (!range)
        return std::nullopt;
    const qsizetype index = findKey(*range, key);
    if (index < 0)
        return std::nullopt;
    // keyLine() surely has a result here, since findKey() returns only lines that it parsed.
    return fromAnsi(unquoted(keyLine(lines_.at(index).text)->value));
}

// The index may equal the number of lines, which appends. Lines from the index on move down by
// one, so a SectionRange or key index found earlier must not be used afterwards.
void IniDocument::insertLine(qsizetype index, const QByteArray& text)
{
    // The line before the new one may be a last line without an ending.
    if (index > 0 && lines_.at(index - 1).ending.isEmpty())
        lines_[index - 1].ending = QByteArrayLiteral("\r\n");
    lines_.insert(index, Line{text, QByteArrayLiteral("\r\n")});
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const QByteArray sectionText = toAnsi(oneLine(section).trimmed());
    const QByteArray keyText = toAnsi(oneLine(key).trimmed());
    const QByteArray valueText = toAnsi(oneLine(value));

    // The lookup uses the cleaned and converted name, the same form that would be written, so a
    // second write finds the section the first one made.
    const std::optional<SectionRange> range = findSection(fromAnsi(sectionText));
    if (!range) {
        insertLine(lines_.size(), '[' + sectionText + ']');
        insertLine(lines_.size(), keyText + '=' + valueText);
        return;
    }

    const qsizetype index = findKey(*range, fromAnsi(keyText));
    if (index >= 0) {
        Line& line = lines_[index];
        // The key keeps the file's spelling, but indentation and blanks around "=" go: "  Width =
        // 10" set to 20 becomes "Width=20". The line's existing ending is kept.
        line.text = keyLine(line.text)->key + '=' + valueText;
        if (line.ending.isEmpty())
            line.ending = QByteArrayLiteral("\r\n");
        return;
    }

    // Blank lines that close a section stay below the new key. With the header at 0, "a=1" at 1,
    // an empty line at 2 and the next header at 3, the range is 1 to 3 and the key goes in at 2.
    // Comment lines count as content.
    qsizetype after = range->first; // right below the header when the section holds nothing
    for (qsizetype i = range->first; i < range->end; ++i) {
        if (!trimBlanks(lines_.at(i).text).isEmpty())
            after = i + 1;
    }
    insertLine(after, keyText + '=' + valueText);
}

QString readIniString(const IniDocument& document, const QString& section, const QString& key)
{
    // A key whose stored value is the word NULL cannot be told from a missing one.
    const std::optional<QString> found = document.value(section, key);
    if (!found)
        return QStringLiteral("NULL");
    // The cut comes first, so NUL characters and outer blanks count towards the limit although
    // they are dropped afterwards.
    QString text = found->left(kLongestValue);
    text.remove(QChar(0));
    return trimBlanks(text);
}

QString readIniString(const QString& section, const QString& key, const QString& file)
{
    QFile in(resolvePath(file));
    if (!QFileInfo(in.fileName()).isFile() || !in.open(QIODevice::ReadOnly))
        return QStringLiteral("NULL");
    return readIniString(IniDocument::fromBytes(in.readAll()), section, key);
}

FileResult writeIniString(const QString& section, const QString& key, const QString& value, const QString& file,
                          IniFileMode mode)
{
    const QString path = resolvePath(file);
    QByteArray old;
    if (QFileInfo::exists(path)) {
        // A file that cannot be read is left alone rather than replaced by one key.
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return FileResult::failure(in.errorString());
        old = in.readAll();
        // readAll() returns what it got before an error, and saving that would cut off the rest of
        // the file.
        if (in.error() != QFileDevice::NoError)
            return FileResult::failure(in.errorString());
    }

    IniDocument doc = IniDocument::fromBytes(old);
    doc.setValue(section, key, value);
    const QByteArray bytes = doc.toBytes();

    return saveWholeFile(path, [&bytes, mode](QIODevice& device) {
        if (mode == IniFileMode::OwnerOnly) {
            // Before any byte is written, so the secret is never readable by others.
            auto* fileDevice = qobject_cast<QFileDevice*>(&device);
            // Permissions belong to QFileDevice, so another kind of device counts as a failure,
            // and no bytes are written to it.
            if (!fileDevice || !fileDevice->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                return FileResult::failure(QStringLiteral("Cannot make the file private: ") + device.errorString());
        }
        return writeAll(device, bytes);
    });
}

QString screenMasterPath(const QString& courseFolder)
{
    return resolvePath(joinPath(courseFolder, QStringLiteral("SCREENMASTER.INI")));
}

// Parsing stops at the first character that is not a digit: "-12.7" gives -12 and "+5" gives 0.
// The "NULL" of a missing setting has no leading digit and so becomes the default 0.
int getScreenSetting(const QString& courseFolder, const QString& section, const QString& key)
{
    const QString path = screenMasterPath(courseFolder);
    // A link out of the course is read as no file.
    const QString text = isCourseFile(path, courseFolder) ? readIniString(section, key, path) : QStringLiteral("NULL");
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    const bool negative = i < text.size() && text.at(i) == u'-';
    if (negative)
        ++i;
    // Accumulated beyond the 32-bit range so an absurd value saturates instead of wrapping.
    qint64 number = 0;
    // One more than the largest int, so that the smallest int, -2147483648, can still be reached
    // by negation. Capping after each digit keeps the product far inside 64 bits; "99999999999"
    // stops at 2147483648 and is clamped to 2147483647.
    constexpr qint64 kLimit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        number = std::min(kLimit, number * 10 + (text.at(i).unicode() - u'0'));
    if (negative)
        number = -number;
    return static_cast<int>(std::clamp<qint64>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void setScreenSetting(const QString& courseFolder, const QString& section, const QString& key, const QString& value)
{
    const QString path = screenMasterPath(courseFolder);
    // What stands there without being the course's own file (a link out of the course) is not
    // merged into the course: the setting starts a file of its own in its place.
    const QFileInfo standing(path);
    // exists() follows links and is false for one whose target is gone, hence the separate
    // isSymLink() test. The replacement must come before writeIniString(), which would otherwise
    // read the old content through the link and carry it over. When it fails, nothing is written.
    if ((standing.exists() || standing.isSymLink()) && !isCourseFile(path, courseFolder) &&
        !saveWholeFile(path, QByteArray()).ok)
        return;
    (void)writeIniString(section, key, value, path);
}

void saveFormPosition(const QString& courseFolder, const QString& windowName, float height, float width, float top,
                      float left)
{
    // Each of the four values is a separate read and rewrite of the file, so a failure part of the
    // way can leave new values beside old ones.
    const std::pair<const char*, float> values[] = {{"Height", height}, {"Width", width}, {"Top", top}, {"Left", left}};
    for (const auto& [key, twips] : values)
        setScreenSetting(courseFolder, windowName, QString::fromLatin1(key), numberText(twips, Precision::Single));
}

} // namespace foundation
