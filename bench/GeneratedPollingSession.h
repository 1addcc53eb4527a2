/*
 * Fills a session in memory whose questions and votes follow from the question count alone, with
 * no random numbers, so repeated runs work on equal data. The constructor sets up the course
 * folder and scoring, then the questions with their correct answers, then the entries of each
 * voter slot, and last the two counters. It does not call the writer, which is built from the
 * other members.
 */
#pragma once

// The polling benchmarks' generated session: 4000 remotes answering every question, some
// twice, with a few lent clickers and the services the session-log writer and reader need.

#include "foundation/ParameterTable.h"
#include "foundation/RemoteId.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TickStatistics.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_records/SessionLogWriter.h"

#include "bench/BenchDoubles.h"

#include <QDir>
#include <QTemporaryDir>

namespace bench {

struct GeneratedSession {
    explicit GeneratedSession(int questions)
    {
        openCourse.folder = dir.path();
        state.sessionLogName = QStringLiteral("SessionData\\L2609140930.csv");
        QDir(dir.path()).mkpath(QStringLiteral("SessionData"));
        auto& scoring = config.settings().scoring;
        scoring.performanceMaxPoints = QStringLiteral("-1");
        scoring.participationPoints = QStringLiteral("1");
        scoring.participationRequirement = QStringLiteral("1");
        scoring.performanceAnyChoice = QStringLiteral(".5");
        scoring.performanceCorrectChoice = QStringLiteral("1");
        // A few lent clickers, as in a real class.
        for (int i = 1; i <= 20; ++i)
            (void)registrations.assignRemoteForSession(foundation::formatRemoteId(0x100000 + i * 97),
                                                       QStringLiteral("S%1").arg(i));

        // Questions count from 1, and with none the voters still get identities but no entries.
        for (int q = 1; q <= questions; ++q) {
            polling::SessionQuestionRecord& question = model.question(q);
            question.title = QStringLiteral("Question %1").arg(q);
            // The minute wraps at 60, so question 61 starts at 09:01:00 just as question 1 does;
            // titles stay distinct.
            question.startTime = QStringLiteral("09:%1:00").arg(q % 60, 2, 10, QLatin1Char('0'));
            question.stopTime = QStringLiteral("09:%1:45").arg(q % 60, 2, 10, QLatin1Char('0'));
            question.chartType = 1;
            correctAnswers.setCorrectAnswer(question.title, static_cast<qint16>(1 + q % 5));
        }
        for (int slot = 1; slot <= polling::SessionModel::kVoterSlots; ++slot) {
            // Slot 97 gets the number of the first lent clicker (0x100000 + 97) and slot 1940 that
            // of the twentieth, so the lent ones are among the voters.
            model.setVoterIdentity(slot, 0x100000 + slot);
            polling::SessionVoterRecord& voter = model.voter(slot);
            for (int q = 1; q <= questions; ++q) {
                polling::VoterQuestionEntry& entry = voter.editQuestion(q);
                const int seed = slot * 31 + q * 17;
                entry.answer = static_cast<qint16>(1 + seed % 5);
                entry.attempts = static_cast<qint16>(1 + seed % 3);
                // With more than one attempt the first response differs from the answer: slot 1,
                // question 2 has seed 65, so answer 1, three attempts, first response 2, times
                // 0.065 and 2.565.
                entry.firstResponse = entry.attempts == 1 ? entry.answer : static_cast<qint16>(1 + (seed + 1) % 5);
                entry.firstResponseTime = (seed % 20000) / 1000.0;
                entry.finalAnswerTime = entry.firstResponseTime + (seed % 7) * 1.25;
            }
        }
        model.voterCount = polling::SessionModel::kVoterSlots;
        // One past the last question, so 40 questions give 41; the sum must fit a qint16.
        model.questionCounter = static_cast<qint16>(questions + 1);
    }

    // Declared first and so destroyed last: the folder is removed only after the members below are
    // gone.
    QTemporaryDir dir;
    NoBoxes boxes;
    foundation::OpenCourse openCourse;
    polling::CourseConfig config{polling::CourseSettingsEnvironment{}, openCourse};
    polling::Registrations registrations{boxes, openCourse};
    polling::CorrectAnswerTable correctAnswers;
    foundation::ParameterTable parameters;
    polling::TickStatistics ticks;
    NoWeb web;
    polling::PollState state;
    polling::SessionModel model;
    polling::SessionLogWriter writer{
        {model, config, registrations, correctAnswers, parameters, ticks, web, boxes, openCourse, state, nullptr, {}}};
};

} // namespace bench
