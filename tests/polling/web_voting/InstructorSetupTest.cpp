/*
 * Drives InstructorSetup through its opening, zip lookup, validation and submit against a fake web
 * service, recorded message boxes and a course on disk, and checks what the user sees, what is
 * sent and what is saved. Each table row becomes one test: the body turns the row into fixture
 * state (stored account, scripted replies, queued faults, wexlink, course settings), builds an
 * InstructorSetup from setupServices(), makes one call and compares the results. That state must
 * be in place before the call under test. The few stand-alone tests pin details that the tables
 * leave out, such as a box's title and icon.
 */
#include "polling/web_voting/InstructorSetup.h"

#include "tests/polling/web_voting/SetupFixture.h"
#include "tests/support/NamedRows.h"

#include <functional>

namespace {

using platform::MsgIcon;
using polling::InstructorForm;
using polling::InstructorSetup;
using polling::SetupField;
using testsupport::FakeWebService;
using webtest::kEmail;
using webtest::kPassword;
using InstructorSetupFixture = webtest::SetupFixture;

// Returns std::string because the name generator of INSTANTIATE_TEST_SUITE_P must. The text
// becomes part of the test name, so a row's name has to be unique in its table and hold only
// letters, digits and underscores.
std::string rowName(const char* name)
{
    return name;
}

// ---------------------------------------------------------------------------------------------
// The opening: the stored account, the service's details and what a failed request leaves.

struct InstructorSetupLoadRow {
    const char* name;
    // False empties the fixture's stored account before load().
    bool account;
    const char* scriptedDetails; // null: the fake's own answer
    bool noReply;
    // The expected list, counting the placeholder that load() puts in front of the service's
    // names.
    QStringList institutions;
    // Index into institutions, so 0 would be the placeholder and the first real name is 1. -1
    // means nothing is selected.
    int selected;
    const char* firstName;
    // Expected separately from the password, because the password is filled from the stored
    // account even when the service does not answer, while the confirmation then stays blank.
    const char* confirmPassword;
    QStringList boxTexts;
};

// TEST_P needs a class that is both the shared fixture and a source of row values. The other
// table-driven suites below are built the same way.
struct InstructorLoad : webtest::SetupFixture, testing::WithParamInterface<InstructorSetupLoadRow> {};

TEST_P(InstructorLoad, FillsTheFormFromTheAccountAndTheService)
{
    const InstructorSetupLoadRow& row = GetParam();
    if (!row.account)
        stored = {};
    // Has to come before load(), which asks for the details at once when an account is stored.
    if (row.scriptedDetails != nullptr)
        service->scriptReply(QStringLiteral("GetInstDetail"), QString::fromUtf8(row.scriptedDetails));
    if (row.noReply)
        service->queueFault(FakeWebService::Fault::EmptyBody);

    InstructorSetup setup(setupServices());
    setup.load();
    const InstructorForm& form = setup.form();

    EXPECT_EQ(form.institutions, row.institutions);
    EXPECT_EQ(form.selectedInstitution, row.selected);
    EXPECT_EQ(form.firstName, QString::fromUtf8(row.firstName));
    EXPECT_EQ(form.confirmPassword, QString::fromUtf8(row.confirmPassword));
    EXPECT_EQ(boxes.texts(), row.boxTexts);
    // The row without a reply takes this branch too: both e-mail boxes and the password come from
    // the stored account, so they are expected whatever the service does. The request is recorded
    // even when it gets no usable answer, and its fields are expected in the order e-mail,
    // password, course name.
    if (row.account) {
        EXPECT_EQ(form.email, kEmail);
        EXPECT_EQ(form.confirmEmail, kEmail);
        EXPECT_EQ(form.password, kPassword);
        const testsupport::FakeRequest request = lastRequest(QStringLiteral("GetInstDetail"));
        EXPECT_EQ(request.fields, (QStringList{kEmail, kPassword, QStringLiteral("Physics 101")}));
    } else {
        // Without an account load() must leave the form at its defaults, without even the
        // placeholder in the list, and must not contact the service.
        EXPECT_EQ(form, InstructorForm{});
        EXPECT_EQ(service->requestCount(), 0);
    }
}

// In DetailsWithEntitiesAndNull, UnivAll splits at the bars into three parts. The NULL part is
// dropped and &amp; is decoded, which leaves two names behind the placeholder. Univ then matches
// "Smith & Jones University" at index 2 although its case differs. In UniversityMatchingNoPart,
// East College is not among the names, so the selection is -1 and not the placeholder's 0; the
// rest of the form is still filled.
INSTANTIATE_TEST_SUITE_P(
    Rows, InstructorLoad,
    testing::Values(
        InstructorSetupLoadRow{"NoStoredAccount", false, nullptr, false, {}, -1, "", "", {}},
        InstructorSetupLoadRow{"ServiceUnreachable", true, nullptr, true, {InstructorSetup::kPlaceholder}, -1, "", "",
                {InstructorSetup::kNoDetailsText}},
        InstructorSetupLoadRow{"DetailsWithEntitiesAndNull",
                true,
                R"([InstCourseDetails]
FirstName=Ada
MiddleName=NULL
LastName=Lovelace
ZipCode=02139
UnivAll=North College|NULL|Smith &amp; Jones University
Univ=smith & jones university
)",
                false,
                {InstructorSetup::kPlaceholder, QStringLiteral("North College"),
                 QStringLiteral("Smith & Jones University")},
                2,
                "Ada",
                "S3cret pass",
                {}},
        InstructorSetupLoadRow{"UniversityMatchingNoPart", true,
                "[InstCourseDetails]\nFirstName=Ada\nUnivAll=North College|South College\nUniv=East College\n", false,
                {InstructorSetup::kPlaceholder, QStringLiteral("North College"), QStringLiteral("South College")}, -1,
                "Ada", "S3cret pass", {}}),
    [](const testing::TestParamInfo<InstructorSetupLoadRow>& row) { return rowName(row.param.name); });

// The table above compares only the texts of the boxes. This test compares the whole request, so a
// changed title, button set or icon also fails.
TEST_F(InstructorSetupFixture, UnreachableServiceExplainsWithItsOwnTitle)
{
    service->queueFault(FakeWebService::Fault::EmptyBody);
    InstructorSetup setup(setupServices());
    setup.load();
    // ASSERT and not EXPECT, because at(0) on an empty list would abort the run instead of failing
    // this one test. The same guard stands before the other reads of the first box.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{InstructorSetup::kNoDetailsText,
                                                             InstructorSetup::kNoDetailsTitle, platform::MsgButtons::Ok,
                                                             MsgIcon::Information}));
}

// ---------------------------------------------------------------------------------------------
// The two switches and the satellite box.

struct SwitchRow {
    const char* name;
    // Whether the companion that satellite voting depends on is present. Without it the form's
    // remote switch is expected to be off whatever the course says.
    bool wexlink;
    const char* showRemoteOption; // null: no such key
    // This and the next value are the course's settings before load(); the three after them are
    // what the form must show.
    bool courseWeb;
    bool courseRemote;
    bool web;
    bool remote;
    bool remoteVisible;
};

struct InstructorSwitches : webtest::SetupFixture, testing::WithParamInterface<SwitchRow> {};

TEST_P(InstructorSwitches, ComeFromTheCourseAndTheInstallation)
{
    const SwitchRow& row = GetParam();
    wexlink = row.wexlink;
    // The leading line break puts the section header on a line of its own, however the
    // configuration ended. It is added before load() so that the option is there to be read.
    if (row.showRemoteOption != nullptr)
        appendToConfig(QByteArray("\r\n[RemoteBase]\r\nShowRemoteOption=") + row.showRemoteOption + "\r\n");
    // Set in memory only, without writing the course file. The rows vary both values, so they pass
    // only if load() takes the switches from the settings in memory.
    config.settings().general.enableWebVoting = row.courseWeb;
    config.settings().general.enableRemoteVoting = row.courseRemote;

    InstructorSetup setup(setupServices());
    setup.load();
    EXPECT_EQ(setup.form().webVoting, row.web);
    EXPECT_EQ(setup.form().remoteVoting, row.remote);
    EXPECT_EQ(setup.form().remoteVisible, row.remoteVisible);
}

// Three independent rules show in these rows. The web switch equals the course's. The remote
// switch is on only if the course has it on and the companion is present: on and absent gives off.
// The box is visible only if the option reads TRUE, with case and outer spaces ignored; a missing
// key hides it. Visibility does not touch the value, so OptionOffHidesButKeepsTheValue expects a
// hidden box that is still on.
INSTANTIATE_TEST_SUITE_P(
    Rows, InstructorSwitches,
    testing::Values(SwitchRow{"BothOnShown", true, " true ", true, true, true, true, true},
                    SwitchRow{"BothOffShown", true, "TRUE", false, false, false, false, true},
                    SwitchRow{"NoCompanionShowsTheBoxCleared", false, "TRUE", true, true, true, false, true},
                    SwitchRow{"OptionOffHidesButKeepsTheValue", true, "FALSE", false, true, false, true, false},
                    SwitchRow{"NoOptionKeyHides", true, nullptr, true, true, true, true, false},
                    SwitchRow{"NoCompanionNoOption", false, nullptr, false, true, false, false, false}),
    [](const testing::TestParamInfo<SwitchRow>& row) { return rowName(row.param.name); });

// ---------------------------------------------------------------------------------------------
// Lookup.

struct LookupRow {
    const char* name;
    const char* zip;
    const char* scripted; // the zip reply; null: none scripted
    bool noReply;
    // The list after the lookup. The body starts it as one entry, "old", so a row can tell a list
    // left alone from one that was emptied or replaced.
    QStringList institutions;
    int selected;
    // The value lookup() returns: the box that should get the focus, or None when the list was
    // filled.
    SetupField focus;
    // Empty means that no box may appear.
    QString box;
    QString sentZip; // empty: nothing sent
};

struct InstitutionLookup : webtest::SetupFixture, testing::WithParamInterface<LookupRow> {};

TEST_P(InstitutionLookup, ListsTheInstitutionsOfTheZipCode)
{
    const LookupRow& row = GetParam();
    if (row.scripted != nullptr)
        service->scriptReply(QStringLiteral("zip"), QString::fromUtf8(row.scripted));
    if (row.noReply)
        service->queueFault(FakeWebService::Fault::EmptyBody);
    InstructorSetup setup(setupServices());
    // A known list and selection to start from. A blank zip code must leave both as they are,
    // while a failed search must clear the list and set the selection to -1.
    setup.form().institutions = {QStringLiteral("old")};
    setup.form().selectedInstitution = 0;
    setup.form().zipCode = QString::fromUtf8(row.zip);

    EXPECT_EQ(setup.lookup(), row.focus);
    EXPECT_EQ(setup.form().institutions, row.institutions);
    EXPECT_EQ(setup.form().selectedInstitution, row.selected);
    EXPECT_EQ(boxes.texts(), row.box.isEmpty() ? QStringList{} : QStringList{row.box});
    if (row.sentZip.isEmpty())
        EXPECT_EQ(service->requestCount(), 0);
    else
        EXPECT_EQ(lastRequest(QStringLiteral("zip")).fields, QStringList{row.sentZip});
}

// " 02139 " is sent as "02139", and the names in the reply are trimmed too. "North College|NULL|B
// &amp; C" gives two names behind the placeholder, which stays selected at 0 so that the user has
// to choose. A reply holding just NULL still counts as an answer: the list is the placeholder
// alone and no box appears. An answer without institutions and no answer at all end alike, in the
// not-found box with the focus on the zip code.
INSTANTIATE_TEST_SUITE_P(
    Rows, InstitutionLookup,
    testing::Values(
        LookupRow{"BlankZip", "   ", nullptr, false, {QStringLiteral("old")}, 0, SetupField::ZipCode,
                  InstructorSetup::kBlankZipText, {}},
        LookupRow{"NamesTrimmedAndDecoded", " 02139 ", "[UnivData]\nUnivName= North College|NULL|B &amp; C \n",
                  false,
                  {InstructorSetup::kPlaceholder, QStringLiteral("North College"), QStringLiteral("B & C")}, 0,
                  SetupField::None, {}, QStringLiteral("02139")},
        LookupRow{"NullLeavesThePlaceholderSelected", "02139", "[UnivData]\nUnivName=NULL\n", false,
                  {InstructorSetup::kPlaceholder}, 0, SetupField::None, {}, QStringLiteral("02139")},
        LookupRow{"EmptyAnswerIsNotFound", "99999", nullptr, false, {}, -1, SetupField::ZipCode,
                  InstructorSetup::kZipNotFoundText, QStringLiteral("99999")},
        LookupRow{"NoReplyIsNotFound", "02139", nullptr, true, {}, -1, SetupField::ZipCode,
                  InstructorSetup::kZipNotFoundText, QStringLiteral("02139")}),
    [](const testing::TestParamInfo<LookupRow>& row) { return rowName(row.param.name); });

// This box is Critical, unlike the Information box shown when the details cannot be fetched. The
// table compares only the text and would miss that difference.
TEST_F(InstructorSetupFixture, ZipNotFoundIsAnErrorBox)
{
    InstructorSetup setup(setupServices());
    setup.form().zipCode = QStringLiteral("99999");
    (void)setup.lookup();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, InstructorSetup::kZipNotFoundTitle);
    EXPECT_EQ(boxes.shown().at(0).icon, MsgIcon::Critical);
}

// ---------------------------------------------------------------------------------------------
// The entries' tests, in their order.

InstructorForm validForm()
{
    // A form that passes every test, though not with identical pairs: the e-mails differ in case
    // and the password's confirmation has outer spaces, so accepting it shows that both
    // differences are ignored. The submit tests start from it too and compare the stored account
    // with kEmail and kPassword, so the e-mail and password here must agree with those constants.
    InstructorForm form;
    form.email = QStringLiteral("prof.x@uni.edu");
    form.confirmEmail = QStringLiteral("PROF.X@UNI.EDU");
    form.password = QStringLiteral("S3cret pass");
    form.confirmPassword = QStringLiteral(" S3cret pass ");
    form.firstName = QStringLiteral("Ada");
    form.lastName = QStringLiteral("Lovelace");
    form.zipCode = QStringLiteral("02139");
    form.institutions = {InstructorSetup::kPlaceholder, QStringLiteral("North College")};
    // Index 1 is the first real institution; 0 would be refused as the placeholder.
    form.selectedInstitution = 1;
    return form;
}

struct ValidationRow {
    const char* name;
    // Applied to validForm(), so whatever the row leaves alone is known to be acceptable.
    std::function<void(InstructorForm&)> change;
    // When this is null, the title and the focus are not looked at.
    const char* text; // null: accepted
    const char* title;
    SetupField focus;
};

struct InstructorValidation : webtest::SetupFixture, testing::WithParamInterface<ValidationRow> {};

TEST_P(InstructorValidation, RefusesAtTheFirstFailingTest)
{
    const ValidationRow& row = GetParam();
    InstructorSetup setup(setupServices());
    setup.form() = validForm();
    row.change(setup.form());

    // An empty optional means accepted. That differs from holding SetupField::None, so has_value()
    // is what counts.
    const std::optional<SetupField> refused = setup.validate();
    if (row.text == nullptr) {
        EXPECT_FALSE(refused.has_value());
        EXPECT_TRUE(boxes.shown().isEmpty());
        return;
    }
    EXPECT_EQ(refused, row.focus);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{QString::fromUtf8(row.text), QString::fromUtf8(row.title),
                                                             platform::MsgButtons::Ok, MsgIcon::Information}));
}

// A blank entry is tested before its pair is compared: with the password cleared, the two
// passwords also differ, yet the row expects "Password required". The same holds for a blank
// e-mail confirmation. Index 0 and -1 are refused alike, since neither names an institution.
// Passwords are compared with case, e-mails without, so "s3cret pass" does not confirm "S3cret
// pass".
INSTANTIATE_TEST_SUITE_P(
    Rows, InstructorValidation,
    testing::Values(
        ValidationRow{"Accepted", [](InstructorForm&) {}, nullptr, nullptr, SetupField::None},
        ValidationRow{"MiddleInitialNotRequired", [](InstructorForm& f) { f.middleName.clear(); }, nullptr, nullptr,
                      SetupField::None},
        ValidationRow{"EmailBlank",
                      [](InstructorForm& f) {
                          // Two faults on purpose: the first name is blank as well, but only the
                          // e-mail's box may appear. This fixes the order of the two tests.
                          f.email = QStringLiteral("  ");
                          f.firstName.clear();
                      },
                      "Please enter your email id", "Invalid email", SetupField::Email},
        ValidationRow{"ConfirmationBlank", [](InstructorForm& f) { f.confirmEmail.clear(); },
                      "Please confirm your email id", "Invalid email", SetupField::ConfirmEmail},
        ValidationRow{"FirstNameBlank",
                      [](InstructorForm& f) {
                          // Again two faults, to show that the first name is tested before the
                          // password. The single space shows that blank means empty after
                          // trimming.
                          f.firstName = QStringLiteral(" ");
                          f.password.clear();
                      },
                      "please enter your first name", "First name required", SetupField::FirstName},
        ValidationRow{"PasswordBlank", [](InstructorForm& f) { f.password.clear(); }, "Please enter your password",
                      "Password required", SetupField::Password},
        ValidationRow{"ZipBlank", [](InstructorForm& f) { f.zipCode.clear(); }, "Please enter your zip code",
                      "Zip code required", SetupField::ZipCode},
        ValidationRow{"PlaceholderChosen", [](InstructorForm& f) { f.selectedInstitution = 0; },
                      "Please select your institution", "Institution name required", SetupField::Institution},
        ValidationRow{"NothingChosen", [](InstructorForm& f) { f.selectedInstitution = -1; },
                      "Please select your institution", "Institution name required", SetupField::Institution},
        ValidationRow{"LastNameBlank", [](InstructorForm& f) { f.lastName.clear(); }, "Please enter your last name",
                      "Last name required", SetupField::LastName},
        ValidationRow{"EmailsDiffer", [](InstructorForm& f) { f.confirmEmail = QStringLiteral("other@uni.edu"); },
                      "Email id(s) do not match please enter correct email id", "Error", SetupField::Email},
        ValidationRow{"NoAtInEitherStopsAtTheConfirmation",
                      [](InstructorForm& f) {
                          // The two must be equal here, or the row would stop at the test for
                          // differing e-mails and never reach the one for the missing @.
                          f.email = QStringLiteral("prof.x");
                          f.confirmEmail = QStringLiteral("prof.x");
                      },
                      "Invalid email id, Please check your email id", "Email", SetupField::ConfirmEmail},
        ValidationRow{"PasswordsDifferInCase", [](InstructorForm& f) { f.confirmPassword = QStringLiteral("s3cret pass"); },
                      "Invalid Password, Please check or re-enter your password", "Password",
                      SetupField::ConfirmPassword}),
    [](const testing::TestParamInfo<ValidationRow>& row) { return rowName(row.param.name); });

// ---------------------------------------------------------------------------------------------
// Submit: the registrations the boxes ask for, the saved switches and the closing message.

struct SubmitRow {
    const char* name;
    bool web;
    bool remote;
    bool wexlink;
    // The functions requested, in the order in which they must be sent.
    QStringList functions;
    QStringList enabledFields; // field 11 of each request
    QString message;
};

struct InstructorSubmit : webtest::SetupFixture, testing::WithParamInterface<SubmitRow> {};

TEST_P(InstructorSubmit, RegistersSavesAndReports)
{
    const SubmitRow& row = GetParam();
    wexlink = row.wexlink;
    // The course starts with the opposite of what the form will ask for, in memory and, after the
    // write, in the file. The checks after submit() can then pass only if both were really
    // changed.
    config.settings().general.enableWebVoting = !row.web;
    config.settings().general.enableRemoteVoting = !row.remote;
    ASSERT_TRUE(config.writeCourseConfig().ok);
    stored = {};
    InstructorSetup setup(setupServices());
    setup.form() = validForm();
    setup.form().webVoting = row.web;
    setup.form().remoteVoting = row.remote;

    const InstructorSetup::SubmitOutcome outcome = setup.submit();
    EXPECT_TRUE(outcome.closes);
    EXPECT_EQ(functions(), row.functions);
    QStringList enabled;
    for (const testsupport::FakeRequest& request : service->requests()) {
        // Guards the at() calls below, which reach index 10. InstRegister and InstRegisterRemote
        // are both expected to carry the same eleven fields.
        ASSERT_EQ(request.fields.size(), 11);
        EXPECT_EQ(request.fields.at(5), QStringLiteral("Physics 101"));
        // The name behind the selected index 1 is sent, not the index itself.
        EXPECT_EQ(request.fields.at(8), QStringLiteral("North College"));
        enabled << request.fields.at(10);
    }
    EXPECT_EQ(enabled, row.enabledFields);
    // Read back from the saved course, while the two lines after it look at the settings in
    // memory. Both have to agree with the form.
    EXPECT_EQ(savedSwitches(), std::make_pair(row.web, row.remote));
    EXPECT_EQ(config.settings().general.enableWebVoting, row.web);
    EXPECT_EQ(config.settings().general.enableRemoteVoting, row.remote);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{row.message, InstructorSetup::kAfterSaveTitle,
                                                             platform::MsgButtons::Ok, MsgIcon::Information}));
    // The account is stored only as part of a registration. With both switches off nothing is sent
    // and nothing is stored; with two registrations it is still stored just once.
    if (row.functions.isEmpty())
        EXPECT_TRUE(storedAccounts.isEmpty());
    else
        EXPECT_EQ(storedAccounts, (QList<std::pair<QString, QString>>{{kEmail, kPassword}}));
}

// InstRegister is sent as soon as either switch is on, and its last field carries the web switch.
// SatelliteOnly therefore sends FALSE first and then InstRegisterRemote with TRUE. Without the
// companion the second request is left out, but the remote switch is still saved and the message
// is the same.
INSTANTIATE_TEST_SUITE_P(
    Rows, InstructorSubmit,
    testing::Values(
        SubmitRow{"NeitherSendsNothing", false, false, true, {}, {}, InstructorSetup::kDisabledText},
        SubmitRow{"WebOnly", true, false, true, {QStringLiteral("InstRegister")}, {QStringLiteral("TRUE")},
                  InstructorSetup::kWebEnabledText},
        SubmitRow{"SatelliteOnly", false, true, true,
                  {QStringLiteral("InstRegister"), QStringLiteral("InstRegisterRemote")},
                  {QStringLiteral("FALSE"), QStringLiteral("TRUE")}, InstructorSetup::kRemoteEnabledText},
        SubmitRow{"SatelliteWithoutCompanion", false, true, false, {QStringLiteral("InstRegister")},
                  {QStringLiteral("FALSE")}, InstructorSetup::kRemoteEnabledText},
        SubmitRow{"Both", true, true, true, {QStringLiteral("InstRegister"), QStringLiteral("InstRegisterRemote")},
                  {QStringLiteral("TRUE"), QStringLiteral("TRUE")}, InstructorSetup::kBothEnabledText}),
    [](const testing::TestParamInfo<SubmitRow>& row) { return rowName(row.param.name); });

// The outer spaces are in the password itself here, where validForm() has them only in the
// confirmation. Field index 4 must be the base64 form of the trimmed text, since encoding the
// spaces as well would give a different string, and the stored account must hold the trimmed text
// too.
TEST_F(InstructorSetupFixture, PasswordIsSentAndStoredTrimmed)
{
    InstructorSetup setup(setupServices());
    setup.form() = validForm();
    setup.form().password = QStringLiteral("  S3cret pass  ");
    setup.form().confirmPassword = QStringLiteral("S3cret pass");
    setup.form().webVoting = true;

    EXPECT_TRUE(setup.submit().closes);
    EXPECT_EQ(lastRequest(QStringLiteral("InstRegister")).fields.at(4), webtest::base64(kPassword));
    EXPECT_EQ(storedAccounts, (QList<std::pair<QString, QString>>{{kEmail, kPassword}}));
}

TEST_F(InstructorSetupFixture, MissingCourseSettingsStartFromTheDefaults)
{
    // With the file gone, submit() has no saved settings to start from. The course name changed in
    // memory must not survive, which shows that the settings are reset before the switches are put
    // in, and the file must exist again afterwards. The remote switch is saved as false because
    // the form leaves it off.
    ASSERT_TRUE(QFile::remove(course.path(QStringLiteral("SessionData/Config.csv"))));
    config.settings().general.courseName = QStringLiteral("Changed in memory");
    InstructorSetup setup(setupServices());
    setup.form() = validForm();
    setup.form().webVoting = true;

    EXPECT_TRUE(setup.submit().closes);
    EXPECT_TRUE(course.exists(QStringLiteral("SessionData/Config.csv")));
    EXPECT_NE(config.settings().general.courseName, QStringLiteral("Changed in memory"));
    EXPECT_EQ(savedSwitches(), std::make_pair(true, false));
}

// A refusal keeps the window open with the focus in the e-mail box and the file's switches as
// they were.
struct InstructorSetupRefusalRow {
    const char* name;
    const char* function; // the function that is refused
    const char* reply;    // null: no reply at all
    // False makes storing the account fail, which also counts as a refusal.
    bool storeWorks;
    QString box;
    bool accountStored;
    // The remote switch expected in memory after the refusal. It can differ from the file, which
    // stays unchanged in every row.
    bool remoteInMemory;
};

struct InstructorRefusal : webtest::SetupFixture, testing::WithParamInterface<InstructorSetupRefusalRow> {};

TEST_P(InstructorRefusal, StopsBeforeTheSwitchesAreSaved)
{
    const InstructorSetupRefusalRow& row = GetParam();
    storeWorks = row.storeWorks;
    stored = {};
    if (row.reply != nullptr)
        service->scriptReply(QString::fromUtf8(row.function), QString::fromUtf8(row.reply));
    else
        service->scriptReply(QString::fromUtf8(row.function), QString());
    // Taken before submit() so that the file can be compared with itself afterwards, whatever
    // switches the fixture's course starts with.
    const std::pair<bool, bool> before = savedSwitches();
    InstructorSetup setup(setupServices());
    setup.form() = validForm();
    // Both switches are on so that submit() has both registrations to make. Reaching the second
    // one also depends on the fixture's wexlink being on, which this test leaves untouched.
    setup.form().webVoting = true;
    setup.form().remoteVoting = true;

    const InstructorSetup::SubmitOutcome outcome = setup.submit();
    EXPECT_FALSE(outcome.closes);
    EXPECT_EQ(outcome.focus, SetupField::Email);
    EXPECT_EQ(boxes.texts(), QStringList{row.box});
    EXPECT_EQ(savedSwitches(), before);
    // Compares the whole account, so a wrong e-mail or password counts as not stored.
    EXPECT_EQ(stored == (foundation::InstructorAccount{kEmail, kPassword}), row.accountStored);
    EXPECT_EQ(config.settings().general.enableRemoteVoting, row.remoteInMemory);
}

// The rows follow submit() step by step. If InstRegister is refused, no account is stored and the
// remote switch in memory stays off. If storing fails, the switch stays off as well. If
// InstRegisterRemote is refused, the account is already stored and the switch in memory is already
// on; neither is taken back, but the file is not written. The service's message is trimmed before
// the closing quote is added, so " Taken " ends the box as Taken'.
INSTANTIATE_TEST_SUITE_P(
    Rows, InstructorRefusal,
    testing::Values(
        InstructorSetupRefusalRow{"RegistrationRefused", "InstRegister", "[SaveStatus]\nStatus=FALSE\nMessage= Taken \n", true,
                   InstructorSetup::kRefusedText + QStringLiteral("Taken'"), false, false},
        InstructorSetupRefusalRow{"RegistrationUnanswered", "InstRegister", nullptr, true,
                   InstructorSetup::kRefusedText + QStringLiteral("NULL'"), false, false},
        InstructorSetupRefusalRow{"SatelliteRefusedAfterTheAccount", "InstRegisterRemote",
                   "[SaveStatus]\nStatus=FALSE\nMessage=No satellites\n", true,
                   InstructorSetup::kRefusedText + QStringLiteral("No satellites'"), true, true},
        InstructorSetupRefusalRow{"AccountNotStored", "GetInstDetail", "", false, InstructorSetup::kNotStoredText, false, false}),
    [](const testing::TestParamInfo<InstructorSetupRefusalRow>& row) { return rowName(row.param.name); });

} // namespace
