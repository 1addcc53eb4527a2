/*
 * Runs the polling session settings tab as real Qt widgets on top of its model, once for the
 * normal and once for the large-font layout. A test builds a CourseSettings with stored(), passes
 * it through the model into the body, then clicks controls found by object name and compares what
 * they show with what the model holds or writes back. The fixture owns both objects, and the model
 * has to be filled before the body is refreshed. The focus and geometry tests also show the window
 * and wait until it is exposed; the others work on a body that is never shown.
 */
#include "polling/settings/widgets/PollingSessionTabBody.h"

#include "polling/model/PollState.h"
#include "polling/session_records/CourseSettings.h"
#include "polling/settings/PollingSessionTab.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using polling::CourseSettings;
using polling::PollingSessionTab;
using polling::PollingSessionTabBody;
using polling::SettingsLayout;

QString layoutName(SettingsLayout layout)
{
    return layout == SettingsLayout::LargeFonts ? QStringLiteral("large-fonts") : QStringLiteral("normal");
}

// The initializer below is positional, so the parameters have to keep the order of the fields in
// pollingSession: timer, chart, grid, votes, question box. Swapping two of them would still
// compile, since all five are strings. The timer is "0" for counting up, otherwise a 1-based place
// in the list of 15-second steps: "6" gives 6 x 15 = 90 seconds, shown as 01:30.
CourseSettings stored(const char* timer, const char* chart, const char* grid, const char* votes, const char* box)
{
    CourseSettings settings;
    settings.pollingSession = {QString::fromLatin1(timer), QString::fromLatin1(chart), QString::fromLatin1(grid),
                               QString::fromLatin1(votes), QString::fromLatin1(box)};
    return settings;
}

// One suite for both layouts: the controls, their names and their rules are the same.
class PollingSessionTabBodyTest : public ::testing::TestWithParam<SettingsLayout> {
protected:
    void SetUp() override
    {
        // The callback only counts, so a test can see that a help button reached it without
        // opening anything. It captures the fixture, which outlives the body.
        body = std::make_unique<PollingSessionTabBody>(model, GetParam(), [this] { ++helpRequests; });
    }

    // The two steps belong together and in this order: refresh() takes no settings of its own, so
    // calling it before model.fill() would show the previous values.
    void fill(const CourseSettings& settings)
    {
        model.fill(settings);
        body->refresh();
    }

    // Returns null when no radio button has that name; checked() dereferences the result, so a
    // misspelt name crashes there instead of failing an expectation.
    [[nodiscard]] QRadioButton* option(const char* name) const
    {
        return body->findChild<QRadioButton*>(QString::fromLatin1(name));
    }
    [[nodiscard]] QComboBox* timerList() const { return body->findChild<QComboBox*>(QStringLiteral("CmbTimer")); }
    [[nodiscard]] bool checked(const char* name) const { return option(name)->isChecked(); }

    void render(const char* state) const
    {
        // The body may never have been shown or laid out at this point, so it gets its preferred
        // size before it is drawn.
        body->resize(body->sizeHint());
        // Both layouts run the same test, so the layout is part of the file name; without it the
        // second run would use the same name as the first. An example is
        // polling-session-tab-normal-count-up-grid-hidden.png.
        testsupport::saveRender(*body, QStringLiteral("polling-session-tab-%1-%2.png").arg(layoutName(GetParam()),
                                                                                         QLatin1String(state)));
    }

    // Declared before the body because members are destroyed in reverse order: the body, which was
    // built on this model, goes first.
    PollingSessionTab model;
    int helpRequests = 0;
    std::unique_ptr<PollingSessionTabBody> body;
};

TEST_P(PollingSessionTabBodyTest, CarriesEveryControlUnderItsNameWithItsCaption)
{
    const std::pair<const char*, const char*> captions[] = {
        {"optQbox(0)", "Show question information before each question"},
        {"optQbox(1)", "Do not show question information"},
        {"optTimer(0)", "Count up from 0 seconds"},
        {"optTimer(1)", "Count down from"},
        {"optGridDisplay(0)", "Do not show response grid"},
        {"optGridDisplay(1)", "Show response grid"},
        {"optVoteDisplay(0)", "Confirm response was received"},
        {"optVoteDisplay(1)", "Confirm response was received and show response choice"},
        {"optChartType(0)", "Color histogram"},
        {"optChartType(1)", "Histogram"},
    };
    // Asserting non-null before reading the caption ends the test with the traced name instead of
    // dereferencing null.
    for (const auto& [name, caption] : captions) {
        SCOPED_TRACE(name);
        ASSERT_NE(option(name), nullptr);
        EXPECT_EQ(option(name)->text(), QString::fromLatin1(caption));
    }
    ASSERT_NE(timerList(), nullptr);
    EXPECT_FALSE(timerList()->isEditable());
    // Sixteen steps of 15 seconds run from 00:15 at index 0 to 16 x 15 = 240 seconds, 04:00, at
    // index 15.
    EXPECT_EQ(timerList()->count(), 16);
    EXPECT_EQ(timerList()->itemText(0), QStringLiteral("00:15"));
    EXPECT_EQ(timerList()->itemText(15), QStringLiteral("04:00"));
    // No fill has happened in this test, so 00:30 is what the list shows from construction on.
    EXPECT_EQ(timerList()->currentText(), QStringLiteral("00:30"));
    for (const char* heading : {"Question Information", "Polling Timer", "Response Grid", "Results Chart"}) {
        const auto labels = body->findChildren<QLabel*>();
        // The headings are looked up by their text, so a label may have any object name as long as
        // its caption matches exactly.
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](const QLabel* label) { return label->text() == QLatin1String(heading); }))
            << heading;
    }
}

TEST_P(PollingSessionTabBodyTest, EveryHelpButtonOpensTheWindowsHelp)
{
    int expected = 0;
    for (const char* name : {"cmdGenHelp", "lvButtons_H1", "lvButtons_H2", "lvButtons_H3"}) {
        SCOPED_TRACE(name);
        auto* help = body->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->text(), QStringLiteral("?"));
        help->click();
        // Comparing after each click, not once at the end, shows that every button calls back
        // exactly once: a button that called twice could otherwise hide one that did nothing.
        EXPECT_EQ(helpRequests, ++expected);
    }
}

TEST_P(PollingSessionTabBodyTest, AFillShowsTheTimerAndGridRulesResults)
{
    // Counting up greys the list but leaves an entry in it. The stored votes value is "TRUE", yet
    // with the grid hidden neither vote option may be checked or enabled: the grid rule wins over
    // the stored value.
    fill(stored("0", "1", "FALSE", "TRUE", "TRUE"));
    EXPECT_TRUE(checked("optTimer(0)"));
    EXPECT_FALSE(checked("optTimer(1)"));
    EXPECT_FALSE(timerList()->isEnabled());
    EXPECT_EQ(timerList()->currentText(), QStringLiteral("00:30"));
    EXPECT_TRUE(checked("optGridDisplay(0)"));
    for (const char* vote : {"optVoteDisplay(0)", "optVoteDisplay(1)"}) {
        EXPECT_FALSE(checked(vote)) << vote;
        EXPECT_FALSE(option(vote)->isEnabled()) << vote;
    }
    EXPECT_TRUE(checked("optQbox(0)"));
    EXPECT_TRUE(checked("optChartType(0)"));
    render("count-up-grid-hidden");

    // The lower-case "true" is deliberate input: the grid flag has to be read without regard to
    // case. Timer "16" is the last entry, index 15. Filling a second time also shows that the
    // disabled state left by the first fill is lifted.
    fill(stored("16", "2", "true", "TRUE", "FALSE"));
    EXPECT_TRUE(checked("optTimer(1)"));
    EXPECT_TRUE(timerList()->isEnabled());
    EXPECT_EQ(timerList()->currentText(), QStringLiteral("04:00"));
    EXPECT_TRUE(checked("optGridDisplay(1)"));
    EXPECT_TRUE(option("optVoteDisplay(1)")->isEnabled());
    EXPECT_TRUE(checked("optVoteDisplay(1)"));
    EXPECT_FALSE(checked("optVoteDisplay(0)"));
    EXPECT_TRUE(checked("optQbox(1)"));
    EXPECT_TRUE(checked("optChartType(1)"));
    render("count-down-grid-shown");
}

TEST_P(PollingSessionTabBodyTest, ClickingShowResponseGridEnablesAndSelectsConfirmOnly)
{
    // Starts with the grid shown and the choice display on, so hiding the grid has something to
    // clear. Showing it again must select the confirm-only option, not bring back the earlier
    // choice.
    fill(stored("0", "1", "TRUE", "TRUE", "TRUE"));
    option("optGridDisplay(0)")->click();
    EXPECT_FALSE(option("optVoteDisplay(0)")->isEnabled());
    EXPECT_FALSE(checked("optVoteDisplay(1)"));

    option("optGridDisplay(1)")->click();
    EXPECT_TRUE(checked("optGridDisplay(1)"));
    EXPECT_FALSE(checked("optGridDisplay(0)"));
    EXPECT_TRUE(option("optVoteDisplay(0)")->isEnabled());
    EXPECT_TRUE(option("optVoteDisplay(1)")->isEnabled());
    EXPECT_TRUE(checked("optVoteDisplay(0)"));
    // The model is checked besides the buttons, because it is the model that gets written back; a
    // body that only moved the check marks would fail here.
    EXPECT_EQ(model.voteDisplayOption(), PollingSessionTab::kConfirmOnly);

    option("optVoteDisplay(1)")->click();
    EXPECT_FALSE(checked("optVoteDisplay(0)"));
    EXPECT_EQ(model.voteDisplayOption(), PollingSessionTab::kConfirmAndShowChoice);
}

TEST_P(PollingSessionTabBodyTest, ClickingTheSelectedOptionKeepsItSelected)
{
    // These values make index 0 the selected option in each of the four groups, so each click
    // below hits an option that is already on and must not switch it off.
    fill(stored("0", "1", "FALSE", "FALSE", "TRUE"));
    for (const char* name : {"optQbox(0)", "optTimer(0)", "optGridDisplay(0)", "optChartType(0)"}) {
        option(name)->click();
        EXPECT_TRUE(checked(name)) << name;
    }
    EXPECT_EQ(model.questionBoxOption(), PollingSessionTab::kShowQuestionBox);
    EXPECT_EQ(model.chartTypeOption(), PollingSessionTab::kColourHistogram);
}

TEST_P(PollingSessionTabBodyTest, CountingUpGreysTheListAndCountingDownBringsItBackWithTheFocus)
{
    fill(stored("6", "1", "FALSE", "FALSE", "TRUE"));
    body->show();
    // hasFocus() is true only for a widget in the active window, so the body is activated and
    // waited for before focus is tested.
    QApplication::setActiveWindow(body.get());
    ASSERT_TRUE(testsupport::waitForExposed(*body));

    option("optTimer(0)")->click();
    EXPECT_FALSE(timerList()->isEnabled());
    // Greying must not reset the entry: the stored "6" stays visible as 01:30 and is still there
    // when counting down is chosen again.
    EXPECT_EQ(timerList()->currentText(), QStringLiteral("01:30"));

    option("optTimer(1)")->click();
    EXPECT_TRUE(timerList()->isEnabled());
    EXPECT_EQ(timerList()->currentText(), QStringLiteral("01:30"));
    EXPECT_TRUE(timerList()->hasFocus());
}

TEST_P(PollingSessionTabBodyTest, ARefillOfTheShownTabThatCountsDownPutsTheFocusInTheList)
{
    fill(stored("0", "1", "FALSE", "FALSE", "TRUE"));
    body->show();
    QApplication::setActiveWindow(body.get());
    ASSERT_TRUE(testsupport::waitForExposed(*body));
    // Puts the focus somewhere else first, so that finding it in the list afterwards can only come
    // from the refill.
    option("optQbox(1)")->setFocus();

    fill(stored("3", "1", "FALSE", "FALSE", "TRUE"));
    EXPECT_TRUE(timerList()->isEnabled());
    EXPECT_EQ(timerList()->currentText(), QStringLiteral("00:45"));
    EXPECT_TRUE(timerList()->hasFocus());
}

TEST_P(PollingSessionTabBodyTest, ChoosingAListEntryIsStoredAsItsCountdown)
{
    fill(stored("0", "1", "FALSE", "FALSE", "TRUE"));
    option("optTimer(1)")->click();
    // setCurrentIndex() emits currentIndexChanged but not activated, so the choice reaches the
    // model only if the body reacts to the former.
    timerList()->setCurrentIndex(11); // as the instructor's choice in the list
    EXPECT_EQ(timerList()->currentText(), QStringLiteral("03:00"));

    CourseSettings settings;
    polling::PollState bar;
    model.readBack(settings, bar, {});
    // The list index is 0-based and the stored text 1-based: index 11 is stored as "12", and 12 x
    // 15 = 180 seconds is the 03:00 shown above.
    EXPECT_EQ(settings.pollingSession.timerText, QStringLiteral("12"));
}

TEST_P(PollingSessionTabBodyTest, TheLargeFontLayoutUsesSmallerFontsAndNothingIsCutOff)
{
    fill(stored("1", "1", "TRUE", "FALSE", "TRUE"));
    body->resize(body->sizeHint());
    body->show();
    ASSERT_TRUE(testsupport::waitForExposed(*body));

    const double expectedPoints = GetParam() == SettingsLayout::LargeFonts ? 7.5 : 11.25;
    EXPECT_DOUBLE_EQ(option("optQbox(0)")->font().pointSizeF(), expectedPoints);
    // QAbstractButton covers the radio buttons and the help buttons in one pass.
    for (QAbstractButton* button : body->findChildren<QAbstractButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        if (button->text() == u"?") // a square of its own size in each layout
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8);
        else
            EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_GE(button->height(), button->minimumSizeHint().height());
        // The position is mapped to the body first, since a button's own position is relative to
        // its direct parent.
        EXPECT_TRUE(body->rect().contains(QRect(button->mapTo(body.get(), QPoint(0, 0)), button->size())));
    }
    for (QLabel* label : body->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        // A wrapped label's needed height depends on the width it was given, so its plain size
        // hint would be the wrong measure.
        EXPECT_GE(label->height(), label->wordWrap() ? label->heightForWidth(label->width())
                                                     : label->sizeHint().height());
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width());
        }
    }
    EXPECT_GE(timerList()->width(), timerList()->sizeHint().width());
}

TEST_P(PollingSessionTabBodyTest, TheModelOutlivesItsBody)
{
    body.reset();
    model.fill(stored("4", "1", "FALSE", "FALSE", "TRUE")); // no hook into the gone body
    // Stored "4" is the fourth entry, so index 3. Reaching this line also shows that filling works
    // after the body is destroyed.
    EXPECT_EQ(model.timerListIndex(), 3);
}

// Each TEST_P above runs once per value. The lambda gives the runs readable suffixes; googletest
// requires these to be unique and to contain no blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(Layouts, PollingSessionTabBodyTest,
                         ::testing::Values(SettingsLayout::Normal, SettingsLayout::LargeFonts),
                         [](const auto& row) {
                             return row.param == SettingsLayout::LargeFonts ? std::string("LargeFonts")
                                                                             : std::string("Normal");
                         });

} // namespace
