#include "gradebook/course_data/SessionRewrite.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionModel.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/NumberText.h"
#include "foundation/ParameterTable.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <array>
#include <vector>

namespace gradebook {

namespace {

// The gradebook's number form: the runtime's text with a blank before a value that is not
// negative and one after it (" 2 ", "-1 ", " .25 "). Values beyond 15 digits or below 1E-04
// take the runtime's exponent form (" 1E-10 "), which both programs' readers accept.
void appendNumber(QByteArray& out, double value)
{
    foundation::appendFileNumber(out, value);
}

char letterOf(AnswerCode code)
{
    if (isLetterAnswer(code))
        return static_cast<char>('A' + code - 1);
    // An "X" first response on a question that is not anonymous stays an "X".
    if (code == kAnonymous)
        return 'X';
    return ' ';
}

QString cleanTitle(const QString& title)
{
    QString out = foundation::trimBlanks(title).toUpper();
    out.remove(QStringLiteral("|Y"), Qt::CaseInsensitive);
    out.remove(QStringLiteral("DELETED :- '"), Qt::CaseInsensitive);
    out.remove(u'\'');
    return out;
}

const QString kDeleteMark = QStringLiteral("Delete");

void appendQuestionColumns(QByteArray& out, const QuestionRecord& row, const VoterRecord& voter, int q)
{
    const AnswerCode code = voter.answer(q);
    const bool anonymousCells = row.anonymous;
    // An "X" on a question that also has letter votes keeps its cells, so that the next load
    // still scores the vote; only a voter without an "X" on an anonymous question has none.
    if (anonymousCells && code != kAnonymous) {
        out += ",,,,,,";
        return;
    }
    if (anonymousCells)
        out += "X,";
    else {
        out += letterOf(code);
        out += ',';
    }
    appendNumber(out, voter.points(q));
    out += ',';
    appendNumber(out, voter.finalAnswerTime(q));
    out += ',';
    appendNumber(out, voter.attempts(q));
    out += ',';
    if (anonymousCells)
        out += "X,";
    else {
        out += letterOf(voter.firstResponse(q));
        out += ',';
    }
    appendNumber(out, voter.firstResponseTime(q));
    out += ',';
}

// The rules as the rewritten file states them: a session always asks for one reply at least,
// and point-earning answers are no longer asked for.
void normaliseScoringRules(SessionScoringSettings& rules)
{
    if (rules.minReply == 0)
        rules.minReply = 1;
    rules.minCorrect = 0;
}

// Line 1: the scoring rules and the session's own title.
void appendScoringLine(QByteArray& out, const LoadedSession& session)
{
    const SessionScoringSettings& rules = session.scoringSettings;
    out += "Scoring,  Performance = ";
    appendNumber(out, rules.performance);
    out += ", Participation = ";
    appendNumber(out, rules.participation);
    out += ", Min Reply = ";
    appendNumber(out, rules.minReply);
    out += ", Min Correct = ";
    appendNumber(out, rules.minCorrect);
    // The title may be typed (a session rename sets it): it goes into its field by the one rule
    // for free text. Everything else this writer puts in quotes was read from the log.
    out += ",\"";
    out += foundation::toAnsi(foundation::fieldText(session.question(0).title));
    out += '"';
}

// Line 2: the question titles, cleaned in the loaded session as they are written.
void appendQuestionLine(QByteArray& out, LoadedSession& session)
{
    out += "\r\nQuestion, ,";
    for (int q = 1; q <= session.questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        row.title = cleanTitle(row.title);
        out += " ,\"";
        out += foundation::toAnsi(row.title);
        if (row.deleted)
            out += "|Y";
        out += "\" ,Score   ,  Final Answer Time, Number of Attempts, First Response,  Time ";
    }
}

// Lines 3 to 5: the questions' start and stop times and their correct answers.
void appendTimeAndAnswerLines(QByteArray& out, const LoadedSession& session)
{
    const int questionCount = session.questionCount;
    out += "\r\nStart Time, , ";
    for (int q = 1; q <= questionCount; ++q) {
        out += " ,";
        out += foundation::toAnsi(session.question(q).startTime.left(15));
        out += ",, , , ,";
    }
    out += "\r\nStop Time, ,";
    for (int q = 1; q <= questionCount; ++q) {
        out += " ,";
        out += foundation::toAnsi(session.question(q).stopTime.left(15));
        out += ",, , , ,";
    }
    out += "\r\nCorrect Answer, ,";
    for (int q = 1; q <= questionCount; ++q) {
        out += " ,";
        out += QByteArray::number(session.question(q).correctAnswer);
        out += ",, , , ,";
    }
}

// Element v is 1 when voter v's line is written, 0 when the remote change drops it.
using WrittenVoters = std::vector<char>;

// Applies the remote change to the voters (a deleted remote is marked, a remote given to a
// new owner loses its name) and tells which voter lines are written.
WrittenVoters applyRemoteChange(LoadedSession& session, const RemoteChange& change)
{
    const int voterCount = session.voterCount;
    WrittenVoters written(static_cast<size_t>(voterCount) + 1, 0);
    const bool ownerChange = !change.newOwner.isEmpty();
    for (int v = 1; v <= voterCount; ++v) {
        VoterRecord& voter = session.voter(v);
        if (change.deleteFlag) {
            if (change.concerns(voter.remote))
                voter.remote = kDeleteMark;
        } else if (ownerChange && change.concerns(voter.remote)) {
            voter.id.clear();
        }
        written[static_cast<size_t>(v)] =
            !foundation::trimBlanks(voter.remote).isEmpty() && !foundation::sameName(voter.remote, kDeleteMark);
    }
    return written;
}

// A question whose counts cannot be told from the lines (an anonymous one with an "X"
// among them) keeps its loaded counts; every other question is counted afresh from the
// lines that are written.
void recountResponses(LoadedSession& session, const WrittenVoters& written)
{
    const int voterCount = session.voterCount;
    for (int q = 1; q <= session.questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        std::array<qint32, 7> counts{};
        bool keepLoaded = false;
        for (int v = 1; v <= voterCount; ++v) {
            if (!written[static_cast<size_t>(v)])
                continue;
            const AnswerCode code = session.voter(v).answer(q);
            if (row.anonymous && code == kAnonymous) {
                keepLoaded = true;
                break;
            }
            if (isLetterAnswer(code))
                ++counts[static_cast<size_t>(code)];
        }
        if (!keepLoaded) {
            for (size_t letter = 1; letter <= 5; ++letter)
                row.count[letter] = counts[letter];
        }
    }
}

// Lines 6 to 10: per letter, each question's count and points.
void appendResponseLines(QByteArray& out, const LoadedSession& session)
{
    for (int letter = 1; letter <= 5; ++letter) {
        out += "\r\nResponse ";
        out += static_cast<char>('A' + letter - 1);
        out += ",    ,   ,";
        for (int q = 1; q <= session.questionCount; ++q) {
            const QuestionRecord& row = session.question(q);
            appendNumber(out, row.count[static_cast<size_t>(letter)]);
            out += ',';
            appendNumber(out, row.points[static_cast<size_t>(letter)]);
            out += ",,,,,";
        }
    }
}

// The voter's points per question from the question's points for the chosen letter, an
// anonymous vote earning the participation points; the total lands in points(0) and is
// returned.
double rescoreVoter(VoterRecord& voter, const LoadedSession& session)
{
    const double participation = session.scoringSettings.participation;
    double total = 0;
    for (int q = 1; q <= session.questionCount; ++q) {
        const AnswerCode code = voter.answer(q);
        if (isLetterAnswer(code)) {
            const double points = session.question(q).points[static_cast<size_t>(code)];
            voter.question(q).points = points;
            total += points;
        } else if (code == kAnonymous) {
            total += participation;
        }
    }
    voter.question(0).points = total;
    return total;
}

// One voter line: the remote, the name only where the registrations would not give that
// student back, the total and the question columns.
void appendVoterLine(QByteArray& out, const LoadedSession& session, const RegistrationTable& registrations,
                     const VoterRecord& voter, double total)
{
    out += "\r\n#";
    QString bare = voter.remote;
    bare.remove(u'#');
    bare = foundation::trimBlanks(bare);
    if (bare.size() == 12) {
        out += foundation::toAnsi(bare);
        out += ", ,";
    } else if (voter.id.startsWith(u'#') ||
               foundation::sameName(voter.id, registrations.getStudentOfRemote(voter.remote))) {
        out += foundation::toAnsi(voter.remote);
        out += ", ,";
    } else {
        out += foundation::toAnsi(voter.remote);
        out += ",\"";
        out += foundation::toAnsi(voter.id);
        out += "\",";
    }
    appendNumber(out, total);
    out += ',';
    for (int q = 1; q <= session.questionCount; ++q)
        appendQuestionColumns(out, session.question(q), voter, q);
}

} // namespace

RemoteChange::RemoteChange(QStringList remotesChanged, QString owner, bool deleting)
    : remotes(std::move(remotesChanged)), newOwner(std::move(owner)), deleteFlag(deleting)
{
    for (const QString& remote : std::as_const(remotes))
        keys_.insert(foundation::compareKey(remote));
}

bool RemoteChange::concerns(const QString& voterRemote) const
{
    return keys_.contains(foundation::compareKey(voterRemote));
}

QByteArray sessionFileBytes(LoadedSession& session, const RegistrationTable& registrations, const QString& remote,
                            const QString& newOwner, bool deleteFlag)
{
    return sessionFileBytes(session, registrations, RemoteChange{{remote}, newOwner, deleteFlag});
}

QByteArray sessionFileBytes(LoadedSession& session, const RegistrationTable& registrations, const RemoteChange& change)
{
    normaliseScoringRules(session.scoringSettings);

    QByteArray out;
    out.reserve(static_cast<qsizetype>(session.voterCount + 10) *
                (32 + 48 * static_cast<qsizetype>(session.questionCount)));
    appendScoringLine(out, session);
    appendQuestionLine(out, session);
    appendTimeAndAnswerLines(out, session);

    // The remote change comes first, so that the counts are those of the lines written.
    const WrittenVoters written = applyRemoteChange(session, change);
    recountResponses(session, written);
    appendResponseLines(out, session);

    for (int v = 1; v <= session.voterCount; ++v) {
        if (!written[static_cast<size_t>(v)])
            continue;
        VoterRecord& voter = session.voter(v);
        const double total = rescoreVoter(voter, session);
        appendVoterLine(out, session, registrations, voter, total);
    }
    return out;
}

foundation::FileResult writeSessionFile(LoadedSession& session, const RegistrationTable& registrations,
                                        QIODevice& device, const QString& remote, const QString& newOwner,
                                        bool deleteFlag)
{
    return foundation::writeAll(device, sessionFileBytes(session, registrations, remote, newOwner, deleteFlag));
}

foundation::FileResult writeSessionFile(LoadedSession& session, const RegistrationTable& registrations,
                                        const QString& path, const QString& remote, const QString& newOwner,
                                        bool deleteFlag, const foundation::WholeFileSaver& saver)
{
    return writeSessionFile(session, registrations, path, RemoteChange{{remote}, newOwner, deleteFlag}, saver);
}

foundation::FileResult writeSessionFile(LoadedSession& session, const RegistrationTable& registrations,
                                        const QString& path, const RemoteChange& change,
                                        const foundation::WholeFileSaver& saver)
{
    if (session.questionCount <= 0)
        return foundation::FileResult::failure(QStringLiteral("the session holds no questions"));
    const QByteArray bytes = sessionFileBytes(session, registrations, change);
    const foundation::DeviceWriter writer = [&bytes](QIODevice& device) { return foundation::writeAll(device, bytes); };
    if (saver)
        return saver(path, writer);
    return foundation::saveWholeFile(path, writer);
}

QStringList updateAllSessionFiles(CourseServices& services, const QString& remote, const QString& newOwner,
                                  bool deleteFlag, bool skipReload)
{
    return updateAllSessionFiles(services, RemoteChange{{remote}, newOwner, deleteFlag}, skipReload);
}

QStringList updateAllSessionFiles(CourseServices& services, const RemoteChange& change, bool skipReload)
{
    ProgressSink& progress = services.progress;
    QStringList failed;
    {
        WaitCursorScope cursor(progress);
        progress.show();
        progress.showProgressMessage(QStringLiteral("Updating Lectures"));

        const CourseData& course = services.course;
        const int n = course.sessionCount;
        for (int i = 1; i <= n; ++i) {
            QString message = QStringLiteral("Updating Lectures - %1 Of %2").arg(i).arg(n);
            if (change.deleteFlag)
                message += QStringLiteral("   Deleting clicker log(s) for '") + change.remotes.join(QStringLiteral(", ")) +
                           u'\'';
            progress.showProgressMessage(message);
            (void)progress.drawProgressBar(i, n);

            const QString& name = course.sessionFileNames[static_cast<size_t>(i)];
            const QString path = services.context.sessionDataPath(name);
            // A log that has become a link out of the course since the load is not followed.
            foundation::FileResult result = mayReadCourseFile(path, services.context.courseFolder)
                                                ? loadSessionFile(services.session, services.registrations, path)
                                                : foundation::FileResult::failure(kNotACourseFile);
            if (result && services.session.questionCount <= 0)
                result = foundation::FileResult::failure(QStringLiteral("no questions could be read"));
            if (result) {
                scoreLoadedSession(services.session, services.parameters, services.awards);
                result = writeSessionFile(services.session, services.registrations, path, change, services.saver);
            }
            if (!result)
                failed.append(name + QStringLiteral(" (") + result.error + u')');
        }

        if (failed.isEmpty()) {
            progress.showProgressMessage(QStringLiteral("Lectures Updated Sucessfully"));
        } else {
            services.messages.inform(QStringLiteral("These session logs could not be updated and keep their "
                                                    "earlier content:\r\n") +
                                         failed.join(QStringLiteral("\r\n")),
                                     QString(), platform::MsgIcon::Exclamation);
        }
        loadCourseSessions(services);
        scoreLoadedSession(services.session, services.parameters, services.awards);
        progress.showProgressMessage(QStringLiteral("Refreshing Data....!"));
        progress.unload();
    }
    if (!skipReload)
        loadCourseSessions(services);
    return failed;
}

} // namespace gradebook
