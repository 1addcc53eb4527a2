#pragma once

#include "polling/receiver/PollViews.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_window/SessionWindows.h"

#include <functional>

// The program's windows need one another in a ring (the bar opens the chart, the chart writes
// the bar's DISPLAY text; the start-up shows the welcome window, which calls back into the
// start-up). The program hands out these stand-ins first and points them at the real windows
// once all are made; nothing calls them before that.

namespace polling {

// One object serves two interfaces, as some users take the bar as CommandBarControls and others as
// CommandBarWindow. The methods down to makeTopMost go to controls_, those from applyInitialLooks
// on go to window_; a method added to either interface needs a forward to the matching pointer
// here.
class ForwardingBar final : public CommandBarControls, public CommandBarWindow {
public:
    // Both halves are set in one call, so that neither is left null once the bar is in use. They
    // may point at one object that implements both interfaces: PollingSession passes &commandBar
    // twice. Nothing is owned, so the target has to live as long as calls can arrive.
    void setTarget(CommandBarControls* controls, CommandBarWindow* window)
    {
        controls_ = controls;
        window_ = window;
    }

    void startTextChanged() override { controls_->startTextChanged(); }
    void setStartEnabled(bool enabled) override { controls_->setStartEnabled(enabled); }
    void setLoanEnabled(bool enabled) override { controls_->setLoanEnabled(enabled); }
    void setMinimiseEnabled(bool enabled) override { controls_->setMinimiseEnabled(enabled); }
    void setDisplayText(const QString& text) override { controls_->setDisplayText(text); }
    [[nodiscard]] QString clockText() const override { return controls_->clockText(); }
    void setClockText(const QString& text) override { controls_->setClockText(text); }
    void setClockBackColor(Rgb color) override { controls_->setClockBackColor(color); }
    void setClockVisible(bool visible) override { controls_->setClockVisible(visible); }
    void setCountText(const QString& text) override { controls_->setCountText(text); }
    void setCountVisible(bool visible) override { controls_->setCountVisible(visible); }
    void showClock() override { controls_->showClock(); }
    void hideClock() override { controls_->hideClock(); }
    void applyCommandBarSize() override { controls_->applyCommandBarSize(); }
    void makeTopMost() override { controls_->makeTopMost(); }

    void applyInitialLooks() override { window_->applyInitialLooks(); }
    void growForm() override { window_->growForm(); }
    void shrinkForm() override { window_->shrinkForm(); }
    void setDisplayEnabled(bool enabled) override { window_->setDisplayEnabled(enabled); }
    void setBarButtonFonts() override { window_->setBarButtonFonts(); }
    [[nodiscard]] TwipsFrame frame() const override { return window_->frame(); }
    void setTop(int twips) override { window_->setTop(twips); }
    void setLeft(int twips) override { window_->setLeft(twips); }
    void showBar() override { window_->showBar(); }
    void hideBar() override { window_->hideBar(); }
    [[nodiscard]] bool barVisible() const override { return window_->barVisible(); }

private:
    // Null until setTarget. The forwards dereference it without a test, so even a plain query such
    // as clockText needs the target first.
    CommandBarControls* controls_ = nullptr;
    CommandBarWindow* window_ = nullptr;
};

class ForwardingChart final : public ResultsChart {
public:
    void setTarget(ResultsChart* chart) { chart_ = chart; }

    [[nodiscard]] bool isLoaded() const override { return chart_->isLoaded(); }
    [[nodiscard]] bool isVisible() const override { return chart_->isVisible(); }
    void setVisible(bool visible) override { chart_->setVisible(visible); }
    void showTopMost() override { chart_->showTopMost(); }
    void unload() override { chart_->unload(); }
    void setDataIsSet(bool value) override { chart_->setDataIsSet(value); }
    void setGraphDisplayed(bool value) override { chart_->setGraphDisplayed(value); }
    void setBarColors(const std::array<Rgb, 5>& colors) override { chart_->setBarColors(colors); }
    void setBorderColors(const std::array<Rgb, 5>& colors) override { chart_->setBorderColors(colors); }
    [[nodiscard]] qint16 myQuestion() const override { return chart_->myQuestion(); }
    void setMyQuestion(qint16 question) override { chart_->setMyQuestion(question); }
    void testData() override { chart_->testData(); }
    void setGraphHeader(const QString& text) override { chart_->setGraphHeader(text); }
    void searchCorrectAnswer() override { chart_->searchCorrectAnswer(); }
    void highlightCorrectAnswer(int bar) override { chart_->highlightCorrectAnswer(bar); }
    void setHighlight(int bar) override { chart_->setHighlight(bar); }
    void restoreColor() override { chart_->restoreColor(); }
    void setButtonEnabled(ChartButton button, bool enabled) override { chart_->setButtonEnabled(button, enabled); }
    [[nodiscard]] bool saveChartBitmap(const QString& bitmapPath) override { return chart_->saveChartBitmap(bitmapPath); }

private:
    ResultsChart* chart_ = nullptr;
};

class ForwardingActions final : public SessionActions {
public:
    void setTarget(SessionActions* actions) { actions_ = actions; }

    void showSettingsAndPreferences() override { actions_->showSettingsAndPreferences(); }
    void applySettingsAndShowCommandBar() override { actions_->applySettingsAndShowCommandBar(); }
    void resumeLastSession() override { actions_->resumeLastSession(); }
    void makeSessionFileName() override { actions_->makeSessionFileName(); }
    [[nodiscard]] QString findLatestSessionFile() override { return actions_->findLatestSessionFile(); }
    void performExit(bool checkTimer, bool displayCloseMessage) override
    {
        // Two bools in a row: swapping them would still compile, so keep the order checkTimer,
        // displayCloseMessage.
        actions_->performExit(checkTimer, displayCloseMessage);
    }

private:
    SessionActions* actions_ = nullptr;
};

// The session-record steps, which lie with the log writer, the question images and the exit.
class ForwardingRecords final : public PollRecords {
public:
    // Calling an empty std::function throws std::bad_function_call, so each of these has to be
    // filled, with a lambda that does nothing where a step is not wanted.
    struct Steps {
        std::function<void()> writeSessionLog;
        std::function<void()> writeAnswersAtHand;
        std::function<void()> captScreen;
        std::function<void()> saveChartImage;
        std::function<void()> terminateProgram;
    };
    // Replaces the whole set: a step left out of the new one becomes empty even if an earlier call
    // had filled it.
    void setSteps(Steps steps) { steps_ = std::move(steps); }

    void writeSessionLog() override { steps_.writeSessionLog(); }
    void writeAnswersAtHand() override { steps_.writeAnswersAtHand(); }
    void captScreen() override { steps_.captScreen(); }
    void saveChartImage() override { steps_.saveChartImage(); }
    void terminateProgram() override { steps_.terminateProgram(); }

private:
    Steps steps_;
};

} // namespace polling
