/*
 * Owns the poll's four windows and creates, shows, reads and unloads them for the rest of the
 * program. Each window is entered in the shared loaded-window list under its name, with a callback
 * that closes or unloads it. The question dialog and the frequency warning hold their caller in a
 * wait that keeps events running, so other methods here can be called before they return. The
 * on-the-fly window and the notice are shown without waiting. Titles and the outcome of the
 * question dialog live in titles_ and entry_, which last longer than the windows.
 */
#include "polling/session_window/widgets/PollDialogs.h"

#include "foundation/Logs.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "polling/model/PollState.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_window/FrequencyWarning.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/QuestionListFile.h"
#include "polling/session_window/widgets/FinalVoteNotice.h"
#include "polling/session_window/widgets/FrequencyWarningWindow.h"
#include "polling/session_window/widgets/ModalLoop.h"
#include "polling/session_window/widgets/OnTheFlyWindow.h"
#include "polling/session_window/widgets/QuestionDialog.h"
#include "polling/session_window/widgets/TwipsPlacement.h"
#include "foundation/widgets/OnScreen.h"

#include <QCheckBox>

namespace polling {

namespace {

// Loading and unloading must use the same name, since the list knows a window by it.
const QString kQuestionDialogName = QStringLiteral("frmNewQuestion");
const QString kWarningName = QStringLiteral("frmWarnBaseCode");
const QString kOnTheFlyName = QStringLiteral("frmNewOnTheFlyQuestion");
const QString kNoticeName = QStringLiteral("frmMessage");

} // namespace

// entry_ is built from s_ and titles_, so both have to stay declared before it in the class.
PollDialogs::PollDialogs(Services services, Hooks hooks)
    : s_(services), hooks_(std::move(hooks)),
      entry_({.clock = s_.clock,
              .logs = s_.logs,
              .parameters = s_.parameters,
              .course = s_.course,
              .model = s_.model,
              .correctAnswers = s_.correctAnswers,
              .chart = s_.chart,
              .satellite = s_.satellite,
              .titles = titles_})
{
}

PollDialogs::~PollDialogs()
{
    // The list may outlive the windows; it must not call back into them.
    for (const QString& name : {kNoticeName, kOnTheFlyName, kWarningName, kQuestionDialogName})
        s_.loadedWindows.windowUnloaded(name);
}

TwipsFrame PollDialogs::barFrame() const
{
    return hooks_.barFrame ? hooks_.barFrame() : TwipsFrame{};
}

// ---- the question dialog ----

void PollDialogs::ensureQuestionDialog()
{
    // A dialog that is already loaded is kept, with its check box and contents, and is not entered
    // in the list twice.
    if (questionDialog_)
        return;
    questionDialog_ = std::make_unique<QuestionDialog>(entry_, s_.screen.logicalDpi());
    s_.loadedWindows.windowLoaded(kQuestionDialogName, [this] { unloadQuestionDialog(); });
}

void PollDialogs::unloadQuestionDialog()
{
    questionDialog_.reset();
    s_.loadedWindows.windowUnloaded(kQuestionDialogName);
}

bool PollDialogs::questionDialogVisible() const
{
    return questionDialog_ && questionDialog_->isVisible();
}

void PollDialogs::pressQuestionDialogOk()
{
    if (questionDialog_)
        questionDialog_->pressOk();
}

bool PollDialogs::showQuestionDialog()
{
    ensureQuestionDialog();
    const int dpi = s_.screen.logicalDpi();
    TwipsFrame bar = barFrame();
    const int screenHeight = platform::pixelsToTwips(s_.screen.size().height(), dpi);
    // When the dialog does not fit below the bar, the bar moves up by both heights, so the
    // dialog's lower edge lands where the bar's top was. On a screen 16200 twips high, with a bar
    // at 15000 that is 600 high and a dialog of 3000, 18600 is too much: the bar goes to 11400 and
    // the dialog to 12000, ending at 15000.
    if (bar.top + bar.height + QuestionDialog::kHeightTwips > screenHeight) {
        bar.top -= bar.height + QuestionDialog::kHeightTwips;
        if (hooks_.setBarTop)
            hooks_.setBarTop(bar.top);
    }
    foundation::moveWholeOnScreen(*questionDialog_, twipsPoint(0, bar.top + bar.height, dpi), s_.screen);
    showModal(*questionDialog_);
    questionDialog_->activate();
    // Events run during the wait and may unload the dialog. waitUntilClosed tests its own guard
    // before it calls the lambda, so this plain pointer is not used after that. The result then
    // comes from entry_, which does not need the dialog.
    QuestionDialog* dialog = questionDialog_.get();
    waitUntilClosed(*dialog, s_.clock, [dialog] { return dialog->isVisible(); });
    return entry_.loginSucceeded();
}

void PollDialogs::setQuestionDialogLastTitle(const QString& title)
{
    // The title is stored in entry_ even when no dialog is loaded; a loaded one is redrawn from
    // it.
    entry_.setLastTitle(title);
    if (questionDialog_)
        questionDialog_->refresh();
}

void PollDialogs::setQuestionAnswerEntry(int /*question*/, const QString& title, const QString& answerText)
{
    // The entries of the course's question file are never overwritten: the table chooses.
    (void)titles_.answers().append(title, answerText);
}

void PollDialogs::setCaptureScreen(bool checked)
{
    ensureQuestionDialog();
    questionDialog_->captureScreenBox().setChecked(checked);
}

bool PollDialogs::captureScreen()
{
    // The check box itself holds the setting and no copy is kept here, so even reading it needs
    // the dialog.
    ensureQuestionDialog();
    return questionDialog_->captureScreenBox().isChecked();
}

void PollDialogs::loadQuestionList()
{
    if (const auto result = predefined_.loadQuestionList(s_.course.courseFolder()); !result)
        s_.logs.debugAbove(foundation::Logs::kErrors, QStringLiteral("LoadQuestionList: ") + result.error);
}

void PollDialogs::fillQuestionCombo()
{
    ensureQuestionDialog();
    const auto result = titles_.fillQuestionCombo(findQuestionListFile(s_.course.courseFolder()));
    if (!result)
        s_.logs.debugAbove(foundation::Logs::kErrors, QStringLiteral("FillQuestionCombo: ") + result.error);
    // The dialog is refreshed after a failure as well, which is otherwise only logged.
    questionDialog_->refresh();
}

// ---- the frequency warning ----

bool PollDialogs::frequencyWarningVisible() const
{
    return warning_ && warning_->isVisible();
}

void PollDialogs::pressFrequencyWarningOk()
{
    if (warning_)
        warning_->pressClose();
}

void PollDialogs::showFrequencyWarning()
{
    // A second call can arrive while the first is still waiting below; it leaves the open warning
    // alone.
    if (warning_)
        return;
    const CourseSettings& settings = s_.course.settings();
    warning_ = std::make_unique<FrequencyWarningWindow>(
        FrequencyWarning::texts(settings.general.frequency1, settings.general.frequency2),
        FrequencyWarning::autoCloseMs(settings.general.frequencyAlert), s_.clock, s_.screen);
    // The list's callback only presses Close and does not destroy the window, because the wait
    // below may still be using it. The window is destroyed once that wait has ended.
    s_.loadedWindows.windowLoaded(kWarningName, [this] {
        if (warning_)
            warning_->pressClose();
    });
    FrequencyWarningWindow* warning = warning_.get();
    showModal(*warning);
    warning->activate();
    // The test is isOpen() and not isVisible(), because setFrequencyWarningShown() may hide the
    // warning for a while without closing it. The time limit is checked after each wait.
    waitUntilClosed(*warning, s_.clock, [warning] { return warning->isOpen(); },
                    [warning] { warning->closeWhenDue(); });
    // The check box has to be read before the window is destroyed.
    s_.state.warnBaseCode = warning->warnAgain();
    s_.loadedWindows.windowUnloaded(kWarningName);
    warning_.reset();
}

void PollDialogs::setFrequencyWarningShown(bool shown)
{
    // A warning that has been closed but not yet destroyed must not be shown again.
    if (warning_ && warning_->isOpen())
        warning_->setVisible(shown);
}

// ---- the question-on-the-fly window ----

void PollDialogs::openOnTheFly()
{
    // Opening always starts with a new window, so the layout is chosen again and nothing typed
    // earlier remains.
    unloadOnTheFly();
    onTheFly_ = std::make_unique<OnTheFlyWindow>(s_.screen, s_.satellite);
    s_.loadedWindows.windowLoaded(kOnTheFlyName, [this] { unloadOnTheFly(); });
    onTheFly_->clearFields();
    onTheFly_->show();
    onTheFly_->activate();
    // The title the teacher types goes into it, not into the window that had the keyboard.
    onTheFly_->activateWindow();
}

void PollDialogs::unloadOnTheFly()
{
    if (!onTheFly_)
        return;
    onTheFly_.reset();
    s_.loadedWindows.windowUnloaded(kOnTheFlyName);
}

bool PollDialogs::onTheFlyVisible() const
{
    return onTheFly_ && onTheFly_->isVisible();
}

void PollDialogs::setOnTheFlyVisible(bool visible)
{
    if (!onTheFly_)
        return;
    onTheFly_->setVisible(visible);
    // The anonymous setting may have changed while the window was hidden, so it is applied again.
    if (visible)
        onTheFly_->activate();
}

QString PollDialogs::onTheFlyTitle() const
{
    // A window hidden by Close is still loaded and still gives its title. An empty text can mean a
    // blank box or no window.
    return onTheFly_ ? onTheFly_->title() : QString();
}

void PollDialogs::setOnTheFlyTitle(const QString& title)
{
    if (onTheFly_)
        onTheFly_->setTitle(title);
}

QString PollDialogs::onTheFlyAnswer() const
{
    return onTheFly_ ? onTheFly_->answer() : QString();
}

QString PollDialogs::onTheFlyQuestionText() const
{
    return onTheFly_ ? onTheFly_->questionText() : QString();
}

// ---- the notice and the menu ----

void PollDialogs::showNotice()
{
    if (noticeVisible())
        return;
    // A notice that is loaded but hidden is used again, placed anew under the bar, and not entered
    // in the list a second time.
    if (!notice_) {
        notice_ = std::make_unique<FinalVoteNotice>(s_.boxes, s_.screen.logicalDpi());
        s_.loadedWindows.windowLoaded(kNoticeName, [this] { unloadNotice(); });
    }
    notice_->placeUnder(barFrame(), s_.screen);
    notice_->show();
    foundation::setTopMost(*notice_);
    // The caller is not held here, so events run once to let the notice appear before the caller
    // goes on. They may also unload it, so notice_ must be tested again before any use after this.
    s_.clock.processEvents();
}

bool PollDialogs::noticeVisible() const
{
    return notice_ && notice_->isVisible();
}

void PollDialogs::unloadNotice()
{
    if (!notice_)
        return;
    notice_.reset();
    s_.loadedWindows.windowUnloaded(kNoticeName);
}

void PollDialogs::unloadMenu()
{
    if (hooks_.unloadMenu)
        hooks_.unloadMenu();
}

} // namespace polling
