// The gradebook's windows that keep themselves on top, each with a question of the program opened
// over it on a real display under a window manager: a modal dialog and a message box stand above
// the window and take the keyboard, and the window's frame cannot hide them. The stacking is read
// from the X server. The windows that have no minimise box take back a minimise of the manager's.
#include "tests/gradebook/program/MarkolinProcessFixture.h"

#include "tests/support/FakeRegistrationSite.h"
#include "tests/support/FakeWebService.h"

#include <QImage>

#include <algorithm>
#include <memory>
#include <set>

namespace {

using namespace markolinprocess;

const QString kSetScoresTitle = QStringLiteral("Markolin - Set Scores");
const QString kHistogramTitle = QStringLiteral("View histogram screen shot");

const QString kDuplicatesTitle = QStringLiteral("Warning - Multiple clickers Registered with one Student");
const QString kRemotesTitle = QStringLiteral("View and Select Unregistered Zantavoxs to be deleted");

// In the remotes' window at 96 DPI: "Advanced Search", the third of the first row of buttons
// below the ten list rows; the tab "Unregistered Student(s)", the second at the top.
const QPoint kAdvancedSearch(px(5352 + 2496 / 2), px(4290 + 375 / 2));
const QPoint kStudentsTab(px(120 + 2535 + 60 + 2535 / 2), px(120 + 405 / 2));
// frmWebSync at 96 DPI, without a frame or a title: 9000 by 5640 twips, its Cancel at 7500,
// 4680, 915 by 405.
const QSize kRemoteSyncSize(px(9000), px(5640));
const QPoint kRemoteSyncCancel(px(7500 + 915 / 2), px(4680 + 405 / 2));
// A remote that voted in a session of its own and that nobody registered.
const QByteArray kUnregisteredRemote = "#3C4D5E";
// The bulk sync takes over from the remote-by-remote one from this many unregistered remotes.
constexpr int kBulkSyncRemotes = 20;

// The top-most windows: Set Scores alone, or the chart picture it opens over it; the progress
// window, while the course opens. None: the main window alone, for a dialog opened where Set
// Scores would stand. Opening: the course chosen and opening, for a dialog its opening shows
// before the main window.
enum class TopMost { SetScores, Histogram, Progress, None, Opening };
// What is opened over it from the main window: Export All's options, then its Save File As; the
// HTML reports' preferences, then the Report Summary their export ends with; the first session's
// edit dialog, from its header; the first student's clickers, from the name; a message box. Over the progress window, the warning the
// course's opening gives of two remotes registered to one student.
enum class Question {
    ExportOptions,
    SaveFileAs,
    // Save File As's New Folder: the box that asks the folder's name.
    NewFolder,
    ReportPreferences,
    ReportSummary,
    SessionEdit,
    StudentClickers,
    MessageBox,
    DuplicatesWarning,
    // From here on, windows opened on roads of their own rather than over a top-most window
    // (openCommandWindow opens them).
    // The main window's "$": the unregistered remotes' window; its Advanced Search; its tab of
    // the unregistered students.
    UnregisteredRemotes,
    RemoteSearch,
    UnregisteredStudents,
    // Synchronize Student Web Registrations: remote by remote; in bulk, with many unregistered
    // remotes and the new sync asked for; the web voters' sync, which follows the first in a
    // course with web voting once that is left with its Cancel.
    RemoteSync,
    BulkSync,
    WebVoterSync,
    // The roster's duplicate student IDs, told as the course opens.
    DuplicateIds
};

// Which window a minimise row minimises: the top-most window, or the question opened over it.
enum class Minimised { TopMost, Question };

struct Row {
    const char* name;
    TopMost window;
    Question question;
    Minimised minimised = Minimised::TopMost;
};

class MarkolinTopMostTest : public MarkolinProcessTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("ZV_E2E_WINDOW_MANAGER"))
            GTEST_SKIP() << "the stacking of top-most windows is the window manager's";
        MarkolinProcessTest::SetUp();
    }

    // Set Scores on the first session, and the chart picture over it when asked; or the progress
    // window, up as the course opens, with the program's warning over it.
    void openTopMost(TopMost window)
    {
        if (window == TopMost::Progress) {
            openProgressUnderWarning();
            return;
        }
        writeChartPicture();
        if (HasFatalFailure())
            return;
        startProgram();
        openCourseFromChooser();
        if (window == TopMost::Opening)
            return;
        main_ = waitForMainWindow();
        ASSERT_TRUE(main_.has_value());
        topMost_ = *main_;
        if (window == TopMost::None)
            return;
        const gradebook::MainWindowLayout& layout = gradebook::mainWindowLayout(gradebook::MainLayout::Normal);
        driver_.click(*main_, QPoint(px(layout.editLeft[0] + layout.editWidth / 2), px(layout.editTop + layout.editHeight / 2)));
        setScores_ = driver_.waitForTitle(kSetScoresTitle, kPatienceMs);
        ASSERT_TRUE(setScores_.has_value());
        topMost_ = *setScores_;
        if (window == TopMost::Histogram) {
            // VIEW HISTOGRAM IMAGE, at 2880, 5100 twips, 2640 by 420.
            driver_.click(*setScores_, QPoint(px(2880 + 2640 / 2), px(5100 + 420 / 2)));
            const auto histogram = driver_.waitForTitle(kHistogramTitle, kPatienceMs);
            ASSERT_TRUE(histogram.has_value()) << driver_.describeWindows().toStdString();
            ASSERT_TRUE(driver_.waitUntilAbove(histogram->id, setScores_->id, kPatienceMs)) << driver_.describeWindows().toStdString();
            topMost_ = *histogram;
        }
    }

    // S002's remote registered to S001 as well: both voted in the first session, and the opening
    // of the course warns of it while its progress window is still up.
    void openProgressUnderWarning()
    {
        QFile remoteIds(coursePath(QStringLiteral("SessionData/RemoteID.csv")));
        ASSERT_TRUE(remoteIds.open(QIODevice::WriteOnly | QIODevice::Truncate));
        remoteIds.write("#1A2B3C,\"S001\"\r\n#2B3C4D,\"S001\"\r\n");
        remoteIds.close();
        // The session's log names no student for the votes: the registrations say whose they are.
        QFile log(coursePath(QStringLiteral("SessionData/L1009010900.csv")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        QByteArray lines = log.readAll();
        log.close();
        lines.replace("\"S001\"", "\"\"").replace("\"S002\"", "\"\"");
        ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        log.write(lines);
        log.close();
        startProgram();
        openCourseFromChooser();
        warning_ = driver_.waitForTitle(kDuplicatesTitle, kPatienceMs);
        ASSERT_TRUE(warning_.has_value()) << driver_.describeWindows().toStdString();
        const auto progress = driver_.waitForWindow(
            [](const XTestDriver::TopWindow& w) { return w.title.startsWith(QStringLiteral("This might take several minutes")); },
            kPatienceMs);
        ASSERT_TRUE(progress.has_value()) << driver_.describeWindows().toStdString();
        topMost_ = *progress;
    }

    // The question opened from the main window, clicked where neither top-most window stands.
    void openQuestion(Question kind, std::optional<XTestDriver::TopWindow>& question)
    {
        if (kind == Question::DuplicatesWarning) {
            question = warning_;
            return;
        }
        if (kind >= Question::UnregisteredRemotes) {
            openCommandWindow(kind, question);
            return;
        }
        const XTestDriver::TopWindow& topMost = topMost_;
        const std::optional<XTestDriver::TopWindow>& setScores = setScores_;
        const std::optional<XTestDriver::TopWindow>& main = main_;
        const gradebook::MainWindowLayout& layout = gradebook::mainWindowLayout(gradebook::MainLayout::Normal);
        // Export All and the HTML reports open their dialogs; Export Selected with no session ticked
        // says so in a message box.
        const bool reports = kind == Question::ReportPreferences || kind == Question::ReportSummary;
        // The first session's header, a little within its left end (the label is as wide as its text).
        const QPoint header(px(layout.headerLeft[0] + 150), px(layout.headerTop + std::max(layout.headerHeight, 240) / 2));
        const QPoint name(px(layout.nameLeft[0] + 300), px(layout.nameTop[0] + 120));
        const QPoint button = main->geometry.topLeft() + (kind == Question::SessionEdit       ? header
                                                          : kind == Question::StudentClickers ? name
                                                          : kind == Question::MessageBox ? centre(layout.exportSelectedButton)
                                                          : reports                      ? centre(layout.reportsButton)
                                                                                         : centre(layout.exportAllButton));
        std::set<unsigned long> before;
        for (const XTestDriver::TopWindow& w : driver_.windows())
            before.insert(w.id);
        const auto isNew = [&before](const XTestDriver::TopWindow& w) { return !before.contains(w.id); };
        ASSERT_FALSE((topMost != main && topMost.frame.contains(button)) || (setScores && setScores->frame.contains(button)))
            << driver_.describeWindows().toStdString();
        driver_.click(button);
        switch (kind) {
        case Question::ExportOptions:
            question = driver_.waitForTitle(QStringLiteral("Select Export Options"), kPatienceMs);
            break;
        case Question::SaveFileAs:
        case Question::NewFolder: {
            const auto options = driver_.waitForTitle(QStringLiteral("Select Export Options"), kPatienceMs);
            ASSERT_TRUE(options.has_value()) << driver_.describeWindows().toStdString();
            ASSERT_TRUE(driver_.takeFirstFocus(*options, kPatienceMs));
            driver_.key("Return"); // Export, the dialog's default button
            question = driver_.waitForTitle(QStringLiteral("Save File As"), kPatienceMs);
            if (kind == Question::SaveFileAs || !question)
                break;
            // From the file name, past the folders, to New Folder.
            ASSERT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs));
            driver_.key("Tab");
            driver_.key("Tab");
            driver_.key("space");
            question = driver_.waitForTitle(QStringLiteral("New Folder"), kPatienceMs);
            break;
        }
        case Question::ReportPreferences:
            question = driver_.waitForTitle(QStringLiteral("HTML Report Display Preferences"), kPatienceMs);
            break;
        case Question::ReportSummary: {
            const auto preferences = driver_.waitForTitle(QStringLiteral("HTML Report Display Preferences"), kPatienceMs);
            ASSERT_TRUE(preferences.has_value()) << driver_.describeWindows().toStdString();
            ASSERT_TRUE(driver_.takeFirstFocus(*preferences, kPatienceMs));
            driver_.key("Return"); // its export button, the default
            ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == preferences->id; },
                                              kPatienceMs));
            before.insert(preferences->id);
            // The progress window comes and goes before the summary.
            question = driver_.waitForWindow(
                [&](const XTestDriver::TopWindow& w) {
                    return isNew(w) && !w.title.startsWith(QStringLiteral("This might take several minutes"));
                },
                kPatienceMs);
            break;
        }
        case Question::SessionEdit:
            question = driver_.waitForWindow(isNew, kPatienceMs);
            break;
        case Question::StudentClickers:
            question = driver_.waitForTitle(QStringLiteral("Student Clickers"), kPatienceMs);
            break;
        case Question::DuplicatesWarning:
        case Question::UnregisteredRemotes:
        case Question::RemoteSearch:
        case Question::UnregisteredStudents:
        case Question::RemoteSync:
        case Question::BulkSync:
        case Question::WebVoterSync:
        case Question::DuplicateIds:
            break;
        case Question::MessageBox:
            question = driver_.waitForWindow(
                [](const XTestDriver::TopWindow& w) { return w.title.compare(QStringLiteral("Markolin"), Qt::CaseInsensitive) == 0; },
                kPatienceMs);
            break;
        }
    }

    // What a window of the main window's commands needs of the course, and of the program's
    // Resources for the web sync, before the program starts.
    void prepareCourse(Question kind)
    {
        switch (kind) {
        case Question::UnregisteredRemotes:
        case Question::RemoteSearch:
        case Question::UnregisteredStudents: {
            addUnregisteredRemotes({kUnregisteredRemote});
            // A roster student without a vote: the students' tab has someone to list.
            QFile roster(coursePath(QStringLiteral("Roster.txt")));
            ASSERT_TRUE(roster.open(QIODevice::Append));
            roster.write("Carter,Cara,S003\r\n");
            break;
        }
        case Question::RemoteSync:
            addUnregisteredRemotes({kUnregisteredRemote});
            runWithWebServices("");
            break;
        case Question::BulkSync: {
            QList<QByteArray> remotes;
            for (int k = 1; k <= kBulkSyncRemotes; ++k)
                remotes.append("#AB" + QByteArray::number(k).rightJustified(4, '0'));
            addUnregisteredRemotes(remotes);
            runWithWebServices("UseNewWebSync=TRUE\r\n");
            break;
        }
        case Question::WebVoterSync: {
            addUnregisteredRemotes({kUnregisteredRemote});
            QFile config(coursePath(QStringLiteral("SessionData/Config.csv")));
            ASSERT_TRUE(config.open(QIODevice::Append));
            config.write("ENABLEWEBVOTING,TRUE\r\n");
            config.close();
            // The chooser lists such a course with its mark, and remembers it as listed.
            QFile options(QDir(root_.path()).filePath(QStringLiteral("Classes/Options.csv")));
            ASSERT_TRUE(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
            options.write("\"SelectedClass\",\"Physics (*)\"\r\n");
            options.close();
            runWithWebServices("");
            break;
        }
        case Question::DuplicateIds: {
            QFile roster(coursePath(QStringLiteral("Roster.txt")));
            ASSERT_TRUE(roster.open(QIODevice::WriteOnly | QIODevice::Truncate));
            roster.write("Abbot,Ann,S001\r\nBaker,Ben,S001\r\n");
            break;
        }
        default:
            break;
        }
    }

    // A session of its own in which these remotes, registered to nobody, voted.
    void addUnregisteredRemotes(const QList<QByteArray>& remotes)
    {
        const QByteArray log = readFile(coursePath(QStringLiteral("SessionData/L1009010900.csv")));
        const qsizetype voters = log.indexOf("#1A2B3C");
        ASSERT_GT(voters, 0);
        QByteArray session = log.left(voters);
        for (const QByteArray& remote : remotes)
            session += remote + ",\"\", 0 ,A, 0 ,1.000, 1 ,A,1.000,\r\n";
        QFile extra(coursePath(QStringLiteral("SessionData/L1009040900.csv")));
        ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
        extra.write(session);
    }

    // The program from a folder of its own, whose Resources name the stand-in registration
    // site and web service on loopback: the sync windows reach nothing else.
    void runWithWebServices(const QByteArray& appSettings)
    {
        site_ = std::make_unique<testsupport::FakeRegistrationSite>();
        service_ = std::make_unique<testsupport::FakeWebService>();
        ASSERT_TRUE(site_->isListening() && service_->isListening());
        runFromFolderOfItsOwn("[AppSettings]\r\nRegistrationServiceHost=" + site_->host().toLatin1() + "\r\n" + appSettings,
                              "[WebVoting]\r\nwsHost=" + service_->wsHost().toLatin1() + "\r\n");
    }

    // A window of the main window's commands, opened as the teacher opens it; or the dialog of
    // the course's opening.
    void openCommandWindow(Question kind, std::optional<XTestDriver::TopWindow>& window)
    {
        if (kind == Question::DuplicateIds) {
            window = driver_.waitForTitle(QStringLiteral("Duplicate Student IDs in Course Roster"), kPatienceMs);
            return;
        }
        const gradebook::MainWindowLayout& layout = gradebook::mainWindowLayout(gradebook::MainLayout::Normal);
        switch (kind) {
        case Question::UnregisteredRemotes:
        case Question::RemoteSearch:
        case Question::UnregisteredStudents: {
            driver_.click(*main_, centre(layout.viewAll));
            const auto remotes = driver_.waitForTitle(kRemotesTitle, kPatienceMs);
            ASSERT_TRUE(remotes.has_value()) << driver_.describeWindows().toStdString();
            if (kind == Question::UnregisteredRemotes) {
                window = remotes;
            } else if (kind == Question::RemoteSearch) {
                driver_.click(*remotes, kAdvancedSearch);
                window = driver_.waitForTitle(QStringLiteral("Advanced Settings Options"), kPatienceMs);
            } else {
                driver_.click(*remotes, kStudentsTab);
                window = driver_.waitForTitle(QStringLiteral("View and Export Unregistered Student(s)"), kPatienceMs);
            }
            break;
        }
        case Question::RemoteSync:
        case Question::WebVoterSync: {
            driver_.click(*main_, centre(layout.syncButton));
            const auto remoteSync =
                driver_.waitForWindow([](const XTestDriver::TopWindow& w) { return w.geometry.size() == kRemoteSyncSize; },
                                      kPatienceMs);
            ASSERT_TRUE(remoteSync.has_value()) << driver_.describeWindows().toStdString();
            if (kind == Question::RemoteSync) {
                window = remoteSync;
                break;
            }
            driver_.click(*remoteSync, kRemoteSyncCancel);
            window = driver_.waitForTitle(QStringLiteral("Synchronize Nimbuvo Registrations"), kPatienceMs);
            break;
        }
        case Question::BulkSync:
            driver_.click(*main_, centre(layout.syncButton));
            window = driver_.waitForTitle(QStringLiteral("Synchronize web registrations"), kPatienceMs);
            break;
        default:
            break;
        }
    }

    std::unique_ptr<testsupport::FakeRegistrationSite> site_;
    std::unique_ptr<testsupport::FakeWebService> service_;
    std::optional<XTestDriver::TopWindow> main_;
    std::optional<XTestDriver::TopWindow> setScores_;
    std::optional<XTestDriver::TopWindow> warning_;
    XTestDriver::TopWindow topMost_;

    // The pictures of each session's first question, where Set Scores opens.
    void writeChartPicture()
    {
        ASSERT_TRUE(QDir(courseFolder()).mkpath(QStringLiteral("Images")));
        // Large enough to stand over the middle of the screen, where the dialogs open.
        QImage picture(900, 700, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // Set Scores offers the chart once the question's own picture is there.
        for (const char* session : {"L1009010900", "L1009020900", "L1009030900"}) {
            for (const char* kind : {"Q", "C"}) {
                const QString name = QStringLiteral("Images/") + QLatin1StringView(session) + u'_' + QLatin1StringView(kind) + u'1' + QStringLiteral(".jpg");
                ASSERT_TRUE(picture.save(coursePath(name), "JPG"));
            }
        }
    }
};

TEST_P(MarkolinTopMostTest, AQuestionStandsAboveTheWindowAndTakesTheKeyboard)
{
    const Row& row = GetParam();
    openTopMost(row.window);
    if (HasFatalFailure())
        return;
    const XTestDriver::TopWindow topMost = topMost_;
    const std::optional<XTestDriver::TopWindow>& setScores = setScores_;
    std::optional<XTestDriver::TopWindow> question;
    openQuestion(row.question, question);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(question.has_value()) << driver_.describeWindows().toStdString();
    // The question is to stand above the window, not to have closed it.
    ASSERT_GE(driver_.stackPlace(topMost.id), 0) << topMost.title.toStdString() << " went as the question opened\n"
                                         << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.waitUntilAbove(question->id, topMost.id, kPatienceMs))
        << question->title.toStdString() << " lies beneath " << topMost.title.toStdString() << "\n"
        << driver_.describeWindows().toStdString();
    if (setScores)
        EXPECT_TRUE(driver_.waitUntilAbove(question->id, setScores->id, kPatienceMs)) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs)) << question->title.toStdString();
    driver_.key("Escape");
    EXPECT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == question->id; }, kPatienceMs));
    EXPECT_EQ(program_.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    TopMostWindows, MarkolinTopMostTest,
    ::testing::Values(Row{"SetScoresUnderExportOptions", TopMost::SetScores, Question::ExportOptions},
                      Row{"SetScoresUnderSaveFileAs", TopMost::SetScores, Question::SaveFileAs},
                      Row{"SetScoresUnderReportPreferences", TopMost::SetScores, Question::ReportPreferences},
                      Row{"SetScoresUnderReportSummary", TopMost::SetScores, Question::ReportSummary},
                      Row{"SetScoresUnderAMessageBox", TopMost::SetScores, Question::MessageBox},
                      Row{"ProgressUnderAMessageBox", TopMost::Progress, Question::DuplicatesWarning},
                      Row{"HistogramUnderExportOptions", TopMost::Histogram, Question::ExportOptions},
                      Row{"HistogramUnderSaveFileAs", TopMost::Histogram, Question::SaveFileAs},
                      Row{"HistogramUnderReportPreferences", TopMost::Histogram, Question::ReportPreferences},
                      Row{"HistogramUnderReportSummary", TopMost::Histogram, Question::ReportSummary},
                      Row{"HistogramUnderAMessageBox", TopMost::Histogram, Question::MessageBox}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Neither window, nor a dialog opened over them, has a minimise box; a minimise the manager makes
// anyway is taken back, and the window stands where the teacher works it.
class MarkolinMinimiseTakenBack : public MarkolinTopMostTest {};

TEST_P(MarkolinMinimiseTakenBack, TheWindowComesBack)
{
    const Row& row = GetParam();
    prepareCourse(row.question);
    if (HasFatalFailure())
        return;
    openTopMost(row.window);
    if (HasFatalFailure())
        return;
    XTestDriver::TopWindow minimised = topMost_;
    if (row.minimised == Minimised::Question) {
        std::optional<XTestDriver::TopWindow> question;
        openQuestion(row.question, question);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(question.has_value()) << driver_.describeWindows().toStdString();
        minimised = *question;
    }
    const XTestDriver::AfterMinimise after = driver_.minimiseAndFollow(minimised, kPatienceMs);
    EXPECT_NE(after, XTestDriver::AfterMinimise::NeverMinimised) << "the manager took the minimise";
    EXPECT_EQ(after, XTestDriver::AfterMinimise::CameBack) << minimised.title.toStdString() << " stays hidden\n"
                                                           << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.isViewable(minimised));
    EXPECT_EQ(program_.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(NoMinimiseBox, MarkolinMinimiseTakenBack,
                         ::testing::Values(Row{"SetScores", TopMost::SetScores, Question::MessageBox},
                                           Row{"Histogram", TopMost::Histogram, Question::MessageBox},
                                           Row{"Progress", TopMost::Progress, Question::DuplicatesWarning},
                                           Row{"DuplicatesWarning", TopMost::Progress, Question::DuplicatesWarning,
                                               Minimised::Question},
                                           Row{"ExportOptions", TopMost::SetScores, Question::ExportOptions, Minimised::Question},
                                           Row{"SaveFileAs", TopMost::SetScores, Question::SaveFileAs, Minimised::Question},
                                           Row{"NewFolder", TopMost::SetScores, Question::NewFolder, Minimised::Question},
                                           Row{"ReportPreferences", TopMost::SetScores, Question::ReportPreferences,
                                               Minimised::Question},
                                           Row{"ReportSummary", TopMost::SetScores, Question::ReportSummary, Minimised::Question},
                                           Row{"SessionEdit", TopMost::None, Question::SessionEdit, Minimised::Question},
                                           Row{"StudentClickers", TopMost::None, Question::StudentClickers, Minimised::Question},
                                           Row{"MessageBox", TopMost::SetScores, Question::MessageBox, Minimised::Question},
                                           Row{"UnregisteredRemotes", TopMost::None, Question::UnregisteredRemotes,
                                               Minimised::Question},
                                           Row{"RemoteSearch", TopMost::None, Question::RemoteSearch, Minimised::Question},
                                           Row{"UnregisteredStudents", TopMost::None, Question::UnregisteredStudents,
                                               Minimised::Question},
                                           Row{"RemoteSync", TopMost::None, Question::RemoteSync, Minimised::Question},
                                           Row{"BulkSync", TopMost::None, Question::BulkSync, Minimised::Question},
                                           Row{"WebVoterSync", TopMost::None, Question::WebVoterSync, Minimised::Question},
                                           Row{"DuplicateIds", TopMost::Opening, Question::DuplicateIds, Minimised::Question}),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
