// The two comma splitters: the polling program's (foundation, trims its fields) and the
// gradebook's (keeps every character). Any line splits within the bounds asked for; texts
// written as quoted fields after the field-text rule split back into those texts.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/ParameterTable.h"
#include "foundation/Text.h"
#include "gradebook/course_data/CsvSplit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int slots = 1 + data[0] % 8;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    const QString line = foundation::fromAnsi(bytes);

    // Any line: the index stays within the slots, and unbounded never has more fields than
    // separators plus one.
    QStringList fields(slots);
    const int last = foundation::splitCsvLine(line, fields);
    fuzz::check(last >= -1 && last < slots, "foundation::splitCsvLine out of its slots");
    fuzz::check(fields.size() == slots, "foundation::splitCsvLine resized the list");
    QStringList semicolon(slots);
    (void)foundation::splitCsvLine(line, semicolon, u';');

    QStringList bookFields;
    const int bookLast = gradebook::splitCsvLine(line, bookFields);
    fuzz::check(bookLast >= -1 && bookLast <= line.count(u',') + line.count(u'\n'), "too many gradebook fields");
    fuzz::check(bookFields.size() > bookLast, "the gradebook splitter gave fewer fields than its index");
    QStringList bounded;
    const int boundedLast = gradebook::splitCsvLine(line, bounded, slots - 1);
    fuzz::check(boundedLast >= -1 && boundedLast <= slots - 1, "the gradebook splitter passed its bound");

    // Texts as a writer puts them in quoted fields: the field-text rule makes every text
    // stand in its field, and the splitters give it back. The foundation splitter trims the
    // blanks around every field but the last (its normalisation); an empty last field is
    // not counted by either.
    QStringList texts;
    for (const QByteArray& part : bytes.split('\0'))
        texts.append(foundation::fieldText(foundation::fromAnsi(part)));
    QStringList quoted;
    for (const QString& text : texts)
        quoted.append(u'"' + text + u'"');
    const QString written = quoted.join(u',');

    QStringList expected = texts;
    for (qsizetype i = 0; i + 1 < expected.size(); ++i)
        expected[i] = foundation::trimBlanks(expected[i]);
    QStringList back(texts.size());
    const int backLast = foundation::splitCsvLine(written, back);
    if (expected.last().isEmpty())
        expected.removeLast();
    fuzz::checkEqual(expected, back.mid(0, backLast + 1), "foundation::splitCsvLine lost a written field");

    QStringList bookExpected = texts;
    if (bookExpected.last().isEmpty())
        bookExpected.removeLast();
    QStringList bookBack;
    const int bookBackLast = gradebook::splitCsvLine(written, bookBack);
    fuzz::checkEqual(bookExpected, bookBack.mid(0, bookBackLast + 1), "gradebook::splitCsvLine lost a written field");
    return 0;
}
