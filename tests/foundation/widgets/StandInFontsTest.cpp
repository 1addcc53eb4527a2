#include "foundation/widgets/StandInFonts.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>

namespace {

struct NearestRow {
    const char* name;
    QStringList standIns;
    QStringList installed;
    QString expected;
};

class NearestInstalledTest : public ::testing::TestWithParam<NearestRow> {};

TEST_P(NearestInstalledTest, TakesTheFirstStandInThatIsInstalled)
{
    EXPECT_EQ(foundation::nearestInstalled(GetParam().standIns, GetParam().installed), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NearestInstalledTest,
    ::testing::Values(
        NearestRow{"FirstChoiceInstalled", {"Lato", "Liberation Sans"}, {"DejaVu Sans", "Liberation Sans", "Lato"}, "Lato"},
        NearestRow{"FirstChoiceMissing", {"Lato", "Liberation Sans"}, {"DejaVu Sans", "Liberation Sans"}, "Liberation Sans"},
        NearestRow{"InstalledSpellingWins", {"dejavu sans"}, {"DejaVu Sans"}, "DejaVu Sans"},
        NearestRow{"NoneInstalled", {"Lato", "Liberation Sans"}, {"DejaVu Sans"}, ""},
        NearestRow{"NoStandIns", {}, {"DejaVu Sans"}, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The faces the programs ask for, as the window tests' main registered them: each gets its own
// face where a font file supplies it, else its nearest installed stand-in, else the default.
TEST(StandInFontsTest, EveryAskedForFamilyGetsAnInstalledFace)
{
    const QStringList installed = QFontDatabase::families();
    for (const foundation::StandIn& standIn : foundation::standInFamilies()) {
        SCOPED_TRACE(standIn.family.toStdString());
        // QFont::family() would give back the name asked for; QFontInfo gives the face that was
        // really matched.
        const QString face = QFontInfo(QFont(standIn.family)).family();
        EXPECT_TRUE(installed.contains(face, Qt::CaseInsensitive)) << face.toStdString();
        if (!installed.contains(standIn.family, Qt::CaseInsensitive)) {
            const QString nearest = foundation::nearestInstalled(standIn.standIns, installed);
            if (!nearest.isEmpty()) {
                EXPECT_EQ(face, nearest);
            }
        }
    }
}

TEST(StandInFontsTest, AMissingOrEmptyFontFolderAddsNothingAndLeavesEveryFamilyAnswered)
{
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // Three cases: a folder that exists but is empty, a path that does not exist, and a null path.
    for (const QString& folder : {empty.path(), QDir(empty.path()).filePath(QStringLiteral("missing")), QString()}) {
        SCOPED_TRACE(folder.toStdString());
        const foundation::StandInRegistration registration = foundation::registerStandInFonts(folder);
        EXPECT_TRUE(registration.addedFiles.isEmpty());
        // Read again after each registration, since registering fonts can change the list.
        const QStringList installed = QFontDatabase::families();
        for (const foundation::StandIn& standIn : foundation::standInFamilies())
            EXPECT_TRUE(installed.contains(QFontInfo(QFont(standIn.family)).family(), Qt::CaseInsensitive))
                << standIn.family.toStdString();
    }
}

// Where the extra folder is there (scripts/install-deps.sh installs it), Tahoma, MS Sans Serif
// and Wingdings are those faces themselves, and the bar's arrow glyph is in Wingdings.
TEST(StandInFontsTest, TheExtraFolderSuppliesItsFamiliesUnderTheirOwnNames)
{
    if (!QDir(foundation::defaultExtraFontFolder()).exists())
        GTEST_SKIP() << "no " << foundation::defaultExtraFontFolder().toStdString();
    for (const char* family : {"Tahoma", "MS Sans Serif", "Wingdings"})
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(family))).family(), QString::fromLatin1(family));
    EXPECT_TRUE(QFontMetrics(QFont(QStringLiteral("Wingdings"))).inFontUcs4(0x00EA));
}

} // namespace
