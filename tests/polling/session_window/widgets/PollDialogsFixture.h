#pragma once

#include "polling/model/PollState.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/widgets/PollDialogs.h"
#include "tests/polling/session_window/DialogFixture.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RenderShots.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WidgetInput.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace dialogtest {

// PollDialogs on a 1024 x 768 screen at 96 DPI, with the bar's frame and top and the menu's
// unload recorded.
class PollDialogsParts : public SessionParts {
public:
    PollDialogsParts()
    {
        config.settings().general.frequency1 = QStringLiteral("B");
        config.settings().general.frequency2 = QStringLiteral("C");
        config.settings().general.frequencyAlert = QStringLiteral("2");
        state.warnBaseCode = true;
    }

    // Runs `step` once, the first time the dialogs let events run.
    void onceWhenShown(std::function<void()> step)
    {
        clock.onProcessEvents([step = std::move(step), done = false]() mutable {
            if (done)
                return;
            // Set before the step runs, so that events let through by the step itself do not start
            // it again.
            done = true;
            step();
        });
    }

    // Types into a box as the user does, key by key through its filters.
    static void type(QWidget* box, const QString& text)
    {
        for (const QChar c : text) {
            // Qt's key codes for Latin letters are those of the capitals, so "c" is sent as the
            // code of "C" while the text argument keeps the small letter.
            const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
            testsupport::pressKey(box, key, Qt::NoModifier, QString(c));
        }
    }
    static void click(QAbstractButton* button) { button->click(); }

    polling::PollState state;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FixedScreen screen;
    polling::LoadedWindows loadedWindows;
    // In twips. The dialogs read it through barFrame at the time of the call, so a test may change
    // it between calls.
    polling::TwipsFrame bar{0, 0, 9000, 600};
    QList<int> barTops;
    int menuUnloads = 0;
    // Declared last because it refers to the members above: they are built before it and destroyed
    // after it. Its callbacks hold this, so the object must stay where it was made.
    polling::PollDialogs dialogs{{.clock = clock,
                                  .boxes = boxes,
                                  .screen = screen,
                                  .logs = logs,
                                  .parameters = parameters,
                                  .course = config,
                                  .model = model,
                                  .state = state,
                                  .correctAnswers = correctAnswers,
                                  .chart = chart,
                                  .satellite = satellite,
                                  .loadedWindows = loadedWindows},
                                 {.unloadMenu = [this] { ++menuUnloads; },
                                  .barFrame = [this] { return bar; },
                                  .setBarTop =
                                      [this](int top) {
                                          // Moves the bar as well as recording the move, so a
                                          // later barFrame call returns the new top.
                                          bar.top = top;
                                          barTops << top;
                                      }}};
};

} // namespace dialogtest
