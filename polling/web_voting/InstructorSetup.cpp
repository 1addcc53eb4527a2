/*
 * Fills, checks and submits the web-voting set-up form for the open course, with its state held in
 * one InstructorForm that the window reads and edits between calls. Opening loads the stored
 * account and asks the service for its details; a lookup swaps in the institutions of a zip code.
 * Submitting runs the checks, then the registrations, then the save of the two switches, and the
 * first step that fails ends it before that save. Helpers at the top turn the service's "NULL"
 * texts into blanks and its name list into the form's list.
 */
#include "polling/web_voting/InstructorSetup.h"

#include "foundation/Encodings.h"
#include "foundation/FileHelpers.h"
#include "foundation/IniFiles.h"
#include "foundation/Paths.h"
#include "foundation/ServiceRequests.h"
#include "foundation/Text.h"
#include "platform/MessageBoxes.h"
#include "polling/session_records/CourseConfig.h"

namespace polling {

namespace {

using foundation::compareKey;
using foundation::trimBlanks;

const QString kDetailsSection = QStringLiteral("InstCourseDetails");
// Section of both registration replies: its status decides success, and refuse() takes its Message
// from here.
const QString kSaveSection = QStringLiteral("SaveStatus");

bool readsNull(const QString& value)
{
    return compareKey(value) == u"NULL";
}

// A detail the service holds as the word "NULL" becomes an empty box, so that the blank checks
// catch it: a ZipCode of "NULL" ends in "Please enter your zip code" instead of being sent back as
// a zip code.
QString orEmpty(const QString& value)
{
    return readsNull(value) ? QString() : value;
}

// The institutions of a reply: the placeholder, then each name that is not "NULL", its entities
// decoded.
QStringList institutionList(const QString& names)
{
    // The placeholder takes index 0, so real names start at 1, which the institution rule and the
    // search in loadInstructorDetails() rely on. "A|NULL|B" gives placeholder, A, B; "NULL" alone
    // gives just the placeholder.
    QStringList list{InstructorSetup::kPlaceholder};
    for (const QString& part : trimBlanks(names).split(u'|')) {
        if (!readsNull(part))
            list << trimBlanks(foundation::decodeHtmlEntities(part));
    }
    return list;
}

bool blank(const QString& text)
{
    return trimBlanks(text).isEmpty();
}

} // namespace

// Index 0 returns the placeholder's own text, and -1 or an index past the end returns an empty
// string. What registration() sends is a real name only because validate() has refused those cases
// before.
QString InstructorForm::shownInstitution() const
{
    return selectedInstitution >= 0 && selectedInstitution < institutions.size() ? institutions.at(selectedInstitution)
                                                                                 : QString();
}

// The order is the order in which the user meets the messages: blanks first, then the comparisons
// and the "@" tests, which can then count on filled boxes. A blank password confirmation has no
// rule of its own; the last rule catches it, as the password is known not to be blank by then.
// That rule ignores blanks at either end, as the password is sent and stored trimmed.
const std::vector<InstructorSetup::Rule>& InstructorSetup::validationRules()
{
    // Built once, at the first call. The lambdas capture nothing, which is what lets them convert
    // to the plain function pointer in Rule.
    static const std::vector<Rule> rules = {
        {[](const InstructorForm& f) { return blank(f.email); }, "Please enter your email id", "Invalid email",
         SetupField::Email},
        {[](const InstructorForm& f) { return blank(f.confirmEmail); }, "Please confirm your email id",
         "Invalid email", SetupField::ConfirmEmail},
        {[](const InstructorForm& f) { return blank(f.firstName); }, "please enter your first name",
         "First name required", SetupField::FirstName},
        {[](const InstructorForm& f) { return blank(f.password); }, "Please enter your password", "Password required",
         SetupField::Password},
        {[](const InstructorForm& f) { return blank(f.zipCode); }, "Please enter your zip code", "Zip code required",
         SetupField::ZipCode},
        {[](const InstructorForm& f) { return f.selectedInstitution <= 0 || f.selectedInstitution >= f.institutions.size(); },
         "Please select your institution", "Institution name required", SetupField::Institution},
        {[](const InstructorForm& f) { return blank(f.lastName); }, "Please enter your last name",
         "Last name required", SetupField::LastName},
        {[](const InstructorForm& f) { return compareKey(f.email) != compareKey(f.confirmEmail); },
         "Email id(s) do not match please enter correct email id", "Error", SetupField::Email},
        {[](const InstructorForm& f) { return !f.confirmEmail.contains(u'@'); },
         "Invalid email id, Please check your email id", "Email", SetupField::ConfirmEmail},
        {[](const InstructorForm& f) { return !f.email.contains(u'@'); },
         "Invalid email id, Please check your email id", "Email", SetupField::Email},
        {[](const InstructorForm& f) { return trimBlanks(f.password) != trimBlanks(f.confirmPassword); },
         "Invalid Password, Please check or re-enter your password", "Password", SetupField::ConfirmPassword},
    };
    return rules;
}

void InstructorSetup::useClientAccount(Services& services)
{
    // The lambdas capture the client, not the Services passed in, so they stay valid when that
    // struct is moved or goes away. The client itself must outlive them.
    foundation::WebServiceClient& web = services.web;
    services.readAccount = [&web] { return web.instructorAccount(); };
    services.storeAccount = [&web](const QString& email, const QString& password) {
        return web.storeInstructorAccount(email, password);
    };
}

InstructorSetup::InstructorSetup(Services services) : s_(std::move(services))
{
    // One missing function replaces both, so that an account is not read from one place and stored
    // in another. This works on s_, since the parameter has been moved from.
    if (!s_.readAccount || !s_.storeAccount)
        useClientAccount(s_);
}

void InstructorSetup::load()
{
    loadInstructorDetails();
    form_.webVoting = s_.course.settings().general.enableWebVoting;
    form_.remoteVoting = s_.course.settings().general.enableRemoteVoting;
    // Without the companion program the satellite switch starts off whatever the course's settings
    // say, and a submit that leaves it so saves it off.
    if (!s_.wexlinkInstalled)
        form_.remoteVoting = false;
    // The option alone decides whether the box shows; a hidden box keeps its value.
    form_.remoteVisible = showRemoteOption();
}

bool InstructorSetup::showRemoteOption() const
{
    return compareKey(foundation::readIniString(QStringLiteral("RemoteBase"), QStringLiteral("ShowRemoteOption"),
                                                s_.web.configFile())) == u"TRUE";
}

void InstructorSetup::loadInstructorDetails()
{
    const foundation::InstructorAccount account = s_.readAccount();
    const QString email = trimBlanks(account.email);
    const QString password = trimBlanks(account.password);
    // No complete account is stored, as before a first registration: the form stays as it is, with
    // no request and no message.
    if (email.isEmpty() || password.isEmpty())
        return;
    const foundation::ServiceReply reply = s_.web.send(
        foundation::getInstDetailRequest(email, password, foundation::lastPathPart(s_.course.courseFolder())));
    form_.email = email;
    form_.confirmEmail = email;
    form_.password = password;
    // The account boxes keep the stored email and password, but the names, zip code, institutions
    // and password confirmation are emptied, so validate() refuses the form until they are filled
    // again.
    if (!reply.arrived()) {
        form_.firstName.clear();
        form_.lastName.clear();
        form_.middleName.clear();
        form_.zipCode.clear();
        form_.institutions = {kPlaceholder};
        form_.selectedInstitution = -1;
        form_.confirmPassword.clear();
        s_.boxes.inform(kNoDetailsText, kNoDetailsTitle, platform::MsgIcon::Information);
        return;
    }
    form_.firstName = orEmpty(reply.value(kDetailsSection, QStringLiteral("FirstName")));
    form_.lastName = orEmpty(reply.value(kDetailsSection, QStringLiteral("LastName")));
    form_.middleName = orEmpty(reply.value(kDetailsSection, QStringLiteral("MiddleName")));
    form_.zipCode = orEmpty(reply.value(kDetailsSection, QStringLiteral("ZipCode")));
    form_.confirmPassword = password;
    form_.institutions = institutionList(reply.value(kDetailsSection, QStringLiteral("UnivAll")));
    form_.selectedInstitution = -1;
    // Decoded as the list's names were, or a name such as "A&amp;M" would not match its entry
    // "A&M".
    const QString chosen = compareKey(foundation::decodeHtmlEntities(reply.value(kDetailsSection, QStringLiteral("Univ"))));
    // Starts past the placeholder. With no match the selection stays -1, which validate() refuses;
    // of equal names the last is selected.
    for (int i = 1; i < form_.institutions.size(); ++i) {
        if (compareKey(form_.institutions.at(i)) == chosen)
            form_.selectedInstitution = i;
    }
}

SetupField InstructorSetup::lookup()
{
    const QString zip = trimBlanks(form_.zipCode);
    // Returns before the list is touched, so a blank zip code leaves the earlier institutions and
    // selection in place.
    if (zip.isEmpty()) {
        s_.boxes.inform(kBlankZipText, kBlankZipTitle, platform::MsgIcon::Information);
        return SetupField::ZipCode;
    }
    const foundation::ServiceReply reply = s_.web.send(foundation::zipRequest(zip));
    // No reply at all is "not found", as an empty answer is; "NULL" is an answer without names.
    const QString names =
        reply.arrived() ? trimBlanks(reply.value(QStringLiteral("UnivData"), QStringLiteral("UnivName"))) : QString();
    form_.institutions.clear();
    form_.selectedInstitution = -1;
    if (names.isEmpty()) {
        s_.boxes.inform(kZipNotFoundText, kZipNotFoundTitle, platform::MsgIcon::Critical);
        return SetupField::ZipCode;
    }
    form_.institutions = institutionList(names);
    // Selects the placeholder, not the first name: validate() refuses index 0, so the user has to
    // choose.
    form_.selectedInstitution = 0;
    return SetupField::None;
}

// Shows at most one message per call, as the first refusing rule ends the loop. The rules only
// read the form, so calling it again is harmless.
std::optional<SetupField> InstructorSetup::validate()
{
    for (const Rule& rule : validationRules()) {
        if (rule.refuses(form_)) {
            s_.boxes.inform(QString::fromLatin1(rule.text), QString::fromLatin1(rule.title),
                            platform::MsgIcon::Information);
            return rule.focus;
        }
    }
    return std::nullopt;
}

// Both registrations send these same fields and differ only in the switch passed as enabled.
foundation::RegistrationFields InstructorSetup::registration(bool enabled) const
{
    foundation::RegistrationFields fields;
    fields.firstName = form_.firstName;
    fields.middleName = form_.middleName;
    fields.lastName = form_.lastName;
    fields.email = form_.email;
    // Sent as it is stored: an untrimmed password would fail every later request.
    fields.password = trimBlanks(form_.password);
    fields.courseItem = s_.selectedCourseItem ? s_.selectedCourseItem() : QString();
    fields.university = form_.shownInstitution();
    fields.zipCode = form_.zipCode;
    fields.enabled = enabled;
    return fields;
}

void InstructorSetup::refuse(const foundation::ServiceReply& reply)
{
    // The appended quote closes the one that kRefusedText ends with: a Message of "No such zip"
    // shows as 'No such zip'.
    s_.boxes.inform(kRefusedText + trimBlanks(reply.value(kSaveSection, QStringLiteral("Message"))) + u'\'',
                    kRefusedTitle, platform::MsgIcon::Information);
}

// Also runs when only the satellite switch is on, and then registers with enabled false. The
// account is stored only after the service accepts it, so a refused one does not replace the
// stored one.
bool InstructorSetup::registerWebInstructor()
{
    const foundation::ServiceReply reply = s_.web.send(foundation::instRegisterRequest(registration(form_.webVoting)));
    if (!reply.succeeded(kSaveSection)) {
        refuse(reply);
        return false;
    }
    if (!s_.storeAccount(trimBlanks(form_.email), trimBlanks(form_.password))) {
        s_.boxes.inform(kNotStoredText, kRefusedTitle, platform::MsgIcon::Information);
        return false;
    }
    return true;
}

// Runs after registerWebInstructor() has registered and stored the account, so it stores nothing
// itself.
bool InstructorSetup::registerSatelliteInstructor()
{
    s_.course.settings().general.enableRemoteVoting = form_.remoteVoting;
    const foundation::ServiceReply reply =
        s_.web.send(foundation::instRegisterRemoteRequest(registration(form_.remoteVoting)));
    if (!reply.succeeded(kSaveSection)) {
        refuse(reply);
        return false;
    }
    return true;
}

void InstructorSetup::saveCourseVotingModes()
{
    const QString path = foundation::resolvePath(
        foundation::joinPath(s_.course.courseFolder(), QStringLiteral("SessionData/Config.csv")));
    // A course without a Config.csv gets its default settings first, which also reset the bar's
    // state; a course that has one keeps its settings.
    if (!foundation::fileExists(path))
        s_.course.setDefaultCourseSettings(s_.bar);
    // A failed write is the settings' own to report; the window does not.
    (void)s_.course.saveVotingModes(path, form_.webVoting, form_.remoteVoting);
}

// The checks apply even with both switches off, although no request is sent then and only the
// course's switches are saved.
InstructorSetup::SubmitOutcome InstructorSetup::submit()
{
    if (const std::optional<SetupField> refused = validate())
        return {false, *refused};
    if (form_.webVoting || form_.remoteVoting) {
        if (!registerWebInstructor())
            return {false, SetupField::Email};
    }
    // With the companion program missing, the satellite registration is skipped, while the web one
    // above has still been made.
    if (s_.wexlinkInstalled && form_.remoteVoting) {
        if (!registerSatelliteInstructor())
            return {false, SetupField::Email};
    }
    saveCourseVotingModes();
    // Web off and satellite on, for example, picks kRemoteEnabledText. The four choices are static
    // strings of one type, so the reference binds to the chosen one without a copy.
    const QString& text = form_.webVoting ? (form_.remoteVoting ? kBothEnabledText : kWebEnabledText)
                                          : (form_.remoteVoting ? kRemoteEnabledText : kDisabledText);
    s_.boxes.inform(text, kAfterSaveTitle, platform::MsgIcon::Information);
    return {true, SetupField::None};
}

} // namespace polling
