// What another program's window moved far from the command bar costs the polling program, per
// move: the program's CPU from the X server's event to the end of all it does about it, the bar
// kept above all others by the real watch of the screen. The floor is the same program told of
// the same moves with nothing done about them but to keep them from Qt: what being told costs.
// Goal: the bar within a few microseconds of the floor (a far window moved 56 times a second
// then costs the program no more than being told does). Runs on the display DISPLAY names:
//
//   xvfb-run -a build-bench/bench/stacking_watch_bench --benchmark_repetitions=5
//
// The mover is a second connection of this process, so its own requests are counted in both.
#include <benchmark/benchmark.h>

#include "platform/widgets/AboveAllWindows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

xcb_connection_t* programConnection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Counts the moves of one window as the event loop is told of them; `take` keeps the root's
// changes from Qt, as the bar's watch does.
class Told : public QAbstractNativeEventFilter {
public:
    Told(xcb_window_t window, xcb_window_t root, bool take) : window_(window), root_(root), take_(take)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Told() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    Told(const Told&) = delete;
    Told& operator=(const Told&) = delete;

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_configure_notify_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY || event->window != window_)
            return false;
        ++moves;
        return take_ && event->event == root_;
    }

    int moves = 0;

private:
    xcb_window_t window_;
    xcb_window_t root_;
    bool take_;
};

// Another program's 8x8 window in the corner the bar never reaches.
struct FarWindow {
    FarWindow()
    {
        connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        root = screen->root;
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 8, 8, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_map_window(connection, window);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    ~FarWindow() { xcb_disconnect(connection); }
    FarWindow(const FarWindow&) = delete;
    FarWindow& operator=(const FarWindow&) = delete;

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_window_t window = 0;
};

// One move, and the event loop until the program has done all it does about it.
bool moveOnce(FarWindow& far, Told& told, int move)
{
    const int before = told.moves;
    const quint32 place[] = {static_cast<quint32>(1 + move % 2), 0};
    xcb_configure_window(far.connection, far.window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(far.connection);
    const QDeadlineTimer deadline(10000);
    while (told.moves == before && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // What the move queued (a look at the stacking) runs before this.
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    while (!ran && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ran && told.moves > before;
}

void run(benchmark::State& state, bool kept)
{
    if (programConnection() == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    QWidget bar;
    bar.setGeometry(500, 400, 300, 40);
    std::unique_ptr<platform::AboveAllWindows> keep;
    if (kept)
        keep = std::make_unique<platform::AboveAllWindows>(bar);
    bar.show();
    FarWindow far;
    if (!kept) {
        // The root's changes, as the bar's watch asks for them.
        xcb_connection_t* c = programConnection();
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                             XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, far.root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }
    Told told(far.window, far.root, !kept);
    // A wake of the event loop now and then, should an event never come.
    QTimer wake;
    wake.start(100);
    // Settled: the bar shown and the far window known to it.
    for (int move = 0; move < 20; ++move)
        moveOnce(far, told, move);
    int move = 0;
    for (auto _ : state) {
        if (!moveOnce(far, told, move++)) {
            state.SkipWithError("a move never reached the program");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FarMoveTold(benchmark::State& state) { run(state, false); }
void BM_FarMoveWithTheBarKept(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_FarMoveTold)->MeasureProcessCPUTime()->Iterations(2000);
BENCHMARK(BM_FarMoveWithTheBarKept)->MeasureProcessCPUTime()->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
