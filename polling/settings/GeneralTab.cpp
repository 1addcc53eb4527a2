/*
 * Keeps the General tab's choices as plain values, loads them from the course settings in fill and
 * writes them back in readBack, which also sets the two frequency indices in the PollState. A
 * frequency without a selection is a real state: its index is then worked out from the settings in
 * memory, which is how a stored E survives a tab that cannot show it. Each frequency selection
 * also refreshes the shared frequencyChanged flag. The remaining methods check the remote, delete
 * the window-position file, open the set-up dialog and build the sign-up addresses, reporting
 * through the message boxes they were given.
 */
#include "polling/settings/GeneralTab.h"

#include "foundation/FileHelpers.h"
#include "foundation/IniFiles.h"
#include "foundation/OpenCourse.h"
#include "foundation/Paths.h"
#include "foundation/RemoteId.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "polling/model/PollState.h"
#include "polling/session_records/CourseSettings.h"
#include "polling/session_records/Registrations.h"
#include "polling/settings/SettingsViews.h"
#include "polling/settings/WebVotingSetup.h"

#include <QFile>
#include <QUrl>

namespace polling {

namespace {

// A letter's position here is its index everywhere in the tab, so E at 4 has to agree with
// kLetterE.
const QString kLetters = QStringLiteral("ABCDE");
const QString kSmall = QStringLiteral("SMALL");
const QString kLarge = QStringLiteral("LARGE");
const QString kDefaultAlert = QStringLiteral("2");
const QString kWebVotingConfig = QStringLiteral("web_voting_config.ini");
const QString kCourseConfig = QStringLiteral("SessionData/Config.csv");

const QString kWebVotingPage = QStringLiteral("/dnn/OurProducts/Nimbuvo/tabid/156/Default.aspx");
const QString kSatellitePage = QStringLiteral("/dnn/Products/Orbela/tabid/232/Default.aspx");

QString normalised(const QString& text)
{
    return text.trimmed().toUpper();
}

// FREQUENCY1/2 as an offered option: A to D; E and anything else give none here, the caller
// decides what none means.
std::optional<int> offeredLetter(const QString& stored)
{
    const QString letter = normalised(stored);
    // Only a single letter counts: " c " gives 2, while "AB" gives none. E is found at 4 and fails
    // the limit of four offered letters.
    if (letter.size() == 1) {
        const int index = kLetters.indexOf(letter.at(0));
        if (index >= 0 && index < GeneralTab::kOfferedLetters)
            return index;
    }
    return std::nullopt;
}

bool isStoredE(const QString& stored)
{
    return normalised(stored) == QStringLiteral("E");
}

// The selected index to show for a stored letter: A to D as such, E none (the tab has no E and
// leaves the receiver on it), anything else A.
std::optional<int> fillLetter(const QString& stored)
{
    // E must be told apart from an unusable text. E leaves the option unselected and readIndex
    // later turns that back into E, while an empty text or "X" selects A.
    if (isStoredE(stored))
        return std::nullopt;
    return offeredLetter(stored).value_or(0);
}

} // namespace

GeneralTab::GeneralTab(Services services, Hooks hooks) : s_(std::move(services)), hooks_(std::move(hooks))
{
    // With this default removeFile can be called without a test; moveBarToTopLeft gets none and
    // has to be tested before use.
    if (!hooks_.removeFile)
        hooks_.removeFile = [](const QString& path) { return QFile::remove(path); };
}

// --- The catalogue ---

void GeneralTab::fill(const CourseSettings& settings)
{
    const CourseSettings::GeneralGroup& general = settings.general;
    courseName_ = general.courseName.trimmed();
    // Going through the select methods keeps frequencyChanged current. After the first call the
    // flag still reflects the old second frequency; the second call settles it.
    selectFrequency1(fillLetter(general.frequency1));
    selectFrequency2(fillLetter(general.frequency2));

    const QString alert = general.frequencyAlert.trimmed();
    // Only one digit from 0 to 4 is taken; "7", "12" or an empty text keeps 2, the same value
    // readBack writes when nothing is selected.
    int alertIndex = 2;
    if (alert.size() == 1 && alert.at(0) >= u'0' && alert.at(0) <= u'4')
        alertIndex = alert.at(0).digitValue();
    selectFrequencyAlert(alertIndex);

    selectCommandBarSize(normalised(general.commandBarSize) == kLarge ? 1 : 0);
    instructorRemote_ = general.instructorRemote.trimmed();
}

void GeneralTab::readBack(CourseSettings& settings, PollState& bar, const SettingsReadContext&) const
{
    CourseSettings::GeneralGroup& general = settings.general;
    general.courseName = courseName_;
    // A size that was never selected is not equal to 0 and is therefore written as LARGE.
    general.commandBarSize = commandBarSize_ == 0 ? kSmall : kLarge;
    general.frequencyAlert = frequencyAlert_ ? QString::number(*frequencyAlert_) : kDefaultAlert;
    // The index and the letter come from one lookup so that the two records agree: C gives 2 in
    // the PollState and "C" in the settings. The lookup falls back on the settings in memory, not
    // on the ones being written.
    bar.baseFrequency = frequency1Index();
    general.frequency1 = kLetters.at(bar.baseFrequency);
    bar.baseRoom = frequency2Index();
    general.frequency2 = kLetters.at(bar.baseRoom);
    general.instructorRemote = instructorRemote_;
}

// --- Session-locked controls ---

int GeneralTab::readIndex(const std::optional<int>& selected, const QString& storedLetter) const
{
    // A selection wins over the stored letter. Without one, a stored E gives 4 and any other text
    // gives 0, so the result is a valid position in kLetters as long as the selection is.
    if (selected)
        return *selected;
    return isStoredE(storedLetter) ? kLetterE : 0;
}

int GeneralTab::frequency1Index() const
{
    return readIndex(frequency1_, s_.stored.general.frequency1);
}

int GeneralTab::frequency2Index() const
{
    return readIndex(frequency2_, s_.stored.general.frequency2);
}

void GeneralTab::restoreFrequencies(int frequency1, int frequency2)
{
    // An index of 4 cannot be selected and becomes none. It reads back as E only while the stored
    // letter is E; otherwise it reads back as A.
    const auto option = [](int index) -> std::optional<int> {
        if (index >= 0 && index < kOfferedLetters)
            return index;
        return std::nullopt;
    };
    selectFrequency1(option(frequency1));
    selectFrequency2(option(frequency2));
}

// --- Options ---

void GeneralTab::selectCommandBarSize(int index)
{
    commandBarSize_ = index;
}

void GeneralTab::selectFrequency1(std::optional<int> index)
{
    frequency1_ = index;
    updateFrequencyChanged();
}

void GeneralTab::selectFrequency2(std::optional<int> index)
{
    frequency2_ = index;
    updateFrequencyChanged();
}

void GeneralTab::selectFrequencyAlert(int index)
{
    frequencyAlert_ = index;
}

void GeneralTab::updateFrequencyChanged()
{
    const QString shown1 = kLetters.at(frequency1Index());
    const QString shown2 = kLetters.at(frequency2Index());
    // The letters in effect are compared, not the selections, so an unselected E over a stored E
    // is no change. A stored text that is empty or unknown shows as A and does count as one.
    s_.flags.frequencyChanged = shown1 != normalised(s_.stored.general.frequency1) ||
                                shown2 != normalised(s_.stored.general.frequency2);
}

// --- Behaviour ---

void GeneralTab::activate()
{
    // openWebVotingSetup relies on this value, which is false until the first activation and is
    // only looked up again on the next.
    setupEnabled_ = foundation::fileExists(foundation::joinPath(s_.resourcesFolder, kWebVotingConfig));
}

bool GeneralTab::checkInstructorRemote()
{
    switch (checkInstructorRemoteText(instructorRemote_)) {
    case InstructorRemoteCheck::Accepted:
        return true;
    case InstructorRemoteCheck::TooShort:
        s_.boxes.inform(QStringLiteral("Instructor's remote should be 8 characters long"),
                        QStringLiteral("Min Required 8 Characters"), platform::MsgIcon::Information);
        return false;
    case InstructorRemoteCheck::Invalid:
        s_.boxes.inform(QStringLiteral("Invalid Remote ID"), QStringLiteral("Instructor Remote"),
                        platform::MsgIcon::Information);
        return false;
    }
    return false;
}

void GeneralTab::resetCommandBarPosition()
{
    const QString path = foundation::screenMasterPath(s_.course.folder);
    // With no file there are no positions to forget, and the method ends without a message.
    if (!foundation::fileExists(path))
        return;
    // The whole file goes: every window of the course starts from its own position again.
    if (!hooks_.removeFile(path)) {
        s_.boxes.inform(QStringLiteral("The location of the Zantavox command bar could not be reset: ") + path +
                            QStringLiteral(" could not be deleted."),
                        QStringLiteral("Zantavox"), platform::MsgIcon::Exclamation);
        return;
    }
    // The bar is moved only after the file is gone, and only when the dialog came from the hidden
    // bar.
    if (s_.bar.continueSessionFromSp && hooks_.moveBarToTopLeft)
        hooks_.moveBarToTopLeft();
    s_.boxes.inform(QStringLiteral("The location of the Zantavox command bar has been reset successfully."),
                    QStringLiteral("Zantavox"), platform::MsgIcon::Information);
}

void GeneralTab::openWebVotingSetup()
{
    if (!setupEnabled_)
        return;
    // The presence of this file stands for a course whose settings have been made; without it the
    // user is told to set them first.
    if (foundation::fileExists(foundation::joinPath(s_.course.folder, kCourseConfig))) {
        s_.webVotingSetup.showSetupDialog();
        return;
    }
    s_.boxes.inform(QStringLiteral("Please set your Settings and Preferences for this course and then try again"),
                    QStringLiteral("Nimbuvo"), platform::MsgIcon::Information);
}

void GeneralTab::openSignUpPage(SignUpPage page)
{
    (void)s_.desktop.openUrl(signUpPageUrl(page));
}

QString GeneralTab::signUpPageUrl(SignUpPage page) const
{
    // Without a settings file the host stays empty, which the static overload answers with the
    // default host.
    const QString host =
        s_.installationSettingsPath.isEmpty()
            ? QString()
            : foundation::readIniString(kInstallationSection, kSignUpHostKey, s_.installationSettingsPath);
    return signUpPageUrl(host, page);
}

// --- Pure rules ---

int GeneralTab::filterInstructorRemoteKey(int code)
{
    if (code == 8 || code == 13)
        return code;
    if (code >= '0' && code <= '9')
        return code;
    // Small letters are shifted to capitals by their distance from 'a': 'c' is 99 and becomes 67,
    // 'C'.
    if (code >= 'a' && code <= 'f')
        return code - 'a' + 'A';
    if (code >= 'A' && code <= 'F')
        return code;
    return 0;
}

QString GeneralTab::filterInstructorRemoteText(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        const int code = filterInstructorRemoteKey(c.unicode());
        // Backspace and Enter pass the key filter because they are keys to act on, but in pasted
        // text they are mere characters and are dropped. "1a-2G" becomes "1A2".
        if (code != 0 && code != 8 && code != 13)
            kept.append(QChar(code));
    }
    return kept;
}

InstructorRemoteCheck GeneralTab::checkInstructorRemoteText(const QString& text)
{
    const QString trimmed = text.trimmed();
    // An empty box means that no instructor's remote is set, which is allowed.
    if (trimmed.isEmpty())
        return InstructorRemoteCheck::Accepted;
    // The length is measured before leading zeros are stripped, so an ID typed in full with zeros
    // in front is not refused as too short. A longer text is not stopped here but left to the
    // validity check.
    if (trimmed.size() < kInstructorRemoteLength)
        return InstructorRemoteCheck::TooShort;
    QString id = trimmed;
    stripLeadingZeros(id);
    return foundation::isValidRemoteId(id) ? InstructorRemoteCheck::Accepted : InstructorRemoteCheck::Invalid;
}

QString GeneralTab::signUpPageUrl(const QString& hostSetting, SignUpPage page)
{
    const QString path = page == SignUpPage::WebVoting ? kWebVotingPage : kSatellitePage;
    // setPath replaces whatever path the host had, so a trailing slash in the setting is not
    // doubled; a port is kept.
    const auto onHost = [&path](const QString& host) {
        QUrl url(host, QUrl::StrictMode);
        url.setPath(path);
        return url.toString(QUrl::FullyEncoded);
    };

    QString host = hostSetting.trimmed();
    if (host.isEmpty() || host == QStringLiteral("NULL"))
        return onHost(kDefaultSignUpHost);
    // The scheme has to be added before parsing, because QUrl would read a bare host name as a
    // relative path, or as a scheme when a port follows it.
    if (!host.contains(QStringLiteral("://")))
        host.prepend(QStringLiteral("https://"));
    const QUrl url(host, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // User details, a query, a fragment or a path beyond a single slash rule the setting out, and
    // the default host is used instead; a port is accepted.
    const bool hostOnly = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() &&
                          (url.path().isEmpty() || url.path() == QStringLiteral("/")) && !url.hasQuery() &&
                          !url.hasFragment();
    if ((scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || !hostOnly)
        return onHost(kDefaultSignUpHost);
    return onHost(host);
}

} // namespace polling
