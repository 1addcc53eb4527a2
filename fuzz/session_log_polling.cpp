// The polling program's session log, resumed: the reader fills the session model from a log,
// and the writer writes the model back. A resumed log is written so that resuming it again
// and writing gives the same bytes, and every voter line that is read is written back.
//
// Normalisations, applied before comparing: the first three cycles are the normalising steps.
// - A write recomputes what the writer derives (counts, points, totals, the scoring line from
//   the course's settings, the number forms) and writes texts after the field-text rule, so
//   the input itself is not expected back.
// - A voter's ID is read as it is written (the rule with the field's ",", then trimmed), so a
//   voter keeps its ID and its kind (remote or web voter) from the first reading on.
// - The reader's splitter trims every field but a line's last, and the first write puts fields
//   after what was a last field (a title, a time), so they are trimmed only at the second
//   reading.
// - An answer cell that holds an "X" among other text ("_x") reads as an anonymous answer,
//   but only a cell that is "X" makes its question anonymous. The first write puts "X" for
//   that answer, so the second reading makes the question anonymous; the second write then
//   puts "X" for every answer of the question, letters included (with the points of the
//   letter), and the third reading takes those as anonymous answers, which score the
//   participation points. Such a log settles at the third write.
// From the third write on, a cycle must change nothing; every cycle keeps every voter line, and
// every voter keeps the ID of the first write.

#include "fuzz/FuzzSupport.h"

#include "foundation/LineReader.h"
#include "foundation/Logs.h"
#include "foundation/OpenCourse.h"
#include "foundation/ParameterTable.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TickStatistics.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_records/SessionLogReader.h"
#include "polling/session_records/SessionLogWriter.h"
#include "polling/web_voting/WebVotingHooks.h"

namespace {

const QString kLogName = QStringLiteral("SessionData\\L2609140930.csv");
const QString kLogFile = QStringLiteral("SessionData/L2609140930.csv");

class QuietWebVoting final : public polling::WebVotingHooks {
public:
    void trimWebLog(const QString&) override {}
    void syncServerTime() override {}
    bool loadAutoVotes() override { return false; }
    void startWebPoll() override {}
    void stopWebPoll() override {}
    void endWebSession() override {}
    void setVoteTimerEnabled(bool) override {}
    bool voteTimerEnabled() const override { return false; }
    void setCheckPollingEnabled(bool) override {}
    void getFromServer(bool) override {}
    void postQuestionTotals() override {}
    void startFinalVoteWait() override {}
    void showSatelliteWait() override {}
};

// One resume: everything the reader and writer use, fresh for each cycle.
struct Session {
    explicit Session(const QString& folder) : openCourse{folder}
    {
        state.sessionLogName = kLogName;
        config.setDefaultCourseSettings(bar);
    }

    fuzz::StillClock clock;
    fuzz::AnsweringMessageBoxes boxes;
    foundation::OpenCourse openCourse;
    foundation::Logs logs{clock, openCourse, false};
    polling::PollState bar;
    polling::CourseConfig config{polling::CourseSettingsEnvironment{}, openCourse};
    polling::Registrations registrations{boxes, openCourse, &logs};
    polling::CorrectAnswerTable correctAnswers;
    foundation::ParameterTable parameters{&logs};
    polling::TickStatistics ticks;
    QuietWebVoting web;
    polling::PollState state;
    polling::SessionModel model;
    polling::SessionLogWriter writer{
        {model, config, registrations, correctAnswers, parameters, ticks, web, boxes, openCourse, state, &logs, {}}};
    polling::SessionLogReader reader{{model, registrations, correctAnswers, openCourse, &logs}};
};

// Resumes the log in the folder and writes it again, as a resumed session's next question
// does; returns the voters read.
int resumeAndWrite(const QString& folder)
{
    Session s(folder);
    s.reader.loadSessionLog(kLogName);
    const int voters = s.model.voterCount;
    if (s.model.questionCounter <= 0)
        return -1;
    s.model.questionCounter = static_cast<qint16>(s.model.questionCounter + 1);
    fuzz::check(s.writer.writeSessionLog().ok, "a resumed session log could not be written");
    return voters;
}

// The voter IDs of a written log: the first field of each line after the ten header lines.
QList<QByteArray> voterIds(const QByteArray& log)
{
    QList<QByteArray> ids;
    const QList<QByteArray> lines = foundation::splitWindowsLines(log);
    for (qsizetype i = 10; i < lines.size(); ++i)
        ids.append(lines.at(i).left(lines.at(i).indexOf(',')));
    return ids;
}

void checkVoterIds(const QList<QByteArray>& first, const QByteArray& log, const char* what)
{
    const QList<QByteArray> ids = voterIds(log);
    if (ids != first)
        fuzz::fail(what, first.join('|'), ids.join('|'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Scratch scratch;
    const QString folder = scratch.freshFolder(QStringLiteral("Course"));
    QDir(folder).mkpath(QStringLiteral("SessionData"));
    const QString path = folder + u'/' + kLogFile;
    fuzz::Scratch::writeFile(path, fuzz::bytesOf(data, size));

    const int voters = resumeAndWrite(folder);
    if (voters < 0)
        return 0; // no question read: the session starts again and nothing is rewritten
    const QByteArray first = fuzz::Scratch::readFile(path);
    // Ten header lines, then one line per voter read.
    const qsizetype lines = foundation::splitWindowsLines(first).size();
    if (lines != 10 + voters)
        fuzz::fail("a resumed log is written with another number of voter lines", QByteArray::number(voters),
                   QByteArray::number(lines - 10));

    // Every voter keeps its ID, and so its kind, through every cycle.
    const QList<QByteArray> ids = voterIds(first);
    fuzz::check(resumeAndWrite(folder) == voters, "a written log resumes with another number of voters");
    checkVoterIds(ids, fuzz::Scratch::readFile(path), "a voter's ID changed at the second write");
    fuzz::check(resumeAndWrite(folder) == voters, "a log written twice resumes with another number of voters");
    const QByteArray third = fuzz::Scratch::readFile(path);
    checkVoterIds(ids, third, "a voter's ID changed at the third write");
    fuzz::check(resumeAndWrite(folder) == voters, "a log written three times resumes with another number of voters");
    fuzz::checkEqual(third, fuzz::Scratch::readFile(path), "a log written three times, resumed and written again changed");
    return 0;
}
