/*
 * Builds a poll that is already under way and feeds it votes without hardware, windows or files.
 * The constructor of RunningPoll registers the remotes, captions one grid cell for each, marks the
 * poll as running and asks the link for votes. BurstReceiver answers such a request by queueing
 * ready-made reports, and its device hands them out one per read. IndexedGrid turns a voter's id
 * into a cell, while the No... classes take the place of the windows and records and do next to
 * nothing. The remote ids tie it together: bursts, registrations, model and grid all use 0x100000
 * plus a slot from 1 to 4000.
 */
#pragma once

// A running poll of the receiver's largest burst, 55 reports of 14 votes, into a session that
// already holds 4000 remotes, for the benchmarks of the receiver tick. The grid is the indexed
// double below unless the benchmark brings its own.
#include "foundation/Logs.h"
#include "foundation/RemoteId.h"
#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "platform/Hid.h"
#include "platform/Keys.h"
#include "platform/MessageBoxes.h"
#include "platform/SlideShow.h"
#include "polling/courses/CoursesViews.h"
#include "polling/receiver/PollCore.h"
#include "polling/receiver/PollViews.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TickStatistics.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_records/SessionLogWriter.h"
#include "polling/model/PollState.h"
#include "polling/web_voting/WebVotingHooks.h"

#include "bench/BenchDoubles.h"

#include <QHash>

#include <array>
#include <deque>
#include <set>
#include <vector>

#include <functional>
#include <memory>

namespace bench {


// A burst carries 55 * 14 = 770 votes. That is fewer than 4000, so no remote occurs twice within
// one burst.
constexpr int kRemotes = 4000;
constexpr int kReportsPerBurst = 55;
constexpr int kVotesPerReport = 14;

// Waits take no time. In local time the time of day comes from the system clock, as the
// program takes it; at a fixed offset from UTC no time-zone lookup is made at all.
class ZeroWaitClock final : public platform::Clock {
public:
    // The start is 9:30 UTC, which the fixed offset of 3600 seconds shows as 10:30.
    explicit ZeroWaitClock(bool localTime)
        : localTime_(localTime), startMs_(QDateTime(QDate(2026, 9, 14), QTime(9, 30), Qt::UTC).toMSecsSinceEpoch())
    {
    }
    [[nodiscard]] QDateTime now() const override
    {
        // With local time the system's clock is used and elapsed_ plays no part, so waits move
        // tickCount() but not the time of day. At the fixed offset both advance together.
        return localTime_ ? system_.now() : QDateTime::fromMSecsSinceEpoch(startMs_ + elapsed_, Qt::OffsetFromUTC, 3600);
    }
    [[nodiscard]] int msecsSinceStartOfDay() const override
    {
        // At the fixed offset this is derived from now(), so the two cannot disagree: before any
        // wait it gives 10.5 hours, or 37800000 ms.
        return localTime_ ? system_.msecsSinceStartOfDay() : now().time().msecsSinceStartOfDay();
    }
    [[nodiscard]] quint32 tickCount() const override { return static_cast<quint32>(elapsed_); }
    void processEvents() override {}
    // A wait returns at once and only adds its length to the elapsed time. The max keeps a
    // negative wait from turning the tick count back.
    void waitUpTo(int ms) override { elapsed_ += std::max(ms, 0); }

private:
    bool localTime_;
    platform::SystemClock system_;
    qint64 startMs_;
    qint64 elapsed_ = 0;
};

// A receiver that answers each vote-buffer request with the whole burst, numbered from the
// buffer asked for. The bursts are built once for every starting number.
class BurstReceiver final : public platform::HidEnumerator {
public:
    BurstReceiver()
    {
        // All 256 bursts are encoded here, so that answering a request later costs no encoding,
        // only the queueing of byte arrays whose data is shared.
        for (int start = 0; start < 256; ++start) {
            std::vector<QByteArray>& burst = bursts_[static_cast<std::size_t>(start)];
            for (int r = 0; r < kReportsPerBurst; ++r) {
                QList<polling::VoteEntry> entries;
                for (int i = 1; i <= kVotesPerReport; ++i) {
                    // Votes are numbered without gaps through a burst and on into the next
                    // starting number: start 0 has votes 1 to 770, start 1 has 771 to 1540. The
                    // first vote of all, with start 0, r 0 and i 1, is number 1 and becomes answer
                    // 2 from remote 0x100002.
                    const int vote = (start * kReportsPerBurst + r) * kVotesPerReport + i;
                    // Answers run from 1 to 5 and ids from 0x100001 to 0x100000 + 4000, exactly
                    // the ids RunningPoll registers. As 4000 is a multiple of 5, a remote gives
                    // the same answer in every burst: votes 1 and 4001 are both answer 2 from
                    // 0x100002. Changing either number can make remotes change their answers
                    // between bursts.
                    entries.append({1 + vote % 5, 0x100000 + 1 + vote % kRemotes});
                }
                // The first argument is true for every report but the last of the burst. The
                // length of 65 agrees with the report lengths that enumerate() gives.
                const QByteArray report = polling::reportBytes(
                    polling::encodeVoteBuffer(polling::makeVoteBuffer(r + 1 < kReportsPerBurst, start + r, start + r + 1, entries)),
                    65);
                burst.push_back(report);
            }
        }
    }

    [[nodiscard]] QList<platform::HidDeviceInfo> enumerate() override
    {
        return {platform::HidDeviceInfo{"bench", polling::kReceiverVendorId, polling::kReceiverProductId, 65, 65}};
    }
    [[nodiscard]] platform::HidOpenResult open(const platform::HidDeviceInfo&) override
    {
        // Each opened device refers back to this receiver and shares its one queue, so the
        // receiver must outlive the device, and reports still queued are there for a device opened
        // later.
        return {std::make_unique<Device>(*this), {}};
    }

private:
    class Device final : public platform::HidDevice {
    public:
        explicit Device(BurstReceiver& owner) : owner_(owner) {}
        bool write(const QByteArray& report) override
        {
            // Only a report with these two bytes adds to the queue; other writes are accepted
            // without effect. The size check comes first because byte 4, the starting number, is
            // read below.
            if (report.size() > 4 && report[2] == 23 && report[3] == 1) {
                // The cast keeps the index within 0 to 255 even where char is signed: a byte of
                // 0xC8 would otherwise be -56 instead of 200.
                const auto& burst = owner_.bursts_[static_cast<quint8>(report[4])];
                // A burst is added behind whatever is still unread, so two requests without reads
                // between them leave 110 reports.
                owner_.ring_.insert(owner_.ring_.end(), burst.begin(), burst.end());
            }
            return true;
        }
        std::optional<QByteArray> read() override
        {
            // An empty queue gives no report at once instead of waiting for one.
            if (owner_.ring_.empty())
                return std::nullopt;
            QByteArray report = owner_.ring_.front();
            owner_.ring_.pop_front();
            return report;
        }
        bool isPresent() override { return true; }
        void close() override {}

    private:
        BurstReceiver& owner_;
    };

    std::array<std::vector<QByteArray>, 256> bursts_;
    std::deque<QByteArray> ring_;
};

// The vote grid with its remote-to-cell index, as the real grid keeps one.
class IndexedGrid final : public polling::VoteGrid {
public:
    // Captions have one element more than there are cells, so that a cell number is its own index.
    // All cells from 1 up start out blank.
    explicit IndexedGrid(const polling::SessionModel* model = nullptr) : model_(model), captions_(kCells + 1)
    {
        for (int cell = 1; cell <= kCells; ++cell)
            emptyCells_.insert(cell);
    }
    // The model is not owned and must outlive the grid. With a null model every cell may be used.
    void setModel(const polling::SessionModel* model) { model_ = model; }

    [[nodiscard]] bool isLoaded() const override { return true; }
    [[nodiscard]] bool isVisible() const override { return true; }
    void setVisible(bool) override {}
    void unload() override {}
    [[nodiscard]] int getCellId(qint32 remoteId) override
    {
        // The id takes the same text form that RunningPoll gives the captions, so numeric and text
        // look-ups share one index.
        return getCellIdWeb(foundation::padRemoteId(foundation::formatRemoteId(remoteId)));
    }
    void updateValues() override {}
    [[nodiscard]] QString cellCaptionForId(const QString& remoteText) override
    {
        return foundation::padRemoteId(remoteText);
    }
    [[nodiscard]] int getCellIdWeb(const QString& voterId) override
    {
        // The model's voter count limits the cells that count as in use; it is read afresh on each
        // look-up, so it may grow while the grid is in use.
        const int last = model_ ? model_->voterCount : kCells;
        const int cell = cellOf_.value(key(voterId), 0);
        if (cell >= 1 && cell <= last)
            return cell;
        // An id without a cell in range gets the lowest blank cell, which the caller may then
        // caption. If that lies beyond the last cell, the answer is 0: with 4000 voters in cells 1
        // to 4000, an unknown id gets 0.
        const auto empty = emptyCells_.begin();
        return empty != emptyCells_.end() && *empty <= last ? *empty : 0;
    }
    [[nodiscard]] QString cellCaption(int cell) const override
    {
        return valid(cell) ? captions_[static_cast<std::size_t>(cell)] : QString();
    }
    [[nodiscard]] bool setCellCaption(int cell, const QString& caption) override
    {
        if (!valid(cell))
            return false;
        QString& current = captions_[static_cast<std::size_t>(cell)];
        // An unchanged caption leaves the index alone and spares the work below.
        if (current == caption)
            return true;
        // The old key has to go before the caption is overwritten, since current refers to the
        // stored text. It is removed only if it leads to this cell; an entry that leads to another
        // cell with the same caption stays.
        if (cellOf_.value(key(current)) == cell)
            cellOf_.remove(key(current));
        current = caption;
        const QString newKey = key(caption);
        if (newKey.isEmpty())
            emptyCells_.insert(cell);
        else
            emptyCells_.erase(cell);
        // When two cells get the same caption, the one that had it first keeps the entry.
        if (!cellOf_.contains(newKey))
            cellOf_.insert(newKey, cell);
        return true;
    }
    [[nodiscard]] polling::Rgb cellBackColor(int cell) const override
    {
        return valid(cell) ? colors_[static_cast<std::size_t>(cell)] : polling::GridColors::White;
    }
    [[nodiscard]] bool setCellBackColor(int cell, polling::Rgb color) override
    {
        if (!valid(cell))
            return false;
        colors_[static_cast<std::size_t>(cell)] = color;
        return true;
    }
    // Only the colours are reset; captions and both look-up structures stay as they are.
    void clearGrid() override { colors_.fill(polling::GridColors::White); }
    void fireLoadAgain() override {}

private:
    static bool valid(int cell) { return cell >= 0 && cell <= kCells; }
    // Captions and ids are compared without # signs, outer blanks or case, so "#12ab " and "12AB"
    // have the same key. A caption of nothing but # signs and blanks counts as blank.
    static QString key(QString text) { return text.remove(u'#').trimmed().toUpper(); }

    const polling::SessionModel* model_;
    std::vector<QString> captions_;
    std::array<polling::Rgb, kCells + 1> colors_{};
    QHash<QString, int> cellOf_; // first cell of each caption
    std::set<int> emptyCells_;   // cells with a blank caption, lowest first
};

// Claims to be loaded and visible but drops what it is given. Saving a bitmap reports success
// without writing a file.
class NoChart final : public polling::ResultsChart {
public:
    [[nodiscard]] bool isLoaded() const override { return true; }
    [[nodiscard]] bool isVisible() const override { return true; }
    void setVisible(bool) override {}
    void showTopMost() override {}
    void unload() override {}
    void setDataIsSet(bool) override {}
    void setGraphDisplayed(bool) override {}
    void setBarColors(const std::array<polling::Rgb, 5>&) override {}
    void setBorderColors(const std::array<polling::Rgb, 5>&) override {}
    [[nodiscard]] qint16 myQuestion() const override { return 1; }
    void setMyQuestion(qint16) override {}
    void testData() override {}
    void setGraphHeader(const QString&) override {}
    void searchCorrectAnswer() override {}
    void highlightCorrectAnswer(int) override {}
    void setHighlight(int) override {}
    void restoreColor() override {}
    void setButtonEnabled(polling::ChartButton, bool) override {}
    [[nodiscard]] bool saveChartBitmap(const QString&) override { return true; }
};

class NoStrip final : public polling::AnswerStrip {
public:
    [[nodiscard]] bool isLoaded() const override { return false; }
    void unload() override {}
};

class NoRollCall final : public polling::RollCallWindow {
public:
    [[nodiscard]] bool isVisible() const override { return false; }
    void setVisible(bool) override {}
    void unload() override {}
    void registerStudent(qint16, qint32) override {}
    [[nodiscard]] QString registrationStatusText() const override { return QStringLiteral("Reg Status"); }
    void setStartButtonText(const QString&) override {}
    void setScrollTimerEnabled(bool) override {}
};

// Showing the dialog returns at once, so a modal window cannot hold up a run.
class NoIdDialog final : public polling::RemoteIdDialog {
public:
    [[nodiscard]] bool isVisible() const override { return false; }
    [[nodiscard]] QString remoteIdText() const override { return {}; }
    void setRemoteIdText(const QString&) override {}
    void setRollCallButtonVisible(bool) override {}
    void showModal() override {}
};

// The clock text is the one value kept, because it can be read back through clockText().
class NoBar final : public polling::CommandBarControls {
public:
    void startTextChanged() override {}
    void setStartEnabled(bool) override {}
    void setLoanEnabled(bool) override {}
    void setMinimiseEnabled(bool) override {}
    void setDisplayText(const QString&) override {}
    [[nodiscard]] QString clockText() const override { return timer_; }
    void setClockText(const QString& text) override { timer_ = text; }
    void setClockBackColor(polling::Rgb) override {}
    void setClockVisible(bool) override {}
    void setCountText(const QString&) override {}
    void setCountVisible(bool) override {}
    void showClock() override {}
    void hideClock() override {}
    void applyCommandBarSize() override {}
    void makeTopMost() override {}

private:
    QString timer_;
};

// Every window reports itself hidden, and the question dialog returns false without waiting for
// anyone.
class NoWindows final : public polling::PollWindows {
public:
    [[nodiscard]] bool questionDialogVisible() const override { return false; }
    void pressQuestionDialogOk() override {}
    [[nodiscard]] bool showQuestionDialog() override { return false; }
    void setQuestionDialogLastTitle(const QString&) override {}
    void setQuestionAnswerEntry(int, const QString&, const QString&) override {}
    [[nodiscard]] bool frequencyWarningVisible() const override { return false; }
    void pressFrequencyWarningOk() override {}
    void showFrequencyWarning() override {}
    [[nodiscard]] bool onTheFlyVisible() const override { return false; }
    void setOnTheFlyVisible(bool) override {}
    [[nodiscard]] QString onTheFlyTitle() const override { return {}; }
    void setOnTheFlyTitle(const QString&) override {}
    [[nodiscard]] QString onTheFlyAnswer() const override { return {}; }
    void openOnTheFly() override {}
    void unloadOnTheFly() override {}
    void unloadNotice() override {}
    void unloadMenu() override {}
};

// Nothing reaches the disk, and a request to end the program is ignored, so the run goes on.
class NoRecords final : public polling::PollRecords {
public:
    void writeSessionLog() override {}
    void writeAnswersAtHand() override {}
    void captScreen() override {}
    void saveChartImage() override {}
    void terminateProgram() override {}
};


// A running poll in a session of 4000 remotes, each registered to a student and shown in the grid.
struct RunningPoll {
    // Makes the grid from the poll's services; it is made after the session model.
    using GridMaker = std::function<std::unique_ptr<polling::VoteGrid>(RunningPoll&)>;

    // The grid maker runs while the members are still being built. It may use those declared
    // before ownGrid, such as the clock, registrations and model, but not grid, the views or core.
    // The model is still without voters then, and the settings made in the body below are not yet
    // in place.
    RunningPoll(bool k12, bool localClock, const GridMaker& makeGrid = {})
        : clock(localClock), config(polling::CourseSettingsEnvironment{k12, 1, 0, 0, {}}, openCourse),
          ownGrid(makeGrid ? makeGrid(*this) : std::make_unique<IndexedGrid>(&model)), grid(*ownGrid)
    {
        logs.setDiagnosticLevel(5);
        auto& polling = config.settings().pollingSession;
        polling.showGridText = QStringLiteral("TRUE");
        polling.showGridVotesText = QStringLiteral("TRUE");
        polling.timerText = QStringLiteral("0");
        config.settings().registrationAndExport.acceptUnregisteredVotes = false;
        config.settings().registrationAndExport.displayStudentId = true;

        for (int slot = 1; slot <= kRemotes; ++slot) {
            // Slot, cell and id go together: slot 1 is id 0x100001, student S0000001 and cell 1.
            // With unregistered votes turned off, every id the bursts can carry needs its
            // registration here.
            const qint32 id = 0x100000 + slot;
            const QString text = foundation::formatRemoteId(id);
            (void)registrations.assignRemote(text, QStringLiteral("S%1").arg(slot, 7, 10, QLatin1Char('0')));
            model.setVoterIdentity(slot, id);
            (void)grid.setCellCaption(slot, foundation::padRemoteId(text));
        }
        // IndexedGrid takes this count as its last usable cell, so all 4000 captioned cells can be
        // found from here on.
        model.voterCount = kRemotes;
        model.question(1).title = QStringLiteral("Question 1");
        model.questionCounter = 2;
        recorder.clearVotes();

        pollState.instructorId = QStringLiteral("12AB348D");
        pollState.phase = polling::PollPhase::Running;
        pollState.polling = true;
        (void)link.findBase();
        pollState.foundBase = 1;
        // The receiver queues its 55 reports as soon as the request is written, so a tick finds
        // votes without another request.
        link.requestVoteBuffer(); // the first burst waits for the first tick
    }

    ZeroWaitClock clock;
    bench::NoBoxes boxes;
    foundation::OpenCourse openCourse;
    foundation::Logs logs{clock, openCourse, false};
    polling::PollState pollState;
    BurstReceiver receiver;
    polling::CourseConfig config;
    polling::Registrations registrations{boxes, openCourse};
    polling::SessionModel model;
    std::unique_ptr<polling::VoteGrid> ownGrid;
    polling::VoteGrid& grid;
    polling::TickStatistics ticks;
    polling::CorrectAnswerTable answers;
    foundation::SatelliteState satellite;
    polling::WebVotingState webState;
    bench::NoWeb web;
    NoChart chart;
    NoStrip strip;
    NoRollCall rollCall;
    NoIdDialog idDialog;
    NoBar controls;
    NoWindows windows;
    NoRecords records;
    platform::UnreachableSlideShow slides;
    platform::NoKeys keys;
    polling::PollViews views{.bar = controls,
                             .dialogs = windows,
                             .records = records,
                             .chart = chart,
                             .answerStrip = strip,
                             .grid = grid,
                             .rollCall = rollCall,
                             .remoteIdDialog = idDialog};
    polling::WebVoting webVoting{.satellite = satellite, .state = webState, .hooks = web};
    // Vote recording writes no log lines here: the tick's own work is what is measured.
    polling::PollCore core{{.clock = clock,
                            .boxes = boxes,
                            .hid = receiver,
                            .slideShow = slides,
                            .keys = keys,
                            .logs = logs,
                            .state = pollState,
                            .model = model,
                            .tickStatistics = ticks,
                            .course = config,
                            .registrations = registrations,
                            .correctAnswers = answers,
                            .web = webVoting,
                            .views = views},
                           {.liveTimers = false, .recordingLogs = false}};
    // Short names for parts of core, which must therefore be declared after it; the constructor
    // body already uses the first two.
    polling::ReceiverLink& link = core.link;
    polling::VoteRecorder& recorder = core.recorder;
    polling::ReceiverTick& tick = core.tick;
};

} // namespace bench
