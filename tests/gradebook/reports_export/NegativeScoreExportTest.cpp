// Answer points may be negative (Set Scores takes -5 for a choice), so a session score may be
// below zero. Every export writes a voter's session figures as the scoring made them, so that
// the cells of a row add up to the total the same file gives.
#include "gradebook/reports_export/SakaiGradeExporter.h"
#include "gradebook/reports_export/WebCtGradeExporter.h"

#include "tests/gradebook/reports_export/GeneralExportFixture.h"
#include "tests/gradebook/reports_export/WebCtSakaiFixture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using generalexport::GeneralExportFixture;

// Two sessions; participation 1 for one reply or more. Quiz 1: two questions, A worth 2 and
// B worth -5. Quiz 2: one question, A worth 3, B -1.5, C -1. Roster S1..S4.
//   S1: Quiz 1 "AA" 4 + 1 = 5;     Quiz 2 "A" 3 + 1 = 4
//   S2: Quiz 1 "BB" -10 + 1 = -9;  Quiz 2 "B" -1.5 + 1 = -0.5
//   S3: Quiz 1 absent;             Quiz 2 "A" 3 + 1 = 4
//   S4: Quiz 1 absent;             Quiz 2 "C" -1 + 1 = 0
void writeNegativeCourse(GeneralExportFixture& fx)
{
    using gradebooktest::QuestionRow;
    using gradebooktest::voterLine;
    const QByteArray scoring = "Scoring,  Performance = -1, Participation = 1, Min Reply = 1, Min Correct = 0,\"";
    fx.course.write(QStringLiteral("SessionData/L0910020900.csv"),
                    gradebooktest::makeLog(scoring + "Quiz 1\"",
                                           {QuestionRow{"Q1", {2, -5, 0, 0, 0}}, QuestionRow{"Q2", {2, -5, 0, 0, 0}}},
                                           {voterLine("1A2B3C", "", "AA"), voterLine("4D5E6F", "", "BB")}));
    fx.course.write(QStringLiteral("SessionData/L0910050900.csv"),
                    gradebooktest::makeLog(scoring + "Quiz 2\"", {QuestionRow{"Q1", {3, -1.5, -1, 0, 0}}},
                                           {voterLine("1A2B3C", "", "A"), voterLine("4D5E6F", "", "B"),
                                            voterLine("7A7A7A", "", "A"), voterLine("8B8B8B", "", "C")}));
    fx.course.write(QStringLiteral("SessionData/RemoteID.csv"),
                    "#1A2B3C,\"S1\"\r\n#4D5E6F,\"S2\"\r\n#7A7A7A,\"S3\"\r\n#8B8B8B,\"S4\"\r\n");
    fx.state.registrations.loadRemoteIdFile(fx.state.context.remoteIdPath());
    for (const char* id : {"S1", "S2", "S3", "S4"})
        fx.state.roster.setRosterNames(QString::fromLatin1(id), QStringLiteral("F"), QStringLiteral("L"));
    gradebook::NullCourseGrid grid;
    gradebook::CourseServices load = fx.state.courseServices(fx.progress, fx.boxes, grid);
    gradebook::loadCourseSessions(load);
    fx.boxes.clear();
}

// The file's lines after the header, sorted (the row order is the students table's).
QStringList sortedRows(const QByteArray& file)
{
    QStringList lines = QString::fromLatin1(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst();
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct ColumnRow {
    const char* name;
    gradebook::ExportColumnOptions columns;
    QString header;
    QStringList rows; // sorted
};

gradebook::ExportColumnOptions onlyBoxes(bool perf, bool part, bool total, bool aggregates)
{
    gradebook::ExportColumnOptions columns = gradebook::ExportColumnOptions::all(false);
    columns.studentId = true;
    columns.performancePoints = perf;
    columns.participationPoints = part;
    columns.sessionTotal = total;
    columns.totalPerformancePoints = aggregates && perf;
    columns.totalParticipationPoints = aggregates && part;
    columns.grandTotal = aggregates;
    return columns;
}

class NegativeColumnChoice : public ::testing::TestWithParam<ColumnRow> {};

TEST_P(NegativeColumnChoice, WritesEachVotersFiguresSoTheCellsAddUpToTheAggregates)
{
    GeneralExportFixture fx;
    writeNegativeCourse(fx);
    fx.state.window.fullUpload = true;
    fx.columns.columns = GetParam().columns;

    fx.exporter.exportScores(fx.uploadPath());

    const QByteArray file = fx.course.read(QStringLiteral("UploadFile.csv"));
    EXPECT_TRUE(file.startsWith(GetParam().header.toLatin1() + "\r\n")) << file.toStdString();
    EXPECT_EQ(sortedRows(file), GetParam().rows) << file.toStdString();
}

// Performance is the score less the participation award; a voter who scored exactly 0 keeps
// the cell "0" of a zero score; an absent student's cells stay "0".
INSTANTIATE_TEST_SUITE_P(
    Layouts, NegativeColumnChoice,
    ::testing::Values(
        ColumnRow{"DefaultBoxes", onlyBoxes(false, false, true, true), QStringLiteral("Student ID,Total,Quiz 1,Quiz 2"),
                  {QStringLiteral("S1,9,5.00,4.00"), QStringLiteral("S2,-9.5,-9.00,-0.50"),
                   QStringLiteral("S3,4,0,4.00"), QStringLiteral("S4,0,0,0")}},
        ColumnRow{"EveryFigure", onlyBoxes(true, true, true, true),
                  QStringLiteral("Student ID,Aggregate Performance,Aggregate Participation,Aggregate Total,"
                                 "Quiz 1 Performance,Quiz 1 Participation,Quiz 1 Total,Quiz 2 Performance,"
                                 "Quiz 2 Participation,Quiz 2 Total"),
                  {QStringLiteral("S1,7,2,9,4.00,1.00,5.00,3.00,1.00,4.00"),
                   QStringLiteral("S2,-11.5,2,-9.5,-10.00,1.00,-9.00,-1.50,1.00,-0.50"),
                   QStringLiteral("S3,3,1,4,0,0,0,3.00,1.00,4.00"),
                   QStringLiteral("S4,-1,1,0,0,0,0,-1.00,1.00,0")}},
        ColumnRow{"PerformanceOnlyWithoutAggregates", onlyBoxes(true, false, false, false),
                  QStringLiteral("Student ID,Total,Quiz 1 Performance,Quiz 2 Performance"),
                  {QStringLiteral("S1,9,4.00,3.00"), QStringLiteral("S2,-9.5,-10.00,-1.50"),
                   QStringLiteral("S3,4,0,3.00"), QStringLiteral("S4,0,0,-1.00")}}),
    [](const ::testing::TestParamInfo<ColumnRow>& row) { return std::string(row.param.name); });

// The system layouts write a voter's session score as it stands, and the term total beside it.
struct SystemRow {
    const char* name;
    std::function<void(webctsakaitest::GoldenCourse&)> exportGrades;
};

class NegativeSystemLayouts : public ::testing::TestWithParam<SystemRow> {};

TEST_P(NegativeSystemLayouts, KeepANegativeSessionScoreBesideTheTotal)
{
    webctsakaitest::GoldenCourse fx;
    fx.choose(true);
    // s100: Quiz 1 -10, Quiz 2 2.5 (voted in both), a term total of -7.5.
    gradebook::StudentRecord& row = fx.state.course.row(1);
    ASSERT_EQ(row.id, QStringLiteral("s100"));
    row.score[0] = -7.5;
    row.score[1] = -10;
    row.score[2] = 2.5;
    row.voted[2] = true;

    GetParam().exportGrades(fx);

    const QString file = QString::fromLatin1(fx.course.read(QStringLiteral("UploadFile.csv")));
    const QStringList lines = file.split(QStringLiteral("\r\n"));
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [](const QString& text) { return text.contains(QStringLiteral("s100")); });
    ASSERT_NE(line, lines.end()) << file.toStdString();
    EXPECT_TRUE(line->endsWith(QStringLiteral(",-7.5,-10,2.5,"))) << line->toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, NegativeSystemLayouts,
    ::testing::Values(SystemRow{"WebCt",
                                [](webctsakaitest::GoldenCourse& fx) {
                                    gradebook::WebCtGradeExporter(fx.state, fx.boxes, fx.processes)
                                        .exportWebCtCeGrades();
                                }},
                      SystemRow{"Sakai",
                                [](webctsakaitest::GoldenCourse& fx) {
                                    gradebook::SakaiGradeExporter(fx.state, fx.boxes, fx.processes).exportSakaiGrades();
                                }}),
    [](const ::testing::TestParamInfo<SystemRow>& row) { return std::string(row.param.name); });

} // namespace
