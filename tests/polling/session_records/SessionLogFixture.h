/*
 * Builds one complete session for the log tests and lets them play it by hand. SessionParts wires
 * the clock, settings, registrations, model, vote recorder, log writer and log reader together by
 * reference. Questions and votes go through startQuestion and vote into the model; the writer
 * turns that model into a log, and the reader fills a model from one. What writer and reader
 * report through their hooks ends up in plain fields a test can check. playGoldenSession is a
 * fixed script of such steps.
 */
#pragma once

#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/ParameterTable.h"
#include "polling/model/SessionModel.h"
#include "polling/model/PollState.h"
#include "polling/model/TickStatistics.h"
#include "polling/receiver/VoteRecorder.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_records/SessionLogReader.h"
#include "polling/session_records/SessionLogWriter.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingResultsViews.h"
#include "tests/support/RecordingWebVoting.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <QFile>

namespace sessionlogtest {

// Both constants name the same file: this form, with a backslash, goes to the state and the
// reader, while the one below is the path for the temporary course's own read and write.
inline const QString kLogName = QStringLiteral("SessionData\\L2609140930.csv");
inline const QString kLogFile = QStringLiteral("SessionData/L2609140930.csv");

// Gives an empty array when the file can't be opened, so to the caller a wrong name looks like an
// empty file.
inline QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(ZV_TEST_DATA_DIR "/session_log/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One polling program's session: the model with everything the log writer and reader use,
// on a fake clock that starts at 09:30:00.
struct SessionParts {
    explicit SessionParts(testsupport::TempCourse& course) : openCourse{course.folder()}
    {
        state.sessionLogName = kLogName;
        logs.setDebugLogPath(QStringLiteral("SessionData/L2609140930.log"));
        logs.setDiagnosticLevel(5);
        // The hooks capture this, and members hold references to each other, so the object has to
        // stay where it was built.
        grid.voterCount = [this] { return model.voterCount; };
        writer.setHooks({[this](bool enabled) { exitButtons << enabled; }, [this] { ++anonymousEnded; }});
        reader.setHooks({[this](const QString& title) { nextTitle = title; }});
        polling::CourseSettings::ScoringGroup& scoring = config.settings().scoring;
        scoring.performanceMaxPoints = QStringLiteral("2");
        scoring.participationPoints = QStringLiteral(".5");
        scoring.participationRequirement = QStringLiteral("1");
        scoring.performanceAnyChoice = QStringLiteral(".5");
        scoring.performanceCorrectChoice = QStringLiteral("1");
    }

    // A question set up as poll control does it, its votes cleared and its clock started.
    void startQuestion(const QString& startTime, bool anonymous = false)
    {
        // The counter holds the number of the question to come: at 1, this fills question 1 and
        // leaves 2. startTime is only stored as text, so the caller moves the clock to match
        // beforehand.
        const int n = model.questionCounter;
        polling::SessionQuestionRecord& question = model.question(n);
        question.title = QStringLiteral("Question ") + QString::number(n);
        const double any = foundation::val(config.settings().scoring.performanceAnyChoice);
        for (int letter = 1; letter <= 5; ++letter)
            question.answerPoints[static_cast<std::size_t>(letter)] = any > 0 ? any : 0;
        question.anonymous = anonymous ? -1 : 0;
        question.correctAnswer = 0;
        question.startTime = startTime;
        question.chartType = 1;
        model.questionCounter = static_cast<qint16>(n + 1);
        recorder.clearVotes();
        model.pollStartTime = static_cast<qint32>(foundation::roundHalfEven(recorder.timeOfDay()));
    }
    void vote(qint16 code, qint32 remote, qint64 afterMs)
    {
        // afterMs counts from the last move of the clock, not from the question's start: in the
        // golden session 3250 and then 750 put the second vote 4000 ms into question 1.
        clock.advance(afterMs);
        recorder.processVote(code, remote);
    }

    // Members are built in this order, so each one stands below those handed to its constructor.
    testsupport::FakeClock clock;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::OpenCourse openCourse;
    foundation::Logs logs{clock, openCourse};
    foundation::OpenCourse noCourse;
    polling::CourseConfig config{polling::CourseSettingsEnvironment{}, noCourse};
    polling::Registrations registrations{boxes, openCourse, &logs};
    polling::CorrectAnswerTable correctAnswers;
    foundation::ParameterTable parameters{&logs};
    polling::TickStatistics ticks;
    testsupport::RecordingVoteGrid grid;
    testsupport::RecordingWebVoting web;
    polling::PollState state;
    polling::SessionModel model;
    polling::VoteRecorder recorder{{.clock = clock,
                                    .model = model,
                                    .course = config,
                                    .registrations = registrations,
                                    .grid = grid,
                                    .logs = &logs}};
    polling::SessionLogWriter writer{
        {model, config, registrations, correctAnswers, parameters, ticks, web, boxes, openCourse, state, &logs, {}}};
    polling::SessionLogReader reader{{model, registrations, correctAnswers, openCourse, &logs}};
    QList<bool> exitButtons;
    int anonymousEnded = 0;
    QString nextTitle;
};

// The golden session: two remotes, one of them lent for the session and one changing its
// answer, and an anonymous second question.
inline void playGoldenSession(SessionParts& s)
{
    constexpr qint32 first = 0x1A2B3C; // 1A2B3C0D
    constexpr qint32 second = 0x0ABCDE; // ABCDE68
    // A failed ASSERT returns from this function only, which must therefore be void; the calling
    // test would go on with no question played.
    ASSERT_TRUE(s.registrations.assignRemoteForSession(QStringLiteral("ABCDE68"), QStringLiteral("S042")));
    s.clock.advance(5000); // 09:30:05
    s.startQuestion(QStringLiteral("09:30:05"));
    s.correctAnswers.setCorrectAnswer(QStringLiteral("question 1 "), 2);
    s.vote(1, first, 3250);
    s.vote(2, second, 750);
    s.vote(2, first, 3500);
    s.model.question(1).stopTime = QStringLiteral("09:31:10");
    // The votes took 3250 + 750 + 3500 = 7500 ms, so 09:30:05 has become 09:30:12.5, and 107500 ms
    // more make 09:32:00.
    s.clock.advance(107500); // 09:32:00
    s.startQuestion(QStringLiteral("09:32:00"), true);
    s.vote(3, first, 2000);
    s.model.question(2).stopTime = QStringLiteral("09:33:00");
}

} // namespace sessionlogtest
