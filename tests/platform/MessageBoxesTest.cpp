#include "platform/MessageBoxes.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

using platform::MessageRequest;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

TEST(MessageBoxes, FirstAnswerIsTheBoxesFirstButton)
{
    const std::pair<MsgButtons, MsgAnswer> rows[] = {
        {MsgButtons::Ok, MsgAnswer::Ok},           {MsgButtons::OkCancel, MsgAnswer::Ok},
        {MsgButtons::YesNo, MsgAnswer::Yes},       {MsgButtons::YesNoCancel, MsgAnswer::Yes},
        {MsgButtons::RetryCancel, MsgAnswer::Retry}, {MsgButtons::AbortRetryIgnore, MsgAnswer::Abort},
    };
    for (const auto& [buttons, answer] : rows)
        EXPECT_EQ(platform::firstAnswer(buttons), answer);
}

TEST(ScriptedMessageBoxes, PopsPreparedAnswersAndRecordsEveryRequest)
{
    testsupport::ScriptedMessageBoxes boxes;
    boxes.answerNext(MsgAnswer::No);
    const MessageRequest quit{QStringLiteral("Quit Zantavox?"), QString(), MsgButtons::YesNo, MsgIcon::Question};
    EXPECT_EQ(boxes.show(quit), MsgAnswer::No);
    EXPECT_EQ(boxes.unanswered(), 0);

    // Nothing prepared: the first button, counted as unanswered.
    EXPECT_EQ(boxes.show(quit), MsgAnswer::Yes);
    boxes.inform(QStringLiteral("Done"));
    EXPECT_EQ(boxes.unanswered(), 2);
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(boxes.shown().front(), quit);
    EXPECT_EQ(boxes.texts().back(), QStringLiteral("Done"));
}

TEST(ScriptedMessageBoxes, AnUnansweredBoxGetsItsDefaultButtonAndRecordsIt)
{
    testsupport::ScriptedMessageBoxes boxes;
    MessageRequest remove{QStringLiteral("Remove them?"), QString(), MsgButtons::YesNo, MsgIcon::Question};
    remove.defaultButton = MsgAnswer::No;
    EXPECT_EQ(boxes.show(remove), MsgAnswer::No);
    EXPECT_EQ(platform::defaultAnswer(remove), MsgAnswer::No);
    EXPECT_EQ(boxes.unanswered(), 1);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().front().defaultButton, MsgAnswer::No);
}
