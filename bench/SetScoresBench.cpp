// One refresh of the Set Scores dialog (UpdateQuestion) on a session of 1000 questions and
// 4000 voters, beside the scoring of the same session that it runs first. The goal: the
// refresh within 1.5 times the scoring.

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionModel.h"
#include "gradebook/course_data/SessionRewrite.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/windows/SetScoresModel.h"

#include "platform/MessageBoxes.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int kVoters = 4000;
// One name serves three places: each question row's logFileName, the file the session is written
// to, and the log the model is asked to open.
const QString kLog = QStringLiteral("L1009281430.csv");

// Answers Ok at once to whatever it is asked, so no message box can stop the run and wait for a
// click.
class SilentMessages final : public platform::MessageBoxes {
public:
    platform::MsgAnswer show(const platform::MessageRequest&) override { return platform::MsgAnswer::Ok; }
};

// The session as both measures see it: 1000 questions, 4000 voters answering at random.
void fillSession(gradebook::LoadedSession& session)
{
    session.scoringSettings = {25, 1, 750, 1};
    // Bench checks for a literal 1000 after opening the log, so a change of kMaxQuestions has to
    // be matched there.
    session.questionCount = gradebook::LoadedSession::kMaxQuestions;
    for (int q = 1; q <= session.questionCount; ++q) {
        gradebook::QuestionRecord& row = session.question(q);
        row.title = QStringLiteral("Question %1").arg(q);
        row.logFileName = kLog;
        // Indexed by answer code: entry 3 holds the 1.5 points and agrees with correctAnswer
        // below, answers 1, 2, 4 and 5 earn 0.5, and codes 0 and 6 earn nothing.
        row.points = {0, 0.5, 0.5, 1.5, 0.5, 0.5, 0};
        row.correctAnswer = 3;
    }
    // The fixed seed gives both benchmarks the same answers, so their times can be set against
    // each other.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> answer(0, 7);
    for (int v = 1; v <= kVoters; ++v) {
        gradebook::VoterRecord& voter = session.prepareVoter(v);
        voter.id = QStringLiteral("S%1").arg(10000 + v);
        // Distinct six-digit hex text for each voter: 100061 for voter 1, up to 15EBA0 for voter
        // 4000.
        voter.remote = QStringLiteral("%1").arg(0x100000 + v * 97, 0, 16).toUpper();
        // Every 50th question gets code 7 from all voters and draws no random number. Elsewhere
        // the draw of 0 to 7 is taken modulo 7, so 7 wraps to 0 and code 0 comes up twice as often
        // as each of 1 to 6.
        for (int q = 1; q <= session.questionCount; ++q)
            voter.question(q).answer = static_cast<gradebook::AnswerCode>(q % 50 == 0 ? 7 : answer(random) % 7);
    }
    session.voterCount = kVoters;
}

struct Bench {
    Bench()
    {
        state.context.courseFolder = dir.path() + QStringLiteral("/Classes/Bench");
        QDir().mkpath(state.context.courseFolder + QStringLiteral("/SessionData"));
        auto session = std::make_unique<gradebook::LoadedSession>();
        fillSession(*session);
        (void)gradebook::writeSessionFile(*session, state.registrations, state.context.sessionDataPath(kLog), QString(),
                                          QString(), false);
        // The write's result is dropped above; this check of the reopened log's counts stands in
        // for it.
        ok = model.openSession(1, kLog) && model.session().questionCount == 1000 &&
             model.session().voterCount == kVoters;
    }

    QTemporaryDir dir;
    SilentMessages messages;
    gradebook::NullProgress progress;
    gradebook::NullCourseGrid grid;
    gradebook::GradebookState state{messages, progress};
    // Declared last of the objects because its initializer takes state, messages, progress and
    // grid, and members are built in declaration order.
    gradebook::SetScoresModel model{state, messages, progress, grid, {}};
    bool ok = false;
};

void BM_ScoreLoadedSession(benchmark::State& state)
{
    gradebook::NullProgress progress;
    gradebook::CourseParameters parameters(progress);
    gradebook::ParticipationAwardList awards;
    // Filled once in memory, with no file involved; each iteration rescores this same session.
    auto session = std::make_unique<gradebook::LoadedSession>();
    fillSession(*session);
    for (auto _ : state) {
        gradebook::scoreLoadedSession(*session, parameters, awards);
        benchmark::DoNotOptimize(session->question(0).average);
    }
}
BENCHMARK(BM_ScoreLoadedSession)->Unit(benchmark::kMillisecond);

void BM_SetScoresRefresh(benchmark::State& state)
{
    auto bench = std::make_unique<Bench>();
    if (!bench->ok) {
        state.SkipWithError("the session did not open");
        return;
    }
    // Alternating the direction keeps the model between two neighbouring questions, so the
    // iteration count cannot run it past the last one.
    bool forward = true;
    for (auto _ : state) {
        // A refresh as a click on a link runs it: the next question, rescored and shown.
        if (forward)
            bench->model.next();
        else
            bench->model.previous();
        forward = !forward;
        benchmark::DoNotOptimize(bench->model.view().average);
    }
}
BENCHMARK(BM_SetScoresRefresh)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
