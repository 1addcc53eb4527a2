/*
 * Derives the large-font layout from the default one, each step building on positions set before
 * it.
 */
#include "polling/session_window/OnTheFlyLayout.h"

namespace polling {

OnTheFlyLayout OnTheFlyLayout::largeFont()
{
    OnTheFlyLayout layout;
    layout.windowHeight = 8000;
    for (TwipsFrame* box : {&layout.title, &layout.question, &layout.answer}) {
        box->height -= 20;
        box->width -= 500;
    }
    // This replaces the loop's result for the question box: the title's reduced 6955, not 6940.
    layout.question.width = layout.title.width;
    layout.question.height = 3200;
    // 1350 + 3200 + 100 puts the answer row at 4650.
    layout.answerLabel.top = layout.question.top + layout.question.height + 100;
    layout.answer.top = layout.answerLabel.top;
    layout.close.top = layout.answer.top;
    layout.close.left = layout.question.left + layout.question.width - 1000;
    layout.quit.left = layout.close.left + layout.close.width + 10;
    return layout;
}

} // namespace polling
