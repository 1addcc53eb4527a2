#pragma once

#include <QtGlobal>

namespace gradebook {

// The hourglass guard of a long procedure: make one at the start, call SetCursor(kHourglass),
// and the pointer comes back when the object goes. An object whose SetCursor was never
// called changes nothing. Built over QGuiApplication's override cursor, so guards nest.
class CMouseCursor {
public:
    static constexpr int kDefault = 0;
    static constexpr int kArrow = 1;
    static constexpr int kCross = 2;
    static constexpr int kIBeam = 3;
    static constexpr int kHourglass = 11;
    static constexpr int kArrowHourglass = 13;

    CMouseCursor() = default;
    ~CMouseCursor();
    Q_DISABLE_COPY_MOVE(CMouseCursor)

    // The first call remembers the present pointer; every call sets the pointer.
    void SetCursor(int pointer);

private:
    bool remembered_ = false;
};

} // namespace gradebook
