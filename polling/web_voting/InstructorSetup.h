#pragma once

#include "foundation/WebServiceClient.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class MessageBoxes;
}

namespace polling {

class CourseConfig;
struct PollState;

// The set-up window's boxes, as the window hands them over and takes them back.
struct InstructorForm {
    QString email;
    QString confirmEmail;
    QString password;
    QString confirmPassword;
    QString firstName;
    QString middleName;
    QString lastName;
    QString zipCode;
    // The institution list: empty, or the placeholder first and the names after it.
    QStringList institutions;
    int selectedInstitution = -1; // -1 when nothing is selected
    bool webVoting = false;
    bool remoteVoting = false;
    bool remoteVisible = false;

    [[nodiscard]] QString shownInstitution() const;
    bool operator==(const InstructorForm&) const = default;
};

// The boxes a refusal puts the focus in.
enum class SetupField {
    None,
    Email,
    ConfirmEmail,
    Password,
    ConfirmPassword,
    FirstName,
    LastName,
    ZipCode,
    Institution,
};

// The set-up of web voting and satellite classrooms for the open course (frmEnableNimbuvo):
// fills the form from the stored account and the service's details, looks institutions up by
// zip code, checks the entries, registers the instructor and saves the course's two switches.
class InstructorSetup {
public:
    static inline const QString kPlaceholder = QStringLiteral("<Select your institution>");
    static inline const QString kNoDetailsText = QStringLiteral(
        "No details found on the server for your email id; Please make sure that you are connected to the interent "
        "or your server is running");
    static inline const QString kNoDetailsTitle = QStringLiteral("Response not received from server");
    static inline const QString kBlankZipText =
        QStringLiteral("Please enter your institution zip code and then try again");
    static inline const QString kBlankZipTitle = QStringLiteral("Zip code cannot be blank");
    static inline const QString kZipNotFoundText = QStringLiteral(
        "Unable to fetch institution information for the specified zip code. Please check the zip code or contact "
        "support for more information");
    static inline const QString kZipNotFoundTitle = QStringLiteral("Zip code not found");
    static inline const QString kRefusedText =
        QStringLiteral("Error in enabling Nimbuvo the following message was returned from the server: '");
    static inline const QString kRefusedTitle = QStringLiteral("Error");
    // The account was accepted but could not be kept: the switches stay as they were, since
    // every later request would go out without it.
    static inline const QString kNotStoredText = QStringLiteral(
        "Your Nimbuvo account was accepted but could not be stored on this computer. The course settings were not "
        "changed.");
    static inline const QString kAfterSaveTitle = QStringLiteral("After Save");
    static inline const QString kBothEnabledText = QStringLiteral("Nimbuvo and Orbela are now enabled.");
    static inline const QString kWebEnabledText = QStringLiteral("Nimbuvo is now enabled.");
    static inline const QString kRemoteEnabledText = QStringLiteral("Orbela is now enabled.");
    static inline const QString kDisabledText = QStringLiteral("Nimbuvo and/or Orbela is now Disabled.");

    // One test of the entries: the first that refuses shows its box and takes the focus.
    struct Rule {
        bool (*refuses)(const InstructorForm& form);
        const char* text;
        const char* title;
        SetupField focus;
    };
    [[nodiscard]] static const std::vector<Rule>& validationRules();

    struct Services {
        foundation::WebServiceClient& web;
        platform::MessageBoxes& boxes;
        CourseConfig& course;
        // The command bar's state, which the course's defaults reset with the settings.
        PollState& bar;
        // The open course's item in the course list, web marker and all.
        std::function<QString()> selectedCourseItem;
        // The companion program that carries the satellite's votes is installed.
        bool wexlinkInstalled = false;
        // The stored account, and the store of an accepted one.
        std::function<foundation::InstructorAccount()> readAccount;
        std::function<bool(const QString& email, const QString& password)> storeAccount;
    };
    // Reads and stores the account through the client.
    static void useClientAccount(Services& services);

    explicit InstructorSetup(Services services);

    [[nodiscard]] InstructorForm& form() { return form_; }
    [[nodiscard]] const InstructorForm& form() const { return form_; }

    // The opening: the account's details, the course's switches, the satellite box's place.
    void load();
    // Lookup: the institutions of the zip code. The box to focus, None when the list came.
    SetupField lookup();
    // The first refusal's box (after its message), none when the entries may be sent.
    [[nodiscard]] std::optional<SetupField> validate();

    struct SubmitOutcome {
        bool closes = false;
        SetupField focus = SetupField::None;
    };
    // Submit: checks, registers, saves the switches and reports; closes only when all went.
    SubmitOutcome submit();

private:
    void loadInstructorDetails();
    [[nodiscard]] bool showRemoteOption() const;
    [[nodiscard]] foundation::RegistrationFields registration(bool enabled) const;
    [[nodiscard]] bool registerWebInstructor();
    [[nodiscard]] bool registerSatelliteInstructor();
    void saveCourseVotingModes();
    void refuse(const foundation::ServiceReply& reply);

    Services s_;
    InstructorForm form_;
};

} // namespace polling
