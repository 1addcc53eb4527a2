// Every function of the service table: its URL form, its fields in order as the service
// reads them, and the URL texts themselves.
#include "tests/foundation/WebFixture.h"

#include "foundation/Encodings.h"
#include "foundation/ServiceRequests.h"

#include <functional>
#include <vector>

using namespace foundation;
using namespace webtest;

namespace {

// The build step is a function, so a request is made inside the running test and not while the
// table is set up. An empty list of fields means that the URL carries no parameter at all, as for
// getservertime.
struct FunctionRow {
    const char* name;
    std::function<ServiceRequest()> build;
    QString function;
    bool quoted;
    QStringList fields;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failure message would show the row as raw bytes.
void PrintTo(const FunctionRow& row, std::ostream* out)
{
    *out << row.name;
}

// The blanks around these values are deliberate, since registrationSeen expects them gone. The
// course item also carries its list marker: " Physics 101 (*) " has to arrive as "Physics 101", so
// both the trimming and the removal of the marker are covered.
RegistrationFields registration(bool enabled)
{
    RegistrationFields r;
    r.firstName = QStringLiteral(" Ada ");
    r.middleName = QStringLiteral("B");
    r.lastName = QStringLiteral("Lovelace ");
    r.email = QStringLiteral(" new.prof@uni.edu ");
    // Only the outer blanks may go: this has to arrive as "pw 1", with its inner blank kept.
    r.password = QStringLiteral(" pw 1 ");
    r.courseItem = QStringLiteral(" Physics 101 (*) ");
    r.university = QStringLiteral(" State University ");
    r.zipCode = QStringLiteral(" 12345 ");
    r.enabled = enabled;
    return r;
}

// The StartPolling row expects fourteen fields from these values. Some do not arrive as written:
// the timer 30 stands twice, at indexes 9 and 10, the flag becomes TRUE, and the correct answer 2
// becomes the letter B.
StartPollingFields poll()
{
    StartPollingFields p;
    p.webSessionId = QStringLiteral("WS9");
    p.questionNumber = 3;
    p.title = QStringLiteral("Q3");
    p.participationPoints = QStringLiteral("1");
    p.participationRequirement = QStringLiteral("50");
    p.performanceAnyChoice = QStringLiteral("0.5");
    // The negative text is in none of the expected fields; indexes 6 and 8 both read 0.
    p.performanceMaxPoints = QStringLiteral("-2");
    p.performanceCorrectChoice = QStringLiteral("2");
    p.pollTimer = QStringLiteral("30");
    p.anonymous = true;
    p.questionText = QStringLiteral("Which force?");
    p.correctAnswer = 2;
    return p;
}

// The five counts all differ, so two of them changing places would show in the field comparison.
// The correct answer goes out here as the number 2, not as the letter that StartPolling sends for
// it.
PostTotalFields total()
{
    PostTotalFields t;
    t.webSessionId = QStringLiteral("WS9");
    t.questionNumber = 3;
    t.title = QStringLiteral("Q3");
    t.counts[0] = 1;
    t.counts[1] = 2;
    t.counts[2] = 3;
    t.counts[3] = 4;
    t.counts[4] = 5;
    t.correctAnswer = 2;
    return t;
}

// The course as the service should see it, without the marker. The tables below copy it while they
// are initialised, so it has to be defined above them.
const QString kCourse = QStringLiteral("Physics 101");

// The registration as the service reads it: the course and university percent-decoded, the
// password trimmed as it is stored.
QStringList registrationSeen(const QString& enabled)
{
    // These are the eleven fields in their order. E-mail and password, at indexes 3 and 4, are
    // Base64 inside the field and encoded after trimming. The two 000000 at indexes 6 and 7 match
    // nothing that registration() sets, and the enabled flag comes last as a word.
    return {QStringLiteral("Ada"),       QStringLiteral("B"),        QStringLiteral("Lovelace"),
            base64(QStringLiteral("new.prof@uni.edu")), base64(QStringLiteral("pw 1")), kCourse,
            QStringLiteral("000000"),    QStringLiteral("000000"),   QStringLiteral("State University"),
            QStringLiteral("12345"),     enabled};
}

// Each row pairs a builder with what the service must have read. Fields are compared after the
// parameter is split, so "1A2B3C4D,2" in AcceptVotes is one field that holds a comma, not two.
// WEBSYNC expects its identifier without the leading "#". A new row needs a name of its own made
// of letters and digits, because that name becomes part of the test's name.
const FunctionRow kServiceRequestsRows[] = {
    {"CheckStartSession", [] { return checkStartSessionRequest(QStringLiteral("C7"), kCourse); },
     QStringLiteral("CheckStartSession"), false, {QStringLiteral("C7"), kCourse}},
    {"CheckStartPolling", [] { return checkStartPollingRequest(QStringLiteral("WS9")); },
     QStringLiteral("CheckStartPolling"), false, {QStringLiteral("WS9")}},
    {"StartSession", [] { return startSessionRequest(kEmail, kPassword, kCourse); }, QStringLiteral("StartSession"),
     false, {kEmail, kPassword, kCourse}},
    {"EndSession", [] { return endSessionRequest(kEmail, kPassword, kCourse); }, QStringLiteral("EndSession"), false,
     {kEmail, kPassword, kCourse}},
    {"StartPolling", [] { return startPollingRequest(poll()); }, QStringLiteral("StartPolling"), false,
     {QStringLiteral("WS9"), QStringLiteral("3"), QStringLiteral("Q3"), QStringLiteral("1"), QStringLiteral("50"),
      QStringLiteral("0.5"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("30"),
      QStringLiteral("30"), QStringLiteral("TRUE"), QStringLiteral("Which force?"), QStringLiteral("B")}},
    {"EndPolling", [] { return endPollingRequest(QStringLiteral("WS9"), 3); }, QStringLiteral("EndPolling"), false,
     {QStringLiteral("WS9"), QStringLiteral("3")}},
    {"Votes", [] { return votesRequest(kEmail, kPassword, QStringLiteral("WS9")); }, QStringLiteral("Votes"), false,
     {kEmail, kPassword, QStringLiteral("WS9")}},
    {"AcceptVotes",
     [] { return acceptVotesRequest(QStringLiteral("WS9"), QStringLiteral("3"), QStringLiteral("1A2B3C4D"), 2); },
     QStringLiteral("AcceptVotes"), false, {QStringLiteral("WS9"), QStringLiteral("3"), QStringLiteral("1A2B3C4D,2")}},
    {"PostTotal", [] { return postTotalRequest(total()); }, QStringLiteral("PostTotal"), false,
     {QStringLiteral("WS9"), QStringLiteral("3"), QStringLiteral("Q3"), QStringLiteral("1"), QStringLiteral("2"),
      QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("2")}},
    {"getservertime", [] { return getServerTimeRequest(); }, QStringLiteral("getservertime"), true, {}},
    {"GetUnivDetail", [] { return getUnivDetailRequest(QStringLiteral("12345"), QStringLiteral("State U")); },
     QStringLiteral("GetUnivDetail"), false, {QStringLiteral("12345"), QStringLiteral("State U")}},
    {"zip", [] { return zipRequest(QStringLiteral("12345")); }, QStringLiteral("zip"), true, {QStringLiteral("12345")}},
    {"GETCOURSEDETAIL", [] { return getCourseDetailRequest(kEmail, kPassword); }, QStringLiteral("GETCOURSEDETAIL"),
     true, {kEmail, kPassword}},
    {"courselist", [] { return courseListRequest(kEmail, kPassword); }, QStringLiteral("courselist"), true,
     {kEmail, kPassword}},
    {"delc", [] { return deleteCourseRequest(kEmail, kPassword, kCourse); }, QStringLiteral("delc"), true,
     {kEmail, kPassword, kCourse}},
    {"renc", [] { return renameCourseRequest(kEmail, kPassword, kCourse, QStringLiteral("Physics 102")); },
     QStringLiteral("renc"), true, {kEmail, kPassword, kCourse, QStringLiteral("Physics 102")}},
    {"InstRegister", [] { return instRegisterRequest(registration(true)); }, QStringLiteral("InstRegister"), false,
     registrationSeen(QStringLiteral("TRUE"))},
    {"InstRegisterRemote", [] { return instRegisterRemoteRequest(registration(false)); },
     QStringLiteral("InstRegisterRemote"), false, registrationSeen(QStringLiteral("FALSE"))},
    {"GetInstDetail", [] { return getInstDetailRequest(kEmail, kPassword, kCourse); }, QStringLiteral("GetInstDetail"),
     false, {kEmail, kPassword, kCourse}},
    {"WEBSYNC", [] { return webSyncRequest(QStringLiteral("#1A2B3C4D")); }, QStringLiteral("WEBSYNC"), false,
     {QStringLiteral("1A2B3C4D")}},
};

// WebFixture is already a googletest fixture, so just the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
struct ServiceFunctions : WebFixture, ::testing::WithParamInterface<FunctionRow> {};

} // namespace

// Each row makes the whole trip: its request is built, sent by the real client, and then compared
// with what the fake service recorded. The reply is ignored because just the outgoing side matters
// here.
TEST_P(ServiceFunctions, ReachTheServiceInTheirFormWithTheirFieldsInOrder)
{
    const FunctionRow& row = GetParam();
    // In each fixture test this comes before the first use of client or service.
    start();
    (void)client->send(row.build());
    const QList<testsupport::FakeRequest> seen = service->requests();
    // This has to be an ASSERT, because first() on an empty list is undefined behaviour. A count
    // of exactly one also shows that the client did not send the request twice.
    ASSERT_EQ(seen.size(), 1);
    // The reference points into the local list above, so that list has to stay a named variable
    // for as long as the request is read.
    const testsupport::FakeRequest& request = seen.first();
    EXPECT_EQ(request.path, QByteArray("/nimbuvo/service.php"));
    EXPECT_EQ(request.function, row.function);
    EXPECT_EQ(request.quotedForm, row.quoted);
    // This tells a missing parameter from an empty one: a function without fields must leave the
    // parameter out of the URL.
    EXPECT_EQ(request.hasParameter, !row.fields.isEmpty());
    EXPECT_TRUE(request.base64Ok);
    if (!row.fields.isEmpty()) {
        EXPECT_EQ(request.fields, row.fields);
    }
    // HTTP/1.0 with the client's own headers.
    EXPECT_TRUE(request.requestLine.startsWith("GET /nimbuvo/service.php?fnc=")) << request.requestLine.toStdString();
    EXPECT_TRUE(request.requestLine.endsWith(" HTTP/1.0"));
    EXPECT_EQ(request.headers.value("accept-language"), QByteArray("en"));
    EXPECT_EQ(request.headers.value("user-agent"), QByteArray("http sample"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, ServiceFunctions, ::testing::ValuesIn(kServiceRequestsRows),
                         [](const ::testing::TestParamInfo<FunctionRow>& tested) {
                             // Names the test after its row, so a single function can be picked
                             // with a filter. The default would be the row's position, which
                             // shifts when rows are inserted.
                             return std::string(tested.param.name);
                         });

namespace {

// A free text that holds its parameter's separator, quotes or line breaks reaches the service
// in its own field: the separator and the controls as blanks, a double quote as a single one.
struct FreeTextRow {
    const char* name;
    std::function<ServiceRequest()> build;
    // The count is what reveals a separator that got through, since it would split one text into
    // two fields and push the later ones along.
    int fieldCount;
    // Counted from zero, in the order in which the service splits the parameter.
    int index;
    QString seen;
};

void PrintTo(const FreeTextRow& row, std::ostream* out)
{
    *out << row.name;
}

// The bar is the separator of the parameters that carry this course. One character is replaced by
// one blank, so the length stays the same.
const QString kBarCourse = QStringLiteral("Bio|101");
const QString kBarCourseSeen = QStringLiteral("Bio 101");

// Everything but the two texts keeps the values of poll(), so the number of fields stays at
// fourteen whatever the texts hold.
StartPollingFields pollWith(const QString& title, const QString& questionText)
{
    StartPollingFields p = poll();
    p.title = title;
    p.questionText = questionText;
    return p;
}

// The change is applied last and so overrides the default value. It is a plain function pointer,
// which a lambda converts to only if it captures nothing.
RegistrationFields registrationWith(void (*change)(RegistrationFields&))
{
    RegistrationFields r = registration(true);
    change(r);
    return r;
}

// Which character is replaced depends on the request. StartPolling separates by commas, so "Q1,
// TRUE, 5" arrives as "Q1  TRUE  5", each comma turned into a blank beside the one already there.
// PostTotal separates by bars, so "Q|1, "x"" loses its bar but keeps its comma. A carriage return
// and a line feed give one blank each, and a line feed at the end of a university name leaves a
// blank there.
const FreeTextRow kFreeTextRows[] = {
    {"StartPollingTitle", [] { return startPollingRequest(pollWith(QStringLiteral("Q1, TRUE, 5"), QString())); }, 14,
     2, QStringLiteral("Q1  TRUE  5")},
    {"StartPollingQuestionText",
     [] { return startPollingRequest(pollWith(QStringLiteral("Q1"), QStringLiteral("Pick one:\r\nA, B or \"C\""))); },
     14, 12, QStringLiteral("Pick one:  A  B or 'C'")},
    {"StartPollingSetting",
     [] {
         // Settings are texts as well, so a decimal comma typed into one could split it. Here
         // "1,5" has to stay a single field at index 3 and arrive as "1 5".
         StartPollingFields p = poll();
         p.participationPoints = QStringLiteral("1,5");
         return startPollingRequest(p);
     },
     14, 3, QStringLiteral("1 5")},
    {"PostTotalTitle",
     [] { return postTotalRequest({QStringLiteral("WS9"), 3, QStringLiteral("Q|1, \"x\""), {1, 2, 3, 4, 5}, 2}); }, 9, 2,
     QStringLiteral("Q 1, 'x'")},
    {"CheckStartSessionCourse", [] { return checkStartSessionRequest(QStringLiteral("C7"), kBarCourse); }, 2, 1,
     kBarCourseSeen},
    {"StartSessionCourse", [] { return startSessionRequest(kEmail, kPassword, kBarCourse); }, 3, 2, kBarCourseSeen},
    {"EndSessionCourse", [] { return endSessionRequest(kEmail, kPassword, kBarCourse); }, 3, 2, kBarCourseSeen},
    {"GetInstDetailCourse", [] { return getInstDetailRequest(kEmail, kPassword, kBarCourse); }, 3, 2, kBarCourseSeen},
    {"DeleteCourse", [] { return deleteCourseRequest(kEmail, kPassword, kBarCourse); }, 3, 2, kBarCourseSeen},
    {"RenameCourseOldName", [] { return renameCourseRequest(kEmail, kPassword, kBarCourse, QStringLiteral("B")); }, 4,
     2, kBarCourseSeen},
    {"RenameCourseNewName", [] { return renameCourseRequest(kEmail, kPassword, QStringLiteral("A"), kBarCourse); }, 4,
     3, kBarCourseSeen},
    {"GetUnivDetailUniversity",
     [] { return getUnivDetailRequest(QStringLiteral("12345"), QStringLiteral("State|U\n")); }, 2, 1,
     QStringLiteral("State U ")},
    {"GetUnivDetailZip", [] { return getUnivDetailRequest(QStringLiteral("12|345"), QStringLiteral("State U")); }, 2,
     0, QStringLiteral("12 345")},
    {"InstRegisterName",
     [] { return instRegisterRequest(registrationWith([](RegistrationFields& r) { r.firstName = QStringLiteral("A|da"); })); },
     11, 0, QStringLiteral("A da")},
    {"InstRegisterCourse",
     [] {
         // Two rules meet in this value: the marker at the end is cut off and the bar becomes a
         // blank, which leaves "Bio 101".
         return instRegisterRequest(
             registrationWith([](RegistrationFields& r) { r.courseItem = QStringLiteral("Bio|101 (*)"); }));
     },
     11, 5, kBarCourseSeen},
    {"InstRegisterRemoteCourse",
     [] {
         return instRegisterRemoteRequest(
             registrationWith([](RegistrationFields& r) { r.courseItem = QStringLiteral("Bio|101 (*)"); }));
     },
     11, 5, kBarCourseSeen},
    // A course name holding the URL's own separators arrives whole from both registrations.
    {"InstRegisterCourseWithUrlSeparators",
     [] {
         // Nothing in this name is a field separator, so just the marker goes and the rest arrives
         // unchanged. Left unescaped in the URL, "&" would end the parameter, "#" would start a
         // fragment and "+" could be read as a blank.
         return instRegisterRequest(
             registrationWith([](RegistrationFields& r) { r.courseItem = QStringLiteral("Q&A #1+2 100% (*)"); }));
     },
     11, 5, QStringLiteral("Q&A #1+2 100%")},
    {"InstRegisterRemoteCourseWithUrlSeparators",
     [] {
         return instRegisterRemoteRequest(
             registrationWith([](RegistrationFields& r) { r.courseItem = QStringLiteral("Q&A #1+2 100% (*)"); }));
     },
     11, 5, QStringLiteral("Q&A #1+2 100%")},
    {"InstRegisterRemoteUniversityAndZip",
     [] {
         // Both neighbouring fields hold a bar, but just the zip code at index 9 is compared. The
         // university at index 8 is covered through the count: a bar surviving in either field
         // would give more than eleven.
         return instRegisterRemoteRequest(registrationWith([](RegistrationFields& r) {
             r.university = QStringLiteral("State|U");
             r.zipCode = QStringLiteral("12|345");
         }));
     },
     11, 9, QStringLiteral("12 345")},
};

struct FreeTextFields : WebFixture, ::testing::WithParamInterface<FreeTextRow> {};

} // namespace

// Checks the number of fields first and then the one field that holds the awkward text. Both are
// needed, because a text cut at its end could still leave the right number of fields.
TEST_P(FreeTextFields, StandInTheirOwnFieldOfTheParameter)
{
    const FreeTextRow& row = GetParam();
    start();
    (void)client->send(row.build());
    ASSERT_EQ(service->requestCount(), 1);
    const QStringList fields = service->requests().first().fields;
    // An EXPECT is enough here, since value() below returns an empty string for an index out of
    // range. A wrong count therefore still lets the field be compared, and the joined fields show
    // where the split happened.
    EXPECT_EQ(fields.size(), row.fieldCount) << fields.join(u'/').toStdString();
    EXPECT_EQ(fields.value(row.index), row.seen);
}

INSTANTIATE_TEST_SUITE_P(EveryFreeText, FreeTextFields, ::testing::ValuesIn(kFreeTextRows),
                         [](const ::testing::TestParamInfo<FreeTextRow>& tested) {
                             return std::string(tested.param.name);
                         });

// Works on URL texts alone and sends nothing. The plain form writes both values bare, while the
// quoted form puts single quotes around each one. The padding "=" of Base64 appears as %3D in both
// forms.
TEST(ServiceUrls, BothFormsAreBuiltFromTheTrimmedHost)
{
    testsupport::TempCourse course;
    testsupport::FakeClock clock;
    platform::CurlHttp http;
    const QString resources = course.root() + QStringLiteral("/Resources");
    // The blanks around the host are part of the test: the expected URLs start directly with
    // "http". The path climbs out of the course folder so that the file lands in the Resources
    // folder given to the client.
    course.write(QStringLiteral("../../Resources/Web_Voting_Config.INI"),
                 "[WebVoting]\r\nwsHost=  http://www.nimbuvo.com/ws/svc.php  \r\n");
    WebServiceClient client(http, clock, resources);
    // The URLs below depend on the host in this file, so the test stops here if the client does
    // not find it.
    ASSERT_TRUE(client.webVotingConfigExists()); // found whatever the letter case

    EXPECT_EQ(client.buildRequestUrl(checkStartSessionRequest(QStringLiteral("C7"), kCourse)),
              QStringLiteral("http://www.nimbuvo.com/ws/svc.php?fnc=Q2hlY2tTdGFydFNlc3Npb24%3D&param=Qzd8UGh5c2ljcyAxMDE%3D"));
    EXPECT_EQ(client.buildRequestUrl(zipRequest(QStringLiteral("12345"))),
              QStringLiteral("http://www.nimbuvo.com/ws/svc.php?fnc='emlw'&param='MTIzNDU%3D'"));
    // With no fields the URL ends after the function name, without an empty "&param=".
    EXPECT_EQ(client.buildRequestUrl(getServerTimeRequest()),
              QStringLiteral("http://www.nimbuvo.com/ws/svc.php?fnc='Z2V0c2VydmVydGltZQ%3D%3D'"));
    // The three unencoded parameters go in as query values, their own "|" kept.
    EXPECT_EQ(client.buildRequestUrl(
                  votesRequest(QStringLiteral("a@b"), QStringLiteral("p&w+%'="), QStringLiteral("WS1"))),
              QStringLiteral("http://www.nimbuvo.com/ws/svc.php?fnc=Vm90ZXM%3D&param=a@b|p%26w%2B%25%27%3D|WS1"));
    // buildServiceUrl takes both values as the caller encoded them.
    EXPECT_EQ(client.buildServiceUrl(QStringLiteral("Zm9v"), QStringLiteral("a b")),
              QStringLiteral("http://www.nimbuvo.com/ws/svc.php?fnc=Zm9v&param=a b"));
}

// The configuration file exists here but has no wsHost entry. The URL is still built, with the
// word NULL in the place of the host, so the caller gets a text and not an error.
TEST(ServiceUrls, AMissingHostReadsNull)
{
    testsupport::TempCourse course;
    testsupport::FakeClock clock;
    platform::CurlHttp http;
    course.write(QStringLiteral("../../Resources/web_voting_config.ini"), "[InstDetails]\r\nEmail=x\r\n");
    WebServiceClient client(http, clock, course.root() + QStringLiteral("/Resources"));
    EXPECT_EQ(client.buildRequestUrl(zipRequest(QStringLiteral("1"))),
              QStringLiteral("NULL?fnc='emlw'&param='MQ%3D%3D'"));
}

// Base64 is broken into lines once it is long enough, and a raw line break in a URL would end the
// HTTP request line early. The breaks therefore have to travel as %0D%0A and still decode to the
// same parameter.
TEST_F(WebFixture, ALongParameterCarriesItsLineBreaksEscapedAndArrivesWhole)
{
    start();
    // The 65 characters of the title and the 18 of the other fields and their bars make 83 bytes,
    // which become 112 characters of Base64. A much shorter title could fit on one line and leave
    // the escaped break untested.
    const QString title = QStringLiteral("A question title long enough to need a second line of Base64 text");
    const ServiceRequest request = postTotalRequest({QStringLiteral("WS9"), 3, title, {1, 2, 3, 4, 5}, 2});
    const QString url = client->buildRequestUrl(request);
    EXPECT_TRUE(url.contains(QStringLiteral("%0D%0A")));
    EXPECT_FALSE(url.contains(u'\r'));
    EXPECT_FALSE(url.contains(u'\n'));

    (void)client->send(request);
    ASSERT_EQ(service->requestCount(), 1);
    EXPECT_TRUE(service->requests().first().base64Ok);
    EXPECT_EQ(service->requests().first().fields.value(2), title);
    // The service's record of totals must equal the parameter text before encoding, which covers
    // every field and not just the title.
    EXPECT_EQ(service->postedTotals(), QStringList{request.parameterText()});
}

// Covers both directions: the accented name must be readable in the request the service got, and
// the accented course name in the reply the client decoded.
TEST_F(WebFixture, TextsTravelAsWindows1252)
{
    start();
    // The course has to be registered before the request, because the reply checked below is built
    // from it.
    service->addCourse(kEmail, QStringLiteral("Chimie g\u00e9n\u00e9rale"), QStringLiteral("Universit\u00e9"),
                       QStringLiteral("75005"));
    const ServiceReply reply =
        client->send(getUnivDetailRequest(QStringLiteral("75005"), QStringLiteral("Universit\u00e9")));
    EXPECT_EQ(service->requests().first().fields.value(1), QStringLiteral("Universit\u00e9"));
    EXPECT_TRUE(reply.value(QStringLiteral("UnivCourseDetails"), QStringLiteral("Data"))
                    .startsWith(QStringLiteral("Chimie g\u00e9n\u00e9rale,C")));
}

// The steps build on one another and share one account: it is registered, read back, listed, has
// its course renamed and then deleted. Changing the order changes what the later replies hold.
TEST_F(WebFixture, RegistrationThenTheAccountWorksForEveryInstructorFunction)
{
    start();
    RegistrationFields r = registration(true);
    ServiceReply reply = client->send(instRegisterRequest(r));
    // An ASSERT, since without the account each later check would fail for the same reason.
    ASSERT_TRUE(reply.succeeded(QStringLiteral("SaveStatus")));
    EXPECT_EQ(reply.value(QStringLiteral("SaveStatus"), QStringLiteral("Message")), QStringLiteral("Saved"));

    // The password was registered trimmed, as the set-up window stores it and every later
    // request sends it.
    const QString email = QStringLiteral("new.prof@uni.edu");
    // Written out because r.password still holds the surrounding blanks, and the account is stored
    // without them.
    const QString password = QStringLiteral("pw 1");
    reply = client->send(getInstDetailRequest(email, password, kCourse));
    EXPECT_EQ(reply.value(QStringLiteral("InstCourseDetails"), QStringLiteral("FirstName")), QStringLiteral("Ada"));
    EXPECT_EQ(reply.value(QStringLiteral("InstCourseDetails"), QStringLiteral("Univ")),
              QStringLiteral("State University"));

    reply = client->send(getCourseDetailRequest(email, password));
    EXPECT_EQ(reply.value(QStringLiteral("CourseDetails"), QStringLiteral("Data")), kCourse);
    // The reply holds the course data as it stands after the change, so the new name appears at
    // once and the old one is gone.
    reply = client->send(renameCourseRequest(email, password, kCourse, QStringLiteral("Physics 102")));
    EXPECT_EQ(reply.value(QStringLiteral("UnivCourseDetails"), QStringLiteral("Data")), QStringLiteral("Physics 102"));
    // This was the account's one course, so the data comes back empty. In Qt a null string equals
    // an empty one, so the comparison does not tell the two apart.
    reply = client->send(deleteCourseRequest(email, password, QStringLiteral("Physics 102")));
    EXPECT_EQ(reply.value(QStringLiteral("UnivCourseDetails"), QStringLiteral("Data")), QString());

    // Another password for the same address is refused with the service's message.
    r.password = QStringLiteral("other");
    // The address in r is the same as before, blanks included, so this reaches the existing
    // account through the other registration function. A new password must not replace the stored
    // one.
    reply = client->send(instRegisterRemoteRequest(r));
    EXPECT_FALSE(reply.succeeded(QStringLiteral("SaveStatus")));
    EXPECT_EQ(reply.value(QStringLiteral("SaveStatus"), QStringLiteral("Message")),
              QStringLiteral("The password does not match this e-mail address"));
}

// Fills the service first and then asks it through four functions. The values set up here are the
// very ones expected in the replies.
TEST_F(WebFixture, UniversitiesCoursesServerTimeAndWebRegistrations)
{
    start();
    // The identifier is chosen by the service, so it is kept here to build the expected course
    // line "course,identifier,e-mail" further down.
    const QString id = service->addCourse(kEmail, kCourse, QStringLiteral("State U"), QStringLiteral("12345"));
    service->setServerTime(424242);
    service->addWebRegistration(QStringLiteral("1A2B3C4D"), QStringLiteral("Ada"), QStringLiteral("Lovelace"),
                                QStringLiteral("S001"));

    EXPECT_EQ(client->send(zipRequest(QStringLiteral("12345"))).value(QStringLiteral("UnivData"), QStringLiteral("UnivName")),
              QStringLiteral("State U"));
    EXPECT_EQ(client->send(getUnivDetailRequest(QStringLiteral("12345"), QStringLiteral("State U")))
                  .value(QStringLiteral("UnivCourseDetails"), QStringLiteral("Data")),
              kCourse + u',' + id + u',' + kEmail);
    EXPECT_EQ(client->send(getServerTimeRequest()).value(QStringLiteral("ServerTime"), QStringLiteral("Time")),
              QStringLiteral("424242"));
    // The service stores the identifier without "#", so this finds the registration only if the
    // request drops that sign.
    const ServiceReply found = client->send(webSyncRequest(QStringLiteral("#1A2B3C4D")));
    EXPECT_TRUE(found.succeeded(QStringLiteral("StudentEnrol")));
    EXPECT_EQ(found.value(QStringLiteral("StudentEnrol"), QStringLiteral("StudentID")), QStringLiteral("S001"));
    // An identifier that was not registered must read as a failure and not as an empty success.
    EXPECT_FALSE(client->send(webSyncRequest(QStringLiteral("#FFFFFF00"))).succeeded(QStringLiteral("StudentEnrol")));
}

namespace {

// The parameters that go into the URL without Base64 over the whole: a value holding the
// query's own characters reaches a server that decodes its query exactly as it was given.
struct QueryValueRow {
    const char* name;
    QString value;
};

void PrintTo(const QueryValueRow& row, std::ostream* out)
{
    *out << row.name;
}

// Each value would change if it went into the query raw: "x%41y%2" would turn into "xAy" and a
// broken escape, "1+1" into "1 1", and the lookalike would end at its first "&". A new value must
// not hold a bar, a double quote, a control character or outer blanks, since the requests alter
// those on purpose and the comparison for equality would fail.
const QueryValueRow kQueryValueRows[] = {
    {"Ampersand", QStringLiteral("Q&A")},
    {"Percent", QStringLiteral("100%")},
    {"PercentBeforeHexDigits", QStringLiteral("x%41y%2")},
    {"Plus", QStringLiteral("1+1")},
    {"Apostrophe", QStringLiteral("O'Neil")},
    {"Equals", QStringLiteral("a=b")},
    {"Blank", QStringLiteral("two words")},
    {"Hash", QStringLiteral("#1")},
    {"Windows1252", QStringLiteral("Zo\u00eb \u00d8rsted \u20ac5 \u00df")},
    {"NextParameterLookalike", QStringLiteral("x&param=y&fnc=z")},
    {"Everything", QStringLiteral("a&b%c+d'e=f g\u20ac")},
};

// Where a value goes in: which request, which field of it, and whether the field is Base64.
struct ValueRoute {
    const char* name;
    std::function<ServiceRequest(const QString&)> build;
    int index;
    // Set for fields that are Base64 inside the otherwise unencoded parameter, so the test decodes
    // them before comparing.
    bool base64;
};

// The value is put in after the defaults, so exactly one field differs from registration(true) and
// the others stay harmless.
RegistrationFields registrationHolding(void (*put)(RegistrationFields&, const QString&), const QString& value)
{
    RegistrationFields r = registration(true);
    put(r, value);
    return r;
}

// Gives one route for each text field of a registration. Taking the builder as an argument lets
// both registration functions share the same list.
std::vector<ValueRoute> registrationRoutes(ServiceRequest (*build)(const RegistrationFields&))
{
    using Put = void (*)(RegistrationFields&, const QString&);
    const std::pair<const char*, Put> puts[] = {
        {"FirstName", [](RegistrationFields& r, const QString& v) { r.firstName = v; }},
        {"MiddleName", [](RegistrationFields& r, const QString& v) { r.middleName = v; }},
        {"LastName", [](RegistrationFields& r, const QString& v) { r.lastName = v; }},
        {"Email", [](RegistrationFields& r, const QString& v) { r.email = v; }},
        {"Password", [](RegistrationFields& r, const QString& v) { r.password = v; }},
        {"Course", [](RegistrationFields& r, const QString& v) { r.courseItem = v; }},
        {"University", [](RegistrationFields& r, const QString& v) { r.university = v; }},
        {"ZipCode", [](RegistrationFields& r, const QString& v) { r.zipCode = v; }},
    };
    // Runs in step with the list above: entry i is the place of field i in the parameter. Indexes
    // 6, 7 and 10 are left out because they hold the two 000000 and the enabled flag. A field
    // added above needs its index here too, or the loop would read past the end.
    const int indexes[] = {0, 1, 2, 3, 4, 5, 8, 9};
    std::vector<ValueRoute> routes;
    for (std::size_t i = 0; i < std::size(puts); ++i) {
        // Copied so that the lambda holds the function pointer itself. A reference into the local
        // array would dangle once the routes are returned.
        const Put put = puts[i].second;
        // Indexes 3 and 4 are the e-mail and the password, the two fields that registrationSeen
        // also expects as Base64.
        routes.push_back({puts[i].first, [build, put](const QString& v) { return build(registrationHolding(put, v)); },
                          indexes[i], indexes[i] == 3 || indexes[i] == 4});
    }
    return routes;
}

struct QueryValues : WebFixture, ::testing::WithParamInterface<QueryValueRow> {};

} // namespace

// Sends one value through eighteen routes: two fields of Votes and eight of each registration.
// Replies are ignored, as the service may well refuse such an account; what counts is the text
// that arrived.
TEST_P(QueryValues, ReachTheServiceAsGivenInEveryUnencodedField)
{
    const QString& value = GetParam().value;
    start();
    std::vector<std::pair<QString, ValueRoute>> routes = {
        {QStringLiteral("Votes"),
         {"Email", [](const QString& v) { return votesRequest(v, kPassword, QStringLiteral("WS1")); }, 0, false}},
        {QStringLiteral("Votes"),
         {"Password", [](const QString& v) { return votesRequest(kEmail, v, QStringLiteral("WS1")); }, 1, false}},
    };
    for (const ValueRoute& route : registrationRoutes(instRegisterRequest))
        routes.emplace_back(QStringLiteral("InstRegister"), route);
    for (const ValueRoute& route : registrationRoutes(instRegisterRemoteRequest))
        routes.emplace_back(QStringLiteral("InstRegisterRemote"), route);

    for (const auto& [function, route] : routes) {
        // The same checks run for every route, so without this a failure would not say which
        // request and field it belongs to.
        SCOPED_TRACE(function.toStdString() + ' ' + route.name);
        // All routes share one running service and its record grows, so the count is compared with
        // the one before the send. That also makes last() the request of this very route.
        const int before = service->requestCount();
        (void)client->send(route.build(value));
        ASSERT_EQ(service->requestCount(), before + 1);
        const testsupport::FakeRequest seen = service->requests().last();
        EXPECT_EQ(seen.function, function);
        EXPECT_TRUE(seen.base64Ok);
        // Catches a value that ended the parameter early or split a field, even where the field
        // compared below happens to look right.
        EXPECT_EQ(seen.fields.size(), function == u"Votes" ? 3 : 11) << seen.parameterText.toStdString();
        const QString field = seen.fields.value(route.index);
        EXPECT_EQ(route.base64 ? decodeBase64(field) : field, value);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAwkwardValue, QueryValues, ::testing::ValuesIn(kQueryValueRows),
                         [](const ::testing::TestParamInfo<QueryValueRow>& tested) {
                             return std::string(tested.param.name);
                         });

// The same account is used through differently encoded parameters. If one of them changed a single
// character of the address or password, the service would not recognise the account there.
TEST_F(WebFixture, AnAccountHoldingQueryCharactersIsTheSameAccountOnEveryRoad)
{
    start();
    // Registered through the unencoded parameter, used through the Base64 ones and "Votes".
    RegistrationFields r = registration(true);
    r.firstName = QStringLiteral("Ren\u00e9e & Jo");
    r.lastName = QStringLiteral("O'Neil+Smith");
    r.email = QStringLiteral("a+b@uni.edu");
    r.password = QStringLiteral("p&w%41+x'y=z \u20ac");
    const QString password = r.password;
    ASSERT_TRUE(client->send(instRegisterRequest(r)).succeeded(QStringLiteral("SaveStatus")));

    ServiceReply reply = client->send(getInstDetailRequest(r.email, password, kCourse));
    EXPECT_EQ(reply.value(QStringLiteral("InstCourseDetails"), QStringLiteral("FirstName")), r.firstName);
    EXPECT_EQ(reply.value(QStringLiteral("InstCourseDetails"), QStringLiteral("LastName")), r.lastName);

    reply = client->send(startSessionRequest(r.email, password, kCourse));
    ASSERT_TRUE(reply.succeeded(QStringLiteral("Session")));
    // Votes needs the identifier of a running session, so the session is started first, through a
    // Base64 parameter, and then queried through the unencoded one.
    const QString session = reply.value(QStringLiteral("Session"), QStringLiteral("SessionID"));
    reply = client->send(votesRequest(r.email, password, session));
    EXPECT_TRUE(reply.succeeded(QStringLiteral("Vote")));
    EXPECT_EQ(reply.value(QStringLiteral("Vote"), QStringLiteral("ID")), session);

    // A password that differs only where a raw query would have changed it is another one.
    EXPECT_FALSE(client->send(votesRequest(r.email, QStringLiteral("p"), session)).succeeded(QStringLiteral("Vote")));
    // This differs from the real password in one character, a blank in place of "+", which is what
    // an unescaped "+" would have become. The "p" above is what would be left if the query were
    // cut at "&".
    EXPECT_FALSE(client->send(votesRequest(r.email, QStringLiteral("p&w%41 x'y=z \u20ac"), session))
                     .succeeded(QStringLiteral("Vote")));
}

namespace {

// Base64 holds "+", "/" and "=", which a server that decodes its query would read otherwise
// (a raw "+" is a blank). This account's Base64 holds all three in every parameter.
const QString kBase64Password = QStringLiteral("\u00fb\u00ff\u00fe>?");

// The password's place is kept for each request, as it stands at index 1 in the account functions
// and at index 4 in the registrations.
struct Base64Row {
    const char* name;
    std::function<ServiceRequest()> build;
    int passwordIndex;
    bool passwordBase64; // the field itself is Base64 (the registrations)
};

void PrintTo(const Base64Row& row, std::ostream* out)
{
    *out << row.name;
}

// Uses the shared address in place of the padded one, so the test can expect the same e-mail for
// every row.
RegistrationFields base64Registration()
{
    RegistrationFields r = registration(true);
    r.email = kEmail;
    r.password = kBase64Password;
    return r;
}

// Covers functions that send an e-mail and password and encode the whole parameter or, in the
// registrations, the single field. Votes is absent because it encodes neither. Where the whole
// parameter is encoded, the password's place in the three-byte groups depends on the length of the
// address before it, so a change to kEmail can make the expected signs disappear.
const Base64Row kBase64Rows[] = {
    {"StartSession", [] { return startSessionRequest(kEmail, kBase64Password, kCourse); }, 1, false},
    {"EndSession", [] { return endSessionRequest(kEmail, kBase64Password, kCourse); }, 1, false},
    {"GetInstDetail", [] { return getInstDetailRequest(kEmail, kBase64Password, kCourse); }, 1, false},
    {"GETCOURSEDETAIL", [] { return getCourseDetailRequest(kEmail, kBase64Password); }, 1, false},
    {"courselist", [] { return courseListRequest(kEmail, kBase64Password); }, 1, false},
    {"delc", [] { return deleteCourseRequest(kEmail, kBase64Password, kCourse); }, 1, false},
    {"renc", [] { return renameCourseRequest(kEmail, kBase64Password, kCourse, kCourse); }, 1, false},
    {"InstRegister", [] { return instRegisterRequest(base64Registration()); }, 4, true},
    {"InstRegisterRemote", [] { return instRegisterRemoteRequest(base64Registration()); }, 4, true},
};

struct Base64Texts : WebFixture, ::testing::WithParamInterface<Base64Row> {};

} // namespace

// Looks at the URL first and then at what arrived. The URL shows that the signs were escaped, and
// the decoded password shows that the escaping was undone without loss.
TEST_P(Base64Texts, KeepTheirPlusSlashAndEqualsOnTheWayToTheService)
{
    const Base64Row& row = GetParam();
    start();
    const QString url = client->buildRequestUrl(row.build());
    // Cut at the question mark because the scheme and path before it hold slashes of their own,
    // which would fail the check for raw ones.
    const QString query = url.mid(url.indexOf(u'?'));
    for (const char* escaped : {"%2B", "%2F", "%3D"})
        EXPECT_TRUE(query.contains(QLatin1String(escaped))) << escaped << " in " << query.toStdString();
    // A raw "=" is not looked for, since the query needs it after "fnc" and "param".
    for (const QChar raw : {u'+', u'/'})
        EXPECT_FALSE(query.contains(raw)) << query.toStdString();

    (void)client->send(row.build());
    ASSERT_EQ(service->requestCount(), 1);
    const testsupport::FakeRequest seen = service->requests().first();
    EXPECT_TRUE(seen.base64Ok);
    const QString field = seen.fields.value(row.passwordIndex);
    EXPECT_EQ(row.passwordBase64 ? decodeBase64(field) : field, kBase64Password);
    // The e-mail stands directly before the password in both layouts, at index 0 or 3, and has to
    // be intact as well.
    EXPECT_EQ(seen.fields.value(row.passwordBase64 ? 3 : 0), row.passwordBase64 ? base64(kEmail) : kEmail);
}

INSTANTIATE_TEST_SUITE_P(AccountFunctions, Base64Texts, ::testing::ValuesIn(kBase64Rows),
                         [](const ::testing::TestParamInfo<Base64Row>& tested) {
                             return std::string(tested.param.name);
                         });
