/*
 * Exports the summary workbook and reads the finished XLSX back as zip parts, so the checks see
 * what a spreadsheet program would see. Each fixture test puts session logs in a course folder,
 * loads them, exports to summary.xlsx and then looks up cells, shared strings, styles, comment and
 * chart in the XML. That order matters: loading picks up the logs already in the folder, and the
 * lookups read the file that the export left on disk. The failure tests swap in a workbook maker
 * whose save fails, or a saver whose device runs out of room, and check that the earlier file is
 * still there.
 */
#include "gradebook/reports_export/SummaryWorkbook.h"

#include "platform/XlsxWorkbook.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/support/FailingDevice.h"
#include "tests/support/ZipParts.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using gradebooktest::makeLog;
using gradebooktest::voterLine;
using testsupport::zipPart;
using testsupport::zipPartNames;

namespace {

// Points for each answer choice, A first. With two such questions the answers "AA" earn 4 points,
// "AB" earn 2 and "B-" none.
const std::array<double, 5> kAWorthTwo = {2, 0, 0, 0, 0};

// A session of two questions worth 2 points each on A, with participation 1 for one answer.
QByteArray twoQuestions(const QList<QByteArray>& voters, const QByteArray& title = "")
{
    // Participation adds one point to the four for answers, so each session made here is worth 5.
    // "AB" scores 2 + 0 + 1 = 3, and "B-" scores 0 + 0 + 1 = 1 because one reply is enough for the
    // point. The title is placed between quotes, so a quote inside it would end the field early.
    return makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply = 1, Min Correct = 0,\"" + title + "\"",
                   {{"Q1", kAWorthTwo}, {"Q2", kAWorthTwo}}, voters);
}

// A workbook maker whose workbooks record nothing and fail to save.
class FailingWorkbook final : public platform::Workbook {
public:
    void writeText(int, int, const QString&, const platform::CellStyle&) override {}
    void writeNumber(int, int, double, const platform::CellStyle&) override {}
    void writeDate(int, int, QDate, const platform::CellStyle&) override {}
    void writeBlank(int, int, const platform::CellStyle&) override {}
    void mergeRange(int, int, int, int, const QString&, const platform::CellStyle&) override {}
    void setColumnWidth(int, double) override {}
    void addComment(int, int, const QString&, bool) override {}
    void addColumnChart(const platform::ColumnChart&) override {}
    // The writes above accept everything, so the failure first shows here: not ok, no bytes, and a
    // reason for the export to pass on.
    platform::WorkbookBytes save() override { return {false, {}, QStringLiteral("No room for the workbook.")}; }
};
class FailingWorkbookMaker final : public platform::WorkbookMaker {
public:
    std::unique_ptr<platform::Workbook> createWorkbook(const QString&) override
    {
        // Creation succeeds on purpose; the export gets a usable workbook and meets the error at
        // save().
        return std::make_unique<FailingWorkbook>();
    }
};

// Holds one course and the services to export it. The constructor sets up the course name but no
// sessions, so a test can also export a course that has none.
class SummaryWorkbook : public ::testing::Test {
protected:
    SummaryWorkbook()
    {
        // The file must exist before loadParameters() runs on the folder; the name in its second
        // field is the one expected in cell B6.
        fx.write(QStringLiteral("SessionData/Config.csv"), "\"CourseName\" ,\"Physics for Poets\" ,\"\"\r\n");
        fx.parameters.loadParameters(fx.context.courseFolder);
    }

    // The digits after L begin with year, month and day: L2309051030 is 5 September 2023. The row
    // test expects these dates in this order.
    void threeSessions()
    {
        // Two voters score 5 and 3 of 5 points; the second session is excluded; the third has
        // one voter and its own title.
        fx.writeLog(QStringLiteral("L2309051030.csv"),
                    twoQuestions({voterLine("1A2B3C", "", "AA"), voterLine("D4E5F6", "", "AB")}));
        // The "|Y" after the title marks the session as excluded. It is not part of the title,
        // which appears in the sheet as "Quiz".
        fx.writeLog(QStringLiteral("L2309121030.csv"), twoQuestions({voterLine("1A2B3C", "", "AA")}, "Quiz|Y"));
        fx.writeLog(QStringLiteral("L2310011100.csv"), twoQuestions({voterLine("D4E5F6", "", "B-")}, "Review"));
        // Comes last because the logs have to be in the folder when the sessions are loaded.
        gradebook::loadCourseSessions(fx.services);
    }

    // Returns the result unchecked. Callers assert ok first, since the lookups below read whatever
    // file stands at path().
    foundation::FileResult write()
    {
        return gradebook::exportSummaryWorkbook(services, path());
    }
    [[nodiscard]] QString path() const { return fx.course.path(QStringLiteral("summary.xlsx")); }
    [[nodiscard]] QString part(const QString& name) const { return QString::fromUtf8(zipPart(path(), name)); }
    [[nodiscard]] QString sheet() const { return part(QStringLiteral("xl/worksheets/sheet1.xml")); }
    [[nodiscard]] QStringList strings() const
    {
        QStringList found;
        const QString xml = part(QStringLiteral("xl/sharedStrings.xml"));
        // Takes <t> with or without attributes, but no longer tag name that starts with t. The
        // texts are collected in file order, so a position in the list is the index that a cell
        // refers to.
        static const QRegularExpression text(QStringLiteral("<t(?: [^>]*)?>([^<]*)</t>"));
        for (auto it = text.globalMatch(xml); it.hasNext();)
            found.append(it.next().captured(1));
        return found;
    }
    // The value of a cell in the sheet XML, with its type attribute when it has one.
    [[nodiscard]] QString cell(const QString& ref) const
    {
        const QRegularExpression c(QStringLiteral("<c r=\"%1\"([^>]*)>(?:<v>([^<]*)</v>)?</c>").arg(ref));
        const QRegularExpressionMatch m = c.match(sheet());
        if (!m.hasMatch())
            return QStringLiteral("<none>");
        // A cell of type "s" holds an index into the shared strings, not the text. The "s:" prefix
        // keeps text and numbers apart: the text 5 comes back as "s:5", the number 5 as "5".
        const bool shared = m.captured(1).contains(QStringLiteral("t=\"s\""));
        return shared ? QStringLiteral("s:") + strings().value(m.captured(2).toInt()) : m.captured(2);
    }

    gradebooktest::CourseFixture fx;
    platform::XlsxWorkbookMaker maker;
    // Built from fx and maker, so it has to be declared after both; members are initialised in
    // order of declaration.
    gradebook::SummaryWorkbookServices services{fx.context, fx.parameters, fx.registrations, fx.session,
                                               fx.awards,  fx.data,       maker};
};

TEST_F(SummaryWorkbook, TitleBlockCourseNameAndSummaryLines)
{
    threeSessions();
    ASSERT_TRUE(write().ok);

    EXPECT_EQ(cell(QStringLiteral("B3")), QStringLiteral("s:Term/Session Summary and Review Report"));
    EXPECT_EQ(cell(QStringLiteral("B6")), QStringLiteral("s:Physics for Poets"));
    // The excluded session still counts here, although it adds nothing to the points in B10. The
    // class has 2 students because the three logs hold only two different voter IDs.
    EXPECT_EQ(cell(QStringLiteral("B8")), QStringLiteral("s:Total Number of Sessions: 3"));
    EXPECT_EQ(cell(QStringLiteral("B9")), QStringLiteral("s:Total number of students in class: 2"));
    // 5 points in each counted session (4 for answers, 1 for taking part); the excluded one adds none.
    EXPECT_EQ(cell(QStringLiteral("B10")), QStringLiteral("s:Total number of available points for Term: 10.00"));
    const QStringList heads = {QStringLiteral("s:Title"),          QStringLiteral("s:Session Date"),
                               QStringLiteral("s:# of Students"),  QStringLiteral("s:Total Questions"),
                               QStringLiteral("s:Total Points"),   QStringLiteral("s:Session Average")};
    // Walks the six heads from B12 to G12.
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(cell(QChar('B' + c) + QStringLiteral("12")), heads[c]);
    const QString xml = sheet();
    for (const char* merged : {"B3:G4", "B6:G6", "B8:G8", "B9:G9", "B10:G10"})
        EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCell ref=\"%1\"/>").arg(QLatin1String(merged)))) << merged;
    // The chart's formulas quote this sheet name, so a new name has to be changed in the chart
    // test too.
    EXPECT_TRUE(part(QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("<sheet name=\"Summary Review Report\"")));
    const QString styles = part(QStringLiteral("xl/styles.xml"));
    // Colours are written as ARGB: the leading FF is the alpha, 993300 the colour.
    EXPECT_TRUE(styles.contains(QStringLiteral("<fgColor rgb=\"FF993300\"/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<b/><sz val=\"16\"/><color rgb=\"FFFFFFFF\"/><name val=\"Tahoma\"/>")))
        << styles.toStdString();
}

TEST_F(SummaryWorkbook, SessionRowsHoldDatesAndNumbers)
{
    threeSessions();
    ASSERT_TRUE(write().ok);

    // Numbers are kept as the text that stands in the XML. An average of 80% is stored as 0.8; the
    // percent sign comes from the cell's number format.
    struct Row {
        QString title;
        QDate date;
        QString voters;
        QString questions;
        QString points;
        QString average;
    };
    // Averages: (5 + 3) / 2 = 4 of 5 points is 80%; the excluded session shows 0%; the third
    // session's one voter took part without points, 1 of 5 is 20%.
    const QList<Row> rows = {
        {QStringLiteral("s:Session 1"), QDate(2023, 9, 5), "2", "2", "5", "0.8"},
        {QStringLiteral("s:Quiz"), QDate(2023, 9, 12), "1", "2", "5", "0"},
        {QStringLiteral("s:Review"), QDate(2023, 10, 1), "1", "2", "5", "0.2"},
    };
    for (int i = 0; i < int(rows.size()); ++i) {
        // The first session is in row 14, two below the heads, so three sessions fill rows 14 to
        // 16.
        const QString r = QString::number(14 + i);
        SCOPED_TRACE(r.toStdString());
        EXPECT_EQ(cell(QStringLiteral("B") + r), rows[i].title);
        // Dates are stored as days since 30 December 1899, so 5 September 2023 is 45174.
        EXPECT_EQ(cell(QStringLiteral("C") + r), QString::number(QDate(1899, 12, 30).daysTo(rows[i].date)));
        EXPECT_EQ(cell(QStringLiteral("D") + r), rows[i].voters);
        EXPECT_EQ(cell(QStringLiteral("E") + r), rows[i].questions);
        EXPECT_EQ(cell(QStringLiteral("F") + r), rows[i].points);
        EXPECT_EQ(cell(QStringLiteral("G") + r), rows[i].average);
    }
    const QString styles = part(QStringLiteral("xl/styles.xml"));
    for (const char* format : {"mmm/dd/yyyy", "0.00%", "0%"})
        EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"%1\"").arg(QLatin1String(format)))) << format;
    // Widths from the longest text: "Total Questions" and "Session Average" are 15 characters.
    EXPECT_TRUE(sheet().contains(QStringLiteral("<col min=\"5\" max=\"5\" width=\"17.7109375\" customWidth=\"1\"/>")))
        << sheet().toStdString();
}

TEST_F(SummaryWorkbook, HiddenCommentAndVotersChart)
{
    threeSessions();
    ASSERT_TRUE(write().ok);

    const QString comment = part(QStringLiteral("xl/comments1.xml"));
    // G12 is the "Session Average" head, which the comment explains.
    EXPECT_TRUE(comment.contains(QStringLiteral("<comment ref=\"G12\"")));
    EXPECT_TRUE(comment.contains(
        QStringLiteral(">Session Average = Calculation based only on students who voted in this session. </t>")));
    // Whether a comment is hidden is kept in the VML drawing and not in the comments part.
    EXPECT_TRUE(part(QStringLiteral("xl/drawings/vmlDrawing1.vml")).contains(QStringLiteral("visibility:hidden")));
    const QString chart = part(QStringLiteral("xl/charts/chart1.xml"));
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:grouping val=\"clustered\"/>")));
    // Voter counts in column D are the values and titles in column B the categories. Both ranges
    // run from row 14 to the last session's row, here 14 + 3 - 1 = 16.
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:f>'Summary Review Report'!$D$14:$D$16</c:f>")));
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:f>'Summary Review Report'!$B$14:$B$16</c:f>")));
    EXPECT_TRUE(chart.contains(QStringLiteral("<a:t>Students Response Summary</a:t>")));
    EXPECT_FALSE(chart.contains(QStringLiteral("<c:legend>")));
    // Right of the table: column I, level with the title block.
    EXPECT_TRUE(part(QStringLiteral("xl/drawings/drawing1.xml"))
                    .contains(QStringLiteral("<xdr:from><xdr:col>8</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>")));
}

TEST_F(SummaryWorkbook, CourseWithoutSessionsHasHeadsAndNoChart)
{
    gradebook::loadCourseSessions(fx.services);
    ASSERT_TRUE(write().ok);

    EXPECT_EQ(cell(QStringLiteral("B8")), QStringLiteral("s:Total Number of Sessions: 0"));
    EXPECT_EQ(cell(QStringLiteral("B10")), QStringLiteral("s:Total number of available points for Term: 0.00"));
    EXPECT_EQ(cell(QStringLiteral("G12")), QStringLiteral("s:Session Average"));
    // The row below the heads has no cell at all, not an empty one.
    EXPECT_EQ(cell(QStringLiteral("B14")), QStringLiteral("<none>"));
    EXPECT_FALSE(zipPartNames(path()).contains(QStringLiteral("xl/charts/chart1.xml")));
}

// Failures leave the old workbook as it was and are returned.
struct FailingTarget {
    const char* name;
    bool failingWorkbook; // the workbook itself cannot be made
    qint64 deviceLimit;   // else the file write fails after this many bytes
};

class SummaryWorkbookFailure : public SummaryWorkbook, public ::testing::WithParamInterface<FailingTarget> {};

TEST_P(SummaryWorkbookFailure, KeepsTheOldFileAndReturnsTheReason)
{
    threeSessions();
    fx.write(QStringLiteral("summary.xlsx"), "old workbook");
    FailingWorkbookMaker failing;
    gradebook::SummaryWorkbookServices broken{fx.context, fx.parameters, fx.registrations, fx.session,
                                              fx.awards,  fx.data,       failing};
    // Both sets of services share the same course and differ only in the maker, so one test body
    // covers both kinds of failure.
    gradebook::SummaryWorkbookServices& used = GetParam().failingWorkbook ? broken : services;
    const qint64 limit = GetParam().deviceLimit;
    // Replaces the saving step: the writer gets a device that takes only limit bytes, and its own
    // result is returned. The target path is ignored, so this saver never opens summary.xlsx.
    used.saver = [limit](const QString&, const foundation::DeviceWriter& writer) {
        testsupport::FailingDevice device(limit);
        return writer(device);
    };

    const foundation::FileResult result = gradebook::exportSummaryWorkbook(used, path());

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(fx.read(QStringLiteral("summary.xlsx")), QByteArray("old workbook"));
}

// The first row's limit of 1 << 30 bytes is far more than the workbook needs, which leaves the
// maker as the cause of the failure. Limits of 0 and 1000 fail before any byte and partway
// through.
INSTANTIATE_TEST_SUITE_P(Targets, SummaryWorkbookFailure,
                         ::testing::Values(FailingTarget{"WorkbookNotMade", true, 1 << 30},
                                           FailingTarget{"NothingWritten", false, 0},
                                           FailingTarget{"CutMidFile", false, 1000}),
                         [](const ::testing::TestParamInfo<FailingTarget>& row) { return std::string(row.param.name); });

TEST_F(SummaryWorkbook, TargetThatIsAFolderIsNotReplaced)
{
    threeSessions();
    // Creating the subfolder turns summary.xlsx itself into a folder with something in it, so
    // replacing it would lose "kept".
    QDir(fx.course.folder()).mkpath(QStringLiteral("summary.xlsx/kept"));

    EXPECT_FALSE(write().ok);
    EXPECT_TRUE(QDir(path() + QStringLiteral("/kept")).exists());
}

TEST(SummaryWorkbookPath, IsMarkolinXlsxOnTheDesktop)
{
    // The expected path uses the same desktop lookup, so the test does not depend on where a
    // platform puts that folder.
    EXPECT_EQ(gradebook::desktopWorkbookPath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
                  .filePath(QStringLiteral("markolin.xlsx")));
}

} // namespace
