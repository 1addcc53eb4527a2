#pragma once

#include <QRect>

namespace polling {

// Where the roll-call screen's controls stand, in twips: the normal layout, or the compact one
// for a 1024 by 768 screen above 96 DPI. Rectangles of the rows' area's contents are relative
// to that area; those of the bottom panel's contents to the panel.
struct RollCallLayout {
    QSize window{14910, 10920};
    QRect headerPicture{375, 45, 4650, 675};    // Picture2
    QRect speedFrame{10920, 45, 3705, 765};     // "Scrolling Speed"
    QRect rowsArea{360, 840, 14250, 10500};     // Picture1
    QRect stepOne{75, 120, 3540, 600};          // Label5
    QRect lookFor{75, 840, 2085, 2145};         // lblMsg
    QRect stepTwo{75, 3105, 3540, 600};         // lblRegister
    QRect stepTwoText{75, 3870, 3540, 1785};    // lblStep2
    QRect stepThree{75, 5760, 3540, 600};       // Label4
    QRect stepThreeText{75, 6585, 3420, 2190};  // lblStep3
    int rowLeft = 5490;                         // Label1(0..19)
    int rowWidth = 5895;                        // every row's, so that all end at one edge
    int rowHeight = 390;
    int firstLetterLeft = 11550;                // label3(0..19)
    int confirmLetterLeft = 12270;              // Label2(0..19)
    int letterSize = 405;
    QRect bottomPanel{345, 10140, 14295, 825};
    QRect clearInstruction{0, 240, 7800, 450};  // Label10
    QRect clearStatus{7950, 240, 3465, 600};    // Label1(21)
    QRect closeButton{13608, 10368, 1032, 408}; // CmdCloseNew
    QRect dragHandle{10440, 170, 4215, 375};    // Label6

    // The layout, made compact when asked.
    [[nodiscard]] static RollCallLayout forScreen(bool compact);
    bool operator==(const RollCallLayout&) const = default;
};

} // namespace polling
