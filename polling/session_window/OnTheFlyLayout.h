#pragma once

#include "polling/session_window/SessionWindows.h"

namespace polling {

// Where the question-on-the-fly window (frmNewOnTheFlyQuestion) puts its controls, in twips
// within the window. The large-font screens get a shorter question box with the answer and the
// buttons moved up under it, and the small close picture moved in beside Close; elsewhere that
// picture lies outside the window.
struct OnTheFlyLayout {
    int windowWidth = 10155;
    int windowHeight = 7575;
    TwipsFrame titleLabel{150, 480, 0, 0};
    TwipsFrame title{2535, 480, 7455, 480};
    TwipsFrame questionLabel{150, 1350, 0, 0};
    TwipsFrame question{2535, 1350, 7440, 5415};
    TwipsFrame answerLabel{180, 6915, 0, 0};
    TwipsFrame answer{2535, 6915, 765, 345};
    TwipsFrame close{8910, 6960, 1095, 435};
    TwipsFrame quit{13785, 15, 290, 297};

    bool operator==(const OnTheFlyLayout&) const = default;

    [[nodiscard]] static OnTheFlyLayout normal() { return {}; }
    [[nodiscard]] static OnTheFlyLayout largeFont();
};

} // namespace polling
