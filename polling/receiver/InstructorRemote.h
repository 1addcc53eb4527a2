#pragma once

#include <QtGlobal>

namespace platform {
class Clock;
class Keys;
class SlideShow;
} // namespace platform

namespace polling {

class CorrectAnswerTable;
class PollClock;
class PollController;
class SessionModel;
struct PollState;
struct PollViews;

// The instructor's own remote: its keys run the session from the floor instead of voting.
// 1 starts or stops a poll (or presses the open dialog's OK), 2 shows or hides the chart, 3 and
// 4 step the slide show, 5 adds time to a running poll or steps the last question's correct
// answer.
class InstructorRemote {
public:
    struct Services {
        platform::Clock& clock;
        const PollState& state;
        SessionModel& model;
        CorrectAnswerTable& correctAnswers;
        const PollViews& views;
        platform::SlideShow& slideShow;
        platform::Keys& keys;
        PollController& controller;
        PollClock& pollClock;
    };

    static constexpr double kRepeatWindowSeconds = 0.125;

    explicit InstructorRemote(Services services);
    Q_DISABLE_COPY_MOVE(InstructorRemote)

    void handleInstructorRemote(qint16 key);

private:
    struct Key {
        double time = 0; // time of day in seconds
        qint16 key = 0;
        bool operator==(const Key&) const = default;
    };

    void stepSlide(bool forward);

    Services s_;
    // The last key taken, for dropping the receiver's repeats of one press.
    Key lastInstructorKey_;
};

// Steps the running slide show one slide forward or back: true when a presentation program
// was reached (whether the step worked or not), false when none runs.
[[nodiscard]] bool stepPowerPointSlide(platform::SlideShow& slideShow, bool forward);

} // namespace polling
