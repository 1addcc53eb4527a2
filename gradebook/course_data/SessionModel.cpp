/*
 * Reads past a voter's columns give zeros, writes grow them, and resets empty records but keep
 * vector storage for the next log.
 */
#include "gradebook/course_data/SessionModel.h"

namespace gradebook {

namespace {

// Outlives every call, since at() hands out a reference to it.
const VoterQuestion kEmptyQuestion{};

} // namespace

const VoterQuestion& VoterRecord::at(int q) const
{
    if (q < 0 || static_cast<size_t>(q) >= questions.size())
        return kEmptyQuestion;
    return questions[static_cast<size_t>(q)];
}

VoterQuestion& VoterRecord::question(int q)
{
    // With 3 elements, q = 5 grows the list to 6; growth can invalidate references taken earlier.
    if (static_cast<size_t>(q) >= questions.size())
        questions.resize(static_cast<size_t>(q) + 1);
    return questions[static_cast<size_t>(q)];
}

void VoterRecord::reset()
{
    id.clear();
    remote.clear();
    questions.clear();
}

void LoadedSession::clear()
{
    for (QuestionRecord& row : questionTable)
        row = QuestionRecord{};
    questionCount = 0;
    for (size_t slot = 1; slot < voterTable.size(); ++slot) {
        VoterRecord& record = voterTable[slot];
        record.id.clear();
        record.remote.clear();
        record.questions.clear();
    }
    voterCount = 0;
    // retryRemotePrefixes is not reset here, so it carries over between logs.
    scoringSettings = SessionScoringSettings{};
}

VoterRecord& LoadedSession::prepareVoter(int v)
{
    // Growth can move every record; voterCount stays the caller's to set.
    if (static_cast<size_t>(v) >= voterTable.size())
        voterTable.resize(static_cast<size_t>(v) + 1);
    VoterRecord& record = voterTable[static_cast<size_t>(v)];
    record.reset();
    return record;
}

} // namespace gradebook
