#include "polling/courses/RollCallLayout.h"

namespace polling {

RollCallLayout RollCallLayout::forScreen(bool compact)
{
    RollCallLayout layout;
    if (!compact)
        return layout;
    layout.window -= QSize(500, 2000);
    layout.bottomPanel.translate(-100, -2000);
    layout.speedFrame.translate(-2900, 0);
    layout.closeButton.moveTopLeft(QPoint(10608, layout.bottomPanel.top() + 200));
    layout.stepTwo.translate(0, -700);
    layout.stepTwoText.moveTop(layout.stepTwo.top() + layout.stepTwo.height() + 10);
    layout.stepThree.translate(0, -1300);
    layout.stepThreeText.moveTop(layout.stepThree.top() + layout.stepThree.height() + 10);
    // The rows' labels, the letter boxes and the clear status (Label1(21)) move left together.
    layout.rowLeft -= 2200;
    layout.firstLetterLeft -= 2200;
    layout.confirmLetterLeft -= 2200;
    layout.clearStatus.translate(-2200, 0);
    // The header picture is shorter than the cut: its height stays, as a negative height is
    // refused and the next step goes on.
    for (QRect* picture : {&layout.headerPicture, &layout.rowsArea}) {
        if (picture->height() > 1000)
            picture->setHeight(picture->height() - 1000);
        picture->translate(-100, 0);
    }
    return layout;
}

} // namespace polling
