/*
 * Checks how a courselist reply becomes a list of course names, and how disabling ticked courses
 * asks first, tells the service and turns off the voting switches in local settings files. Each
 * test scripts the reply, builds a WebCourseList from listServices and calls load; disable then
 * takes positions in the loaded list. The answer to the confirmation has to be queued before
 * disable runs. Results are read from the fake service's requests, the message boxes shown and the
 * settings files as they stand on disk.
 */
#include "polling/web_voting/WebCourseList.h"

#include "tests/polling/web_voting/SetupFixture.h"
#include "tests/support/NamedRows.h"

#include <QDir>

namespace {

using platform::MsgAnswer;
using polling::WebCourseList;
using testsupport::FakeWebService;
using webtest::kEmail;
using webtest::kPassword;

struct ListRow {
    const char* name;
    const char* data; // the courselist reply's Data; null: no reply
    bool account;
    QStringList items;
};

struct WebCourseListing : webtest::SetupFixture, testing::WithParamInterface<ListRow> {};

TEST_P(WebCourseListing, ListsTheNamesBeforeTheirEndMark)
{
    const ListRow& row = GetParam();
    if (!row.account)
        stored = {};
    // A null data is played as a reply with an empty body, which is different from a reply whose
    // Data is empty; both must give an empty list.
    if (row.data != nullptr)
        service->scriptReply(QStringLiteral("courselist"),
                             QStringLiteral("[UnivCourseDetails]\nData=") + QString::fromUtf8(row.data) + u'\n');
    else
        service->queueFault(FakeWebService::Fault::EmptyBody);

    WebCourseList list(listServices());
    list.load();
    EXPECT_EQ(list.items(), row.items);
    // The first request carries the account's e-mail address and password and no other field.
    // Without an account there is no request to look at, so the count is checked instead.
    if (row.account)
        EXPECT_EQ(service->requests().at(0).fields, (QStringList{kEmail, kPassword}));
    else
        EXPECT_EQ(service->requestCount(), 0);
}

// Bars separate the elements, and a name ends at its first end mark: in the first row x follows a
// second mark and is ignored. NULL is recognised with blanks around it, yet a real name keeps its
// trailing blank, as in "Bio 101 ". Entities are decoded, so the escaped ampersand becomes a plain
// one.
INSTANTIATE_TEST_SUITE_P(
    Rows, WebCourseListing,
    testing::Values(
        ListRow{"TwoCoursesWithEntities", "Bio 101$%C1$%x|Chem &amp; Lab$%C2", true,
                {QStringLiteral("Bio 101"), QStringLiteral("Chem & Lab")}},
        ListRow{"NamesKeepTheirBlanks", "Bio 101 $%C1| NULL |Art$%C3", true,
                {QStringLiteral("Bio 101 "), QStringLiteral("Art")}},
        ListRow{"ElementWithoutMarkIsAWholeName", "Plain name", true, {QStringLiteral("Plain name")}},
        ListRow{"NullIsNoCourse", "NULL", true, {}},
        ListRow{"EmptyIsNoCourse", "", true, {}},
        ListRow{"NoReplyIsNoCourse", nullptr, true, {}},
        ListRow{"NoAccountSendsNothing", "Bio 101$%C1", false, {}}),
    [](const testing::TestParamInfo<ListRow>& row) { return std::string(row.param.name); });

// The courses of this computer beside the open one (Physics 101).
struct DisableFixture : webtest::SetupFixture {
    QString classes() const { return QDir(course.root()).filePath(QStringLiteral("Classes")); }

    void addLocalCourse(const QString& name)
    {
        // The settings object is built before the folder is filled in, so it has to go on using
        // localCourse_ itself, and the folder must be set before writeCourseConfig.
        polling::CourseConfig other{{}, localCourse_};
        localCourse_.folder = QDir(classes()).filePath(name);
        // Config.csv lies in SessionData, so that folder is made before the settings are written.
        QDir().mkpath(QDir(localCourse_.folder).filePath(QStringLiteral("SessionData")));
        // Both switches start on, so one that is off later was turned off by disable.
        other.settings().general.enableWebVoting = true;
        other.settings().general.enableRemoteVoting = true;
        ASSERT_TRUE(other.writeCourseConfig().ok);
    }

    // Reads the file afresh through a separate settings object, so the result shows what was saved
    // and not what the open course holds in memory.
    std::pair<bool, bool> switchesOf(const QString& name)
    {
        foundation::OpenCourse open{QDir(classes()).filePath(name)};
        polling::CourseConfig reread{{}, open};
        reread.loadCourseConfig();
        return {reread.settings().general.enableWebVoting, reread.settings().general.enableRemoteVoting};
    }

    void list(const QString& data)
    {
        service->scriptReply(QStringLiteral("courselist"), QStringLiteral("[UnivCourseDetails]\nData=") + data + u'\n');
    }

    QStringList deleted() const
    {
        QStringList names;
        for (const testsupport::FakeRequest& request : service->requests()) {
            // The course name is the third field of a delc request; with fewer fields value(2)
            // gives an empty string, which then fails the comparison.
            if (request.function == u"delc")
                names << request.fields.value(2);
        }
        return names;
    }

    foundation::OpenCourse localCourse_;
};

TEST_F(DisableFixture, NothingTickedAsksForACourse)
{
    list(QStringLiteral("Bio$%1"));
    WebCourseList courses(listServices());
    courses.load();
    // With nothing ticked disable stops at a plain message with an OK button, so no answer is
    // queued here.
    EXPECT_FALSE(courses.disable({}));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{WebCourseList::kNoneTickedText, WebCourseList::kTitle,
                                                             platform::MsgButtons::Ok, platform::MsgIcon::None}));
}

struct ConfirmRow {
    const char* name;
    QList<int> ticked;
    QString question;
};

struct DisableConfirmation : DisableFixture, testing::WithParamInterface<ConfirmRow> {};

TEST_P(DisableConfirmation, NoSendsAndChangesNothing)
{
    const ConfirmRow& row = GetParam();
    addLocalCourse(QStringLiteral("Bio 101"));
    list(QStringLiteral("Bio 101$%1|Physics 101$%2"));
    WebCourseList courses(listServices());
    courses.load();
    // Taken after load, which has itself sent the courselist request.
    const int before = service->requestCount();
    boxes.answerNext(MsgAnswer::No);

    EXPECT_FALSE(courses.disable(row.ticked));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{row.question, WebCourseList::kTitle,
                                                             platform::MsgButtons::YesNo, platform::MsgIcon::None,
                                                             platform::MsgAnswer::No}));
    EXPECT_EQ(service->requestCount(), before);
    // The folder exists and its course is ticked, so its switches would be off had the No been
    // ignored.
    EXPECT_EQ(switchesOf(QStringLiteral("Bio 101")), std::make_pair(true, true));
}

INSTANTIATE_TEST_SUITE_P(Rows, DisableConfirmation,
                         testing::Values(ConfirmRow{"One", {0}, WebCourseList::kConfirmOneText},
                                         ConfirmRow{"Two", {0, 1}, WebCourseList::kConfirmManyText}),
                         [](const testing::TestParamInfo<ConfirmRow>& row) { return std::string(row.param.name); });

// Yes: every ticked course is disabled on the service; only a listed course folder of Classes
// gets its switches rewritten.
struct DisableRow {
    const char* name;
    QString listed;      // the course list's element name
    QString sentName;    // what delc carries
    QString localFolder; // the folder whose switches go off, "" for none
};

struct DisableTicked : DisableFixture, testing::WithParamInterface<DisableRow> {};

TEST_P(DisableTicked, RewritesOnlyAListedCourseFolder)
{
    const DisableRow& row = GetParam();
    addLocalCourse(QStringLiteral("Bio 101"));
    addLocalCourse(QStringLiteral("Other"));
    // Lies next to Classes, where the listed name ../Outside would lead if it were joined to the
    // Classes path.
    const QString outside = QDir(course.root()).filePath(QStringLiteral("Outside"));
    QDir().mkpath(QDir(outside).filePath(QStringLiteral("SessionData")));
    const QByteArray outsideBytes = "\"ENABLEWEBVOTING\",\"TRUE\"\r\n";
    // The path climbs two folders from the open course, Classes being one of them, and so reaches
    // the Outside folder made above.
    course.write(QStringLiteral("../../Outside/SessionData/Config.csv"), outsideBytes);
    list(row.listed + QStringLiteral("$%1"));
    WebCourseList courses(listServices());
    courses.load();
    // Set in memory and not saved, so reloading the open course's settings from disk would lose
    // it. The last check of this test relies on that.
    config.settings().general.courseName = QStringLiteral("In memory");
    boxes.answerNext(MsgAnswer::Yes);

    EXPECT_TRUE(courses.disable({0}));
    EXPECT_EQ(deleted(), QStringList{row.sentName});
    for (const QString& local : {QStringLiteral("Bio 101"), QStringLiteral("Other"), QStringLiteral("Physics 101")}) {
        // Of the local courses at most one may lose its switches. The open course is passed over
        // here; its switches have a test of their own below.
        const bool off = local == row.localFolder;
        if (local != u"Physics 101") {
            EXPECT_EQ(switchesOf(local), std::make_pair(!off, !off)) << local.toStdString();
        }
    }
    QFile outsideFile(QDir(outside).filePath(QStringLiteral("SessionData/Config.csv")));
    ASSERT_TRUE(outsideFile.open(QIODevice::ReadOnly));
    // Compares the bytes, so even a rewrite that kept the same switch value would be noticed.
    EXPECT_EQ(outsideFile.readAll(), outsideBytes);
    // Another course's switches leave the open course's record alone.
    if (row.localFolder != u"Physics 101") {
        EXPECT_EQ(config.settings().general.courseName, QStringLiteral("In memory"));
    }
}

// The service is sent the listed name in each row, trimmed at the end, whether or not a local
// folder matches. BIO 101 turns off the folder Bio 101 but is sent as listed. The names that lead
// out of Classes are sent as well; for them just the local rewrite is refused.
INSTANTIATE_TEST_SUITE_P(
    Rows, DisableTicked,
    testing::Values(
        DisableRow{"LocalCourse", QStringLiteral("Bio 101"), QStringLiteral("Bio 101"), QStringLiteral("Bio 101")},
        DisableRow{"LetterCaseIgnored", QStringLiteral("BIO 101"), QStringLiteral("BIO 101"), QStringLiteral("Bio 101")},
        DisableRow{"NoLocalFolder", QStringLiteral("Chem"), QStringLiteral("Chem"), {}},
        DisableRow{"TrailingBlankSentTrimmed", QStringLiteral("Chem "), QStringLiteral("Chem"), {}},
        DisableRow{"ParentFolderRefused", QStringLiteral(".."), QStringLiteral(".."), {}},
        DisableRow{"PathOutsideRefused", QStringLiteral("../Outside"), QStringLiteral("../Outside"), {}},
        DisableRow{"BackslashPathRefused", QStringLiteral("..\\Outside"), QStringLiteral("..\\Outside"), {}}),
    [](const testing::TestParamInfo<DisableRow>& row) { return std::string(row.param.name); });

TEST_F(DisableFixture, TheOpenCourseTurnsItsSwitchesOff)
{
    // Switched on in memory and on disk, so both can be seen to change.
    config.settings().general.enableWebVoting = true;
    config.settings().general.enableRemoteVoting = true;
    ASSERT_TRUE(config.writeCourseConfig().ok);
    list(QStringLiteral("Physics 101$%1|Chem$%2"));
    WebCourseList courses(listServices());
    courses.load();
    boxes.answerNext(MsgAnswer::Yes);

    EXPECT_TRUE(courses.disable({0, 1}));
    // Chem has no local folder and is still sent, after Physics 101, in the order of the list.
    EXPECT_EQ(deleted(), (QStringList{QStringLiteral("Physics 101"), QStringLiteral("Chem")}));
    EXPECT_EQ(savedSwitches(), std::make_pair(false, false));
    // For the open course the settings in memory must follow the file; otherwise a later save
    // could turn the switch on again.
    EXPECT_FALSE(config.settings().general.enableWebVoting);
}

TEST_F(DisableFixture, WithoutAnAccountNothingIsSentButLocalSwitchesGoOff)
{
    addLocalCourse(QStringLiteral("Bio 101"));
    list(QStringLiteral("Bio 101$%1"));
    WebCourseList courses(listServices());
    courses.load();
    // Removed after load, because without an account load would have listed no course to tick.
    stored = {};
    const int before = service->requestCount();
    boxes.answerNext(MsgAnswer::Yes);

    EXPECT_TRUE(courses.disable({0}));
    // The confirmation is still asked and disable still returns true; just the delc request is
    // left out.
    EXPECT_EQ(service->requestCount(), before);
    EXPECT_EQ(switchesOf(QStringLiteral("Bio 101")), std::make_pair(false, false));
}

} // namespace
