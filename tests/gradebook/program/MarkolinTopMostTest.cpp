// The gradebook's windows that keep themselves on top, each with a question of the program opened
// over it on a real display under a window manager: a modal dialog and a message box stand above
// the window and take the keyboard, and the window's frame cannot hide them. The stacking is read
// from the X server.
#include "tests/gradebook/program/MarkolinProcessFixture.h"

#include <QImage>

#include <algorithm>
#include <set>

namespace {

using namespace markolinprocess;

const QString kSetScoresTitle = QStringLiteral("Markolin - Set Scores");
const QString kHistogramTitle = QStringLiteral("View histogram screen shot");

const QString kDuplicatesTitle = QStringLiteral("Warning - Multiple clickers Registered with one Student");

// The top-most windows: Set Scores alone, or the chart picture it opens over it; the progress
// window, while the course opens. None: the main window alone, for a dialog opened where Set
// Scores would stand.
enum class TopMost { SetScores, Histogram, Progress, None };
// What is opened over it from the main window: Export All's options, then its Save File As; the
// HTML reports' preferences, then the Report Summary their export ends with; the first session's
// edit dialog, from its header; the first student's clickers, from the name; a message box. Over the progress window, the warning the
// course's opening gives of two remotes registered to one student.
enum class Question {
    ExportOptions,
    SaveFileAs,
    ReportPreferences,
    ReportSummary,
    SessionEdit,
    StudentClickers,
    MessageBox,
    DuplicatesWarning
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
        case Question::SaveFileAs: {
            const auto options = driver_.waitForTitle(QStringLiteral("Select Export Options"), kPatienceMs);
            ASSERT_TRUE(options.has_value()) << driver_.describeWindows().toStdString();
            ASSERT_TRUE(driver_.takeFirstFocus(*options, kPatienceMs));
            driver_.key("Return"); // Export, the dialog's default button
            question = driver_.waitForTitle(QStringLiteral("Save File As"), kPatienceMs);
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
            break;
        case Question::MessageBox:
            question = driver_.waitForWindow(
                [](const XTestDriver::TopWindow& w) { return w.title.compare(QStringLiteral("Markolin"), Qt::CaseInsensitive) == 0; },
                kPatienceMs);
            break;
        }
    }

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
                                           Row{"ReportPreferences", TopMost::SetScores, Question::ReportPreferences,
                                               Minimised::Question},
                                           Row{"ReportSummary", TopMost::SetScores, Question::ReportSummary, Minimised::Question},
                                           Row{"SessionEdit", TopMost::None, Question::SessionEdit, Minimised::Question},
                                           Row{"StudentClickers", TopMost::None, Question::StudentClickers, Minimised::Question},
                                           Row{"MessageBox", TopMost::SetScores, Question::MessageBox, Minimised::Question}),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
