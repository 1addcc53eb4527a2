#include "gradebook/course_data/SessionModel.h"

namespace gradebook {

namespace {

const VoterQuestion kEmptyQuestion{};

} // namespace

const VoterQuestion& VoterRecord::at(int q) const
{
    if (q < 0 || static_cast<size_t>(q) >= Questions.size())
        return kEmptyQuestion;
    return Questions[static_cast<size_t>(q)];
}

VoterQuestion& VoterRecord::question(int q)
{
    if (static_cast<size_t>(q) >= Questions.size())
        Questions.resize(static_cast<size_t>(q) + 1);
    return Questions[static_cast<size_t>(q)];
}

void VoterRecord::reset(int questionCount)
{
    ID.clear();
    Remote.clear();
    Questions.assign(static_cast<size_t>(questionCount) + 1, VoterQuestion{});
}

void LoadedSession::clear()
{
    for (QuestionRecord& row : QuestionTable)
        row = QuestionRecord{};
    QuestionCount = 0;
    for (size_t slot = 1; slot < VoterTable.size(); ++slot) {
        VoterRecord& record = VoterTable[slot];
        record.ID.clear();
        record.Remote.clear();
        record.Questions.clear();
    }
    VoterCount = 0;
    ScoringSettings = SessionScoringSettings{};
}

VoterRecord& LoadedSession::prepareVoter(int v)
{
    if (static_cast<size_t>(v) >= VoterTable.size())
        VoterTable.resize(static_cast<size_t>(v) + 1);
    VoterRecord& record = VoterTable[static_cast<size_t>(v)];
    record.reset(QuestionCount);
    return record;
}

} // namespace gradebook
