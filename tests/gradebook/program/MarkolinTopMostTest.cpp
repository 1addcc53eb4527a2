// The gradebook's windows that keep themselves on top, each with a question of the program opened
// over it on a real display under a window manager: a modal dialog and a message box stand above
// the window and take the keyboard, and the window's frame cannot hide them. The stacking is read
// from the X server.
#include "tests/gradebook/program/MarkolinProcessFixture.h"

#include <QImage>

#include <algorithm>

namespace {

using namespace markolinprocess;

const QString kSetScoresTitle = QStringLiteral("Markolin - Set Scores");
const QString kHistogramTitle = QStringLiteral("View histogram screen shot");

// The top-most windows: Set Scores alone, or the chart picture it opens over it.
enum class TopMost { SetScores, Histogram };
// What is opened over it from the main window: the export dialog, or a message box.
enum class Question { ModalDialog, MessageBox };

struct Row {
    const char* name;
    TopMost window;
    Question question;
};

class MarkolinTopMostTest : public MarkolinProcessTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("ZV_E2E_WINDOW_MANAGER"))
            GTEST_SKIP() << "the stacking of top-most windows is the window manager's";
        MarkolinProcessTest::SetUp();
    }

    // Where the window stands among the viewable windows, bottom first; -1 when it is not up.
    int stackPlace(unsigned long id) const
    {
        const std::vector<XTestDriver::TopWindow> windows = driver_.windows();
        const auto found = std::find_if(windows.begin(), windows.end(), [id](const auto& w) { return w.id == id; });
        return found == windows.end() ? -1 : static_cast<int>(found - windows.begin());
    }

    // True once the upper window stands above the lower one, as the manager has stacked them.
    bool waitUntilAbove(unsigned long upper, unsigned long lower)
    {
        const QDeadlineTimer deadline(kPatienceMs);
        while (!deadline.hasExpired()) {
            const int up = stackPlace(upper);
            if (up >= 0 && up > stackPlace(lower))
                return true;
            XTestDriver::pause(50);
        }
        return false;
    }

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
    writeChartPicture();
    if (HasFatalFailure())
        return;
    startProgram();
    openCourseFromChooser();
    auto main = waitForMainWindow();
    ASSERT_TRUE(main.has_value());
    const gradebook::MainWindowLayout& layout = gradebook::mainWindowLayout(gradebook::MainLayout::Normal);
    driver_.click(*main, QPoint(px(layout.editLeft[0] + layout.editWidth / 2), px(layout.editTop + layout.editHeight / 2)));
    auto setScores = driver_.waitForTitle(kSetScoresTitle, kPatienceMs);
    ASSERT_TRUE(setScores.has_value());
    XTestDriver::TopWindow topMost = *setScores;
    if (row.window == TopMost::Histogram) {
        // VIEW HISTOGRAM IMAGE, at 2880, 5100 twips, 2640 by 420.
        driver_.click(*setScores, QPoint(px(2880 + 2640 / 2), px(5100 + 420 / 2)));
        auto histogram = driver_.waitForTitle(kHistogramTitle, kPatienceMs);
        ASSERT_TRUE(histogram.has_value()) << driver_.describeWindows().toStdString();
        ASSERT_TRUE(waitUntilAbove(histogram->id, setScores->id)) << driver_.describeWindows().toStdString();
        topMost = *histogram;
    }

    // Export All opens its dialog; Export Selected with no session ticked says so in a message box.
    const bool dialog = row.question == Question::ModalDialog;
    const QPoint button = main->geometry.topLeft() + centre(dialog ? layout.exportAllButton : layout.exportSelectedButton);
    ASSERT_FALSE(topMost.frame.contains(button) || setScores->frame.contains(button)) << driver_.describeWindows().toStdString();
    driver_.click(button);
    const std::optional<XTestDriver::TopWindow> question =
        dialog ? driver_.waitForTitle(QStringLiteral("Select Export Options"), kPatienceMs)
               : driver_.waitForWindow(
                     [](const XTestDriver::TopWindow& w) {
                         return w.title.compare(QStringLiteral("Markolin"), Qt::CaseInsensitive) == 0;
                     },
                     kPatienceMs);
    ASSERT_TRUE(question.has_value()) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(waitUntilAbove(question->id, topMost.id))
        << question->title.toStdString() << " lies beneath " << topMost.title.toStdString() << "\n"
        << driver_.describeWindows().toStdString();
    EXPECT_TRUE(waitUntilAbove(question->id, setScores->id)) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs)) << question->title.toStdString();
    driver_.key("Escape");
    EXPECT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == question->id; }, kPatienceMs));
    EXPECT_EQ(program_.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    TopMostWindows, MarkolinTopMostTest,
    ::testing::Values(Row{"SetScoresUnderAModalDialog", TopMost::SetScores, Question::ModalDialog},
                      Row{"SetScoresUnderAMessageBox", TopMost::SetScores, Question::MessageBox},
                      Row{"HistogramUnderAModalDialog", TopMost::Histogram, Question::ModalDialog},
                      Row{"HistogramUnderAMessageBox", TopMost::Histogram, Question::MessageBox}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
