#include "foundation/SelectedCourse.h"

#include <gtest/gtest.h>

namespace {

// What the one line gives back for an item, and so the text by which a list finds it again.
TEST(SelectedCourse, AnItemComesBackAsItsLineCarriesIt)
{
    struct Row {
        QString item;
        QString remembered;
    };
    for (const Row& row : {Row{QStringLiteral("Physics 101-A (*)"), QStringLiteral("Physics 101-A (*)")},
                           Row{QStringLiteral("12\" Rulers"), QStringLiteral("12' Rulers")},
                           Row{QStringLiteral("Art, Drawing"), QStringLiteral("Art")},
                           Row{QStringLiteral(" Tab\there "), QStringLiteral("Tab here")},
                           Row{QStringLiteral("\""), QStringLiteral("'")},
                           Row{QStringLiteral("Ωmega"), QStringLiteral("?mega")}}) {
        EXPECT_EQ(foundation::rememberedCourseOf(row.item), row.remembered) << row.item.toStdString();
    }
}

// The remembered text names an item as it is before one that merely reads back as it.
TEST(SelectedCourse, TheItemNamedAsRememberedWinsOverOneThatReadsBackAsIt)
{
    const QStringList quotes = {QStringLiteral("12\" Rulers"), QStringLiteral("12' Rulers")};
    EXPECT_EQ(foundation::rememberedCourseIndex(quotes, QStringLiteral("12' rulers")), 1);
    EXPECT_EQ(foundation::rememberedCourseIndex({QStringLiteral("12\" Rulers")}, QStringLiteral("12' Rulers")), 0);
    EXPECT_EQ(foundation::rememberedCourseIndex({QStringLiteral("Art, Drawing"), QStringLiteral("Art")},
                                                QStringLiteral("Art")),
              1);
    EXPECT_EQ(foundation::rememberedCourseIndex(quotes, QString()), -1);
    EXPECT_EQ(foundation::rememberedCourseIndex(quotes, QStringLiteral("Geology")), -1);
}

} // namespace
