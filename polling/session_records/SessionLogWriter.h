#pragma once

#include "foundation/FileResult.h"
#include "foundation/OpenCourse.h"
#include "foundation/SaveFile.h"
#include "foundation/PieceWriter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <span>
#include <vector>

class QIODevice;

namespace foundation {
class Logs;
class ParameterTable;
} // namespace foundation
namespace platform {
class MessageBoxes;
}

namespace polling {

class CorrectAnswerTable;
class CourseConfig;
class Registrations;
class SessionModel;
class QuestionCells;
class SessionNames;
class SessionVoterRecord;
class WebVotingHooks;
struct PollState;
struct TickStatistics;

// The session log: the record of one class meeting, rewritten whole from the session model
// after every question, in the layout that the resume step and the gradebook read.
//
// Ten header lines (scoring, titles, start and stop times, correct answers, counts and points
// of A to E), then one line per voter with its total and six cells per question. While it
// writes, the writer stores the counts, the answer points and every voter's points and total
// back into the session model.
class SessionLogWriter {
public:
    struct Services {
        SessionModel& model;
        CourseConfig& course;
        Registrations& registrations;
        CorrectAnswerTable& correctAnswers;
        foundation::ParameterTable& parameters; // WriteTimingInfo
        TickStatistics& tickStatistics;
        WebVotingHooks& web;
        platform::MessageBoxes& messages;
        const foundation::OpenCourse& openCourse;
        const PollState& state; // the session log's name
        foundation::Logs* logs = nullptr;
        foundation::WholeFileSaver saver = {}; // the temporary-file-and-rename write unless a test gives one
    };
    struct Hooks {
        // The command bar's exit and minimise buttons (CmdQuit, cmdMin), off during the write.
        std::function<void(bool)> setExitAndMinimiseEnabled;
        // anonymousQuestion := False: the anonymous mode holds for one question only.
        std::function<void()> endAnonymousQuestion;
    };

    explicit SessionLogWriter(Services services);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Rewrites the session log when a question has been set up. A failed write keeps the old
    // log and shows the failure message; the result goes back to the caller as well.
    foundation::FileResult writeSessionLog();
    // Writes the log again for its first `questions` questions, the ones polled so far, from
    // the model as it stands: for votes of a stopped question that came only after its writes.
    // It fetches nothing and posts nothing, and leaves the timing file and the anonymous mode
    // to the poll that may be starting.
    foundation::FileResult rewriteSessionLog(int questions);
    // Writes the log from the model as it stands, before a stop or an exit asks the web service
    // anything: a program ended while the service keeps it waiting leaves the class's answers on
    // disk. It fetches nothing and posts nothing, and leaves the timing file, the anonymous mode
    // and the failure message to the full write that follows, so that a stop shows one box.
    foundation::FileResult writeAnswersAtHand();
    // Writes the timing file of the running question when WriteTimingInfo asks for it, then
    // empties the tick statistics.
    void writeTimingFile();

    // The two halves of the write, for tests and benchmarks: the values computed and stored
    // back into the model, and the bytes of the file for the model as it then stands.
    void scoreSession();
    foundation::FileResult writeLog(QIODevice& device);

    [[nodiscard]] QString sessionLogPath() const;
    [[nodiscard]] QString timingFilePath() const;
    [[nodiscard]] static QString failureText(const QString& sessionLogName);

private:
    // The correct answers from the table, the authority, into every titled question.
    void takeCorrectAnswers();
    // The file written from the model; the failure message when it could not be.
    foundation::FileResult saveLog();

    using VoterList = std::span<const SessionVoterRecord* const>;

    [[nodiscard]] int minReply(int questions) const;
    // The ten header lines, without the line end of the last one.
    void appendHeaderLines(QByteArray& out, int questions) const;
    // The voters that get a line, in slot order.
    [[nodiscard]] std::vector<const SessionVoterRecord*> votersToWrite() const;
    // A voter line up to its question cells: the remote (or web ID), the name, the total. A
    // remote too wide for its check digits goes to `logs`, when given.
    void appendVoterHead(QByteArray& out, const SessionVoterRecord& voter, const SessionNames& names,
                         foundation::Logs* logs) const;
    // The header, then every voter's line, the lines built in pieces on every core.
    [[nodiscard]] foundation::PieceWriter::Outcome writeLines(QIODevice& device, const QByteArray& header,
                                                              VoterList voters, const QuestionCells& cells,
                                                              qsizetype cellRoom, const SessionNames& names) const;
    // After a failed write, how many voter lines were begun before the failure showed, the
    // device having taken `taken` bytes.
    [[nodiscard]] qsizetype voterLinesBegun(qsizetype headerSize, VoterList voters, const QuestionCells& cells,
                                            qsizetype cellRoom, const SessionNames& names, qint64 taken) const;
    // The debug-log lines of the first `begun` voters' heads, in their order.
    void logVoterHeads(VoterList voters, qsizetype begun) const;

    Services services_;
    Hooks hooks_;
};

} // namespace polling
