#pragma once

#include "gradebook/reports_export/CmsRosterIntake.h"

#include "tests/gradebook/reports_export/ReportsExportFixture.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

namespace rosterreadertest {

// A roster file of `students` lines after its header, every line ending in `lineEnd`; `line`
// gives student n's line without its end.
template <typename Line>
QByteArray studentsFile(const QByteArray& header, int students, const char* lineEnd, Line line)
{
    QByteArray file = header + lineEnd;
    for (int n = 1; n <= students; ++n)
        file += line(QByteArray::number(n)) + lineEnd;
    return file;
}

// The one box a read showed under `title`, or no box when `title` is "".
inline void expectBoxTitled(const reportsexporttest::ExportFixture& fx, const char* title)
{
    if (*title) {
        ASSERT_EQ(fx.boxes.shown().size(), 1);
        EXPECT_EQ(fx.boxes.shown().at(0).title, QString::fromLatin1(title));
    } else {
        EXPECT_TRUE(fx.boxes.shown().isEmpty());
    }
}

// A roster of 4000 students fits; one more fails the read (with its one box).
struct CapacityRow {
    const char* name;
    int students;
    const char* lineEnd;
    int count; // RosterFileCount
};

// The four sizes, LF and CR LF; `fullCount` is what a read of 4000 students returns.
inline auto capacityRows(int fullCount)
{
    return ::testing::Values(CapacityRow{"FourThousandLf", 4000, "\n", fullCount},
                             CapacityRow{"FourThousandCrLf", 4000, "\r\n", fullCount},
                             CapacityRow{"OneMoreLf", 4001, "\n", 0}, CapacityRow{"OneMoreCrLf", 4001, "\r\n", 0});
}

// Writes the file under `fileName`, reads it with `load` (the reader's call on the fixture)
// and checks the count, the roster's count and the one box of a failed read.
template <typename Load>
void expectCapacity(const CapacityRow& row, const QString& fileName, const QByteArray& file, Load load)
{
    reportsexporttest::ExportFixture fx;
    fx.course.write(fileName, file);
    EXPECT_EQ(load(fx), row.count);
    EXPECT_EQ(fx.state.roster.rosterCount(), row.count);
    EXPECT_EQ(fx.boxes.shown().size(), row.count == 0 ? 1 : 0);
}

// A missing roster with Lectorbridge installed: the one box offers the download in the words
// of the Blackboard prompt with `system` in its place, under `title`; a Yes starts
// `program` with "download".
inline void expectDownloadOffer(const reportsexporttest::ExportFixture& fx, const QString& system,
                                const QString& title, const QString& program, bool downloads)
{
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    const platform::MessageRequest& box = fx.boxes.shown().at(0);
    EXPECT_EQ(box.text, QString(reportsexporttest::ExportFixture::kPromptTemplate)
                            .replace(QStringLiteral("Blackboard"), system));
    EXPECT_EQ(box.title, title);
    EXPECT_EQ(box.buttons, platform::MsgButtons::YesNo);
    QList<testsupport::RecordingProcesses::Start> starts;
    if (downloads)
        starts.append({fx.appPath(program), {QStringLiteral("download")}});
    EXPECT_EQ(fx.processes.starts(), starts);
}

// Opens the course as the main window does, through the roster intake with `load` (the
// reader's call) registered for `system`, under the course's CMS code; the intake's
// RosterFileCount.
template <typename Load>
int readThroughIntake(reportsexporttest::ExportFixture& fx, gradebook::RosterSystem system, const QString& code,
                      Load load)
{
    gradebook::CmsRosterIntake intake(fx.state, fx.boxes, {});
    intake.setReader(system, load);
    intake.loadCmsRoster(code, fx.state.window);
    return intake.rosterFileCount();
}

} // namespace rosterreadertest
