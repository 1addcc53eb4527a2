/*
 * Checks the conversion between QString and Windows-1252 bytes in both directions, including
 * characters that the code page lacks.
 */
#include "foundation/Ansi.h"

#include <gtest/gtest.h>

using foundation::fromAnsi;
using foundation::toAnsi;

TEST(Ansi, EveryByteSurvivesARoundTrip)
{
    // Zero and the bytes that Windows-1252 leaves unassigned, such as 0x81, are included, so each
    // byte must decode to a character of its own.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(toAnsi(fromAnsi(all)), all);
}

TEST(Ansi, MapsTheWindowsRangeAndReplacesWhatItCannotHold)
{
    struct Row {
        const char16_t* text;
        QByteArray bytes;
    };
    const Row rows[] = {
        {u"abc", QByteArray("abc")},
        {u"\u00e9t\u00e9", QByteArray("\xe9t\xe9")},
        {u"\u20ac 5", QByteArray("\x80 5")},
        {u"\u201cquoted\u201d", QByteArray("\x93quoted\x94")},
        {u"\u0141\u00f3d\u017a", QByteArray("?\xf3" "d?")},   // Polish letters outside the page
        {u"\U0001F600!", QByteArray("?!")},                     // one '?' for a surrogate pair
    };
    for (const Row& row : rows) {
        const QString text = QString::fromUtf16(row.text);
        EXPECT_EQ(toAnsi(text), row.bytes) << text.toStdString();
    }
    // Both ends of 0x80 to 0x9F, the range where Windows-1252 differs from Latin-1.
    EXPECT_EQ(fromAnsi(QByteArray("\x80\x9f")), QString::fromUtf16(u"\u20ac\u0178"));
}
