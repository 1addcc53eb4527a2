#pragma once

// The gradebook benchmarks' course: 99 session logs of 40 questions x 4000 remotes in the
// polling program's form, with a RemoteID.csv that registers every remote to a student
// S10001..S14000. Shared by the benchmark programs so that they measure the same course.

#include "gradebook/course_data/CourseContext.h"

#include "foundation/SaveFile.h"

#include "platform/MessageBoxes.h"

#include <QByteArray>
#include <QStringList>

#include <random>

namespace gradebookbench {

constexpr int kSessions = 99;
constexpr int kRemotes = 4000;
constexpr int kQuestions = 40;

class SilentMessages final : public platform::MessageBoxes {
public:
    platform::MsgAnswer show(const platform::MessageRequest&) override
    {
        ++shown;
        return platform::MsgAnswer::Ok;
    }
    int shown = 0;
};

// The text form of a remote: six hexadecimal digits and the two check digits.
inline QByteArray remoteText(int n)
{
    const quint32 id = 0x100000u + static_cast<quint32>(n) * 97u;
    const quint32 check = ((id >> 16) ^ (id >> 8) ^ id) & 0xFFu;
    return QByteArray::number(id, 16).toUpper() + QByteArray::number(check | 0x100u, 16).toUpper().right(2);
}

// One session log in the polling program's form.
inline QByteArray sessionLog(std::mt19937& random)
{
    QByteArray out;
    out.reserve(6 * 1024 * 1024);
    out += "Scoring,  Performance = -1, Participation = 1, Min Reply =  30 , Min Correct =  0 ,\"\"\r\nQuestion, ,";
    for (int q = 1; q <= kQuestions; ++q)
        out += ",\"Question " + QByteArray::number(q) + "\",Score   ,  Final Answer Time, Number of Attempts, First "
               "Response,  Time ";
    out += "\r\nStart Time,,";
    for (int q = 1; q <= kQuestions; ++q)
        out += ",09:30:05,,,,,";
    out += "\r\nStop Time,,";
    for (int q = 1; q <= kQuestions; ++q)
        out += ",09:31:10,,,,,";
    out += "\r\nCorrect Answer,,";
    for (int q = 1; q <= kQuestions; ++q)
        out += "," + QByteArray::number(q % 5 + 1) + ",,,,,";
    for (int letter = 1; letter <= 5; ++letter) {
        out += "\r\nResponse " + QByteArray(1, static_cast<char>('A' + letter - 1)) + ",,,";
        for (int q = 1; q <= kQuestions; ++q)
            out += " 800 ," + QByteArray(q % 5 + 1 == letter ? " 1.5 " : " .5 ") + ",,,,,";
    }
    std::uniform_int_distribution<int> answer(0, 5);
    std::uniform_int_distribution<int> millis(1000, 59999);
    for (int v = 1; v <= kRemotes; ++v) {
        QByteArray line = "\r\n#" + remoteText(v) + ",,";
        line += QByteArray(23 - line.size() + 2, ' ');
        line += " 21.5 ,";
        for (int q = 1; q <= kQuestions; ++q) {
            const int a = answer(random);
            const QByteArray letter = a == 0 ? QByteArray(" ") : QByteArray(1, static_cast<char>('A' + a - 1));
            const QByteArray time = QByteArray::number(millis(random) / 1000.0, 'f', 3);
            line += letter + (a == 0 ? ", 0 ," : ", .5 ,") + time + ", 1 ," + letter + "," + time + ",";
        }
        out += line;
    }
    return out;
}

// Writes the course into the context's course folder (its SessionData must exist) and
// returns the log names in session order.
inline QStringList writeBenchCourse(const gradebook::CourseContext& context)
{
    QByteArray remoteIds;
    for (int n = 1; n <= kRemotes; ++n)
        remoteIds += "#" + remoteText(n) + ",\"S" + QByteArray::number(10000 + n) + "\"\r\n";
    (void)foundation::saveWholeFile(context.remoteIdPath(), remoteIds);

    QStringList names;
    std::mt19937 random(20100928);
    for (int s = 1; s <= kSessions; ++s) {
        const QString name = QStringLiteral("L10%1.csv").arg(s, 8, 10, QLatin1Char('0'));
        (void)foundation::saveWholeFile(context.sessionDataPath(name), sessionLog(random));
        names.append(name);
    }
    return names;
}

} // namespace gradebookbench
