// A web vote reply as large as a session can be (4000 records) merged into a session that
// already holds 4000 voters, beside a pass that only splits the same reply into its records.
// The grid records captions and colours as the real one does, with its caption index, and
// runs no events. Goal: the merge within three times the split.

#include "foundation/Logs.h"
#include "foundation/OpenCourse.h"
#include "foundation/RemoteId.h"
#include "foundation/ServiceRequests.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "polling/model/SessionModel.h"
#include "polling/results/GridCaptions.h"
#include "polling/results/ResultsViews.h"
#include "polling/results/VoteGridModel.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/web_voting/VoteMerge.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

constexpr int kVoters = 4000;
// The reply's records and the call of readVoteReply() both use this number, so they agree on the
// question.
constexpr int kQuestion = 3;
constexpr qint32 kFirstRemote = 0x100001;

// The grid's cells with their caption index, captioned from the session as the real grid is.
class RecordingGrid final : public polling::VoteGrid {
public:
    RecordingGrid(const polling::SessionModel& model, const polling::CourseConfig& course,
                  polling::Registrations& registrations)
        : model_(model), captions_(model, course, registrations)
    {
    }

    // The grid reports itself loaded and visible throughout, and the window calls below do
    // nothing, so no painting enters the time.
    [[nodiscard]] bool isLoaded() const override { return true; }
    [[nodiscard]] bool isVisible() const override { return true; }
    void setVisible(bool) override {}
    void unload() override {}
    // The voter count is read from the model at each call, so the search covers the slots in use
    // at that moment.
    [[nodiscard]] int getCellId(qint32 remoteId) override { return cells_.findRemoteCell(remoteId, model_.voterCount); }
    [[nodiscard]] QString cellCaption(int cell) const override { return cells_.caption(cell); }
    [[nodiscard]] bool setCellCaption(int cell, const QString& caption) override
    {
        return cells_.setCaption(cell, caption);
    }
    [[nodiscard]] polling::Rgb cellBackColor(int cell) const override { return cells_.color(cell); }
    [[nodiscard]] bool setCellBackColor(int cell, polling::Rgb color) override { return cells_.setColor(cell, color); }
    void clearGrid() override { cells_.clearColors(); }
    void fireLoadAgain() override {}
    // sync_ lives as long as the grid and is handed to each update, so what one update leaves in
    // it is there for the next.
    void updateValues() override { (void)captions_.updateValues(cells_, sync_); }
    [[nodiscard]] int getCellIdWeb(const QString& voterId) override
    {
        return cells_.findCell(voterId, model_.voterCount);
    }
    [[nodiscard]] QString cellCaptionForId(const QString& remoteText) override
    {
        return captions_.cellCaptionForId(remoteText);
    }

private:
    // Held by reference: the model must outlive the grid, which Session ensures by declaring it
    // first.
    const polling::SessionModel& model_;
    polling::GridCaptions captions_;
    polling::VoteGridModel cells_;
    polling::GridCaptions::Sync sync_;
};

// Answers at once, so a message cannot halt the run to wait for a user.
class NoBoxes final : public platform::MessageBoxes {
public:
    platform::MsgAnswer show(const platform::MessageRequest&) override { return platform::MsgAnswer::Ok; }
};

// Half remotes (their text forms), half web voters, each with an answer.
QString replyText()
{
    QStringList records;
    records.reserve(kVoters);
    for (int i = 0; i < kVoters; ++i) {
        // Even places are remotes and odd ones web voters. Place 1 gives "web0001,2,B,3": the
        // padded name, 1 + 1 % 3, the second letter and the question.
        const QString voter = i % 2 == 0 ? foundation::formatRemoteId(kFirstRemote + i)
                                         : QStringLiteral("web%1").arg(i, 4, 10, QChar(u'0'));
        records << voter + u',' + QString::number(1 + i % 3) + u',' + QChar(u'A' + i % 5) + u','
                + QString::number(kQuestion);
    }
    return QStringLiteral("[Vote]\r\nStatus=TRUE\r\nID=SES-1\r\nData=") + records.join(u'|') + QStringLiteral("\r\n");
}

struct Session {
    // Builds a session in which the voters of replyText() already have slots, so the two must form
    // their identities alike. The settings, identities and count are in place before the grid is
    // captioned.
    Session() : course(polling::CourseSettingsEnvironment{}, openCourse)
    {
        course.settings().general.enableWebVoting = true;
        course.settings().pollingSession.showGridText = QStringLiteral("TRUE");
        course.settings().pollingSession.showGridVotesText = QStringLiteral("TRUE");
        // The counter stands at 4, one past the question the reply is for.
        model.questionCounter = kQuestion + 1;
        // Every voter of the reply is in the session already, from an earlier question.
        for (int i = 0; i < kVoters; ++i) {
            const int slot = i + 1;
            // Place 0 becomes slot 1 with remote 0x100001; place 1 becomes slot 2, a web voter
            // with the number 1 and the name "web0001". The web voters share that number, so only
            // the name tells them apart.
            if (i % 2 == 0)
                model.setVoterIdentity(slot, kFirstRemote + i);
            else
                model.setVoterIdentity(slot, 1, QStringLiteral("web%1").arg(i, 4, 10, QChar(u'0')));
        }
        model.voterCount = kVoters;
        grid.updateValues();
    }

    // The members are built in this order, and each takes references to ones above it; moving one
    // up would hand it an object not yet constructed.
    foundation::OpenCourse openCourse{QStringLiteral("/nonexistent/course")};
    NoBoxes boxes;
    polling::CourseConfig course;
    polling::Registrations registrations{boxes, openCourse};
    polling::SessionModel model;
    RecordingGrid grid{model, course, registrations};
    polling::VoteMerge merge{{model, course, registrations, grid, nullptr}};
};

void splitOnly(benchmark::State& state)
{
    // Parsed once outside the loop, as in mergeReply, so neither figure includes it.
    const foundation::ServiceReply reply = foundation::ServiceReply::fromText(replyText());
    for (auto _ : state) {
        const QString data = reply.value(QStringLiteral("Vote"), QStringLiteral("Data")).trimmed();
        qsizetype fields = 0;
        // The pieces are views into data, which must stay alive through the loop. The 4000 records
        // of four fields add up to 16000.
        for (const QStringView record : QStringView(data).split(u'|'))
            fields += record.split(u',').size();
        // Keeps the compiler from dropping the count, and the splitting with it, as unused.
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(splitOnly)->Unit(benchmark::kMicrosecond);

void mergeReply(benchmark::State& state)
{
    // One session serves all iterations, so from the second on the same votes are merged over
    // those already there.
    Session session;
    const foundation::ServiceReply reply = foundation::ServiceReply::fromText(replyText());
    int merged = 0;
    for (auto _ : state) {
        // Reading the records out of the reply is timed together with the merge. The session name
        // must be the ID that replyText() writes.
        merged = session.merge.mergeReply(polling::readVoteReply(reply, QStringLiteral("SES-1"), kQuestion));
        benchmark::DoNotOptimize(merged);
    }
    // A voter count above 4000 would mean that a record took a new slot instead of finding its
    // own.
    if (merged != kVoters || session.model.voterCount != kVoters)
        state.SkipWithError("the reply was not merged whole into the session's slots");
}
BENCHMARK(mergeReply)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
