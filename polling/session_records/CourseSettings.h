#pragma once

#include <QString>

namespace polling {

// The open course's 30 settings as the texts of SessionData/Config.csv (the keys are in one
// table beside the reader and writer, in CourseConfig.cpp), so that the file is written back
// byte for byte; four are Booleans. Logic reads them through the typed getters below, whose
// defaults are those the course settings file gives a missing key.
struct CourseSettings {
    struct GeneralGroup {
        QString courseName;
        QString frequency1;
        QString frequency2;
        QString frequencyAlert;
        QString commandBarSize;
        QString instructorRemote;
        bool enableWebVoting = false;
        bool enableRemoteVoting = false;
        bool operator==(const GeneralGroup&) const = default;
    };
    struct PollingSessionGroup {
        QString timerText;
        QString chartTypeText;
        QString showGridText;
        QString showGridVotesText;
        QString showQuestionBoxText;
        bool operator==(const PollingSessionGroup&) const = default;
    };
    struct ScoringGroup {
        QString participationPoints;
        QString participationRequirement;
        QString performanceAnyChoice;
        QString performanceCorrectChoice;
        QString performanceMaxPoints;
        bool operator==(const ScoringGroup&) const = default;
    };
    struct RegistrationAndExportGroup {
        QString classRegistration;
        QString cms;
        QString webCode;
        // Outside the K-12 edition this holds what the file said; the edition's rule that such
        // votes always count is applied where the value is used (CourseConfig::acceptsUnregisteredVotes).
        bool acceptUnregisteredVotes = false;
        bool displayStudentId = false;
        QString integrate;
        bool operator==(const RegistrationAndExportGroup&) const = default;
    };
    struct VersionsGroup {
        // As read from the file; the file always gets the running program's numbers.
        QString zantavoxExeMajor;
        QString zantavoxExeMinor;
        QString zantavoxExeRev;
        // The gradebook's, kept as last read and written back unchanged.
        QString markolinExeMajor;
        QString markolinExeMinor;
        QString markolinExeRev;
        bool operator==(const VersionsGroup&) const = default;
    };

    GeneralGroup general;
    PollingSessionGroup pollingSession;
    ScoringGroup scoring;
    RegistrationAndExportGroup registrationAndExport;
    VersionsGroup versions;

    // --- Typed getters: a flag is set when its text is TRUE in any letter case and with blanks
    // around it; anything else (an empty text included) is false. ---

    [[nodiscard]] bool showGrid() const;
    [[nodiscard]] bool showGridVotes() const;
    [[nodiscard]] bool showQuestionBox() const;
    // SHOWGRIDVOTES as TRUE or FALSE (the anonymous poll hides the answer colours for a while).
    void setShowGridVotes(bool show);
    // TIMER as a plain number ("4", " 4 "; not "04" or "+4"); 0 otherwise.
    [[nodiscard]] int timerCode() const;
    // CHARTTYPE: 2 (monochrome) only for the text "2", else 1 (multicolour).
    [[nodiscard]] int chartType() const;
    // FREQUENCYALERT "4": the frequency warning is never shown.
    [[nodiscard]] bool frequencyAlertOff() const;
    // Both frequency letters are A (blanks and letter case aside), the receiver's own setting.
    [[nodiscard]] bool defaultFrequency() const;

    bool operator==(const CourseSettings&) const = default;
};

} // namespace polling
