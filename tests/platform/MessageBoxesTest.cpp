/*
 * Checks how a message box gets its answer when no user is there to press a button, and what is
 * recorded of the request. The scripted boxes hand out prepared answers first, then fall back to
 * the request's default button or, without one, to the first button of its set. The titled boxes
 * wrap another set of boxes and pass each request on to it, so the tests prepare answers on the
 * inner boxes and read there what arrived.
 */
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
    // The prepared No differs from the first button, Yes, so this cannot pass by the fallback.
    EXPECT_EQ(boxes.show(quit), MsgAnswer::No);
    EXPECT_EQ(boxes.unanswered(), 0);

    // Nothing prepared: the first button, counted as unanswered.
    EXPECT_EQ(boxes.show(quit), MsgAnswer::Yes);
    boxes.inform(QStringLiteral("Done"));
    // Both the second quit box and the inform box went without a prepared answer, and each counts.
    EXPECT_EQ(boxes.unanswered(), 2);
    // An ASSERT, because front() and back() below need a list that is not empty.
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(boxes.shown().front(), quit);
    EXPECT_EQ(boxes.texts().back(), QStringLiteral("Done"));
}

TEST(ScriptedMessageBoxes, AnUnansweredBoxGetsItsDefaultButtonAndRecordsIt)
{
    testsupport::ScriptedMessageBoxes boxes;
    MessageRequest remove{QStringLiteral("Remove them?"), QString(), MsgButtons::YesNo, MsgIcon::Question};
    // Without a default button this YesNo box would answer Yes, as the quit box does above. The
    // default changes the answer but not the count: the box is still unanswered.
    remove.defaultButton = MsgAnswer::No;
    EXPECT_EQ(boxes.show(remove), MsgAnswer::No);
    EXPECT_EQ(platform::defaultAnswer(remove), MsgAnswer::No);
    EXPECT_EQ(boxes.unanswered(), 1);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().front().defaultButton, MsgAnswer::No);
}

// A box asked without a title gets the program's; a box with a title of its own keeps it, and
// the rest of the request and the answer pass through unchanged.
TEST(TitledMessageBoxes, GiveTheProgramsTitleToEveryUntitledBox)
{
    struct Row {
        QString title;
        QString shown;
    };
    // Only an empty title is replaced. A single space counts as a title of its own and stays.
    const Row rows[] = {
        {QString(), QStringLiteral("Markolin")},
        {QStringLiteral("Markolin | Set Scores"), QStringLiteral("Markolin | Set Scores")},
        {QStringLiteral("Remote Assigned to more than one Student"),
         QStringLiteral("Remote Assigned to more than one Student")},
        {QStringLiteral(" "), QStringLiteral(" ")},
    };
    for (const Row& row : rows) {
        testsupport::ScriptedMessageBoxes shown;
        platform::TitledMessageBoxes boxes(shown, QStringLiteral("Markolin"));
        shown.answerNext(MsgAnswer::No);
        MessageRequest request{QStringLiteral("Delete?"), row.title, MsgButtons::YesNo, MsgIcon::Question,
                               MsgAnswer::No, 3};
        EXPECT_EQ(boxes.show(request), MsgAnswer::No);
        ASSERT_EQ(shown.shown().size(), 1);
        // Only the title is set to the expected one, so the comparison also proves that text,
        // buttons, icon, default button and the last field arrived as they were given.
        request.title = row.shown;
        EXPECT_EQ(shown.shown().at(0), request) << row.title.toStdString();
    }
}
