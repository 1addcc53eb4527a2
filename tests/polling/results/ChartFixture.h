/*
 * Gives chart controller tests a shared setting: the session, course settings and answer table are
 * fixture members, and make() builds a controller on them. Window and drawing effects go through
 * hooks that only read a flag, raise a counter or append to a string list. A test can therefore
 * check what was asked for, and in which order, without a real window.
 */
#pragma once

#include "foundation/OpenCourse.h"
#include "polling/model/SessionModel.h"
#include "polling/results/ChartController.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace charttest {

// A session of three asked questions ("Q1", "Q2", "Q3"; questionCounter 4) and a chart
// controller over it whose window is a flag.
class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        course.settings().pollingSession.chartTypeText = QStringLiteral("1");
        session.questionCounter = 4;
        for (int q = 1; q <= 3; ++q) {
            polling::SessionQuestionRecord& record = session.question(q);
            record.title = QStringLiteral("Q%1").arg(q);
            record.chartType = 1;
        }
        // The spreads differ, with totals of 2, 8 and 2, so numbers taken from the wrong question
        // show up.
        session.question(1).counts = {0, 1, 1, 0, 0, 0, 0};
        session.question(2).counts = {0, 3, 0, 5, 0, 0, 0};
        session.question(3).counts = {0, 0, 0, 0, 0, 2, 0};
    }

    // The hooks capture the fixture itself, so the returned controller must not outlive the test.
    std::unique_ptr<polling::ChartController> make(polling::ChartVariant variant)
    {
        polling::ChartController::Hooks hooks;
        hooks.isVisible = [this] { return visible; };
        hooks.drawn = [this] { ++drawn; };
        hooks.closeAnswerStrip = [this] { calls << QStringLiteral("closeStrip"); };
        hooks.makeTopMost = [this] { calls << QStringLiteral("topMost"); };
        hooks.runLayout = [this] { calls << QStringLiteral("layout"); };
        hooks.setQuestionAnswerLetter = [this](const QString& header, const QString& letter) {
            letters << header + QStringLiteral("=") + letter;
        };
        // Text measures 6 per character, so "Q1" gives 12 whatever fonts are installed.
        auto chart = std::make_unique<polling::ChartController>(
            variant, session, correctAnswers, course, [](const QString& text) { return 6 * int(text.size()); },
            std::move(hooks));
        chart->setPictureSize(QSize(389, 289));
        return chart;
    }

    // Must stay declared before course, whose initializer uses it.
    foundation::OpenCourse openCourse{QStringLiteral("/nonexistent")};
    polling::CourseConfig course{{}, openCourse};
    polling::SessionModel session;
    polling::CorrectAnswerTable correctAnswers;
    bool visible = true;
    int drawn = 0;
    QStringList calls;
    QStringList letters;
};

} // namespace charttest
