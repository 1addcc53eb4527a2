/*
 * Exercises the clicker frequency warning from the moment it is shown until it is gone. The call
 * that shows it returns only after the window has closed, so each test first gives the clock a
 * callback that inspects the window and, where needed, presses its button while events run. What
 * is left after the call is then checked: the window unloaded, the time that passed, and whether
 * the program is to warn again.
 */
#include "polling/session_window/widgets/FrequencyWarningWindow.h"

#include "tests/polling/session_window/widgets/PollDialogsFixture.h"
#include "tests/support/TitleBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {


class FrequencyWarningWindowTest : public ::testing::Test, protected dialogtest::PollDialogsParts {
protected:
    // Asked anew on each use, because the window exists only while the warning is loaded; a
    // pointer kept from the callback would dangle after the call returns.
    [[nodiscard]] polling::FrequencyWarningWindow* warning() const { return dialogs.frequencyWarning(); }
    [[nodiscard]] QString text(const char* name) const
    {
        // Needs a loaded window and a label of that name: neither pointer is checked before use.
        return warning()->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
};

TEST_F(FrequencyWarningWindowTest, TellsTheKeysCentredOnTheScreenAndIgnoresTheCloseRequest)
{
    // Registered before the warning is shown, since the line after showFrequencyWarning() is not
    // reached while the window is up. A failed ASSERT in here leaves only the callback, not the
    // test.
    onceWhenShown([&] {
        ASSERT_NE(warning(), nullptr);
        EXPECT_TRUE(dialogs.frequencyWarningVisible());
        EXPECT_EQ(warning()->windowTitle(), QStringLiteral("Clicker Frequency Warning"));
        testsupport::expectTitleBar(*warning(), testsupport::Bar::TitleOnly, testsupport::Border::Fixed);
        EXPECT_EQ(text("Label1"), QStringLiteral("Change Your Clicker to Frequency BC"));
        // The letters are the frequency1 and frequency2 that the fixture sets, B and C.
        EXPECT_EQ(text("lblNewFreq"), QStringLiteral("2. Press \"B\" Then \"C\""));
        EXPECT_EQ(text("Label4"), QStringLiteral("4. You May Vote."));
        EXPECT_TRUE(warning()->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
        EXPECT_EQ(warning()->size(), QSize(620, 516));
        // Centred on the fixture's 1024 x 768 screen: (1024 - 620) / 2 = 202 and (768 - 516) / 2 =
        // 126.
        EXPECT_EQ(warning()->pos(), QPoint(202, 126));
        EXPECT_FALSE(warning()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // The close event is refused, so close() returns false and the window must still be
        // visible and loaded.
        EXPECT_FALSE(warning()->close());
        EXPECT_TRUE(warning()->isVisible());
        EXPECT_TRUE(loadedWindows.isLoaded(QStringLiteral("frmWarnBaseCode")));
        testsupport::saveRender(*warning(), QStringLiteral("frequency-warning.png"));
        click(warning()->findChild<QPushButton*>(QStringLiteral("cmdOK")));
    });
    dialogs.showFrequencyWarning();
    EXPECT_EQ(warning(), nullptr);
    EXPECT_FALSE(loadedWindows.isLoaded(QStringLiteral("frmWarnBaseCode")));
    EXPECT_TRUE(state.warnBaseCode);
    // The fixture's alert setting "2" would close the window after 15 seconds, so a short time
    // proves that the click ended it.
    EXPECT_LT(clock.elapsedMs(), 1000);
}

// The lines of a word-wrapped label as it lays them out, without their outer blanks.
QStringList wrappedLines(const QLabel& label)
{
    // Repeats the label's wrapping with the same text, font and width, because QLabel does not
    // tell where its lines break.
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it has to be set before textLength()
        // is read and before the next line is created.
        line.setLineWidth(label.contentsRect().width());
        // The padding blanks stay at the end of the line they fill; trimming them lets the
        // expected lines be written without them.
        lines << label.text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The blanks in steps 1 and 3 pad a line out so that the next word starts the next line: with
// the face that stands in for the window's own, the lines break there and nowhere else, so no
// run of blanks shows as a gap inside a line.
TEST_F(FrequencyWarningWindowTest, TheStepsBreakAtTheirPadding)
{
    onceWhenShown([&] {
        ASSERT_NE(warning(), nullptr);
        const auto* step1 = warning()->findChild<QLabel*>(QStringLiteral("Label3"));
        const auto* step3 = warning()->findChild<QLabel*>(QStringLiteral("Label5"));
        EXPECT_EQ(step1->text(), QStringLiteral("1. Hold your On / Off button for 2 Seconds       (the blue Power "
                                                "light will flash)."));
        EXPECT_EQ(wrappedLines(*step1),
                  QStringList({"1. Hold your On / Off button for 2 Seconds", "(the blue Power light will flash)."}));
        EXPECT_EQ(wrappedLines(*step3), QStringList({"3. Your \"Vote Status\" will turn green after",
                                                     "you have entered this new code. Your", "frequency has changed."}));
        EXPECT_EQ(testsupport::cutTexts(*warning()), QStringList());
        click(warning()->findChild<QPushButton*>(QStringLiteral("cmdOK")));
    });
    dialogs.showFrequencyWarning();
}

struct AlertRow {
    std::string name;
    const char* frequencyAlert;
    qint64 closesAtMs; // when nobody presses Close
    // Both the tick given to the box and the value expected in warnBaseCode afterwards.
    bool warnAgain;
};

class AutoCloseWindowTest : public FrequencyWarningWindowTest, public ::testing::WithParamInterface<AlertRow> {};

TEST_P(AutoCloseWindowTest, ClosesWhenItsTimeIsUpAndWarnBaseCodeFollowsTheBox)
{
    config.settings().general.frequencyAlert = QString::fromLatin1(GetParam().frequencyAlert);
    constexpr qint64 kPressedAtMs = 120'000; // the instructor's Close, when the warning stays
    bool unticked = false;
    // Runs each time the dialogs let events run, unlike onceWhenShown(), since it has to watch the
    // clock until the window closes.
    clock.onProcessEvents([&] {
        if (!warning())
            return;
        // Sets the box on the first pass only. The flag is needed also in rows that leave it
        // ticked, where the box itself shows no change.
        if (!unticked) {
            warning()->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(GetParam().warnAgain);
            unticked = true;
        }
        // Rows that close by themselves are gone by 30 seconds at the latest, so only the staying
        // ones get this far.
        if (clock.elapsedMs() >= kPressedAtMs)
            dialogs.pressFrequencyWarningOk();
    });

    dialogs.showFrequencyWarning();

    EXPECT_GE(clock.elapsedMs(), GetParam().closesAtMs);
    // The wait may run over by less than 50 ms: the five-second row has to end from 5000 up to
    // 5049.
    EXPECT_LT(clock.elapsedMs(), GetParam().closesAtMs + 50);
    EXPECT_EQ(state.warnBaseCode, GetParam().warnAgain);
    EXPECT_EQ(dialogs.frequencyWarning(), nullptr);
}

// Settings "1", "2" and "3" close after 5, 15 and 30 seconds. "0", an unknown value and an empty
// one all wait for the press at 120000. Each way of closing has a row with the box unticked.
INSTANTIATE_TEST_SUITE_P(Rows, AutoCloseWindowTest,
                         ::testing::Values(AlertRow{"FiveSeconds", "1", 5000, true},
                                           AlertRow{"FifteenSecondsUnticked", "2", 15000, false},
                                           AlertRow{"ThirtySeconds", "3", 30000, true},
                                           AlertRow{"UntilClosed", "0", 120000, true},
                                           AlertRow{"OtherValue", "7", 120000, false},
                                           AlertRow{"Empty", "", 120000, true}),
                         rowName<AlertRow>);

TEST_F(FrequencyWarningWindowTest, TheCaptureHidesItWithoutClosingIt)
{
    // With "0" the window does not close by itself, so it ends only by the press in the callback.
    config.settings().general.frequencyAlert = QStringLiteral("0");
    onceWhenShown([&] {
        dialogs.setFrequencyWarningShown(false);
        EXPECT_FALSE(dialogs.frequencyWarningVisible());
        // A second passes while the window is hidden; it must still be loaded, and the call that
        // showed it still waiting.
        clock.advance(1000);
        EXPECT_NE(warning(), nullptr);
        dialogs.setFrequencyWarningShown(true);
        EXPECT_TRUE(dialogs.frequencyWarningVisible());
        dialogs.pressFrequencyWarningOk();
    });
    dialogs.showFrequencyWarning();
    EXPECT_GE(clock.elapsedMs(), 1000);
}

} // namespace
