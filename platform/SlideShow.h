#pragma once

namespace platform {

// A running presentation's slide show, stepped from the instructor's remote.
class SlideShow {
public:
    virtual ~SlideShow() = default;

    // Moves the running slide show one slide forward or back. True when a presentation
    // program could be reached, also when the step itself failed (no show open); false when
    // none runs, so that the caller can step whatever window is in front another way.
    [[nodiscard]] virtual bool stepSlide(bool forward) = 0;
};

// On Linux there is no automation object of a presentation program to attach to: no slide
// show can be reached, and the instructor remote's arrow keys step the front window instead.
class UnreachableSlideShow final : public SlideShow {
public:
    [[nodiscard]] bool stepSlide(bool) override { return false; }
};

} // namespace platform
