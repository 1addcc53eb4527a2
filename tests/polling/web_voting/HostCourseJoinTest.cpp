/*
 * Tests HostCourseJoin, the logic behind the window in which a satellite looks up universities by
 * zip code, lists a host's courses and joins one of them. Each test prepares replies from a fake
 * web service, drives the object through its setters and actions, and then checks the lists, the
 * requests sent, the message boxes, the satellite's host course and the entries remembered in the
 * settings file. The tables cover how replies are parsed, when a join is refused and how
 * remembered entries are restored. A reply has to be set before the call that asks for it.
 */
#include "polling/web_voting/HostCourseJoin.h"

#include "tests/polling/web_voting/JoinFixture.h"
#include "tests/support/NamedRows.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using polling::HostCourse;
using polling::HostCourseJoin;

// Always entry 0 of the university list, so the names from a reply start at index 1.
const QString kPlaceholder = QStringLiteral("<Select your university>");

class HostCourseJoinTest : public jointest::JoinFixture {
protected:
    // Built at the first call and kept, so a test can prepare the service and the settings file
    // before the object exists. The hooks only count, since there is no window to focus or hide.
    HostCourseJoin& join()
    {
        if (!join_) {
            join_ = std::make_unique<HostCourseJoin>(
                HostCourseJoin::Services{*client, boxes, satellite},
                HostCourseJoin::Hooks{.focusZip = [this] { ++zipFocused; }, .hide = [this] { ++hidden; }});
        }
        return *join_;
    }

    // Lists the courses of a reply, the way Course List does.
    void listCourses(const QString& data)
    {
        coursesReply(data);
        // Overwrites any zip code set earlier. A test that needs another one must set it again
        // after this call.
        join().setZipCode(QStringLiteral("12345"));
        join().fetchCourseList();
    }

    int zipFocused = 0;
    int hidden = 0;
    std::unique_ptr<HostCourseJoin> join_;
};

// One reply to a zip code lookup, with the names and the selection expected from it.
struct UniversityRow {
    const char* name;
    QString reply;
    QString preferred;
    QStringList listed; // after the placeholder
    // Counted with the placeholder as 0, so 2 means the second name.
    int selected;
};

class UniversityLookup : public HostCourseJoinTest, public ::testing::WithParamInterface<UniversityRow> {};

TEST_P(UniversityLookup, ListsTheReplysNamesAndSelectsThePreferredOne)
{
    const UniversityRow& row = GetParam();
    universitiesReply(row.reply);
    // The zip code is passed with spaces around it, and the request checked below must carry it
    // without them.
    join().lookupUniversities(QStringLiteral(" 12345 "), row.preferred);

    EXPECT_EQ(join().universities(), QStringList{kPlaceholder} + row.listed);
    EXPECT_EQ(join().universityIndex(), row.selected);
    ASSERT_EQ(sent(jointest::kZipReply).size(), 1);
    EXPECT_EQ(sent(jointest::kZipReply).first(), QStringList{QStringLiteral("12345")});
}

// In "One|null|Two" the middle element is dropped, so "TWO" selects index 2. In "Uni|Other|UNI"
// the preferred " uni " is trimmed and matches entries 1 and 3 regardless of case, and the later
// one, 3, wins. A preferred name that is not in the reply leaves the placeholder selected.
INSTANTIATE_TEST_SUITE_P(
    Replies, UniversityLookup,
    ::testing::Values(
        UniversityRow{"NoneFound", QStringLiteral("NULL"), QString(), {}, 0},
        UniversityRow{"EntitiesDecodedAndTrimmed", QStringLiteral("A &amp; B| Cee &lt;x&gt; "), QString(),
                      {QStringLiteral("A & B"), QStringLiteral("Cee <x>")}, 0},
        UniversityRow{"NullElementsSkipped", QStringLiteral("One|null|Two"), QStringLiteral("TWO"),
                      {QStringLiteral("One"), QStringLiteral("Two")}, 2},
        UniversityRow{"PreferredAnyCaseLastMatchWins", QStringLiteral("Uni|Other|UNI"), QStringLiteral(" uni "),
                      {QStringLiteral("Uni"), QStringLiteral("Other"), QStringLiteral("UNI")}, 3},
        UniversityRow{"PreferredMissing", QStringLiteral("Uni"), QStringLiteral("Elsewhere"), {QStringLiteral("Uni")}, 0}),
    [](const ::testing::TestParamInfo<UniversityRow>& row) { return std::string(row.param.name); });

// One reply to a course request, with the records expected from it.
struct CourseRow {
    const char* name;
    QString data;
    QList<HostCourse> courses;
    // True when the list shows its "none found" text, which is an entry on screen but not a
    // course.
    bool noCourses;
};

class HostCourseListing : public HostCourseJoinTest, public ::testing::WithParamInterface<CourseRow> {};

TEST_P(HostCourseListing, ListsEachNamedRecordWithItsOwnId)
{
    const CourseRow& row = GetParam();
    listCourses(row.data);

    EXPECT_EQ(join().hostCourses(), row.courses);
    EXPECT_EQ(join().showsNoCourses(), row.noCourses);
    // The shown entries must be either the single "none found" text or exactly the items of the
    // expected courses in the same order, so an index into one list fits the other.
    EXPECT_EQ(join().courseItems(),
              row.noCourses ? QStringList{QStringLiteral("No course(s) found..")} : [&] {
                  QStringList items;
                  for (const HostCourse& listed : row.courses)
                      items << listed.item;
                  return items;
              }());
}

// A record is split at commas into name, id and further fields, of which the third and fifth are
// shown: "C1,17,a,b,c" gives "C1  (a c)" with id 17. Missing fields read as empty, so "C2" alone
// becomes "C2  ( )" with no id. A record with a blank name is left out together with its id, which
// keeps C2 paired with 19 and not with the dropped 18.
INSTANTIATE_TEST_SUITE_P(
    Replies, HostCourseListing,
    ::testing::Values(
        CourseRow{"FiveFields", QStringLiteral("C1,17,a,b,c"), {{QStringLiteral("C1  (a c)"), QStringLiteral("17")}}, false},
        CourseRow{"BlankNameTakesNoSlot", QStringLiteral("C1,17,a,b,c|  ,18,x,y,z|C2,19,d,e,f"),
                  {{QStringLiteral("C1  (a c)"), QStringLiteral("17")}, {QStringLiteral("C2  (d f)"), QStringLiteral("19")}},
                  false},
        CourseRow{"ShortRecordsReadMissingFieldsEmpty", QStringLiteral("C1,17,a|C2|C3,20,a,b"),
                  {{QStringLiteral("C1  (a )"), QStringLiteral("17")},
                   {QStringLiteral("C2  ( )"), QString()},
                   {QStringLiteral("C3  (a )"), QStringLiteral("20")}},
                  false},
        CourseRow{"FieldsTrimmed", QStringLiteral(" Bio 101 , 7 ,inst, x , Ada "),
                  {{QStringLiteral("Bio 101  (inst Ada)"), QStringLiteral("7")}}, false},
        CourseRow{"NoneFound", QStringLiteral("null"), {}, true}),
    [](const ::testing::TestParamInfo<CourseRow>& row) { return std::string(row.param.name); });

TEST_F(HostCourseJoinTest, MoreThanTenThousandCoursesAreAllListed)
{
    // Short records: the settings reader keeps the first 99,999 characters of a value.
    QStringList records;
    // The records run from "x,0" to "x,10004" and come to 68,929 characters with their separators,
    // which stays below that limit. Longer records could be cut off and make the count wrong for
    // another reason.
    for (int i = 0; i < 10005; ++i)
        records << QStringLiteral("x,%1").arg(i);
    listCourses(records.join(u'|'));
    ASSERT_EQ(join().hostCourses().size(), 10005);
    EXPECT_EQ(join().hostCourses().last().id, QStringLiteral("10004"));
}

// In contrast to the university lookup, a course request does not trim the zip code, and it sends
// whatever the university box shows. The three requests therefore carry an empty text, the
// placeholder and the chosen name, in that order.
TEST_F(HostCourseJoinTest, CourseListSendsTheShownTextsAsTheyAre)
{
    universitiesReply(QStringLiteral("North Uni"));
    coursesReply(QStringLiteral("NULL"));
    join().setZipCode(QStringLiteral(" 12345 "));
    join().fetchCourseList(); // no university listed yet
    join().lookup();
    join().fetchCourseList(); // the placeholder is shown
    join().setUniversityIndex(1);
    join().fetchCourseList();

    EXPECT_EQ(sent(jointest::kCoursesReply),
              (QList<QStringList>{{QStringLiteral(" 12345 "), QString()},
                                  {QStringLiteral(" 12345 "), kPlaceholder},
                                  {QStringLiteral(" 12345 "), QStringLiteral("North Uni")}}));
}

TEST_F(HostCourseJoinTest, LookupWithoutAZipCodeAsksForOne)
{
    // A zip code made of spaces counts as missing: the user gets a message, the focus goes to the
    // box, and no request leaves the program.
    join().setZipCode(QStringLiteral("   "));
    join().lookup();

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first(), (platform::MessageRequest{QStringLiteral("Please enter your zip code"),
                                                               QStringLiteral("Join Host"), platform::MsgButtons::Ok,
                                                               platform::MsgIcon::Information}));
    EXPECT_EQ(zipFocused, 1);
    EXPECT_EQ(service->requestCount(), 0);
}

TEST_F(HostCourseJoinTest, LookupClearsTheCourseList)
{
    listCourses(QStringLiteral("C1,17"));
    // A selection is made first so that the test can see the index fall back to -1 along with the
    // emptied list. Otherwise the index would point into courses that are no longer there.
    join().setCourseIndex(0);
    universitiesReply(QStringLiteral("Uni"));
    join().lookup();

    EXPECT_TRUE(join().courseItems().isEmpty());
    EXPECT_EQ(join().courseIndex(), -1);
    EXPECT_EQ(join().universities(), (QStringList{kPlaceholder, QStringLiteral("Uni")}));
}

TEST_F(HostCourseJoinTest, TheZipCodeTakesTwentyCharacters)
{
    // Twenty-four characters go in and the first twenty stay; the rest is dropped without a
    // message.
    join().setZipCode(QStringLiteral("123456789012345678901234"));
    EXPECT_EQ(join().zipCode(), QStringLiteral("12345678901234567890"));
}

// What a join does with the listed courses and the selection.
struct JoinRow {
    const char* name;
    QString data;      // the listed courses; empty: nothing listed
    // Index into the listed courses, where -1 means that none is selected.
    int selected;
    // Whether the user wants the entries kept for the next opening.
    bool save;
    QString box;       // the refusal, empty for a join
    bool remembers;    // the entries were written
    QString hostName;  // after the join
    QString hostId;
};

class Join : public HostCourseJoinTest, public ::testing::WithParamInterface<JoinRow> {};

TEST_P(Join, JoinsOrRefusesWithTheRightText)
{
    const JoinRow& row = GetParam();
    // Recognizable old values, so that a refused join can be shown to leave the satellite's host
    // course untouched.
    satellite.hostCourseName = QStringLiteral("old name");
    satellite.hostCourseId = QStringLiteral("old id");
    universitiesReply(QStringLiteral("North Uni"));
    join().setZipCode(QStringLiteral(" 12345 "));
    join().lookup();
    join().setUniversityIndex(1);
    // An empty text means that no course request is made at all, which is not the same as a "NULL"
    // reply, where the list holds the "none found" text.
    if (!row.data.isEmpty())
        listCourses(row.data);
    // listCourses has replaced the zip code, so the padded one is set again. The value remembered
    // later must be "12345", which shows that the join trims it before saving.
    join().setZipCode(QStringLiteral(" 12345 "));
    join().setCourseIndex(row.selected);
    join().setSaveSettings(row.save);
    // Leaves a cancelled state behind that the join has to clear. The cancel also counts as a
    // hide, hence the counter is reset on the next line.
    join().cancel();
    hidden = 0;

    join().join();

    EXPECT_FALSE(join().cancelled());
    if (row.box.isEmpty()) {
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_EQ(hidden, 1);
    } else {
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first(), (platform::MessageRequest{row.box, QStringLiteral("Zantavox"),
                                                                   platform::MsgButtons::Ok,
                                                                   platform::MsgIcon::Information}));
        EXPECT_EQ(hidden, 0);
    }
    EXPECT_EQ(satellite.hostCourseName, row.hostName);
    EXPECT_EQ(satellite.hostCourseId, row.hostId);
    if (!row.remembers) {
        // "NULL" shows that the key was never written, as opposed to the empty text of an entry
        // that was written without a value.
        EXPECT_EQ(remembered(QStringLiteral("ZipCode")), QStringLiteral("NULL"));
    } else if (row.save) {
        EXPECT_EQ(remembered(QStringLiteral("ZipCode")), QStringLiteral("12345"));
        EXPECT_EQ(remembered(QStringLiteral("UnivName")), QStringLiteral("North Uni"));
        // The selected index is written as it is, so a join without a selection remembers "-1".
        EXPECT_EQ(remembered(QStringLiteral("LastIndex")), QString::number(row.selected));
    } else {
        // When the user does not want the entries kept, the keys are written with empty values,
        // which also wipes anything remembered before.
        for (const char* key : {"ZipCode", "UnivName", "LastIndex"})
            EXPECT_EQ(remembered(QString::fromLatin1(key)), QString()) << key;
    }
    if (row.remembers) {
        // In Qt's permission flags the lowest hexadecimal digit stands for others and the next one
        // for the group, so a zero result means that only the owner can read or write the file
        // after the entries are saved.
        EXPECT_EQ(QFile::permissions(client->configFile()).toInt() & 0x0077, 0);
    }
}

const QString kNoCourse = QStringLiteral("Please choose a course and then try again");
const QString kNoSelection = QStringLiteral("Please select a course");
const QString kSpecial = QStringLiteral("Check the course name you have created, please avoid using special characters.");
// This and the id below must match the values the Join test puts into the satellite beforehand, as
// the refusal rows expect them unchanged.
const QString kOldName = QStringLiteral("old name");
const QString kOldId = QStringLiteral("old id");

// Index 1 of "C0,16|C1,17,a,b,c" joins C1 with id 17; the name passed on is the part before the
// parenthesis. The order of the checks shows in the remembers column: without any listed course
// nothing is written, but a missing selection or a parenthesis is refused only after the entries
// have been saved. A parenthesis counts wherever it appears in the shown text, so "(a" in a later
// field is refused just like "Bio (2)".
INSTANTIATE_TEST_SUITE_P(
    Cases, Join,
    ::testing::Values(
        JoinRow{"JoinsTheSelectedCourse", QStringLiteral("C0,16|C1,17,a,b,c"), 1, true, {}, true, QStringLiteral("C1"),
                QStringLiteral("17")},
        JoinRow{"UnsavedEntriesAreEmptied", QStringLiteral("C1,17,a,b,c"), 0, false, {}, true, QStringLiteral("C1"),
                QStringLiteral("17")},
        JoinRow{"ShortRecordJoinsByItsName", QStringLiteral("C1,17"), 0, true, {}, true, QStringLiteral("C1"),
                QStringLiteral("17")},
        JoinRow{"NothingListed", {}, -1, true, kNoCourse, false, kOldName, kOldId},
        JoinRow{"NoCoursesFoundIsNoCourse", QStringLiteral("NULL"), 0, true, kNoCourse, false, kOldName, kOldId},
        JoinRow{"NoneSelectedRemembersFirst", QStringLiteral("C1,17"), -1, true, kNoSelection, true, kOldName, kOldId},
        JoinRow{"ParenthesisInTheName", QStringLiteral("Bio (2),17,a,b,c"), 0, true, kSpecial, true, kOldName, kOldId},
        JoinRow{"ParenthesisInAShownField", QStringLiteral("Bio,17,(a,b,c"), 0, true, kSpecial, true, kOldName,
                kOldId}),
    [](const ::testing::TestParamInfo<JoinRow>& row) { return std::string(row.param.name); });

TEST_F(HostCourseJoinTest, CancelHidesWithoutJoining)
{
    listCourses(QStringLiteral("C1,17"));
    join().setCourseIndex(0);
    // A course is listed and selected, so a join would have been possible; the cancel must still
    // leave the satellite and the remembered entries alone.
    join().cancel();

    EXPECT_TRUE(join().cancelled());
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(satellite.hostCourseId.isEmpty());
    EXPECT_EQ(remembered(QStringLiteral("ZipCode")), QStringLiteral("NULL"));
}

// The opening with remembered entries.
struct LoadRow {
    const char* name;
    // This and the next two are the remembered values as they stand in the settings file, before
    // any trimming or change of case.
    QString zip;
    QString university;
    QString lastIndex;
    int zipRequests;
    int courseRequests;
    // The course index after the opening, or -1 for none.
    int selected;
};

class Load : public HostCourseJoinTest, public ::testing::WithParamInterface<LoadRow> {};

TEST_P(Load, RestoresTheRememberedEntries)
{
    const LoadRow& row = GetParam();
    remember(row.zip, row.university, row.lastIndex);
    // Three courses at one university make 0 to 2 the valid indices, which the table's values lie
    // within or just beyond. The service holds the names in capitals, as the request is expected
    // to send them.
    service->addCourse(webtest::kEmail, QStringLiteral("Bio"), QStringLiteral("NORTH UNI"), QStringLiteral("AB12"));
    service->addCourse(webtest::kEmail, QStringLiteral("Chem"), QStringLiteral("NORTH UNI"), QStringLiteral("AB12"));
    service->addCourse(webtest::kEmail, QStringLiteral("Phys"), QStringLiteral("NORTH UNI"), QStringLiteral("AB12"));

    join().load();

    EXPECT_EQ(sent(jointest::kZipReply).size(), row.zipRequests);
    const QList<QStringList> courseRequests = sent(jointest::kCoursesReply);
    ASSERT_EQ(courseRequests.size(), row.courseRequests);
    // The details are checked only when a request was made, since taking the first element of an
    // empty list is not allowed.
    if (row.courseRequests > 0) {
        EXPECT_EQ(courseRequests.first(), (QStringList{QStringLiteral("AB12"), QStringLiteral("NORTH UNI")}));
        EXPECT_EQ(join().hostCourses().size(), 3);
        EXPECT_EQ(join().shownUniversity(), QStringLiteral("NORTH UNI"));
    }
    EXPECT_EQ(join().courseIndex(), row.selected);
    // The restored zip code appears in the box trimmed and in capitals, and the box stays empty
    // when nothing was remembered.
    EXPECT_EQ(join().zipCode(), row.zipRequests > 0 ? QStringLiteral("AB12") : QString());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// " ab12 " and "north uni" are sent as "AB12" and "NORTH UNI". With three courses listed, a
// remembered index of 3 is one past the end and selects nothing, as does -1, while "x" is not a
// number and falls back to the first course. Empty entries send no request at all.
INSTANTIATE_TEST_SUITE_P(
    Entries, Load,
    ::testing::Values(
        LoadRow{"SmallLettersReopenInCapitals", QStringLiteral(" ab12 "), QStringLiteral("north uni"), QStringLiteral("1"), 1, 1, 1},
        LoadRow{"IndexPastTheListSelectsNothing", QStringLiteral("AB12"), QStringLiteral("North Uni"), QStringLiteral("3"), 1, 1, -1},
        LoadRow{"MinusOneSelectsNothing", QStringLiteral("AB12"), QStringLiteral("North Uni"), QStringLiteral("-1"), 1, 1, -1},
        LoadRow{"NoNumberSelectsTheFirst", QStringLiteral("AB12"), QStringLiteral("North Uni"), QStringLiteral("x"), 1, 1, 0},
        LoadRow{"SavedEmptySendsNothing", QString(), QString(), QString(), 0, 0, -1}),
    [](const ::testing::TestParamInfo<LoadRow>& row) { return std::string(row.param.name); });

// Only the zip code is remembered here. The lookup runs, but with no university to ask about, the
// course request is left out. The service knows no courses, so the list holds just the
// placeholder.
TEST_F(HostCourseJoinTest, LoadWithoutARememberedUniversityLooksUpOnly)
{
    (void)foundation::writeIniString(QStringLiteral("frmOrbelaLink"), QStringLiteral("ZipCode"), QStringLiteral("ab12"),
                                     client->configFile());
    join().load();
    EXPECT_EQ(sent(jointest::kZipReply).size(), 1);
    EXPECT_TRUE(sent(jointest::kCoursesReply).isEmpty());
    EXPECT_EQ(join().universities(), QStringList{kPlaceholder});
}

TEST_F(HostCourseJoinTest, UnansweredRequestsLeaveOnlyThePlaceholders)
{
    // Refusing connections before the load makes both the lookup and the course request fail. A
    // failed request ends up like an empty reply: the lists show only their fixed texts.
    service->refuseConnections();
    remember(QStringLiteral("AB12"), QStringLiteral("North Uni"), QStringLiteral("0"));
    join().load();

    EXPECT_EQ(join().universities(), QStringList{kPlaceholder});
    EXPECT_EQ(join().courseItems(), QStringList{QStringLiteral("No course(s) found..")});
}

} // namespace
