/*
 * Checks how Lectorbridge finds its external program below the application folder and starts it
 * with one argument for download or upload. Each test lays out empty files in a temporary folder,
 * then compares the return value, the path found, the recorded process starts and the message
 * boxes shown. The table covers where the program and its settings file may lie; the single tests
 * cover a start that fails and a folder that changes between calls.
 */
#include "gradebook/main_window/Lectorbridge.h"

#include "gradebook/course_data/CourseContext.h"

#include "tests/support/NamedRows.h"
#include "tests/support/RecordingProcesses.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using foundation::LectorbridgeFiles;
using gradebook::Lectorbridge;
using gradebook::LectorbridgeCommand;
using platform::MessageRequest;
using platform::MsgButtons;
using platform::MsgIcon;
using testsupport::RecordingProcesses;

namespace {

class LectorbridgeStart : public ::testing::Test {
protected:
    // The Resources folder is created up front, because opening a file for writing does not create
    // missing parent folders and install() would fail there.
    LectorbridgeStart()
    {
        QDir(app.path()).mkpath(QStringLiteral("Resources"));
        context.appFolder = app.path();
    }
    // Creates an empty file, which is enough because the recording processes never run it. A
    // failed ASSERT leaves only this helper, not the calling test, though the test is still
    // reported as failed.
    void install(const QString& relative, bool executable = true) const
    {
        QFile file(QDir(app.path()).filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        if (executable) {
            ASSERT_TRUE(file.setPermissions(file.permissions() | QFile::ExeOwner));
        }
    }
    [[nodiscard]] QString path(const QString& relative) const { return QDir(app.path()).filePath(relative); }

    QTemporaryDir app;
    gradebook::CourseContext context;
    RecordingProcesses processes;
    testsupport::ScriptedMessageBoxes boxes;
    // Takes the three objects declared above it, so it must come after them. The context's folder
    // is filled in later, in the constructor body, which works because the folder is read at each
    // call.
    Lectorbridge lectorbridge{context, processes, boxes};
};

// One installation with the request made to it. The same value in `started` serves for both the
// program that start() runs and the one that path() reports.
struct StartRow {
    const char* name;
    QList<const char*> executables; // relative to the program folder
    QList<const char*> settings;    // Lectorbridge.xml files, relative to the program folder
    LectorbridgeFiles files;
    LectorbridgeCommand command;
    const char* started; // "" when nothing starts
};

class LectorbridgePlaces : public LectorbridgeStart, public ::testing::WithParamInterface<StartRow> {};

TEST_P(LectorbridgePlaces, StartsTheProgramItFindsWithTheSingleArgument)
{
    const StartRow& row = GetParam();
    for (const char* relative : row.executables)
        install(QString::fromLatin1(relative));
    for (const char* relative : row.settings)
        install(QString::fromLatin1(relative), false);

    // A program that is not found is a quiet outcome: start() returns false, records no process
    // and shows no box. path() must agree with it for the same set of files.
    const bool started = lectorbridge.start(row.command, row.files);

    const QString expected = QString::fromLatin1(row.started);
    EXPECT_EQ(started, !expected.isEmpty());
    EXPECT_EQ(lectorbridge.path(row.files), expected.isEmpty() ? QString() : path(expected));
    if (expected.isEmpty()) {
        EXPECT_TRUE(processes.starts().isEmpty());
    } else {
        const QString argument = row.command == LectorbridgeCommand::Download ? QStringLiteral("download")
                                                                              : QStringLiteral("upload");
        EXPECT_EQ(processes.starts(), (QList<RecordingProcesses::Start>{{path(expected), {argument}}}));
    }
    // Holds for found and missing programs alike; a box belongs to a program that was found but
    // would not start.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The program folder is tried before Resources, and names match in any letter case while the path
// keeps the spelling on disk. The whole name must match, so "Lectorbridge.exe" does not count.
// With ProgramAndSettings both files must lie in the same folder: in ResourcesHoldBoth the program
// folder has the program but no settings file, so it is passed over and the copy in Resources is
// started.
INSTANTIATE_TEST_SUITE_P(
    Installations, LectorbridgePlaces,
    ::testing::Values(
        StartRow{"ProgramFolder", {"lectorbridge"}, {}, LectorbridgeFiles::Program, LectorbridgeCommand::Download,
                 "lectorbridge"},
        StartRow{"AnyLetterCase", {"LectorBridge"}, {}, LectorbridgeFiles::Program, LectorbridgeCommand::Upload,
                 "LectorBridge"},
        StartRow{"ResourcesOnly", {"Resources/lectorbridge"}, {}, LectorbridgeFiles::Program,
                 LectorbridgeCommand::Upload, "Resources/lectorbridge"},
        StartRow{"ProgramFolderBeforeResources", {"Resources/lectorbridge", "lectorbridge"}, {},
                 LectorbridgeFiles::Program, LectorbridgeCommand::Download, "lectorbridge"},
        StartRow{"NotInstalled", {}, {}, LectorbridgeFiles::Program, LectorbridgeCommand::Upload, ""},
        StartRow{"TheWindowsProgramName", {"Lectorbridge.exe"}, {}, LectorbridgeFiles::Program,
                 LectorbridgeCommand::Upload, ""},
        StartRow{"UploadNeedsNoSettingsFile", {"lectorbridge"}, {}, LectorbridgeFiles::Program,
                 LectorbridgeCommand::Upload, "lectorbridge"},
        StartRow{"DownloadWithItsSettingsFile", {"lectorbridge"}, {"LECTORBRIDGE.XML"},
                 LectorbridgeFiles::ProgramAndSettings, LectorbridgeCommand::Download, "lectorbridge"},
        StartRow{"DownloadWithoutItsSettingsFile", {"lectorbridge"}, {}, LectorbridgeFiles::ProgramAndSettings,
                 LectorbridgeCommand::Download, ""},
        StartRow{"SettingsFileInTheOtherFolder", {"lectorbridge"}, {"Resources/Lectorbridge.xml"},
                 LectorbridgeFiles::ProgramAndSettings, LectorbridgeCommand::Download, ""},
        StartRow{"ResourcesHoldBoth", {"lectorbridge", "Resources/lectorbridge"}, {"Resources/Lectorbridge.xml"},
                 LectorbridgeFiles::ProgramAndSettings, LectorbridgeCommand::Download, "Resources/lectorbridge"}),
    [](const ::testing::TestParamInfo<StartRow>& row) { return std::string(row.param.name); });

TEST_F(LectorbridgeStart, AProgramThatWillNotStartIsNamed)
{
    install(QStringLiteral("Resources/lectorbridge"));
    // The start is still recorded when it fails, which is why one start is expected below along
    // with the false result.
    processes.setFailing(true);

    EXPECT_FALSE(lectorbridge.start(LectorbridgeCommand::Upload));

    EXPECT_EQ(processes.starts().size(), 1);
    // The message gives the full path of the program that was tried, so the user can tell which of
    // the two folders it came from.
    const MessageRequest named{QStringLiteral("Lectorbridge could not be started:\r\n") +
                                   path(QStringLiteral("Resources/lectorbridge")),
                               QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::Exclamation};
    EXPECT_EQ(boxes.shown(), QList<MessageRequest>{named});
}

TEST_F(LectorbridgeStart, TheProgramFolderIsReadAtEachCall)
{
    install(QStringLiteral("lectorbridge"));
    // With an empty folder nothing is found, although the program is installed. Setting the folder
    // again on the same object is enough to find it, so neither result is kept from an earlier
    // call.
    context.appFolder.clear();
    EXPECT_TRUE(lectorbridge.path().isEmpty());
    context.appFolder = app.path();
    EXPECT_EQ(lectorbridge.path(), path(QStringLiteral("lectorbridge")));
}

} // namespace
