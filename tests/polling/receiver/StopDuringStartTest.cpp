// A STOP pressed while the start is still on its way to the receiver: the button already reads
// STOP, so the press stops the poll, however late the tick serves the start.
#include "PollFixture.h"

using polltest::PollFixture;

namespace {

struct StopRow {
    std::string name;
    // The press comes while the tick waits for the receiver's answer to the start, with the
    // receiver already taking votes; otherwise before the tick has served the start at all.
    bool duringTheStartsWait = false;
};

class StopDuringStartTest : public PollFixture, public ::testing::WithParamInterface<StopRow> {};

TEST_P(StopDuringStartTest, TheStopPressedBeforeTheStartIsServedStopsThePoll)
{
    controller.onStartClicked();
    ASSERT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP"));
    const int questionsBefore = model.questionCounter;
    bool pressed = false;
    if (GetParam().duringTheStartsWait) {
        clock.onProcessEvents([&] {
            if (!pressed && receiver.votingOn()) {
                pressed = true;
                controller.onStartClicked();
            }
        });
        tick();
        clock.onProcessEvents({});
    } else {
        pressed = true;
        controller.onStartClicked();
    }
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
    EXPECT_EQ(model.questionCounter, questionsBefore) << "no second question started";

    tickTwice();

    EXPECT_FALSE(receiver.votingOn());
    EXPECT_FALSE(pollState.polling);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
    EXPECT_FALSE(model.sessionQuestions(questionsBefore - 1).stopTime.isEmpty());
    EXPECT_TRUE(controls.startEnabled);
}

INSTANTIATE_TEST_SUITE_P(Presses, StopDuringStartTest,
                         ::testing::Values(StopRow{"WhileTheTickWaitsForTheReceiversAnswer", true},
                                           StopRow{"BeforeTheTickSendsTheStart", false}),
                         polltest::RowName<StopRow>);

} // namespace
