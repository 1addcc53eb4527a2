#pragma once

#include "foundation/VoteAnswer.h"

#include <QList>
#include <QString>

namespace wexlink {

using foundation::VoteAnswer;

// The answers a run got for the votes it did not get taken, told in one line.
struct VoteAnswers {
    int noAnswer = 0;
    int notReply = 0;
    int refused = 0;
    QList<int> errorStatuses; // each vote's, as they came

    void add(VoteAnswer answer, int status);
    // Any answer that was no vote taken, other than no answer at all.
    [[nodiscard]] bool anyWrongAnswer() const { return notReply > 0 || refused > 0 || !errorStatuses.isEmpty(); }
    // "2 answered with HTTP status 500; 1 not answered whole within the run's time" and the like.
    [[nodiscard]] QString why() const;
};

} // namespace wexlink
