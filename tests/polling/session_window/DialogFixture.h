#pragma once

#include "foundation/Logs.h"
#include "foundation/OpenCourse.h"
#include "foundation/ParameterTable.h"
#include "foundation/WebServiceClient.h"
#include "polling/model/SessionModel.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "tests/support/DebugLogTexts.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingResultsViews.h"
#include "tests/support/TempCourse.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dialogtest {


// What the question dialog's OK writes into: a course on a temporary data root, its settings
// and parameters, the session's tables, the results chart, on a fake clock at 09:30.
class SessionParts {
public:
    SessionParts() : config(polling::CourseSettingsEnvironment{false, 1, 0, 0, {}}, openCourse)
    {
        logs.setDebugLogPath(QStringLiteral("SessionData/L2609140930.log"));
        logs.setDiagnosticLevel(5);
    }

    // The course's question file.
    void writeQuestionList(const QByteArray& bytes) const { course.write(QStringLiteral("QuestionList.csv"), bytes); }

    // The answer stored for the title, or nothing when the title has no slot.
    [[nodiscard]] std::optional<qint16> storedAnswer(const QString& title) const
    {
        for (const auto& slot : correctAnswers.slots()) {
            if (!slot.title.trimmed().isEmpty() && slot.title.trimmed().toUpper() == title.trimmed().toUpper())
                return slot.answer;
        }
        return std::nullopt;
    }

    [[nodiscard]] QStringList debugLines() const { return testsupport::debugLogTexts(course); }

    testsupport::TempCourse course;
    foundation::OpenCourse openCourse{course.folder()};
    testsupport::FakeClock clock;
    foundation::Logs logs{clock, openCourse};
    foundation::ParameterTable parameters;
    polling::CourseConfig config;
    polling::SessionModel model;
    polling::CorrectAnswerTable correctAnswers;
    testsupport::RecordingResultsChart chart;
    foundation::SatelliteState satellite;
};

} // namespace dialogtest
