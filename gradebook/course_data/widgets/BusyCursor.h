#pragma once

#include <QtGlobal>

namespace gradebook {

// The hourglass pointer for the life of the object: a long procedure makes one at its start
// and the pointer comes back when the object goes. Built over QGuiApplication's override
// cursor, so guards nest and the last one gone restores the pointer the user had.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    Q_DISABLE_COPY_MOVE(BusyCursor)
};

} // namespace gradebook
