// The roster matching of the one-by-one web registration sync on a 4000-student roster: the
// scoring of a look-up's 99 registrations (the baseline: every student against every
// registration), and one verify screen's candidate list, when every student scored and when
// two did. Goal: a verify screen within 2 times the scoring.

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/web_sync/StudentInfo.h"

#include "bench/GradebookBenchCourse.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using gradebook::RosterTable;
using gradebook::StudentInfo;

std::unique_ptr<RosterTable> makeRoster()
{
    auto roster = std::make_unique<RosterTable>();
    for (int n = 0; n < gradebookbench::kRemotes; ++n) {
        const QString number = QString::number(10001 + n);
        roster->appendRosterEntry(QStringLiteral("S") + number, QStringLiteral("First ") + number,
                                  QStringLiteral("Last Name ") + number);
        roster->setRemoteAt(n, QString::fromLatin1(gradebookbench::remoteText(n)));
    }
    return roster;
}

// A look-up's 99 registrations for one remote: one of them names a roster student by all
// three, the others nobody, so no conflict entry is written.
void addRegistrations(StudentInfo& info)
{
    const QString remote = QString::fromLatin1(gradebookbench::remoteText(4001));
    info.addWebRegistration(QStringLiteral("x\t") + remote + QStringLiteral("\tFirst 12000\tLast Name 12000\tS12000"));
    for (int j = 1; j < StudentInfo::kMatched; ++j) {
        const QString number = QString::number(90000 + j);
        info.addWebRegistration(QStringLiteral("x\t") + remote + QStringLiteral("\tWeb ") + number +
                                QStringLiteral("\tRegistrant ") + number + QStringLiteral("\tW") + number);
    }
}

void BM_Score99(benchmark::State& state)
{
    const auto roster = makeRoster();
    StudentInfo info(*roster);
    addRegistrations(info);
    gradebook::CourseContext context;
    bool openedConflictFile = false;
    for (auto _ : state) {
        info.matchWebRegistrations(context, openedConflictFile);
        benchmark::DoNotOptimize(info.matchedRegistrationCount());
    }
}
BENCHMARK(BM_Score99)->Unit(benchmark::kMicrosecond);

// Argument 1: every student scored 1 (4000 candidates); 0: two students scored.
void BM_FillCandidates(benchmark::State& state)
{
    const auto roster = makeRoster();
    const bool wide = state.range(0) == 1;
    for (int slot = 0; slot < gradebookbench::kRemotes; ++slot)
        roster->setMatchScoreAt(slot, wide ? 1 : 0);
    if (!wide) {
        roster->setMatchScoreAt(1999, 5);
        roster->setMatchScoreAt(3500, 3);
    }
    StudentInfo info(*roster);
    for (auto _ : state) {
        qint16 highest = 0;
        const std::vector<gradebook::RosterCandidate> candidates = info.fillRosterCandidates(highest);
        benchmark::DoNotOptimize(candidates.data());
    }
}
BENCHMARK(BM_FillCandidates)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
