// A modal window of the program opens above the program's windows that keep themselves on top,
// and stays above them while it is up; the top-most windows keep their own hint.
#include "foundation/widgets/ModalAboveTopMost.h"

#include "tests/support/StackingOrder.h"
#include "tests/support/WindowWaits.h"

#include <QDialog>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

bool hinted(const QWidget& window)
{
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) && window.windowHandle() != nullptr &&
           window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

struct Windows {
    Windows()
    {
        topMost.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
        topMost.resize(200, 100);
        question.setModal(true);
        question.resize(150, 80);
    }
    testsupport::StackingOrder order;
    foundation::ModalAboveTopMost rule;
    QWidget topMost;
    QDialog question;
};

TEST(ModalAboveTopMost, AQuestionOpenedOverATopMostWindowSharesItsHintUntilItCloses)
{
    Windows w;
    w.topMost.show();
    w.question.show();
    ASSERT_TRUE(testsupport::waitForExposed(w.question));
    EXPECT_TRUE(hinted(w.question));
    EXPECT_TRUE(w.order.above(&w.question, &w.topMost));

    w.question.hide();
    EXPECT_FALSE(w.question.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "only while it is up";
    EXPECT_TRUE(hinted(w.topMost)) << "the top-most window stays above other programs";
}

TEST(ModalAboveTopMost, AQuestionWithNoTopMostWindowUpStaysAnOrdinaryWindow)
{
    Windows w;
    w.question.show();
    ASSERT_TRUE(testsupport::waitForExposed(w.question));
    EXPECT_FALSE(w.question.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(ModalAboveTopMost, ATopMostWindowShownOrRaisedWhileAQuestionIsUpGoesBelowItAgain)
{
    Windows w;
    w.question.show();
    ASSERT_TRUE(testsupport::waitForExposed(w.question));
    w.topMost.show();
    EXPECT_TRUE(testsupport::waitFor([&] { return w.order.above(&w.question, &w.topMost); }));
    EXPECT_TRUE(hinted(w.question));

    w.topMost.raise();
    EXPECT_TRUE(testsupport::waitFor([&] { return w.order.above(&w.question, &w.topMost); }));
}

// The question's own parent is an ordinary window: transient for that window alone, a manager
// would keep the question above it but not above a top-most window outside its family. It is
// made transient for the program as a whole while a top-most window is up, and only then.
TEST(ModalAboveTopMost, AQuestionOverATopMostWindowIsTransientForTheWholeProgram)
{
    for (const bool topMostUp : {true, false}) {
        Windows w;
        QWidget main;
        main.resize(300, 200);
        main.show();
        QDialog question(&main);
        question.setModal(true);
        question.resize(150, 80);
        if (topMostUp)
            w.topMost.show();
        question.show();
        ASSERT_TRUE(testsupport::waitForExposed(question));
        ASSERT_NE(question.windowHandle(), nullptr);
        EXPECT_EQ(question.windowHandle()->transientParent() == nullptr, topMostUp) << "top-most window up: " << topMostUp;
    }
}

} // namespace
