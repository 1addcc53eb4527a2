// A run of the real zantavox process killed with SIGKILL cannot remove its temporary folder: the
// next start does, and leaves the folder of a copy that still runs, the same kind of folder that
// a living process of another program holds (the gradebook writing a workbook, a test), and any
// folder not of a run, alone.
#include "platform/TempFolder.h"
#include "tests/polling/program/ZantavoxProcessFixture.h"

#include <QScopeGuard>

namespace {

using namespace zantavoxprocess;

class ZantavoxKilledRun : public ZantavoxProcessTest {
protected:
    void SetUp() override
    {
        ZantavoxProcessTest::SetUp();
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse));
        ASSERT_TRUE(QDir().mkpath(temporary()));
    }

    // The temporary folder the programs are given.
    [[nodiscard]] QString temporary() const { return QDir(home_.path()).filePath(QStringLiteral("tmp")); }

    [[nodiscard]] QStringList runFolders() const
    {
        return QDir(temporary()).entryList({QStringLiteral("zantavox-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Starts a copy with its temporary folder under temporary() (Qt's runtime folder named apart),
    // and waits for its course list, which shows once its start has made its own folder.
    void start(QProcess& process)
    {
        const std::set<unsigned long> before = windowIds();
        startProgramWithTemporaryFolder(process, temporary());
        ASSERT_TRUE(driver_
                        .waitForWindow(
                            [&](const XTestDriver::TopWindow& w) {
                                return !before.contains(w.id) && w.title == QStringLiteral("Welcome to Zantavox");
                            },
                            kPatienceMs)
                        .has_value());
    }
};

TEST_F(ZantavoxKilledRun, TheNextStartClearsTheKilledRunsFolderAndKeepsEveryLivingProcesss)
{
    startSimulator({});
    // This test process makes its folder as the gradebook's workbook writer does, and holds it
    // through both starts.
    const QByteArray temporaryBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary()));
    const platform::TempFolder anotherPrograms;
    qputenv("TMPDIR", temporaryBefore);
    ASSERT_TRUE(anotherPrograms.isValid());
    ASSERT_EQ(QFileInfo(anotherPrograms.path()).absolutePath(), QFileInfo(temporary()).absoluteFilePath());
    const QString workbookPart = QDir(anotherPrograms.path()).filePath(QStringLiteral("sheet1.xml"));
    ASSERT_TRUE(QFile(workbookPart).open(QIODevice::WriteOnly));
    // Not a run's folder: no lock of a run in it.
    const QString foreign = QDir(temporary()).filePath(QStringLiteral("zantavox-notes"));
    ASSERT_TRUE(QDir().mkpath(foreign));
    ASSERT_TRUE(QFile(QDir(foreign).filePath(QStringLiteral("kept.txt"))).open(QIODevice::WriteOnly));

    const QStringList earlier = runFolders();
    start(program_);
    QStringList first = runFolders();
    ASSERT_EQ(first.size(), 3) << first.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(workbookPart)) << "a living process of another program holds its folder";
    for (const QString& name : earlier)
        first.removeOne(name);
    ASSERT_EQ(first.size(), 1);
    const QString killed = QDir(temporary()).filePath(first.at(0));
    // What a poll leaves there, the captured screen.
    QFile picture(QDir(killed).filePath(QStringLiteral("Screen.bmp")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray(64 * 1024, 'B'));
    picture.close();

    start(secondCopy_);
    QStringList living = runFolders();
    ASSERT_EQ(living.size(), 4);

    ::kill(static_cast<pid_t>(program_.processId()), SIGKILL);
    ASSERT_TRUE(program_.waitForFinished(kPatienceMs));
    ASSERT_TRUE(QFileInfo::exists(killed)) << "a killed run cannot remove its own folder";
    living.removeOne(QFileInfo(killed).fileName());

    start(program_);
    EXPECT_FALSE(QFileInfo::exists(killed)) << "the killed run's folder is cleared";
    for (const QString& name : living)
        EXPECT_TRUE(QFileInfo::exists(QDir(temporary()).filePath(name))) << name.toStdString() << " is kept";
    EXPECT_TRUE(QFileInfo::exists(QDir(foreign).filePath(QStringLiteral("kept.txt"))));
    EXPECT_TRUE(QFileInfo::exists(workbookPart));
    EXPECT_EQ(runFolders().size(), 4) << "the living copy's, the new run's, another program's and the one that is no run's";
}

} // namespace
