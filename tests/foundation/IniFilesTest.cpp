/*
 * Pins down how INI files are read and written, in most write tests down to the exact bytes. A
 * read gives the text "NULL" when the file, section or key is absent, and an empty string for a
 * key without a value; a write changes or adds a single key and leaves the other lines alone. The
 * screen settings are a layer above this: they locate SCREENMASTER.INI in a course folder and turn
 * stored texts into whole numbers, with 0 for anything absent. Each test builds its own folder, so
 * none depends on another.
 */
#include "foundation/IniFiles.h"

#include "tests/support/TempCourse.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;
using foundation::FileResult;
using foundation::getScreenSetting;
using foundation::IniFileMode;
using foundation::readIniString;
using foundation::saveFormPosition;
using foundation::setScreenSetting;
using foundation::writeIniString;
using testsupport::TempCourse;

namespace {

// One file with the shapes the readers meet: comments, blanks, quotes, repeated keys,
// a key above every section and Windows-1252 text.
const QByteArray kSettingsFile = "; written by hand\r\n"
                                 "Top=outside any section\r\n"
                                 "[frmCommand]\r\n"
                                 "Top=1440\r\n"
                                 "Empty=\r\n"
                                 "  Padded   =   spaced out   \r\n"
                                 "Quoted=\"  keep inner  \"\r\n"
                                 "Single='abc'\r\n"
                                 "Mismatched=\"abc'\r\n"
                                 "OneQuote=\"\r\n"
                                 "BareQuotes=\"\"\r\n"
                                 "Equals=a=b\r\n"
                                 ";Left=99\r\n"
                                 "Dup=first\r\n"
                                 "Dup=second\r\n"
                                 "\r\n"
                                 "[  frmRegister  ]\r\n"
                                 "ScrollingSpeed=2\r\n"
                                 "[Accents]\r\n"
                                 "Caf\xE9=\xE9\x80\r\n";

struct ReadRow {
    const char* name;
    // Section and key are UTF-8 here and decoded in the test, while the file itself holds
    // Windows-1252.
    const char* section;
    const char* key;
    // An absent key is expected as the four letters NULL and an empty value as QString(), so the
    // two cases stay distinct.
    QString expected;
};

void PrintTo(const ReadRow& row, std::ostream* os) { *os << row.name; }

class IniRead : public ::testing::TestWithParam<ReadRow> {};

} // namespace

TEST_P(IniRead, GivesTheStoredValueOrNull)
{
    const ReadRow& row = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    writeFile(path, kSettingsFile);
    // Each row reads the same file, so a row's outcome rests on its section and key alone.
    EXPECT_EQ(readIniString(QString::fromUtf8(row.section), QString::fromUtf8(row.key), path), row.expected);
}

// Quotes are dropped just as a matching pair at both ends, and the blanks inside them go too: "
// keep inner  " reads as keep inner. A mixed pair or a lone quote is part of the value. Letter
// case is ignored beyond ASCII as well: the key É finds the é stored as byte E9. A key above the
// first section cannot be reached, even with an empty section name.
INSTANTIATE_TEST_SUITE_P(
    Values, IniRead,
    ::testing::Values(ReadRow{"AbsentKey", "frmCommand", "Height", QStringLiteral("NULL")},
                      ReadRow{"AbsentSection", "frmHistogram", "Top", QStringLiteral("NULL")},
                      ReadRow{"EmptyValue", "frmCommand", "Empty", QString()},
                      ReadRow{"BlanksTrimmed", "frmCommand", "Padded", QStringLiteral("spaced out")},
                      ReadRow{"SectionAndKeyWithoutCase", "FRMCOMMAND", "top", QStringLiteral("1440")},
                      ReadRow{"SectionNameBlanksIgnored", "frmRegister", "ScrollingSpeed", QStringLiteral("2")},
                      ReadRow{"DoubleQuotesDropped", "frmCommand", "Quoted", QStringLiteral("keep inner")},
                      ReadRow{"SingleQuotesDropped", "frmCommand", "Single", QStringLiteral("abc")},
                      ReadRow{"MismatchedQuotesKept", "frmCommand", "Mismatched", QStringLiteral("\"abc'")},
                      ReadRow{"LoneQuoteKept", "frmCommand", "OneQuote", QStringLiteral("\"")},
                      ReadRow{"EmptyQuotedValue", "frmCommand", "BareQuotes", QString()},
                      ReadRow{"SplitAtFirstEquals", "frmCommand", "Equals", QStringLiteral("a=b")},
                      ReadRow{"CommentedKeyIgnored", "frmCommand", "Left", QStringLiteral("NULL")},
                      ReadRow{"FirstOfRepeatedKeys", "frmCommand", "Dup", QStringLiteral("first")},
                      ReadRow{"KeyAboveSectionsBelongsToNone", "", "Top", QStringLiteral("NULL")},
                      ReadRow{"Windows1252", "ACCENTS", "CAF\xC3\x89", QStringLiteral("\u00E9\u20AC")}),
    [](const ::testing::TestParamInfo<ReadRow>& row) { return std::string(row.param.name); });

TEST(IniRead, MissingFileOrFolderReadsNull)
{
    QTemporaryDir dir;
    EXPECT_EQ(readIniString(QStringLiteral("S"), QStringLiteral("K"), dir.filePath(QStringLiteral("none.ini"))),
              QStringLiteral("NULL"));
    // The path of a folder is treated like that of an absent file.
    EXPECT_EQ(readIniString(QStringLiteral("S"), QStringLiteral("K"), dir.path()), QStringLiteral("NULL"));
    EXPECT_EQ(readIniString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("NULL"));
}

TEST(IniRead, AnyLineEndingEndsALine)
{
    // The same key stands in both sections, so a line ending that went unnoticed would give a
    // wrong or absent value. The last line has no ending at all and must still be read.
    for (const char* end : {"\r\n", "\n", "\r"}) {
        const QByteArray ending(end);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        writeFile(path, "[A]" + ending + "x=1" + ending + "[B]" + ending + "x=2");
        EXPECT_EQ(readIniString(QStringLiteral("A"), QStringLiteral("x"), path), QStringLiteral("1"));
        EXPECT_EQ(readIniString(QStringLiteral("B"), QStringLiteral("x"), path), QStringLiteral("2"));
    }
}

TEST(IniRead, AVeryLongValueIsCutAfter99999Characters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.ini"));
    // 100'010 characters are stored and 99'999 come back, so the last 11 are dropped without any
    // error.
    writeFile(path, "[A]\r\nk=" + QByteArray(100'010, 'x') + "\r\n");
    EXPECT_EQ(readIniString(QStringLiteral("A"), QStringLiteral("k"), path), QString(99'999, u'x'));
}

namespace {

struct WriteRow {
    const char* name;
    std::optional<QByteArray> before; // nothing: the file does not exist
    const char* section;
    const char* key;
    QString value;
    // The whole file after the write, not just the changed line, so damage to a neighbouring line
    // shows.
    QByteArray after;
};

void PrintTo(const WriteRow& row, std::ostream* os) { *os << row.name; }

class IniWrite : public ::testing::TestWithParam<WriteRow> {};

// The uneven blanks and the tab are there to be preserved: rewriting lines from parsed keys and
// values would lose them. Key stands in both sections, so a write to the wrong one would show as
// well.
const QByteArray kTwoSections = "; kept as it is\r\n"
                                "[A]\r\n"
                                "x = 1 \r\n"
                                "Key=old\r\n"
                                "  y=2\t\r\n"
                                "\r\n"
                                "[B]\r\n"
                                "Key=b\r\n";

} // namespace

TEST_P(IniWrite, ChangesOnlyTheKeysLine)
{
    const WriteRow& row = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // Without prior contents the file is left uncreated, and the write has to make it.
    if (row.before)
        writeFile(path, *row.before);

    const FileResult result =
        writeIniString(QString::fromUtf8(row.section), QString::fromUtf8(row.key), row.value, path);
    // The error text is printed when the write fails, and the byte comparison below is then
    // skipped.
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(readFile(path), row.after);
    // The folder holds just the settings file afterwards, so nothing used during the write may
    // stay behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.ini")});
}

// A matched key keeps the file's spelling: writing KEY changes the line to Key=new. A new key goes
// below the last filled line of its section, so z=3 lands after y=2 and before the blank line. A
// last line without an ending gets one first, and a file with plain line feeds keeps them. CR LF
// inside a value becomes two blanks, so the text after it cannot turn into a key of its own.
INSTANTIATE_TEST_SUITE_P(
    Files, IniWrite,
    ::testing::Values(
        WriteRow{"CreatesTheFile", std::nullopt, "frmCommand", "Top", QStringLiteral("1440"),
                 "[frmCommand]\r\nTop=1440\r\n"},
        WriteRow{"ReplacesTheKeyInPlace", kTwoSections, "A", "Key", QStringLiteral("new"),
                 "; kept as it is\r\n[A]\r\nx = 1 \r\nKey=new\r\n  y=2\t\r\n\r\n[B]\r\nKey=b\r\n"},
        WriteRow{"MatchesWithoutCaseAndKeepsTheFilesSpelling", kTwoSections, "a", "KEY", QStringLiteral("new"),
                 "; kept as it is\r\n[A]\r\nx = 1 \r\nKey=new\r\n  y=2\t\r\n\r\n[B]\r\nKey=b\r\n"},
        WriteRow{"AddsANewKeyAtTheEndOfItsSection", kTwoSections, "A", "z", QStringLiteral("3"),
                 "; kept as it is\r\n[A]\r\nx = 1 \r\nKey=old\r\n  y=2\t\r\nz=3\r\n\r\n[B]\r\nKey=b\r\n"},
        WriteRow{"AddsAKeyToTheLastSection", kTwoSections, "B", "z", QStringLiteral("3"),
                 "; kept as it is\r\n[A]\r\nx = 1 \r\nKey=old\r\n  y=2\t\r\n\r\n[B]\r\nKey=b\r\nz=3\r\n"},
        WriteRow{"AddsTheSectionAtTheEnd", kTwoSections, "frmRegister", "ScrollingSpeed", QStringLiteral("2"),
                 kTwoSections + "[frmRegister]\r\nScrollingSpeed=2\r\n"},
        WriteRow{"AddsAKeyBelowAnEmptySection", "[A]\r\n[B]\r\n", "A", "k", QStringLiteral("v"),
                 "[A]\r\nk=v\r\n[B]\r\n"},
        WriteRow{"EndsALastLineThatHadNoEnding", "[A]\r\nx=1", "A", "y", QStringLiteral("2"),
                 "[A]\r\nx=1\r\ny=2\r\n"},
        WriteRow{"KeepsLinesEndedByLineFeeds", "[A]\nx=1\n[B]\ny=2\n", "A", "x", QStringLiteral("9"),
                 "[A]\nx=9\n[B]\ny=2\n"},
        WriteRow{"DoesNotTakeACommentForTheKey", "[A]\r\n;k=old\r\n", "A", "k", QStringLiteral("v"),
                 "[A]\r\n;k=old\r\nk=v\r\n"},
        WriteRow{"WritesWindows1252", std::nullopt, "A", "k", QStringLiteral("\u00E9\u20AC"),
                 "[A]\r\nk=\xE9\x80\r\n"},
        WriteRow{"KeepsAnEmptyValue", kTwoSections, "B", "Key", QString(),
                 "; kept as it is\r\n[A]\r\nx = 1 \r\nKey=old\r\n  y=2\t\r\n\r\n[B]\r\nKey=\r\n"},
        WriteRow{"NeverBreaksALine", std::nullopt, "A", "Email", QStringLiteral("a@b\r\nwsHost=elsewhere"),
                 "[A]\r\nEmail=a@b  wsHost=elsewhere\r\n"}),
    [](const ::testing::TestParamInfo<WriteRow>& row) { return std::string(row.param.name); });

TEST(IniWrite, WhatIsWrittenReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    // The line feed becomes one blank, which joins y=1 to the value of Email.
    ASSERT_TRUE(writeIniString(QStringLiteral("InstDetails"), QStringLiteral("Email"), QStringLiteral("x\ny=1"), path).ok);
    EXPECT_EQ(readIniString(QStringLiteral("InstDetails"), QStringLiteral("Email"), path), QStringLiteral("x y=1"));
    // Were the line feed stored as it is, this read would find 1.
    EXPECT_EQ(readIniString(QStringLiteral("InstDetails"), QStringLiteral("y"), path), QStringLiteral("NULL"));
}

TEST(IniWrite, AMissingFolderIsReportedAndNothingIsMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/a.ini"));
    const FileResult result = writeIniString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"), path);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // The listing includes folders, so it also shows that the parent folder was not created along
    // the way.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(IniWrite, OwnerOnlyFilesAreReadableByTheOwnerAlone)
{
    // The permissions are compared through two masks because QFile::permissions also reports bits
    // for the current user, which would upset a plain comparison.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
        QFileDevice::WriteOther | QFileDevice::ExeOther;
    QTemporaryDir dir;

    const QString fresh = dir.filePath(QStringLiteral("fresh.ini"));
    // The file does not exist yet, so the restricted mode must hold from its creation by this
    // write.
    ASSERT_TRUE(writeIniString(QStringLiteral("WebVoting"), QStringLiteral("AuthPwd"), QStringLiteral("s"), fresh,
                               IniFileMode::OwnerOnly)
                    .ok);
    EXPECT_EQ(QFile::permissions(fresh) & others, QFileDevice::Permissions());
    EXPECT_EQ(QFile::permissions(fresh) & ownerOnly, ownerOnly);

    const QString open = dir.filePath(QStringLiteral("open.ini"));
    writeFile(open, "[WebVoting]\r\nwsHost=h\r\n");
    // This file starts out readable by group and others; the next write has to narrow the
    // permissions of an existing file, not just keep them.
    ASSERT_TRUE(QFile::setPermissions(open, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(writeIniString(QStringLiteral("WebVoting"), QStringLiteral("AuthPwd"), QStringLiteral("s"), open,
                               IniFileMode::OwnerOnly)
                    .ok);
    EXPECT_EQ(QFile::permissions(open) & others, QFileDevice::Permissions());
    // Narrowing the access must not cost any contents: the earlier line stays and the new key
    // follows it.
    EXPECT_EQ(readFile(open), QByteArray("[WebVoting]\r\nwsHost=h\r\nAuthPwd=s\r\n"));

    // A later ordinary write keeps the file private.
    ASSERT_TRUE(writeIniString(QStringLiteral("WebVoting"), QStringLiteral("wsHost"), QStringLiteral("g"), open).ok);
    // This write did not ask for OwnerOnly, so the default mode has to carry over the permissions
    // it finds.
    EXPECT_EQ(QFile::permissions(open) & others, QFileDevice::Permissions());
}

namespace {

struct IntegerRow {
    const char* name;
    // The raw text behind the equals sign, including any quotes, as it goes into the file.
    QByteArray stored;
    int expected;
};

void PrintTo(const IntegerRow& row, std::ostream* os) { *os << row.name; }

class ScreenSettingValues : public ::testing::TestWithParam<IntegerRow> {};

} // namespace

TEST_P(ScreenSettingValues, ReadAsWholeNumbers)
{
    const IntegerRow& row = GetParam();
    TempCourse course;
    // The setting is written as file text and not through setScreenSetting, so the conversion is
    // tested on its own.
    course.write(QStringLiteral("SCREENMASTER.INI"), "[frmRegister]\r\nScrollingSpeed=" + row.stored + "\r\n");
    EXPECT_EQ(getScreenSetting(course.folder(), QStringLiteral("frmRegister"), QStringLiteral("ScrollingSpeed")),
              row.expected);
}

// The number is an optional minus and the digits that follow; reading stops at the first other
// character. The fraction is cut off and not rounded, so 1440.75 gives 1440 and -7.9 gives -7.
// With no digits at the start, as in "fast", "-" or ".5", the result is 0. Quotes are gone before
// the conversion, so "2" in quotes gives 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScreenSettingValues,
    ::testing::Values(IntegerRow{"Digits", "1440", 1440}, IntegerRow{"Negative", "-120", -120},
                      IntegerRow{"FractionGivesWholePart", "1440.75", 1440},
                      IntegerRow{"NegativeFraction", "-7.9", -7}, IntegerRow{"TrailingText", "3 px", 3},
                      IntegerRow{"NotDigits", "fast", 0}, IntegerRow{"Empty", "", 0},
                      IntegerRow{"LoneMinus", "-", 0}, IntegerRow{"Quoted", "\"2\"", 2},
                      IntegerRow{"LeadingFraction", ".5", 0}),
    [](const ::testing::TestParamInfo<IntegerRow>& row) { return std::string(row.param.name); });

TEST(ScreenSettings, MissingKeyOrFileGivesZero)
{
    TempCourse course;
    // No file exists yet for this call; for the second one the file and the section exist but the
    // key does not. Both give 0, so a caller cannot tell an absent setting from a stored 0.
    EXPECT_EQ(getScreenSetting(course.folder(), QStringLiteral("frmCommand"), QStringLiteral("Top")), 0);
    course.write(QStringLiteral("SCREENMASTER.INI"), "[frmCommand]\r\nLeft=5\r\n");
    EXPECT_EQ(getScreenSetting(course.folder(), QStringLiteral("frmCommand"), QStringLiteral("Top")), 0);
}

TEST(ScreenSettings, SavedPositionReadsBackInWholeTwips)
{
    TempCourse course;
    // The arguments are height, width, top and left, and the keys are written in that same order.
    // Whole floats are stored without a decimal point, and a negative position is kept.
    saveFormPosition(course.folder(), QStringLiteral("frmCommand"), 555.f, 7200.f, 1440.f, -120.f);
    EXPECT_EQ(course.read(QStringLiteral("SCREENMASTER.INI")),
              QByteArray("[frmCommand]\r\nHeight=555\r\nWidth=7200\r\nTop=1440\r\nLeft=-120\r\n"));

    // The second form gets its own section in the same file. Its half unit is stored as 4800.5,
    // and the cut to 4800 happens when the setting is read as a number.
    saveFormPosition(course.folder(), QStringLiteral("frmHistogram"), 4800.5f, 6000.f, 0.f, 15.f);
    EXPECT_EQ(getScreenSetting(course.folder(), QStringLiteral("frmHistogram"), QStringLiteral("Height")), 4800);
    // The first form's values must survive the second save and be found without regard to letter
    // case.
    EXPECT_EQ(getScreenSetting(course.folder(), QStringLiteral("FRMCOMMAND"), QStringLiteral("top")), 1440);
    EXPECT_EQ(readIniString(QStringLiteral("frmHistogram"), QStringLiteral("Height"),
                            course.path(QStringLiteral("SCREENMASTER.INI"))),
              QStringLiteral("4800.5"));
}

TEST(ScreenSettings, TheFileIsFoundInAnyLetterCase)
{
    TempCourse course;
    // Both the read and the write below have to settle on this spelling of the file name.
    course.write(QStringLiteral("ScreenMaster.ini"), "[FrmRegistrationExport]\r\nPreviousCMS=MOODLE\r\n");
    EXPECT_EQ(readIniString(QStringLiteral("FrmRegistrationExport"), QStringLiteral("PreviousCMS"),
                            foundation::screenMasterPath(course.folder())),
              QStringLiteral("MOODLE"));

    // The section is new, so it is added at the end of the file that was found, below the existing
    // lines.
    setScreenSetting(course.folder(), QStringLiteral("frmWarnBaseCode"), QStringLiteral("KillTimerSession"),
                     QStringLiteral("0"));
    EXPECT_EQ(course.read(QStringLiteral("ScreenMaster.ini")),
              QByteArray("[FrmRegistrationExport]\r\nPreviousCMS=MOODLE\r\n[frmWarnBaseCode]\r\nKillTimerSession=0\r\n"));
    // A second file under the usual name would split the settings between two files.
    EXPECT_FALSE(course.exists(QStringLiteral("SCREENMASTER.INI")));
}

TEST(ScreenSettings, ALinkOutOfTheCourseIsNeitherReadNorWrittenThrough)
{
    TempCourse course;
    // The file lies in the course's root, outside the course folder that the settings belong to.
    const QString outside = QDir(course.root()).filePath(QStringLiteral("elsewhere.ini"));
    const QByteArray outsideBytes = "[frmCommand]\r\nTop=1440\r\nSecret=kept\r\n";
    writeFile(outside, outsideBytes);
    // The link bears the settings file's usual name, so a plain open would reach the outside file.
    ASSERT_TRUE(QFile::link(outside, course.path(QStringLiteral("SCREENMASTER.INI"))));

    // The outside file holds 1440 for this key, so a result of 0 shows that the link was not
    // followed.
    EXPECT_EQ(getScreenSetting(course.folder(), QStringLiteral("frmCommand"), QStringLiteral("Top")), 0);
    setScreenSetting(course.folder(), QStringLiteral("frmCommand"), QStringLiteral("Left"), QStringLiteral("60"));
    EXPECT_EQ(readFile(outside), outsideBytes);
    // The write puts an ordinary file in the link's place. Its contents start from nothing:
    // Left=60 is there, and neither Top nor Secret was copied over from outside.
    EXPECT_FALSE(QFileInfo(course.path(QStringLiteral("SCREENMASTER.INI"))).isSymLink());
    EXPECT_EQ(course.read(QStringLiteral("SCREENMASTER.INI")), QByteArray("[frmCommand]\r\nLeft=60\r\n"));
}
