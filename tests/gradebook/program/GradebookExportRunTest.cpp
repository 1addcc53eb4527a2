// The gradebook's exports and reports end to end: the program as main() builds it, with only the
// message boxes and the desktop doubled and Lectorbridge a shell-script stand-in in the program
// folder, over fixture courses copied into a temporary data root. Every course holds the same
// three sessions (the second untitled, the third worth half a participation point) and two
// roster students, Ann Abbot and Ben Baker; Ben missed the second session.
#include "gradebook/main_window/widgets/CourseChooserWindow.h"
#include "gradebook/main_window/widgets/CourseWindow.h"
#include "gradebook/main_window/widgets/GradebookProgram.h"
#include "gradebook/windows/widgets/SetScoresDialog.h"

#include "tests/support/FileBytes.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WhenShown.h"
#include "tests/support/WidgetInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

using gradebook::GradebookProgram;

const QString kFixtures = QStringLiteral(ZV_TEST_DATA_DIR "/gradebook_program/");
const QString kGolden = kFixtures + QStringLiteral("golden/");
const QString kCallsFile = QStringLiteral("lectorbridge-calls.txt");

class GradebookExportRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(program.isValid());
        // Lectorbridge with its settings file beside it: installed for every test, so the
        // upload layouts title their sessions with the points they offer.
        QFile script(QDir(program.path()).filePath(QStringLiteral("lectorbridge")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/" + kCallsFile.toUtf8() + "\"\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
        QFile settings(QDir(program.path()).filePath(QStringLiteral("Lectorbridge.xml")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("<lectorbridge/>\n");

        // A modal window that no step of a test answers is hidden after a while, so that a
        // run that takes a wrong turn fails instead of hanging.
        modalGuard_.setInterval(100);
        QObject::connect(&modalGuard_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != lastModal_) {
                lastModal_ = modal;
                modalSeen_.start();
            } else if (modal != nullptr && modalSeen_.hasExpired(kModalPatienceMs)) {
                ADD_FAILURE() << "unanswered window " << modal->objectName().toStdString();
                modal->hide();
            }
        });
        modalGuard_.start();
    }

    void copyCourse(const QString& course) const
    {
        const QDir from(kFixtures + course);
        ASSERT_TRUE(from.exists()) << course.toStdString();
        QDirIterator files(from.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString source = files.next();
            const QString target = coursePath(course, from.relativeFilePath(source));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
            ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
        }
    }

    [[nodiscard]] QString coursePath(const QString& course, const QString& relative) const
    {
        return QDir(root.path()).filePath(QStringLiteral("Classes/") + course + u'/' + relative);
    }

    gradebook::GradebookSetup setup()
    {
        return {.environment = {.arguments = {QStringLiteral("markolin")},
                                .programFolder = program.path(),
                                .userDataFolder = program.path(),
                                .environmentValue =
                                    [this](const QString& name) {
                                        return name == QStringLiteral("ZANTAVOX_DATA_ROOT") ? root.path() : QString();
                                    }},
                .makeMainWindow = gradebook::CourseWindow::openCourseWindow};
    }

    // Launches the program and opens the course from the chooser; the main window, or null.
    QWidget* openCourse(const QString& course)
    {
        gradebookProgram = GradebookProgram::launch(boxes, desktop, setup(), [this](int code) { exitCodes << code; });
        auto* list = gradebookProgram->chooser()->findChild<QListWidget*>(QStringLiteral("lstCourses"));
        if (list == nullptr)
            return nullptr;
        const QList<QListWidgetItem*> items = list->findItems(course, Qt::MatchExactly);
        if (items.size() != 1)
            return nullptr;
        list->setCurrentItem(items.first());
        testsupport::click(gradebookProgram->chooser()->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart")));
        return gradebookProgram->mainWindow();
    }

    // A golden file's bytes; never empty, so a file that was not written cannot match one.
    // Bytes are compared as std::string, which gtest prints readably.
    static std::string golden(const QString& relative)
    {
        const QByteArray bytes = testsupport::readFile(kGolden + relative);
        EXPECT_FALSE(bytes.isEmpty()) << relative.toStdString();
        return bytes.toStdString();
    }
    static std::string written(const QString& path) { return testsupport::readFile(path).toStdString(); }

    // Export All, every column ticked, saved under the name the Save File As dialog offers.
    void exportAllWithEveryColumn(QWidget& window)
    {
        testsupport::WhenShown<QDialog> columns(QStringLiteral("frmAdvanceExportCSV"), [](QDialog& dialog) {
            testsupport::click(dialog.findChild<QCheckBox*>(QStringLiteral("chkSelectAll")));
            testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("cmdExport")));
        });
        testsupport::WhenShown<QDialog> saveAs(QStringLiteral("frmSaveAs"), [](QDialog& dialog) {
            testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("cmdSave")));
        });
        testsupport::click(find<QPushButton>(window, QStringLiteral("CmdExportAll")));
        EXPECT_TRUE(columns.done());
        EXPECT_TRUE(saveAs.done());
    }

    template <typename Widget>
    Widget* find(QWidget& window, const QString& name)
    {
        auto* found = window.findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // The names the grid shows when it lists students by last name.
    QStringList gridNames(QWidget& window)
    {
        auto* display = find<QComboBox>(window, QStringLiteral("cmbDisplayName"));
        if (display == nullptr)
            return {};
        display->setCurrentIndex(display->findText(QStringLiteral("Last Name")));
        QStringList names;
        for (int r = 1; r <= 6; ++r) {
            auto* name = window.findChild<QLabel*>(QStringLiteral("lblStudentName(%1)").arg(r));
            if (name != nullptr && !name->text().trimmed().isEmpty())
                names << name->text();
        }
        return names;
    }

    // The arguments Lectorbridge was started with so far, once `count` of them have arrived
    // (or after a few seconds: the program starts it without waiting for it).
    [[nodiscard]] QStringList lectorbridgeCalls(int count) const
    {
        const QString path = QDir(program.path()).filePath(kCallsFile);
        QDeadlineTimer deadline(10000);
        QStringList calls;
        do {
            QApplication::processEvents();
            calls = QString::fromUtf8(testsupport::readFile(path)).split(u'\n', Qt::SkipEmptyParts);
            if (calls.size() >= count)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return calls;
    }

    QTemporaryDir root;
    QTemporaryDir program;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::RecordingDesktop desktop;
    QList<int> exitCodes;
    std::unique_ptr<GradebookProgram> gradebookProgram;

private:
    static constexpr int kModalPatienceMs = 15000;
    QTimer modalGuard_;
    QPointer<QWidget> lastModal_;
    QElapsedTimer modalSeen_;
};

// ---------------------------------------------------------------------------------------------
// The upload layouts: the course opens on its system's roster, both exports write the golden
// file and each starts Lectorbridge with "upload".

struct SystemCourse {
    const char* name;
    const char* course;
    const char* tag;
    const char* uploadFile;
    const char* golden; // folder under golden/, with ExportAll.<ext> and ExportSelected.<ext>
    const char* confirmation;
};

class SystemExportRunTest : public GradebookExportRunTest, public ::testing::WithParamInterface<SystemCourse> {};

TEST_P(SystemExportRunTest, OpensOnTheSystemsRosterAndBothExportsWriteTheUploadAndStartLectorbridge)
{
    const SystemCourse& row = GetParam();
    const QString course = QString::fromLatin1(row.course);
    copyCourse(course);
    QWidget* window = openCourse(course);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    gradebook::GradebookState& state = gradebookProgram->state();
    EXPECT_EQ(state.window.cmsTag, QString::fromLatin1(row.tag));
    EXPECT_EQ(state.course.sessionCount, 3);
    EXPECT_EQ(state.course.studentCount, 2);
    const QStringList names = gridNames(*window);
    ASSERT_EQ(names.size(), 2) << names.join(u'|').toStdString();
    EXPECT_TRUE(names.at(0).contains(QStringLiteral("Abbot"))) << names.join(u'|').toStdString();
    EXPECT_TRUE(names.at(1).contains(QStringLiteral("Baker"))) << names.join(u'|').toStdString();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();

    const QString extension = QFileInfo(QString::fromLatin1(row.uploadFile)).suffix();
    const QString upload = coursePath(course, QString::fromLatin1(row.uploadFile));
    const QString goldenFolder = QString::fromLatin1(row.golden) + u'/';
    const QString confirmation = QString::fromLatin1(row.confirmation);

    testsupport::click(find<QPushButton>(*window, QStringLiteral("CmdExportAll")));
    EXPECT_EQ(written(upload), golden(goldenFolder + QStringLiteral("ExportAll.") + extension));
    EXPECT_EQ(boxes.texts(), QStringList{confirmation});
    EXPECT_EQ(lectorbridgeCalls(1), QStringList{QStringLiteral("upload")});

    // The first and third sessions are ticked in the grid's header.
    testsupport::click(find<QCheckBox>(*window, QStringLiteral("chkExport(0)")));
    testsupport::click(find<QCheckBox>(*window, QStringLiteral("chkExport(2)")));
    testsupport::click(find<QPushButton>(*window, QStringLiteral("CmdExportSelected")));
    EXPECT_EQ(written(upload), golden(goldenFolder + QStringLiteral("ExportSelected.") + extension));
    EXPECT_EQ(boxes.texts(), QStringList({confirmation, confirmation}));
    EXPECT_EQ(lectorbridgeCalls(2), QStringList({QStringLiteral("upload"), QStringLiteral("upload")}));
    EXPECT_TRUE(exitCodes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Systems, SystemExportRunTest,
    ::testing::Values(SystemCourse{"Blackboard8", "Chemistry", "BB80", "UploadFile.csv", "bb80",
                                   "Wrote upload file: UploadFile.csv"},
                      SystemCourse{"Angel", "Biology", "ANGEL", "UploadFile.csv", "angel",
                                   "Wrote data to file UploadFile.csv"},
                      SystemCourse{"Moodle", "Geology", "MOODLE", "MoodleUpload.xls", "moodle",
                                   "Wrote upload file: MoodleUpload.xls"}),
    [](const ::testing::TestParamInfo<SystemCourse>& param) { return std::string(param.param.name); });

// A locked target: the upload file's name is taken by a folder. The export says so, the folder
// and what it holds stay, and no upload is started; once the folder is gone the export goes
// through and starts exactly one.
TEST_F(GradebookExportRunTest, ALockedUploadFileIsReportedKeptAndStartsNoUpload)
{
    copyCourse(QStringLiteral("Biology"));
    const QString upload = coursePath(QStringLiteral("Biology"), QStringLiteral("UploadFile.csv"));
    ASSERT_TRUE(QDir().mkpath(upload));
    {
        QFile kept(QDir(upload).filePath(QStringLiteral("kept.txt")));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("last week's grades\r\n");
    }
    QWidget* window = openCourse(QStringLiteral("Biology"));
    ASSERT_NE(window, nullptr);

    testsupport::click(find<QPushButton>(*window, QStringLiteral("CmdExportAll")));
    const QString failed = QStringLiteral("The file UploadFile.csv could not be saved. Please confirm that you have "
                                          "write access to the location where you are saving the file. \r\n"
                                          "If you continue to have problems, please contact your system "
                                          "administrator or ") +
                           gradebookProgram->state().context.helpDeskEmail + u'.';
    EXPECT_EQ(boxes.texts(), QStringList{failed});
    EXPECT_TRUE(QFileInfo(upload).isDir());
    EXPECT_EQ(testsupport::readFile(QDir(upload).filePath(QStringLiteral("kept.txt"))), "last week's grades\r\n");

    ASSERT_TRUE(QDir(upload).removeRecursively());
    boxes.clear();
    testsupport::click(find<QPushButton>(*window, QStringLiteral("CmdExportAll")));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Wrote data to file UploadFile.csv")});
    EXPECT_EQ(written(upload), golden(QStringLiteral("angel/ExportAll.csv")));
    EXPECT_EQ(lectorbridgeCalls(1), QStringList{QStringLiteral("upload")});
    QThread::msleep(200);
    EXPECT_EQ(lectorbridgeCalls(1), QStringList{QStringLiteral("upload")});
}

// ---------------------------------------------------------------------------------------------
// The general course: the column-choice export through its own windows, and the report run.

TEST_F(GradebookExportRunTest, AGeneralCourseExportsTheChosenColumnsThroughItsDialogs)
{
    copyCourse(QStringLiteral("Physics"));
    QWidget* window = openCourse(QStringLiteral("Physics"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(gradebookProgram->state().window.cmsTag, QStringLiteral("GENERAL"));
    const QStringList names = gridNames(*window);
    ASSERT_EQ(names.size(), 2) << names.join(u'|').toStdString();
    EXPECT_TRUE(names.at(0).contains(QStringLiteral("Abbot"))) << names.join(u'|').toStdString();
    EXPECT_TRUE(names.at(1).contains(QStringLiteral("Baker"))) << names.join(u'|').toStdString();
    const QString upload = coursePath(QStringLiteral("Physics"), QStringLiteral("UploadFile.csv"));
    const QString complete = QStringLiteral("Export complete\r\n\r\nThe file has been saved in the following location:"
                                            "\r\n\r\n");

    exportAllWithEveryColumn(*window);
    EXPECT_EQ(written(upload), golden(QStringLiteral("general/ExportAll.csv")));
    ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Markolin"));
    EXPECT_TRUE(boxes.shown().at(0).text.startsWith(complete)) << boxes.shown().at(0).text.toStdString();
    EXPECT_TRUE(boxes.shown().at(0).text.endsWith(QStringLiteral("UploadFile.csv")))
        << boxes.shown().at(0).text.toStdString();

    // Export Selected of the first and third sessions, with the dialog's own columns, over the
    // file just written.
    boxes.clear();
    boxes.answerNext(platform::MsgAnswer::Yes);
    testsupport::click(find<QCheckBox>(*window, QStringLiteral("chkExport(0)")));
    testsupport::click(find<QCheckBox>(*window, QStringLiteral("chkExport(2)")));
    {
        testsupport::WhenShown<QDialog> columns(QStringLiteral("frmAdvanceExportCSV"), [](QDialog& dialog) {
            testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("cmdExport")));
        });
        testsupport::WhenShown<QDialog> saveAs(QStringLiteral("frmSaveAs"), [](QDialog& dialog) {
            testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("cmdSave")));
        });
        testsupport::click(find<QPushButton>(*window, QStringLiteral("CmdExportSelected")));
        EXPECT_TRUE(columns.done());
        EXPECT_TRUE(saveAs.done());
    }
    EXPECT_EQ(written(upload), golden(QStringLiteral("general/ExportSelected.csv")));
    ASSERT_EQ(boxes.shown().size(), 2) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Confirm Overwrite"));
    EXPECT_TRUE(boxes.shown().at(1).text.startsWith(complete)) << boxes.shown().at(1).text.toStdString();

    // The general export starts nothing.
    QThread::msleep(200);
    EXPECT_TRUE(lectorbridgeCalls(0).isEmpty());
}

// The general export's locked target: its own message, the folder kept.
TEST_F(GradebookExportRunTest, AGeneralExportToALockedFileIsReportedAndKept)
{
    copyCourse(QStringLiteral("Physics"));
    const QString upload = coursePath(QStringLiteral("Physics"), QStringLiteral("UploadFile.csv"));
    ASSERT_TRUE(QDir().mkpath(upload));
    {
        QFile kept(QDir(upload).filePath(QStringLiteral("kept.txt")));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("last week's grades\r\n");
    }
    QWidget* window = openCourse(QStringLiteral("Physics"));
    ASSERT_NE(window, nullptr);

    boxes.answerNext(platform::MsgAnswer::Yes); // overwrite, should the dialog ask
    testsupport::WhenShown<QDialog> columns(QStringLiteral("frmAdvanceExportCSV"), [](QDialog& dialog) {
        testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("cmdExport")));
    });
    testsupport::WhenShown<QDialog> saveAs(QStringLiteral("frmSaveAs"), [](QDialog& dialog) {
        testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("cmdSave")));
    }, 20000, true);
    testsupport::click(find<QPushButton>(*window, QStringLiteral("CmdExportAll")));
    EXPECT_TRUE(columns.done());
    EXPECT_TRUE(saveAs.done());
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().last().title, QStringLiteral("Markolin"));
    EXPECT_EQ(boxes.shown().last().text,
              QStringLiteral("The UploadFile.csv could not be saved. Please confirm that you have write access to the "
                             "location where you are saving the file, and that the file is not already open in "
                             "another program. If you continue to have problems, please contact your system "
                             "administrator or ") +
                  gradebookProgram->state().context.helpDeskEmail);
    EXPECT_TRUE(QFileInfo(upload).isDir());
    EXPECT_EQ(testsupport::readFile(QDir(upload).filePath(QStringLiteral("kept.txt"))), "last week's grades\r\n");
    QThread::msleep(200);
    EXPECT_TRUE(lectorbridgeCalls(0).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Typed numbers: each number box of Set Scores refuses 1e308 as it refuses a text that is not a
// number, and takes the largest value it may hold (99999; for the minimum, the session's one
// question; its three characters hold 1e3, more than the questions, or 1e9, no number). The log, the grid of the next start and the general export carry those values in
// whole digits: a sum of them is never infinite.

struct TypedBox {
    const char* name;
    const char* typed; // 1e308, or another value beyond the largest
    const char* holds; // what the box holds of it
    const char* largest;
    const char* refusal; // the message 1e308 gives; null for none
    bool keepsFocus;
    const char* shownAfterRefusal; // null: the text the box had
};

TEST_F(GradebookExportRunTest, SetScoresRefusesAValueBeyondTheLargestAndScoresTheLargestInFull)
{
    copyCourse(QStringLiteral("Physics"));
    QWidget* window = openCourse(QStringLiteral("Physics"));
    ASSERT_NE(window, nullptr);
    testsupport::click(find<QPushButton>(*window, QStringLiteral("cmdEdit(0)")));
    auto* setScores = window->findChild<gradebook::SetScoresDialog*>(QStringLiteral("frmSetSessionScoring"));
    ASSERT_NE(setScores, nullptr);
    ASSERT_TRUE(setScores->isVisible());
    setScores->activateWindow();
    QApplication::setActiveWindow(setScores);
    testsupport::click(find<QCheckBox>(*setScores, QStringLiteral("chkTruncPerf")),
                       {testsupport::ClickFocus::Untouched, testsupport::ClickAt::DrawnPart});
    ASSERT_TRUE(find<QLineEdit>(*setScores, QStringLiteral("txtPerfMaxPoints"))->isEnabled());

    const char* const points = "Must enter a numeric value for points ";
    // The cap box, just enabled, is reset to the session's cap, still none (-1).
    const char* const tooMany = "Minimum number of required responses (to qualify for points) cannot be greater than "
                                "the total number of question(s) available for this session";
    const TypedBox typedBoxes[] = {{"txtPointsAwarded", "1e308", "1e308", "99999", nullptr, false, nullptr},
                                   {"txtMinResponses", "1e308", "1e3", "1", tooMany, true, nullptr},
                                   {"txtMinResponses", "1e9", "1e9", "1", "Not a valid number", true, nullptr},
                                   {"txtPerfMaxPoints", "1e308", "1e308", "99999", "Not a valid number", true, "-1"},
                                   {"txtPoints(0)", "1e308", "1e308", "99999", points, true, nullptr},
                                   {"txtPoints(1)", "1e308", "1e308", "99999", points, true, nullptr},
                                   {"txtPoints(2)", "1e308", "1e308", "99999", points, true, nullptr},
                                   {"txtPoints(3)", "1e308", "1e308", "99999", points, true, nullptr},
                                   {"txtPoints(4)", "1e308", "1e308", "99999", points, true, nullptr}};
    // Leaving a box is a click into the course title, which takes nothing typed.
    auto* elsewhere = find<QLineEdit>(*setScores, QStringLiteral("txtClass"));
    for (const TypedBox& row : typedBoxes) {
        SCOPED_TRACE(row.name);
        auto* box = find<QLineEdit>(*setScores, QString::fromLatin1(row.name));
        ASSERT_NE(box, nullptr);
        const QString before = box->text();
        boxes.clear();
        box->setFocus(Qt::MouseFocusReason);
        box->setText(QString::fromLatin1(row.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(row.holds));
        elsewhere->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts(), row.refusal != nullptr ? QStringList{QString::fromLatin1(row.refusal)} : QStringList{});
        EXPECT_EQ(box->text(), row.shownAfterRefusal != nullptr ? QString::fromLatin1(row.shownAfterRefusal) : before);
        EXPECT_EQ(QApplication::focusWidget() == box, row.keepsFocus);

        boxes.clear();
        box->setFocus(Qt::MouseFocusReason);
        box->setText(QString::fromLatin1(row.largest));
        elsewhere->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();
        EXPECT_EQ(box->text(), QString::fromLatin1(row.largest));
    }
    // Both students voted: each earns the participation points and the capped performance.
    EXPECT_EQ(find<QLabel>(*setScores, QStringLiteral("lblAverage"))->text(), QStringLiteral("199998"));
    EXPECT_EQ(find<QLabel>(*setScores, QStringLiteral("lblTotalPoints"))->text(), QStringLiteral("199998.00"));
    testsupport::click(find<QPushButton>(*setScores, QStringLiteral("cmdSet")), {testsupport::ClickFocus::ByPolicy});
    ASSERT_FALSE(setScores->isVisible());
    const QByteArray log = testsupport::readFile(coursePath(QStringLiteral("Physics"), QStringLiteral("SessionData/L1009010900.csv")));
    EXPECT_TRUE(log.startsWith("Scoring,  Performance =  99999 , Participation =  99999 , Min Reply =  1 ,"))
        << log.constData();
    const QList<QByteArray> lines = log.split('\n');
    ASSERT_GE(lines.size(), 12) << log.constData();
    for (int letter = 0; letter < 5; ++letter) {
        EXPECT_TRUE(lines.at(5 + letter).startsWith("Response " + QByteArray(1, char('A' + letter)) + ','));
        EXPECT_TRUE(lines.at(5 + letter).contains(" , 99999 ,")) << lines.at(5 + letter).constData();
    }
    // Each voter's performance and session score.
    EXPECT_TRUE(lines.at(10).startsWith("#1A2B3C, , 99999 ,A, 99999 ,")) << lines.at(10).constData();
    EXPECT_TRUE(lines.at(11).startsWith("#2B3C4D, , 99999 ,B, 99999 ,")) << lines.at(11).constData();

    // The next start reads the log again.
    boxes.clear();
    gradebookProgram.reset();
    window = openCourse(QStringLiteral("Physics"));
    ASSERT_NE(window, nullptr);
    const QStringList names = gridNames(*window);
    ASSERT_EQ(names.size(), 2) << names.join(u'|').toStdString();
    EXPECT_EQ(find<QLabel>(*window, QStringLiteral("lblSession(1)"))->text(), QStringLiteral("199998.00"));
    EXPECT_EQ(find<QLabel>(*window, QStringLiteral("lblSession(2)"))->text(), QStringLiteral("199998.00"));
    EXPECT_EQ(find<QLabel>(*window, QStringLiteral("lblTotal(1)"))->text(), QStringLiteral("200000.50"));
    EXPECT_EQ(find<QLabel>(*window, QStringLiteral("lblTotal(2)"))->text(), QStringLiteral("199998.50"));

    exportAllWithEveryColumn(*window);
    const std::string exported = written(coursePath(QStringLiteral("Physics"), QStringLiteral("UploadFile.csv")));
    const std::string all = golden(QStringLiteral("general/ExportAll.csv"));
    const std::string header = all.substr(0, all.find('\n') + 1);
    EXPECT_EQ(exported, header +
                            "Abbot,Ann,S001,100001,99999.5,200000.5,99999.00,99999.00,199998.00,1.00,0,1.00,1.00,0.50,1.50\r\n"
                            "Baker,Ben,S002,99999,99999.5,199998.5,99999.00,99999.00,199998.00,0,0,0,0.00,0.50,0.50\r\n");
}

TEST_F(GradebookExportRunTest, TheReportRunWritesTheNinePagesAndTheSummaryOpensOne)
{
    copyCourse(QStringLiteral("Physics"));
    QWidget* window = openCourse(QStringLiteral("Physics"));
    ASSERT_NE(window, nullptr);

    // Students are shown by last name, first name and ID.
    testsupport::WhenShown<QDialog> preferences(QStringLiteral("frmGeneralExportFilter"), [](QDialog& dialog) {
        testsupport::click(dialog.findChild<QRadioButton*>(QStringLiteral("optExport(0)")));
        testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("CmdExport")));
    });
    testsupport::WhenShown<QDialog> summary(QStringLiteral("FrmReportSummay"), [](QDialog& dialog) {
        testsupport::click(dialog.findChild<QLabel*>(QStringLiteral("lblReport3")));
        testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("lvButtons_H1")));
    });
    testsupport::click(find<QPushButton>(*window, QStringLiteral("CmdSessionSummaryReport")));
    EXPECT_TRUE(preferences.done());
    EXPECT_TRUE(summary.done());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();

    const QStringList pages = {QStringLiteral("Reports/SessionSummary_1.html"),
                               QStringLiteral("Reports/SessionDetail_1.html"),
                               QStringLiteral("Reports/SessionSummary_2.html"),
                               QStringLiteral("Reports/SessionDetail_2.html"),
                               QStringLiteral("Reports/SessionSummary_3.html"),
                               QStringLiteral("Reports/SessionDetail_3.html"),
                               QStringLiteral("Term_Session Summary and Review.html"),
                               QStringLiteral("Student Voting Data.html"),
                               QStringLiteral("Reports/StudentTermReport.html")};
    for (const QString& page : pages) {
        EXPECT_EQ(written(coursePath(QStringLiteral("Physics"), page)), golden(QStringLiteral("reports/") + page))
            << page.toStdString();
    }
    EXPECT_EQ(QDir(coursePath(QStringLiteral("Physics"), QStringLiteral("Reports")))
                  .entryList(QDir::Files)
                  .size(),
              7);

    EXPECT_EQ(desktop.files(),
              QStringList{coursePath(QStringLiteral("Physics"), QStringLiteral("Reports/StudentTermReport.html"))});
    EXPECT_TRUE(desktop.urls().isEmpty());
}

} // namespace
