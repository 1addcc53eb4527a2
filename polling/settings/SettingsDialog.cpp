/*
 * Runs the settings dialog over references to four tab models, the course record and the command
 * bar's state. Opening fills the tabs from the record. The two Set buttons read the tabs back
 * through the same routine, which first undoes changes that are locked during a session, while
 * Cancel reads nothing back. Each closing button updates its flags and hides its window before
 * handing control back, so the hook that takes over sees the final state. Hooks and view callbacks
 * may be unset and are tested before each call.
 */
#include "polling/settings/SettingsDialog.h"

#include "foundation/FieldText.h"
#include "foundation/ParameterTable.h"
#include "platform/MessageBoxes.h"
#include "polling/model/PollState.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/settings/SettingsViews.h"

namespace polling {

namespace {

// The settings that are typed rather than chosen: only these can carry a quote or a line break.
constexpr QString CourseSettings::GeneralGroup::*kTypedGeneral[] = {&CourseSettings::GeneralGroup::courseName,
                                                                    &CourseSettings::GeneralGroup::instructorRemote};
// A typed field added to a tab has to be listed here too, or it reaches the settings file without
// passing through storableText.
constexpr QString CourseSettings::ScoringGroup::*kTypedScoring[] = {
    &CourseSettings::ScoringGroup::participationPoints, &CourseSettings::ScoringGroup::performanceAnyChoice,
    &CourseSettings::ScoringGroup::performanceCorrectChoice, &CourseSettings::ScoringGroup::performanceMaxPoints};

// Works on the record after the read-back and leaves the tab models alone, so a box keeps its
// typed text until the next fill.
void makeTypedTextsStorable(CourseSettings& settings)
{
    for (QString CourseSettings::GeneralGroup::*field : kTypedGeneral)
        settings.general.*field = SettingsDialog::storableText(settings.general.*field);
    for (QString CourseSettings::ScoringGroup::*field : kTypedScoring)
        settings.scoring.*field = SettingsDialog::storableText(settings.scoring.*field);
    settings.registrationAndExport.webCode = SettingsDialog::storableText(settings.registrationAndExport.webCode);
}

// Makes the comparison blind to case and outer blanks: " ab12 " and "AB12" count as the same
// remote.
QString lockedComparable(const QString& text)
{
    return text.trimmed().toUpper();
}

} // namespace

// Services and tabs are structs of references, so the objects behind them must outlive the dialog.
SettingsDialog::SettingsDialog(Services services, Tabs tabs, Hooks hooks)
    : s_(services), tabs_(tabs), hooks_(std::move(hooks))
{
}

QString SettingsDialog::windowName(SettingsTabId tab, SettingsLayout layout)
{
    const bool large = layout == SettingsLayout::LargeFonts;
    switch (tab) {
    case SettingsTabId::General:
        return large ? QStringLiteral("FrmGeneral_120DPI") : QStringLiteral("FrmPrefGeneral");
    case SettingsTabId::RegistrationAndExport:
        return large ? QStringLiteral("frmRegistrationAndExport_120DPI") : QStringLiteral("FrmRegistrationExport");
    case SettingsTabId::PollingSession:
        return large ? QStringLiteral("frmPrefQuestion_120DPI") : QStringLiteral("frmPrefQuestion");
    case SettingsTabId::Scoring:
        return large ? QStringLiteral("frmScore_120DPI") : QStringLiteral("FrmPrefScore");
    }
    // Reached only by a value outside the four enumerators; the switch has no default, which lets
    // a compiler warn when a new tab is not handled.
    return {};
}

// The layouts differ in where Polling Session comes: second with normal fonts, last with large
// ones.
std::array<SettingsTabId, 4> SettingsDialog::loadOrder(SettingsLayout layout)
{
    if (layout == SettingsLayout::LargeFonts)
        return {SettingsTabId::General, SettingsTabId::RegistrationAndExport, SettingsTabId::Scoring,
                SettingsTabId::PollingSession};
    return {SettingsTabId::General, SettingsTabId::PollingSession, SettingsTabId::RegistrationAndExport,
            SettingsTabId::Scoring};
}

QString SettingsDialog::storableText(const QString& text)
{
    // Commas stay: every reader of the settings file respects its quotes.
    return foundation::fieldText(text);
}

void SettingsDialog::loadPreferenceForms(SettingsLayout layout)
{
    // A display change while the dialog is open must not move it to windows that were never
    // filled: the layout of the opening serves every switch, fill and read until the next one.
    layout_ = layout;
    // Set before the fill, so the tabs are filled from a record that already carries the new name.
    // Without the hook the name becomes empty.
    s_.course.settings().general.courseName = hooks_.welcomeCourseName ? hooks_.welcomeCourseName().trimmed() : QString();
    fillPreferenceForms();
}

void SettingsDialog::fillPreferenceForms()
{
    const CourseSettings& settings = s_.course.settings();
    tabs_.general.fill(settings);
    tabs_.pollingSession.fill(settings);
    tabs_.registrationAndExport.fill(settings);
    tabs_.scoring.fill(settings);
    if (view_.refreshTabs)
        view_.refreshTabs();
}

SettingsReadContext SettingsDialog::readContext() const
{
    // A missing hook counts as not being in satellite mode.
    return SettingsReadContext{.satelliteMode = hooks_.satelliteMode && hooks_.satelliteMode()};
}

void SettingsDialog::readPreferenceForms(CourseSettings& settings, PollState& bar)
{
    // Has to run before the read-backs: it puts refused values back into the controls, and reading
    // first would carry them into the record. It compares with the dialog's own bar and course,
    // not with the arguments, so it works the same when the caller passes copies.
    checkSessionLockedSettings();
    const SettingsReadContext context = readContext();
    tabs_.general.readBack(settings, bar, context);
    tabs_.pollingSession.readBack(settings, bar, context);
    tabs_.scoring.readBack(settings, bar, context);
    tabs_.registrationAndExport.readBack(settings, bar, context);
    makeTypedTextsStorable(settings);
    // Shows the windows any control that the lock check has just restored.
    if (view_.refreshTabs)
        view_.refreshTabs();
}

void SettingsDialog::checkSessionLockedSettings()
{
    if (!s_.bar.continueSession)
        return;
    // The two checks are independent, so one read can show both messages, frequencies first.
    SessionLockedControls& locked = tabs_.sessionLocked;
    // A row with no letter selected reads as the stored one (E included), so only a letter the
    // instructor selected counts as a change.
    if (locked.frequency1Index() != s_.bar.baseFrequency || locked.frequency2Index() != s_.bar.baseRoom) {
        s_.boxes.inform(kFrequencyLockedText, kLockedTitle, platform::MsgIcon::Exclamation);
        locked.restoreFrequencies(s_.bar.baseFrequency, s_.bar.baseRoom);
        // The refused change is gone from the controls, so the flag must not go on announcing it.
        s_.flags.frequencyChanged = false;
    }
    const QString stored = lockedComparable(s_.course.settings().general.instructorRemote);
    if (lockedComparable(locked.instructorRemoteText()) != stored) {
        s_.boxes.inform(kInstructorRemoteLockedText, kLockedTitle, platform::MsgIcon::Exclamation);
        // Puts back the normalised form: a stored " ab12" reappears as "AB12".
        locked.setInstructorRemoteText(stored);
    }
}

bool SettingsDialog::setForCourse(SettingsTabId from)
{
    // The edits go to the file first; only once it holds them do they reach the program.
    CourseSettings edited = s_.course.settings();
    // Reading into copies means a failed write leaves the live record and the bar's frequencies as
    // they were.
    PollState editedBar = s_.bar;
    readPreferenceForms(edited, editedBar);
    if (const foundation::FileResult written = s_.course.writeCourseConfig(edited); !written.ok) {
        s_.boxes.inform(written.error + QStringLiteral("\n\n") + kNotStoredText, kNotStoredTitle,
                        platform::MsgIcon::Exclamation);
        // Returns before any closing step, so the window stays up and settingPreferences is
        // untouched.
        return false;
    }
    s_.course.settings() = edited;
    // Only these two fields are taken over from the copied bar; another bar field written by a
    // tab's read-back would need its own line here.
    s_.bar.baseFrequency = editedBar.baseFrequency;
    s_.bar.baseRoom = editedBar.baseRoom;
    if (from == SettingsTabId::RegistrationAndExport && hooks_.clearRosterMessageShown)
        hooks_.clearRosterMessageShown();
    // Must follow the assignment above, since the parameters are taken from the course's own
    // settings.
    s_.course.storeSettingsAsParameters(s_.parameters);
    s_.bar.settingPreferences = false;
    s_.flags.settingsForSessionOnly = false;
    hide(from);
    handBack();
    return true;
}

void SettingsDialog::setForSession(SettingsTabId from)
{
    if (from == SettingsTabId::RegistrationAndExport && hooks_.clearRosterMessageShown)
        hooks_.clearRosterMessageShown();
    // Reads straight into the live record and bar: no file is written, so there is no failure to
    // roll back from and nothing to return.
    readPreferenceForms(s_.course.settings(), s_.bar);
    s_.course.storeSettingsAsParameters(s_.parameters);
    s_.flags.settingsForSessionOnly = true;
    s_.bar.settingPreferences = false;
    hide(from);
    handBack();
}

void SettingsDialog::cancel(SettingsTabId from)
{
    // SettingsForSessionOnly stays: settings applied earlier for this session still hold.
    s_.bar.settingPreferences = false;
    // The tabs are not read, so their edits stay out of the record, and the next opening fills
    // over them.
    hide(from);
    s_.flags.settingsCancelled = true;
    handBack();
}

void SettingsDialog::switchTab(SettingsTabId from, SettingsTabId to)
{
    // Without this test, a click on the current tab would hide its window and show it again.
    if (from == to)
        return;
    // Nothing is read or filled here: edits stay in the tab models, and a later Set reads all four
    // tabs whichever window it is pressed in.
    hide(from);
    if (view_.showTab)
        view_.showTab(to, layout_);
}

void SettingsDialog::hide(SettingsTabId tab)
{
    // Uses the layout kept from the opening, so it names the same window that switchTab showed.
    if (view_.hideTab)
        view_.hideTab(tab, layout_);
}

// Comes last in each closing button, because the hook may act on the flags and settings they have
// just stored.
void SettingsDialog::handBack()
{
    if (hooks_.applySettingsAndShowCommandBar)
        hooks_.applySettingsAndShowCommandBar();
}

} // namespace polling
