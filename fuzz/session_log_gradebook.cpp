// The gradebook's session-log reader and its rewrite: a log is loaded, scored and rewritten;
// the rewritten log loads, scores and rewrites to the same bytes, and every voter line read is
// written back.
//
// Normalisations, applied before comparing: the first two rewrites are the normalising steps.
// A rewrite writes the gradebook's own spacing and number forms, recounts the counts, sets
// minReply 0 to 1 and minCorrect to 0, cleans titles (trimmed, upper-cased, "|Y",
// "DELETED :- '" and apostrophes removed), drops leading blanks of times and titles, and
// writes every voter's total; a voter line shorter than the header's questions gets blank
// cells for the questions it lacks, which the next load reads as answers of 0 points. So the
// input is not expected back, and the first rewrite may still change at the second; from
// then on a rewrite must change nothing. A voter whose remote is blank (or the delete mark)
// is not written: the rewrite's own rule; every other voter read is written back.

#include "fuzz/GradebookCourse.h"

#include "foundation/LineReader.h"
#include "foundation/ParameterTable.h"
#include "foundation/Text.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionRewrite.h"

#include <QBuffer>

namespace {

const QString kLogName = QStringLiteral("L2609140930.csv");

// Loads and scores the log's bytes and returns the rewrite; voters is the number read, and
// the result is empty for a log without questions (which is never rewritten).
QByteArray rewrite(fuzz::GradebookCourse& course, const QByteArray& log, int& voters)
{
    QBuffer in;
    in.setData(log);
    in.open(QIODevice::ReadOnly);
    gradebook::loadSessionFile(course.session, course.registrations, in, kLogName);
    if (course.session.questionCount <= 0)
        return {};
    voters = 0;
    for (int v = 1; v <= course.session.voterCount; ++v) {
        const QString& remote = course.session.voter(v).remote;
        if (!foundation::trimBlanks(remote).isEmpty() && !foundation::sameName(remote, QStringLiteral("Delete")))
            ++voters;
    }
    gradebook::scoreLoadedSession(course.session, course.parameters, course.awards);
    return gradebook::sessionFileBytes(course.session, course.registrations, {}, {}, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Scratch scratch;
    fuzz::GradebookCourse course(scratch.path());

    int voters = 0;
    const QByteArray first = rewrite(course, fuzz::bytesOf(data, size), voters);
    if (first.isEmpty())
        return 0;
    const qsizetype lines = foundation::splitWindowsLines(first).size();
    if (lines != 10 + voters)
        fuzz::fail("a rewritten log has another number of voter lines", QByteArray::number(voters),
                   QByteArray::number(lines - 10));

    fuzz::GradebookCourse again(scratch.path());
    int votersAgain = 0;
    const QByteArray second = rewrite(again, first, votersAgain);
    fuzz::check(votersAgain == voters, "a rewritten log loads with another number of voters");
    fuzz::GradebookCourse third(scratch.path());
    const QByteArray thirdBytes = rewrite(third, second, votersAgain);
    fuzz::check(votersAgain == voters, "a log rewritten twice loads with another number of voters");
    fuzz::checkEqual(second, thirdBytes, "a log rewritten twice, loaded and rewritten again, changed");
    return 0;
}
