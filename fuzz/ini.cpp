// INI files: foundation's IniDocument (the polling program's read and write) and the
// gradebook's own read. Any bytes come back byte for byte; a value written reads back as the
// reader gives it; the gradebook reads what the polling program wrote.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/IniFiles.h"
#include "foundation/Text.h"
#include "gradebook/course_data/IniRead.h"

namespace {

// Section and key names are the programs' own constants, never typed text.
const char* const kSections[] = {"Session", "WebVoting", "frmCommand", "A", "InstDetails"};
const char* const kKeys[] = {"Status", "Top", "SessionID", "k", "ChallengeUser"};

QByteArray trimBlanksAndTabs(const QByteArray& bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && (bytes.at(from) == ' ' || bytes.at(from) == '\t'))
        ++from;
    while (to > from && (bytes.at(to - 1) == ' ' || bytes.at(to - 1) == '\t'))
        --to;
    return bytes.mid(from, to - from);
}

// What a read gives for a value that a write stored. The write ends the text at a NUL, makes
// CR and LF blanks and stores Windows-1252; the read drops blanks and tabs around the value,
// one pair of enclosing quotes, and then blanks again.
QString readBack(const QString& value)
{
    QString line = value.left(value.indexOf(QChar(0)) < 0 ? value.size() : value.indexOf(QChar(0)));
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    QByteArray stored = trimBlanksAndTabs(foundation::toAnsi(line));
    if (stored.size() >= 2 && (stored.front() == '"' || stored.front() == '\'') && stored.back() == stored.front())
        stored = stored.mid(1, stored.size() - 2);
    return foundation::trimBlanks(foundation::fromAnsi(stored));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Scratch scratch;
    if (size < 2)
        return 0;
    const QString section = QString::fromLatin1(kSections[data[0] % 5]);
    const QString key = QString::fromLatin1(kKeys[data[1] % 5]);
    QByteArray bytes = fuzz::bytesOf(data + 2, size - 2);
    // The tail after the last 0xFF byte is the value to write; the rest is the file.
    const qsizetype split = bytes.lastIndexOf('\xff');
    const QString value = split < 0 ? QString() : foundation::fromAnsi(bytes.mid(split + 1));
    if (split >= 0)
        bytes.truncate(split);

    // Reading changes nothing: the document gives its bytes back.
    foundation::IniDocument doc = foundation::IniDocument::fromBytes(bytes);
    fuzz::checkEqual(bytes, doc.toBytes(), "IniDocument does not give its bytes back");
    (void)foundation::readIniString(doc, section, key);

    // A written value reads back, and writing it again changes no byte.
    doc.setValue(section, key, value);
    const QByteArray written = doc.toBytes();
    fuzz::checkEqual(readBack(value), foundation::readIniString(doc, section, key), "a written INI value reads back changed");
    doc.setValue(section, key, value);
    fuzz::checkEqual(written, doc.toBytes(), "writing the same value twice changed the file");
    fuzz::checkEqual(written, foundation::IniDocument::fromBytes(written).toBytes(), "a written file does not read back");

    // The gradebook reads the file the polling program wrote. Its lines end at LF (a CR before
    // it is dropped), so only files without a lone CR are read alike; callers trim its result
    // of blanks, and it cuts a value at 9,999 characters.
    const QString path = scratch.path(QStringLiteral("fuzz.ini"));
    fuzz::Scratch::writeFile(path, written);
    const QString book = gradebook::readIniString(section, key, path);
    (void)gradebook::readIniString(section, key, scratch.path(QStringLiteral("missing.ini")));
    bool loneCr = false;
    for (qsizetype i = 0; i < written.size(); ++i)
        loneCr = loneCr || (written.at(i) == '\r' && (i + 1 == written.size() || written.at(i + 1) != '\n'));
    if (!loneCr && !written.contains('\0'))
        fuzz::checkEqual(readBack(value).left(9999), foundation::trimBlanks(book).left(9999),
                         "the gradebook reads another value than the polling program wrote");
    return 0;
}
