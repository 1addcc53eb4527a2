// Every function of the service table: its URL form, its fields in order as the service
// reads them, and the URL texts themselves.
#include "tests/foundation/WebFixture.h"

#include "foundation/ServiceRequests.h"

#include <functional>

using namespace foundation;
using namespace webtest;

namespace {

struct FunctionRow {
    const char* name;
    std::function<ServiceRequest()> build;
    QString function;
    bool quoted;
    QStringList fields;
};

void PrintTo(const FunctionRow& row, std::ostream* out)
{
    *out << row.name;
}

RegistrationFields registration(bool enabled)
{
    RegistrationFields r;
    r.firstName = QStringLiteral(" Ada ");
    r.middleName = QStringLiteral("B");
    r.lastName = QStringLiteral("Lovelace ");
    r.email = QStringLiteral(" new.prof@uni.edu ");
    r.password = QStringLiteral(" pw 1 ");
    r.courseItem = QStringLiteral(" Physics 101 (*) ");
    r.university = QStringLiteral(" State University ");
    r.zipCode = QStringLiteral(" 12345 ");
    r.enabled = enabled;
    return r;
}

StartPollingFields poll()
{
    StartPollingFields p;
    p.webSessionId = QStringLiteral("WS9");
    p.questionNumber = 3;
    p.title = QStringLiteral("Q3");
    p.participationPoints = QStringLiteral("1");
    p.participationRequirement = QStringLiteral("50");
    p.performanceAnyChoice = QStringLiteral("0.5");
    p.performanceMaxPoints = QStringLiteral("-2");
    p.performanceCorrectChoice = QStringLiteral("2");
    p.pollTimer = QStringLiteral("30");
    p.anonymous = true;
    p.questionText = QStringLiteral("Which force?");
    p.correctAnswer = 2;
    return p;
}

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

const QString kCourse = QStringLiteral("Physics 101");

// The registration as the service reads it: the course and university percent-decoded, the
// password trimmed as it is stored.
QStringList registrationSeen(const QString& enabled)
{
    return {QStringLiteral("Ada"),       QStringLiteral("B"),        QStringLiteral("Lovelace"),
            base64(QStringLiteral("new.prof@uni.edu")), base64(QStringLiteral("pw 1")), kCourse,
            QStringLiteral("000000"),    QStringLiteral("000000"),   QStringLiteral("State University"),
            QStringLiteral("12345"),     enabled};
}

const FunctionRow kRows[] = {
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

struct ServiceFunctions : WebFixture, ::testing::WithParamInterface<FunctionRow> {};

} // namespace

TEST_P(ServiceFunctions, ReachTheServiceInTheirFormWithTheirFieldsInOrder)
{
    const FunctionRow& row = GetParam();
    start();
    (void)client->send(row.build());
    const QList<testsupport::FakeRequest> seen = service->requests();
    ASSERT_EQ(seen.size(), 1);
    const testsupport::FakeRequest& request = seen.first();
    EXPECT_EQ(request.path, QByteArray("/nimbuvo/service.php"));
    EXPECT_EQ(request.function, row.function);
    EXPECT_EQ(request.quotedForm, row.quoted);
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

INSTANTIATE_TEST_SUITE_P(EveryFunction, ServiceFunctions, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FunctionRow>& tested) {
                             return std::string(tested.param.name);
                         });

namespace {

// A free text that holds its parameter's separator, quotes or line breaks reaches the service
// in its own field: the separator and the controls as blanks, a double quote as a single one.
struct FreeTextRow {
    const char* name;
    std::function<ServiceRequest()> build;
    int fieldCount;
    int index;
    QString seen;
};

void PrintTo(const FreeTextRow& row, std::ostream* out)
{
    *out << row.name;
}

const QString kBarCourse = QStringLiteral("Bio|101");
const QString kBarCourseSeen = QStringLiteral("Bio 101");

StartPollingFields pollWith(const QString& title, const QString& questionText)
{
    StartPollingFields p = poll();
    p.title = title;
    p.questionText = questionText;
    return p;
}

RegistrationFields registrationWith(void (*change)(RegistrationFields&))
{
    RegistrationFields r = registration(true);
    change(r);
    return r;
}

const FreeTextRow kFreeTextRows[] = {
    {"StartPollingTitle", [] { return startPollingRequest(pollWith(QStringLiteral("Q1, TRUE, 5"), QString())); }, 14,
     2, QStringLiteral("Q1  TRUE  5")},
    {"StartPollingQuestionText",
     [] { return startPollingRequest(pollWith(QStringLiteral("Q1"), QStringLiteral("Pick one:\r\nA, B or \"C\""))); },
     14, 12, QStringLiteral("Pick one:  A  B or 'C'")},
    {"StartPollingSetting",
     [] {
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
         return instRegisterRemoteRequest(registrationWith([](RegistrationFields& r) {
             r.university = QStringLiteral("State|U");
             r.zipCode = QStringLiteral("12|345");
         }));
     },
     11, 9, QStringLiteral("12 345")},
};

struct FreeTextFields : WebFixture, ::testing::WithParamInterface<FreeTextRow> {};

} // namespace

TEST_P(FreeTextFields, StandInTheirOwnFieldOfTheParameter)
{
    const FreeTextRow& row = GetParam();
    start();
    (void)client->send(row.build());
    ASSERT_EQ(service->requestCount(), 1);
    const QStringList fields = service->requests().first().fields;
    EXPECT_EQ(fields.size(), row.fieldCount) << fields.join(u'/').toStdString();
    EXPECT_EQ(fields.value(row.index), row.seen);
}

INSTANTIATE_TEST_SUITE_P(EveryFreeText, FreeTextFields, ::testing::ValuesIn(kFreeTextRows),
                         [](const ::testing::TestParamInfo<FreeTextRow>& tested) {
                             return std::string(tested.param.name);
                         });

TEST(ServiceUrls, BothFormsAreBuiltFromTheTrimmedHost)
{
    testsupport::TempCourse course;
    testsupport::FakeClock clock;
    platform::CurlHttp http;
    const QString resources = course.root() + QStringLiteral("/Resources");
    course.write(QStringLiteral("../../Resources/Web_Voting_Config.INI"),
                 "[WebVoting]\r\nwsHost=  http://www.nimbuvo.com/ws/svc.php  \r\n");
    WebServiceClient client(http, clock, resources);
    ASSERT_TRUE(client.webVotingConfigExists()); // found whatever the letter case

    EXPECT_EQ(client.buildRequestUrl(checkStartSessionRequest(QStringLiteral("C7"), kCourse)),
              QStringLiteral("http://www.nimbuvo.com/ws/svc.php?fnc=Q2hlY2tTdGFydFNlc3Npb24=&param=Qzd8UGh5c2ljcyAxMDE="));
    EXPECT_EQ(client.buildRequestUrl(zipRequest(QStringLiteral("12345"))),
              QStringLiteral("http://www.nimbuvo.com/ws/svc.php?fnc='emlw'&param='MTIzNDU='"));
    EXPECT_EQ(client.buildRequestUrl(getServerTimeRequest()),
              QStringLiteral("http://www.nimbuvo.com/ws/svc.php?fnc='Z2V0c2VydmVydGltZQ=='"));
    // The three unencoded parameters go in as they are.
    EXPECT_EQ(client.buildRequestUrl(votesRequest(QStringLiteral("a@b"), QStringLiteral("pw"), QStringLiteral("WS1"))),
              QStringLiteral("http://www.nimbuvo.com/ws/svc.php?fnc=Vm90ZXM=&param=a@b|pw|WS1"));
    // buildServiceUrl takes both values as the caller encoded them.
    EXPECT_EQ(client.buildServiceUrl(QStringLiteral("Zm9v"), QStringLiteral("a b")),
              QStringLiteral("http://www.nimbuvo.com/ws/svc.php?fnc=Zm9v&param=a b"));
}

TEST(ServiceUrls, AMissingHostReadsNull)
{
    testsupport::TempCourse course;
    testsupport::FakeClock clock;
    platform::CurlHttp http;
    course.write(QStringLiteral("../../Resources/web_voting_config.ini"), "[InstDetails]\r\nEmail=x\r\n");
    WebServiceClient client(http, clock, course.root() + QStringLiteral("/Resources"));
    EXPECT_EQ(client.buildRequestUrl(zipRequest(QStringLiteral("1"))), QStringLiteral("NULL?fnc='emlw'&param='MQ=='"));
}

TEST_F(WebFixture, ALongParameterCarriesItsLineBreaksEscapedAndArrivesWhole)
{
    start();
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
    EXPECT_EQ(service->postedTotals(), QStringList{request.parameterText()});
}

TEST_F(WebFixture, TextsTravelAsWindows1252)
{
    start();
    service->addCourse(kEmail, QStringLiteral("Chimie g\u00e9n\u00e9rale"), QStringLiteral("Universit\u00e9"),
                       QStringLiteral("75005"));
    const ServiceReply reply =
        client->send(getUnivDetailRequest(QStringLiteral("75005"), QStringLiteral("Universit\u00e9")));
    EXPECT_EQ(service->requests().first().fields.value(1), QStringLiteral("Universit\u00e9"));
    EXPECT_TRUE(reply.value(QStringLiteral("UnivCourseDetails"), QStringLiteral("Data"))
                    .startsWith(QStringLiteral("Chimie g\u00e9n\u00e9rale,C")));
}

TEST_F(WebFixture, RegistrationThenTheAccountWorksForEveryInstructorFunction)
{
    start();
    RegistrationFields r = registration(true);
    ServiceReply reply = client->send(instRegisterRequest(r));
    ASSERT_TRUE(reply.succeeded(QStringLiteral("SaveStatus")));
    EXPECT_EQ(reply.value(QStringLiteral("SaveStatus"), QStringLiteral("Message")), QStringLiteral("Saved"));

    // The password was registered trimmed, as the set-up window stores it and every later
    // request sends it.
    const QString email = QStringLiteral("new.prof@uni.edu");
    const QString password = QStringLiteral("pw 1");
    reply = client->send(getInstDetailRequest(email, password, kCourse));
    EXPECT_EQ(reply.value(QStringLiteral("InstCourseDetails"), QStringLiteral("FirstName")), QStringLiteral("Ada"));
    EXPECT_EQ(reply.value(QStringLiteral("InstCourseDetails"), QStringLiteral("Univ")),
              QStringLiteral("State University"));

    reply = client->send(getCourseDetailRequest(email, password));
    EXPECT_EQ(reply.value(QStringLiteral("CourseDetails"), QStringLiteral("Data")), kCourse);
    reply = client->send(renameCourseRequest(email, password, kCourse, QStringLiteral("Physics 102")));
    EXPECT_EQ(reply.value(QStringLiteral("UnivCourseDetails"), QStringLiteral("Data")), QStringLiteral("Physics 102"));
    reply = client->send(deleteCourseRequest(email, password, QStringLiteral("Physics 102")));
    EXPECT_EQ(reply.value(QStringLiteral("UnivCourseDetails"), QStringLiteral("Data")), QString());

    // Another password for the same address is refused with the service's message.
    r.password = QStringLiteral("other");
    reply = client->send(instRegisterRemoteRequest(r));
    EXPECT_FALSE(reply.succeeded(QStringLiteral("SaveStatus")));
    EXPECT_EQ(reply.value(QStringLiteral("SaveStatus"), QStringLiteral("Message")),
              QStringLiteral("The password does not match this e-mail address"));
}

TEST_F(WebFixture, UniversitiesCoursesServerTimeAndWebRegistrations)
{
    start();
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
    const ServiceReply found = client->send(webSyncRequest(QStringLiteral("#1A2B3C4D")));
    EXPECT_TRUE(found.succeeded(QStringLiteral("StudentEnrol")));
    EXPECT_EQ(found.value(QStringLiteral("StudentEnrol"), QStringLiteral("StudentID")), QStringLiteral("S001"));
    EXPECT_FALSE(client->send(webSyncRequest(QStringLiteral("#FFFFFF00"))).succeeded(QStringLiteral("StudentEnrol")));
}
