// The real markolin process on a virtual X display, with real message boxes: the fixture that
// drives it from outside through XTest as an instructor would. The display may run a window manager: the same journeys
// run with one and without one. Controls without a keyboard road are clicked at the places their
// twips layouts give at 96 DPI.
#pragma once

#include "gradebook/main_window/MainWindowLayout.h"
#include "platform/Screen.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/XTestDriver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

#include <sys/prctl.h>

namespace markolinprocess {

constexpr int kPatienceMs = 20000;
constexpr int kDpi = 96;
const QString kCourse = QStringLiteral("Physics");
const QString kMainTitle = QStringLiteral("Markolin-Physics");
const QString kChooserTitle = QStringLiteral("Welcome to Markolin");

inline int px(int twips)
{
    return platform::twipsToPixels(twips, kDpi);
}

inline QPoint centre(const gradebook::TwipsBox& box)
{
    return {px(box.left + box.width / 2), px(box.top + box.height / 2)};
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool copyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

class MarkolinProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(driver_.ready(kPatienceMs)) << driver_.readiness().toStdString();
        ASSERT_TRUE(root_.isValid() && home_.isValid());
        ASSERT_TRUE(copyFolder(QStringLiteral(ZV_TEST_DATA_DIR "/gradebook_program/Physics"), courseFolder()));
        // The chooser selects the remembered course when it shows.
        QFile options(QDir(root_.path()).filePath(QStringLiteral("Classes/Options.csv")));
        ASSERT_TRUE(options.open(QIODevice::WriteOnly));
        options.write("\"SelectedClass\",\"Physics\"\r\n");
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "windows:\n"
                      << driver_.describeWindows().toStdString() << "\nmarkolin said:\n"
                      << program_.readAll().constData() << std::endl;
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(kPatienceMs);
        }
    }

    QString courseFolder() const { return QDir(root_.path()).filePath(QStringLiteral("Classes/") + kCourse); }
    QString coursePath(const QString& name) const { return QDir(courseFolder()).filePath(name); }

    void startProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("ZANTAVOX_DATA_ROOT"), root_.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home_.path()).filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home_.path()).filePath(QStringLiteral("data")));
        // The X libraries trip the sanitizers' strict string checks inside themselves.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        program_.setProcessEnvironment(environment);
        // A run cut short by its time limit takes the program with it.
        program_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        program_.setProgram(programPath_);
        program_.setProcessChannelMode(QProcess::MergedChannels);
        program_.start();
        ASSERT_TRUE(program_.waitForStarted(kPatienceMs));
    }

    // Open Markolin on the chooser, with the remembered course selected.
    void openCourseFromChooser()
    {
        auto chooser = driver_.waitForTitle(kChooserTitle, kPatienceMs);
        ASSERT_TRUE(chooser.has_value());
        // Open Markolin lies at 165, 3990 twips, 1875 by 390.
        driver_.click(*chooser, QPoint(px(165 + 1875 / 2), px(3990 + 390 / 2)));
    }

    // A message box of the program, once it is on the screen, answered with the key. The box
    // before it may still stand on the screen for a moment after its answer.
    void answerBox(const char* key, const QByteArray& text, unsigned long after = 0)
    {
        auto box = driver_.waitForWindow(
            [&](const XTestDriver::TopWindow& w) {
                return w.id != after && w.title.compare(QStringLiteral("Markolin"), Qt::CaseInsensitive) == 0;
            },
            kPatienceMs);
        ASSERT_TRUE(box.has_value()) << "no box for: " << text.constData();
        lastBox_ = box->id;
        ASSERT_TRUE(driver_.takeFirstFocus(*box, kPatienceMs));
        driver_.key(key);
        ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == box->id; }, kPatienceMs));
    }

    std::optional<XTestDriver::TopWindow> waitForMainWindow() { return driver_.waitForTitle(kMainTitle, kPatienceMs); }

    // A student who dropped the class: Baker (S002) leaves the roster, his remote stays registered.
    void dropBakerFromTheRoster()
    {
        QFile roster(coursePath(QStringLiteral("Roster.txt")));
        ASSERT_TRUE(roster.open(QIODevice::WriteOnly | QIODevice::Truncate));
        roster.write("Abbot,Ann,S001\r\n");
    }

    // The program run from a folder of its own, whose Resources hold the help index's lines and,
    // when given, the web-voting settings' lines: the stand-in services they name on loopback are
    // all it reaches.
    void runFromFolderOfItsOwn(const QByteArray& helpIndex, const QByteArray& webVoting = {})
    {
        ASSERT_TRUE(programFolder_.isValid());
        programPath_ = testsupport::placeProgram(QStringLiteral(ZV_GRADEBOOK_PROGRAM), programFolder_.path(),
                                                 QStringLiteral("markolin"));
        ASSERT_FALSE(programPath_.isEmpty());
        const QDir resources(QDir(programFolder_.path()).filePath(QStringLiteral("Resources")));
        ASSERT_TRUE(resources.mkpath(QStringLiteral(".")));
        testsupport::writeFile(resources.filePath(QStringLiteral("helpmaster.ini")), helpIndex);
        if (!webVoting.isEmpty())
            testsupport::writeFile(resources.filePath(QStringLiteral("web_voting_config.ini")), webVoting);
    }

    QTemporaryDir root_;
    QTemporaryDir home_;
    QTemporaryDir programFolder_;
    XTestDriver driver_;
    QProcess program_;
    // The program started: the build's own, or a copy in a folder of its own (whose Resources a
    // journey writes).
    QString programPath_ = QStringLiteral(ZV_GRADEBOOK_PROGRAM);
    unsigned long lastBox_ = 0;
};

} // namespace markolinprocess
