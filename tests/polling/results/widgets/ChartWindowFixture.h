/*
 * Gives tests of the chart windows a ready polling session, a temporary course folder, a fixed
 * screen and a command bar that records its caption. A test first adjusts the poll, session,
 * screen or SCREENMASTER.INI, then calls build() to create the Results and Compare windows over
 * that shared state, and drives them with showQuestion(), prepare() or the mouse helpers. The
 * windows work on the fixture's own members, so votes or settings changed after build() reach a
 * chart at its next testData(). iniValue() reads back from disk what a closing window stored.
 */
#pragma once

#include "foundation/IniFiles.h"
#include "foundation/OpenCourse.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/receiver/PollViews.h"
#include "polling/results/widgets/AnswerStripWindow.h"
#include "polling/results/widgets/ResultsChartWindow.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/QuestionAnswerTable.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <memory>

namespace charttest {

// The command bar as the charts see it: only the DISPLAY text matters.
class DisplayTextBar final : public polling::CommandBarControls {
public:
    void startTextChanged() override {}
    void setStartEnabled(bool) override {}
    void setLoanEnabled(bool) override {}
    void setMinimiseEnabled(bool) override {}
    void setDisplayText(const QString& text) override { displayText = text; }
    [[nodiscard]] QString clockText() const override { return {}; }
    void setClockText(const QString&) override {}
    void setClockBackColor(polling::Rgb) override {}
    void setClockVisible(bool) override {}
    void setCountText(const QString&) override {}
    void setCountVisible(bool) override {}
    void showClock() override {}
    void hideClock() override {}
    void applyCommandBarSize() override {}
    void makeTopMost() override {}

    // Starts at HIDE, so a test that finds DISPLAY knows that a window set it.
    QString displayText = QStringLiteral("HIDE");
};

// Delivers the event straight to the widget and returns once it is handled, without the real
// cursor or any hit testing: the caller picks the receiver, even one covered by another window.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton)
{
    // Qt lists a button in buttons() while it is down. The press therefore reports it as held, and
    // the release, like a plain move, reports none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A disabled widget gets both events too, but QWidget drops mouse input while disabled, so tests
// can click a disabled link and expect no change.
inline void click(QWidget* widget)
{
    const QPoint centre = widget->rect().center();
    sendMouse(widget, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, centre, Qt::LeftButton);
}

// A session of three questions with votes, a course folder for SCREENMASTER.INI, and the two
// chart windows over them on a 1024 x 768 screen at 96 DPI.
class ChartWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        config.settings().pollingSession.chartTypeText = QStringLiteral("1");
        poll.phase = polling::PollPhase::Idle;
        // The counter stands one past the last question: 4 means questions 1 to 3 exist, and 1
        // means none.
        session.questionCounter = 4;
        const char* titles[] = {"Which planet is largest?", "Speed of light", "Which planet is largest?"};
        // Slots 1 to 5 hold the votes for A to E. Question 1 has 3 + 12 + 5 + 1 = 21 votes, so B
        // shows 12 / 21 = 57 %.
        const std::array<qint16, 7> counts[] = {{0, 3, 12, 5, 1, 0, 0}, {0, 0, 4, 0, 0, 2, 0}, {0, 1, 1, 1, 1, 1, 0}};
        for (int q = 1; q <= 3; ++q) {
            polling::SessionQuestionRecord& record = session.question(q);
            record.title = QString::fromLatin1(titles[q - 1]);
            record.chartType = 1;
            record.counts = counts[q - 1];
        }
        questionAnswers.append(QStringLiteral("Which planet is largest?"), QString());
        questionAnswers.append(QStringLiteral("Speed of light"), QString());
        // Same title as question 1 apart from case and outer spaces; an answer stored for the
        // title must reach this entry as well.
        questionAnswers.append(QStringLiteral(" which planet is LARGEST? "), QString());
    }

    void TearDown() override
    {
        // The strip is a window of its own and may still be open when a test ends. results is null
        // if the test never called build().
        if (results)
            results->answerStripWindow().unload();
    }

    void writeScreenMaster(const QByteArray& text) { course.write(QStringLiteral("SCREENMASTER.INI"), text); }

    void build()
    {
        const polling::ResultsChartServices services{poll,   bar,    session, correctAnswers, questionAnswers,
                                                     config, openCourse, screen, boxes,   &loadedWindows};
        results = std::make_unique<polling::ResultsChartWindow>(polling::ChartVariant::Results, services);
        compare = std::make_unique<polling::ResultsChartWindow>(polling::ChartVariant::Compare, services);
        // Results gets a raw pointer; the fixture keeps ownership of both windows.
        results->setCompareWindow(compare.get());
    }

    // The command bar's preparation at its load.
    void prepare(polling::ResultsChartWindow& window)
    {
        polling::ResultsChart& chart = window.chart();
        chart.setDataIsSet(false);
        chart.setGraphDisplayed(false);
        chart.testData();
        chart.setVisible(false);
    }

    // Shows question `question` the way question set-up and poll start do, and the window.
    void showQuestion(qint16 question)
    {
        polling::ResultsChart& chart = results->chart();
        chart.setGraphHeader(session.sessionQuestions(question).title);
        // The number must be set before testData(), which takes the votes of the current question.
        chart.setMyQuestion(question);
        chart.testData();
        chart.showTopMost(); // shown, it activates
    }

    [[nodiscard]] QString iniValue(const QString& section, const QString& key) const
    {
        return foundation::readIniString(section, key, foundation::screenMasterPath(course.folder()));
    }

    // Declaration order matters: openCourse needs the course folder and config needs openCourse.
    // The windows come last, so they are destroyed first, while the objects they work on still
    // exist.
    testsupport::TempCourse course;
    foundation::OpenCourse openCourse{course.folder()};
    polling::PollState poll;
    DisplayTextBar bar;
    polling::SessionModel session;
    polling::CorrectAnswerTable correctAnswers;
    polling::QuestionAnswerTable questionAnswers;
    polling::CourseConfig config{{}, openCourse};
    testsupport::FixedScreen screen;
    testsupport::ScriptedMessageBoxes boxes;
    polling::LoadedWindows loadedWindows;
    std::unique_ptr<polling::ResultsChartWindow> results;
    std::unique_ptr<polling::ResultsChartWindow> compare;
};

} // namespace charttest
