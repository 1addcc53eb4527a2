// The files the polling program reads as it starts: the course's SCREENMASTER.INI (window
// places and small choices), its QuestionList.csv (the predefined questions) and the data
// root's Classes/Options.csv (the course chosen last). The input is "<SCREENMASTER.INI> FF
// <QuestionList.csv> FF <Options.csv> FF <a list item>". Any bytes read without harm.
//
// Round trips, where the program writes the file:
// - SCREENMASTER.INI: a window's place saved into the file reads back as the whole twips
//   saved, and a value set reads back as set; every other value that the start-up reads keeps
//   what it read before, unless it is the same key of the same section (names are compared
//   without letter case, the first section and key of a name winning).
// - Options.csv: the line written for a list item reads back as the item, with these
//   differences the one-line form allows: a double quote comes back as a single quote and a
//   control character (CR and LF among them) as a blank, it ends at its first comma (the
//   line's field separator), and it is trimmed; the list finds the item again by what it
//   reads back.
// QuestionList.csv has no writer: the instructor writes it with any editor. A load over an
// earlier one gives the same entries for lines that fill theirs.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/IniFiles.h"
#include "foundation/ScreenHelpers.h"
#include "foundation/SelectedCourse.h"
#include "foundation/Text.h"
#include "polling/session_window/PredefinedQuestionTable.h"

#include <QBuffer>

namespace {

struct Setting {
    const char* section;
    const char* key;
};
// What the start-up reads from SCREENMASTER.INI.
constexpr Setting kStartUpSettings[] = {
    {"frmCommand", "Top"},         {"frmCommand", "Left"},        {"frmChart", "Width"},
    {"frmChart", "Height"},        {"frmChart", "Left"},          {"frmChart", "Top"},
    {"frmRegister", "ScrollingSpeed"}, {"frmRegister", "ScrollingSpeedSession"},
    {"frmRegister", "ScrollingSpeedCourse"},
};

QList<int> readAll(const QString& folder)
{
    QList<int> values;
    for (const Setting& s : kStartUpSettings)
        values << foundation::getScreenSetting(folder, QString::fromLatin1(s.section), QString::fromLatin1(s.key));
    return values;
}

void checkScreenMaster(const QString& folder, const QByteArray& bytes, quint32 number)
{
    fuzz::Scratch::writeFile(folder + QStringLiteral("/SCREENMASTER.INI"), bytes);
    (void)foundation::loadScrollingSpeed(folder);
    const QList<int> before = readAll(folder);

    // A value set, then a window's place saved.
    const int value = static_cast<int>(number % 200001) - 100000;
    foundation::setScreenSetting(folder, QStringLiteral("frmRegister"), QStringLiteral("ScrollingSpeed"),
                                 QString::number(value));
    fuzz::check(foundation::getScreenSetting(folder, QStringLiteral("frmRegister"), QStringLiteral("ScrollingSpeed"))
                    == value,
                "a value set reads back changed");
    const float top = static_cast<float>(static_cast<int>(number % 30000));
    const float left = static_cast<float>(static_cast<int>((number / 30000) % 30000)) - 15000.0F;
    foundation::saveFormPosition(folder, QStringLiteral("frmCommand"), 480, 9000, top, left);
    fuzz::check(foundation::getScreenSetting(folder, QStringLiteral("frmCommand"), QStringLiteral("Top"))
                    == static_cast<int>(top),
                "a saved top reads back changed");
    fuzz::check(foundation::getScreenSetting(folder, QStringLiteral("frmCommand"), QStringLiteral("Left"))
                    == static_cast<int>(left),
                "a saved left reads back changed");

    const QList<int> after = readAll(folder);
    for (qsizetype i = 0; i < after.size(); ++i) {
        const Setting& s = kStartUpSettings[i];
        const QString section = QString::fromLatin1(s.section);
        const QString key = QString::fromLatin1(s.key);
        if (section == u"frmCommand" || key == u"ScrollingSpeed")
            continue;
        if (before.at(i) != after.at(i))
            fuzz::fail("a value the start-up reads changed when another was written",
                       QByteArray::number(before.at(i)), QByteArray::number(after.at(i)));
    }
}

void checkQuestionList(const QByteArray& bytes)
{
    polling::PredefinedQuestionTable table;
    QBuffer first;
    first.setData(bytes);
    first.open(QIODevice::ReadOnly);
    (void)table.loadQuestionList(first);
    for (int k = 0; k < polling::PredefinedQuestionTable::kEntries; ++k) {
        const polling::PredefinedQuestionEntry& entry = table.entry(k);
        fuzz::check(!entry.title.contains(u'"') && !entry.questionText.contains(u'"') &&
                        !entry.answerText.contains(u'"'),
                    "a question text keeps a quote");
    }
    fuzz::check(table.entry(-1) == polling::PredefinedQuestionEntry{} &&
                    table.entry(polling::PredefinedQuestionTable::kEntries) == polling::PredefinedQuestionEntry{},
                "an entry outside the table is not empty");
    // A second load of the same file gives the same table.
    QList<polling::PredefinedQuestionEntry> once;
    for (int k = 0; k < polling::PredefinedQuestionTable::kEntries; ++k)
        once << table.entry(k);
    QBuffer second;
    second.setData(bytes);
    second.open(QIODevice::ReadOnly);
    (void)table.loadQuestionList(second);
    for (int k = 0; k < polling::PredefinedQuestionTable::kEntries; ++k)
        fuzz::check(table.entry(k) == once.at(k), "a second load of the same file changed an entry");
}

void checkOptions(const QString& folder, const QByteArray& bytes, const QString& item)
{
    const QString path = folder + QStringLiteral("/Options.csv");
    fuzz::Scratch::writeFile(path, bytes);
    (void)foundation::readSelectedCourse(path);

    fuzz::Scratch::writeFile(path, foundation::selectedCourseLine(item));
    QString expected = item;
    for (QChar& c : expected) {
        if (c == u'"')
            c = u'\'';
        else if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    expected = foundation::fromAnsi(foundation::toAnsi(expected));
    expected = foundation::trimBlanks(expected.section(u',', 0, 0));
    const QString remembered = foundation::readSelectedCourse(path);
    fuzz::checkEqual(expected, remembered, "a remembered course reads back changed");
    fuzz::check(remembered.isEmpty() || foundation::rememberedCourseIndex({item}, remembered) == 0,
                "a remembered course is not found again");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Scratch scratch;
    QList<QByteArray> parts = fuzz::bytesOf(data, size).split('\xff');
    while (parts.size() < 4)
        parts.append(QByteArray());
    quint32 number = 0;
    for (const char c : parts.at(3).left(4))
        number = number * 256 + static_cast<unsigned char>(c);

    const QString folder = scratch.freshFolder(QStringLiteral("course"));
    checkScreenMaster(folder, parts.at(0), number);
    checkQuestionList(parts.at(1));
    checkOptions(folder, parts.at(2), foundation::fromAnsi(parts.at(3)));
    return 0;
}
