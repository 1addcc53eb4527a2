#pragma once

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionModel.h"

#include "tests/gradebook/course_data/RecordingProgress.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QByteArray>
#include <array>
#include <QFile>
#include <QList>
#include <QStringList>

namespace gradebooktest {

// A main window stand-in that records what the course load did to it.
class RecordingGrid final : public gradebook::CourseGridView {
public:
    void clearTable() override { calls.append(QStringLiteral("ClearTable")); }
    void updateTable() override { calls.append(QStringLiteral("UpdateTable")); }
    [[nodiscard]] int displayNameIndex() const override { return nameIndex; }
    void setPaging(const gradebook::GridPaging& value) override { paging = value; }

    int nameIndex = 0; // what displayNameIndex answers
    gradebook::GridPaging paging;
    QStringList calls;
};

// One course with every table the gradebook's course data works on, built afresh per test.
struct CourseFixture {
    CourseFixture() { context.courseFolder = course.folder(); }

    // A file under the course folder, e.g. "SessionData/L1009281430.csv".
    void write(const QString& relative, const QByteArray& bytes) const { course.write(relative, bytes); }
    [[nodiscard]] QByteArray read(const QString& relative) const { return course.read(relative); }
    void writeLog(const QString& name, const QByteArray& bytes) const { write(QStringLiteral("SessionData/") + name, bytes); }
    [[nodiscard]] QString logPath(const QString& name) const { return course.path(QStringLiteral("SessionData/") + name); }
    void registerRemotes(const QByteArray& remoteIdCsv)
    {
        write(QStringLiteral("SessionData/RemoteID.csv"), remoteIdCsv);
        registrations.loadRemoteIdFile(context.remoteIdPath());
    }

    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    RecordingProgress progress;
    gradebook::CourseContext context;
    gradebook::CourseParameters parameters{progress};
    gradebook::RegistrationTable registrations{boxes, progress, context};
    gradebook::RosterTable roster{&boxes};
    gradebook::LoadedSession session;
    gradebook::ParticipationAwardList awards;
    gradebook::CourseData data;
    RecordingGrid grid;
    gradebook::CourseServices services{context, parameters, registrations, roster, session,
                                       awards,  data,       progress,      boxes,  grid};
};

// The bytes of a fixture under tests/data.
inline QByteArray fixtureBytes(const QString& relative)
{
    QFile file(QStringLiteral(ZV_TEST_DATA_DIR "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Lines joined with CR LF and no line end after the last, as session logs are written.
inline QByteArray joinCrLf(const QList<QByteArray>& lines)
{
    return lines.join("\r\n");
}

struct QuestionRow {
    QByteArray title;
    std::array<double, 5> points; // A..E
};

// A voter line in the polling program's form with one cell group per character of
// `answers`: a letter A..E, "X" for an anonymous vote, "-" for no answer.
inline QByteArray voterLine(const QByteArray& remote, const QByteArray& name, const QByteArray& answers)
{
    QByteArray line = "#" + remote + "," + name + ", 0 ,";
    for (const char c : answers) {
        if (c == '-')
            line += " , 0 ,0.000, 0 , ,0.000,";
        else
            line += QByteArray(1, c) + ", 0 ,1.000, 1 ," + QByteArray(1, c) + ",1.000,";
    }
    return line;
}

// A session log in the polling program's form: the scoring line, the nine header lines of
// the questions (no counts, the given points) and the voter lines.
inline QByteArray makeLog(const QByteArray& scoring, const QList<QuestionRow>& questions,
                          const QList<QByteArray>& voters)
{
    QList<QByteArray> lines{scoring, "Question, ,", "Start Time,,", "Stop Time,,", "Correct Answer,,"};
    for (const QuestionRow& q : questions) {
        lines[1] += ",\"" + q.title + "\",Score   ,  Final Answer Time, Number of Attempts, First Response,  Time ";
        lines[2] += ",09:00:00,,,,,";
        lines[3] += ",09:01:00,,,,,";
        lines[4] += ",0,,,,,";
    }
    for (int letter = 0; letter < 5; ++letter) {
        QByteArray line = "Response " + QByteArray(1, static_cast<char>('A' + letter)) + ",,,";
        for (const QuestionRow& q : questions)
            line += " 0 ," + QByteArray::number(q.points[static_cast<size_t>(letter)]) + " ,,,,,";
        lines.append(line);
    }
    lines.append(voters);
    return joinCrLf(lines);
}

} // namespace gradebooktest
