/*
 * Checks how the registration and export tab turns stored texts into control states and back into
 * stored texts. The table-driven tests fill a fresh tab from a stored course, read it back into a
 * copy and compare both what the tab holds and what it stores, which pins down how blank, unknown
 * or oddly cased texts are normalised. The single tests cover selections and typed text placed
 * between a fill and a read-back, a tab that was never filled, and the messages logged on the way.
 * Since readBack writes into settings supplied by the caller, what a test puts there beforehand
 * decides which overwrites it can detect.
 */
#include "polling/settings/RegistrationExportTab.h"

#include "polling/model/PollState.h"
#include "polling/session_records/CourseSettings.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <string>

using polling::CourseSettings;
using polling::PollState;
using polling::RegistrationExportTab;
using polling::SettingsReadContext;

namespace {

// The three arguments share one type, so a swapped pair still compiles; the order is roster
// display, course system, security code. Everything else keeps the defaults of CourseSettings.
CourseSettings storedWith(const QString& classRegistration, const QString& cms, const QString& webCode)
{
    CourseSettings settings;
    settings.registrationAndExport.classRegistration = classRegistration;
    settings.registrationAndExport.cms = cms;
    settings.registrationAndExport.webCode = webCode;
    return settings;
}

// Fills a fresh tab from `stored` and reads it back into a copy of `stored`.
CourseSettings roundTrip(RegistrationExportTab& tab, const CourseSettings& stored)
{
    // The fill has to come first: a tab that was never filled reads back its defaults instead of
    // the stored texts.
    tab.fill(stored);
    // Starting from a copy means that fields the tab does not write stay equal to `stored`, so
    // callers can compare whole settings objects.
    CourseSettings back = stored;
    PollState bar;
    tab.readBack(back, bar, SettingsReadContext{});
    return back;
}

// --- The course-management system ---

struct CmsRow {
    // Becomes the end of the gtest case name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* name;
    QString stored;
    // Position in RegistrationExportTab::cmsOptions(), as cmsSelection() reports it.
    int shownIndex;
    // The tag expected after a read-back; it differs from `stored` where a text is an alias, has
    // other case or blanks, or is unknown.
    QString storedAgain;
};

// A tag matches after outer blanks are trimmed and case is ignored, but otherwise as a whole: "
// d2l  " shows option 3 and is stored as "D2L", while "WEB  CT" with two inner blanks falls back
// to option 0 and "GENERAL". Aliases share an option and are rewritten, so "BLACKBOARD" shows
// option 6 and comes back as "BB". No row ends at index 9.
const CmsRow kCmsRows[] = {
    {"General", "GENERAL", 0, "GENERAL"},
    {"Angel", "ANGEL", 1, "ANGEL"},
    {"Vista", "WEB CT V", 2, "WEB CT V"},
    {"Desire2Learn", "D2L", 3, "D2L"},
    {"OldWebCtOnItsHiddenOption", "WEB CT", 4, "WEB CT"},
    {"Moodle", "MOODLE", 5, "MOODLE"},
    {"Blackboard", "BB", 6, "BB"},
    {"BlackboardLongTagStoredShort", "BLACKBOARD", 6, "BB"},
    {"Sakai", "SAKAI", 7, "SAKAI"},
    {"CampusEdition", "WEB CT CE 4.1", 8, "WEB CT CE 4.1"},
    {"CampusEditionSixStoredAsFour", "WEB CT CE 6.1", 8, "WEB CT CE 4.1"},
    {"Blackboard73", "BB73", 10, "BB73"},
    {"Blackboard80", "BB80", 11, "BB80"},
    {"Empty", "", 0, "GENERAL"},
    {"OnlyBlanks", "   ", 0, "GENERAL"},
    {"Unknown", "xyz", 0, "GENERAL"},
    {"MixedCase", "Moodle", 5, "MOODLE"},
    {"MixedCaseLongBlackboard", "BlackBoard", 6, "BB"},
    {"LowerCaseCampusSix", "web ct ce 6.1", 8, "WEB CT CE 4.1"},
    {"BlanksAround", "  d2l  ", 3, "D2L"},
    {"HiddenWithBlanksAndCase", " Web Ct ", 4, "WEB CT"},
    {"InnerBlanksCount", "WEB  CT", 0, "GENERAL"},
    {"WithoutItsBlank", "WEBCT", 0, "GENERAL"},
    // Only blanks are trimmed; a tab is part of the text.
    {"TabIsNoBlank", "\tBB", 0, "GENERAL"},
};

// The fixture adds nothing of its own; it ties the row type to the tests and to the instantiation
// that name it.
class CmsSetting : public ::testing::TestWithParam<CmsRow> {};

TEST_P(CmsSetting, FillsItsOptionAndStoresItsTag)
{
    const CmsRow& row = GetParam();
    RegistrationExportTab tab;
    // "2" and the empty code come back unchanged from this tab, so the course-system tag is the
    // only text that can differ.
    const CourseSettings back = roundTrip(tab, storedWith("2", row.stored, ""));
    // The selection is an optional, so a tab with nothing selected fails this comparison instead
    // of being read without a value.
    EXPECT_EQ(tab.cmsSelection(), std::optional<int>(row.shownIndex));
    EXPECT_EQ(back.registrationAndExport.cms, row.storedAgain);
    // Stored again, the tag shows the same option and stays as it is.
    RegistrationExportTab again;
    // A second tab is used so that the selection can come only from the rewritten tag:
    // "BLACKBOARD" became "BB" in the first pass, and "BB" must again give option 6 and "BB".
    EXPECT_EQ(roundTrip(again, back).registrationAndExport.cms, row.storedAgain);
    EXPECT_EQ(again.cmsSelection(), std::optional<int>(row.shownIndex));
}

// The lambda replaces gtest's running numbers with the row names, so a failure reads
// Tags/CmsSetting.FillsItsOptionAndStoresItsTag/Moodle.
INSTANTIATE_TEST_SUITE_P(Tags, CmsSetting, ::testing::ValuesIn(kCmsRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CmsOptions, OnlyTheTwoOldOptionsAreHidden)
{
    const auto& options = RegistrationExportTab::cmsOptions();
    for (int i = 0; i < RegistrationExportTab::kCmsCount; ++i) {
        // Checked in both directions: the two named options must be hidden, and the remaining ones
        // must be shown.
        const bool hidden =
            i == RegistrationExportTab::kHiddenWebCtCms || i == RegistrationExportTab::kHiddenCampusEditionCms;
        EXPECT_EQ(options[i].shown, !hidden) << "OptCMS(" << i << ")";
    }
}

TEST(CmsOptions, TheHiddenCampusEditionOptionStoresTheCampusEditionTag)
{
    RegistrationExportTab tab;
    tab.fill(storedWith("2", "GENERAL", ""));
    // Selecting by index after a fill with "GENERAL" shows that the read-back takes the tag of the
    // current option, not the one the tab was filled with.
    tab.selectCms(RegistrationExportTab::kHiddenCampusEditionCms);
    CourseSettings back;
    PollState bar;
    tab.readBack(back, bar, SettingsReadContext{});
    EXPECT_EQ(back.registrationAndExport.cms, QStringLiteral("WEB CT CE 4.1"));
}

TEST(CmsOptions, AChosenSystemReplacesTheOldWebCtTag)
{
    RegistrationExportTab tab;
    tab.fill(storedWith("2", "WEB CT", ""));
    // The fill lands on hidden option 4. Choosing option 5, Moodle in the table above, must let go
    // of it completely, so that the old tag is not stored again.
    tab.selectCms(5);
    CourseSettings back;
    PollState bar;
    tab.readBack(back, bar, SettingsReadContext{});
    EXPECT_EQ(back.registrationAndExport.cms, QStringLiteral("MOODLE"));
}

// --- The roster display ---

struct DisplayRow {
    const char* name;
    QString stored;
    int shownIndex;
    QString storedAgain;
};

// The trimmed text is matched whole rather than parsed as a number: " 1 " selects option 1, but
// "01" does not and falls back to option 2, like empty, out-of-range and non-numeric texts.
const DisplayRow kDisplayRows[] = {
    {"LastFirst", "0", 0, "0"},
    {"StudentId", "1", 1, "1"},
    {"LastInitialId", "2", 2, "2"},
    {"Empty", "", 2, "2"},
    {"OutOfRange", "7", 2, "2"},
    {"Negative", "-1", 2, "2"},
    {"Letters", "abc", 2, "2"},
    {"LeadingZero", "01", 2, "2"},
    {"BlanksAround", " 1 ", 1, "1"},
    {"OnlyBlanks", "  ", 2, "2"},
};

class DisplayNamesSetting : public ::testing::TestWithParam<DisplayRow> {};

TEST_P(DisplayNamesSetting, FillsItsOptionAndStoresItsValue)
{
    const DisplayRow& row = GetParam();
    RegistrationExportTab tab;
    const CourseSettings back = roundTrip(tab, storedWith(row.stored, "GENERAL", ""));
    EXPECT_EQ(tab.displayNamesSelection(), std::optional<int>(row.shownIndex));
    EXPECT_EQ(back.registrationAndExport.classRegistration, row.storedAgain);
}

INSTANTIATE_TEST_SUITE_P(Values, DisplayNamesSetting, ::testing::ValuesIn(kDisplayRows),
                         [](const auto& row) { return std::string(row.param.name); });

// --- The security code ---

struct CodeRow {
    const char* name;
    QString stored;
    // The box text as it stands after the read-back; it equals `storedAgain` in every row.
    QString shown;
    QString storedAgain;
};

// Unlike the course-system tags, the code keeps its case: "AbCd" stays "AbCd", whereas "Moodle" is
// stored as "MOODLE".
const CodeRow kCodeRows[] = {
    {"Empty", "", "", ""},
    {"OnlyBlanks", "    ", "", ""},
    {"BlanksAround", "  K7x-21  ", "K7x-21", "K7x-21"},
    {"InnerBlanksKept", " two words ", "two words", "two words"},
    {"MixedCaseKept", "AbCd", "AbCd", "AbCd"},
    // Only blanks are trimmed here; control characters are the frame's to replace on storing.
    {"TabsKept", "\tcode\t", "\tcode\t", "\tcode\t"},
};

class WebCodeSetting : public ::testing::TestWithParam<CodeRow> {};

TEST_P(WebCodeSetting, ShowsAndStoresTheCodeWithoutOuterBlanks)
{
    const CodeRow& row = GetParam();
    RegistrationExportTab tab;
    const CourseSettings back = roundTrip(tab, storedWith("2", "GENERAL", row.stored));
    EXPECT_EQ(tab.webSecurityText(), row.shown);
    EXPECT_EQ(back.registrationAndExport.webCode, row.storedAgain);
}

INSTANTIATE_TEST_SUITE_P(Codes, WebCodeSetting, ::testing::ValuesIn(kCodeRows),
                         [](const auto& row) { return std::string(row.param.name); });

struct TypedCodeRow {
    const char* name;
    QString typed;
    // An empty expectation also matches a null QString, because QString's comparison treats the
    // two as equal.
    QString stored;
};

const TypedCodeRow kTypedCodeRows[] = {
    {"Blank", "   ", ""},
    {"BlanksAround", " abc ", "abc"},
    {"Plain", "S3cret", "S3cret"},
};

class TypedWebCode : public ::testing::TestWithParam<TypedCodeRow> {};

TEST_P(TypedWebCode, IsStoredWithoutOuterBlanks)
{
    RegistrationExportTab tab;
    // The tab starts with a code that is not empty, so a blank entry that failed to replace it
    // would show up as "old" in the result.
    tab.fill(storedWith("2", "GENERAL", "old"));
    tab.setWebSecurityText(GetParam().typed);
    CourseSettings back;
    PollState bar;
    tab.readBack(back, bar, SettingsReadContext{});
    EXPECT_EQ(back.registrationAndExport.webCode, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedWebCode, ::testing::ValuesIn(kTypedCodeRows),
                         [](const auto& row) { return std::string(row.param.name); });

// --- The tab as a whole ---

TEST(RegistrationExportTab, ANewCourseReadsBackItsDefaults)
{
    RegistrationExportTab tab;
    // These three texts are already in the form the tab stores, so opening a new course and
    // storing it without an edit must change nothing.
    const CourseSettings stored = storedWith("2", "GENERAL", "");
    EXPECT_EQ(roundTrip(tab, stored), stored);
}

TEST(RegistrationExportTab, ReadsBackOnlyItsThreeSettings)
{
    // Each text needs normalising, by trimming, case or alias, so the expected settings differ
    // from the stored ones in exactly these three fields.
    CourseSettings stored = storedWith(" 0 ", " blackboard ", " code ");
    stored.general.courseName = QStringLiteral("Biology 101");
    stored.general.frequency1 = QStringLiteral("E");
    // These fields sit in the same group as the tab's own three, so they guard against a read-back
    // that rebuilds the whole group.
    stored.registrationAndExport.acceptUnregisteredVotes = true;
    stored.registrationAndExport.displayStudentId = true;
    stored.registrationAndExport.integrate = QStringLiteral("TRUE");
    stored.scoring.performanceMaxPoints = QStringLiteral("0");
    RegistrationExportTab tab;
    tab.fill(stored);
    CourseSettings back = stored;
    PollState bar;
    // readBack receives the poll state by reference as well; these marker values must still be
    // there afterwards.
    bar.baseFrequency = 3;
    bar.baseRoom = 2;
    tab.readBack(back, bar, SettingsReadContext{true});

    CourseSettings expected = stored;
    expected.registrationAndExport.classRegistration = QStringLiteral("0");
    expected.registrationAndExport.cms = QStringLiteral("BB");
    expected.registrationAndExport.webCode = QStringLiteral("code");
    EXPECT_EQ(back, expected);
    EXPECT_EQ(bar.baseFrequency, 3);
    EXPECT_EQ(bar.baseRoom, 2);
}

TEST(RegistrationExportTab, NeverFilledReadsBackTheDefaults)
{
    RegistrationExportTab tab;
    EXPECT_EQ(tab.cmsSelection(), std::nullopt);
    EXPECT_EQ(tab.displayNamesSelection(), std::nullopt);
    // The target holds values other than the defaults in all three fields, so the test passes only
    // if readBack overwrites each of them, even without a fill.
    CourseSettings back = storedWith("0", "D2L", "code");
    PollState bar;
    tab.readBack(back, bar, SettingsReadContext{});
    EXPECT_EQ(back, storedWith("2", "GENERAL", ""));
}

TEST(RegistrationExportTab, AFillReplacesTheEditsMadeSinceTheLastOne)
{
    RegistrationExportTab tab;
    const CourseSettings stored = storedWith("1", "SAKAI", "abc");
    tab.fill(stored);
    // Each edit differs from what was stored: option 11 against 7, display 0 against 1, and
    // "typed" against "abc". Any one surviving the second fill would be seen.
    tab.selectCms(11);
    tab.selectDisplayNames(0);
    tab.setWebSecurityText(QStringLiteral("typed"));
    tab.fill(stored);
    EXPECT_EQ(tab.cmsSelection(), std::optional<int>(7));
    EXPECT_EQ(tab.displayNamesSelection(), std::optional<int>(1));
    EXPECT_EQ(tab.webSecurityText(), QStringLiteral("abc"));
}

// The code opens the campus's registration service: it goes to the settings and nowhere else.
QStringList* capturedLog = nullptr;
// A Qt message handler is a plain function with no user data, so it reaches its list through the
// file-level pointer. While that is null, messages are dropped.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (capturedLog)
        capturedLog->append(message);
}

TEST(RegistrationExportTab, TheSecurityCodeIsNeverLogged)
{
    QStringList log;
    capturedLog = &log;
    // The pointer is set before the handler goes in, and the handler is taken out before the
    // pointer is cleared, so captureLog never writes to a list that is gone. Messages sent in
    // between go to the list and not to the previous handler.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    RegistrationExportTab tab;
    // "x" and "xyz" match no option, so the fallbacks for unknown texts run under the capture too,
    // and the code's outer blanks make it pass through trimming.
    const CourseSettings back = roundTrip(tab, storedWith("x", "xyz", " Sesame-42 "));
    tab.setWebSecurityText(QStringLiteral("Sesame-43"));
    PollState bar;
    CourseSettings again = back;
    tab.readBack(again, bar, SettingsReadContext{});
    qInstallMessageHandler(previous);
    capturedLog = nullptr;
    EXPECT_EQ(again.registrationAndExport.webCode, QStringLiteral("Sesame-43"));
    // The filled and the typed code share the word "Sesame", so one search covers both.
    for (const QString& line : log)
        EXPECT_FALSE(line.contains(QStringLiteral("Sesame"))) << line.toStdString();
}

} // namespace
