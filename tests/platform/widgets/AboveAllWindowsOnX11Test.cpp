// What a change of another program's window costs a window kept above all others, through the
// real watch of the screen on a real X server (the entry platform_window_tests_x11 gives it a
// virtual display of its own): a window moved far from it makes the program send the X server
// nothing at all, neither a look at the stacking nor Qt's look at the screens; a window moved
// over it is looked at; a window that draws nothing but takes the pointer over another program's
// window over it does not keep its clicks.
#include "platform/widgets/AboveAllWindows.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#ifdef ZV_TEST_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>
#endif

namespace {

#ifdef ZV_TEST_HAVE_XCB
// The moves of one window as the program's event loop is told of them, before anything of the
// program's own has seen them.
class MovesSeen : public QAbstractNativeEventFilter {
public:
    explicit MovesSeen(xcb_window_t window) : window_(window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~MovesSeen() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    MovesSeen(const MovesSeen&) = delete;
    MovesSeen& operator=(const MovesSeen&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && static_cast<const xcb_map_notify_event_t*>(message)->window == window_)
            mapped_ = true;
        if (type == XCB_CONFIGURE_NOTIFY && static_cast<const xcb_configure_notify_event_t*>(message)->window == window_)
            ++moves_;
        return false;
    }

    [[nodiscard]] bool mapped() const { return mapped_; }
    [[nodiscard]] int moves() const { return moves_; }

private:
    xcb_window_t window_;
    bool mapped_ = false;
    int moves_ = 0;
};

// The program's connection to the X server, as Qt holds it.
xcb_connection_t* programConnection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The number the X server gives the program's next request: the requests sent between two of
// these are the difference, less one.
unsigned requestNumber()
{
    xcb_connection_t* c = programConnection();
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
    xcb_discard_reply(c, cookie.sequence);
    return cookie.sequence;
}

// Once the event loop has been told of what `told` waits for, and has done what that asked of it
// (a look at the stacking is queued behind it): what was queued runs before this returns.
bool handled(const std::function<bool()>& told)
{
    if (!QTest::qWaitFor(told, 10000))
        return false;
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran; }, 10000);
}

// A bar kept above all others on the display, and another program's connection beside it.
class AboveAllWindowsOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || programConnection() == nullptr)
            GTEST_SKIP() << "needs an X display (the entry platform_window_tests_x11)";
        bar_.setGeometry(500, 400, 300, 40);
        kept_ = std::make_unique<platform::AboveAllWindows>(bar_);
        bar_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar_));
        other_ = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(other_), 0);
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(other_)).data;
    }
    void TearDown() override
    {
        if (other_ != nullptr)
            xcb_disconnect(other_);
    }

    QWidget bar_;
    std::unique_ptr<platform::AboveAllWindows> kept_;
    xcb_connection_t* other_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
};

TEST_F(AboveAllWindowsOnX11, AFarWindowMovedCostsTheProgramNoRequestAndOneMovedOverItIsLookedAt)
{
    // Another program, with a small window in a corner the bar never reaches.
    xcb_connection_t* other = other_;
    const xcb_screen_t* screen = screen_;
    const xcb_window_t far = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, far, screen->root, 0, 0, 8, 8, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    MovesSeen seen(far);
    xcb_map_window(other, far);
    xcb_flush(other);
    ASSERT_TRUE(handled([&seen] { return seen.mapped(); })) << "the far window's mapping never reached the program";

    constexpr int kMoves = 40;
    const unsigned before = requestNumber();
    for (int move = 0; move < kMoves; ++move) {
        const quint32 place[] = {static_cast<quint32>(1 + move % 2), 0};
        xcb_configure_window(other, far, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        xcb_flush(other);
        // One at a time, each on its own turn of the event loop: none is answered with another's.
        ASSERT_TRUE(handled([&seen, move] { return seen.moves() == move + 1; })) << "move " << move;
    }
    EXPECT_EQ(requestNumber() - before - 1, 0U) << "requests for " << kMoves << " far moves";

    // Moved over the bar: that one is looked at, and the bar goes back above it.
    const unsigned beforeOver = requestNumber();
    const quint32 over[] = {520, 410};
    xcb_configure_window(other, far, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, over);
    xcb_flush(other);
    ASSERT_TRUE(handled([&seen] { return seen.moves() == kMoves + 1; }));
    EXPECT_GT(requestNumber() - beforeOver - 1, 0U) << "a window moved over the bar was not looked at";
}

// Where each window stands among the root's children, bottom first; -1 when it is not there.
int stackPlace(xcb_connection_t* c, xcb_window_t root, xcb_window_t window)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (tree == nullptr)
        return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    int place = -1;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (children[i] == window)
            place = i;
    }
    std::free(tree);
    return place;
}

// A window that draws nothing but takes the pointer, laid straight over another program's window
// that stands over the bar (as kwin lays the border a hand resizes a frame by): the bar goes above
// both, or that border would take the clicks meant for the bar's buttons. One with no such window
// beneath it (a manager's screen-edge window) keeps its place above the bar.
TEST_F(AboveAllWindowsOnX11, AWindowThatDrawsNothingOverAnotherProgramsWindowOverTheBarGoesBeneathIt)
{
    const xcb_window_t barId = static_cast<xcb_window_t>(bar_.winId());
    xcb_connection_t* other = other_;
    const xcb_screen_t* screen = screen_;
    const auto create = [&](quint16 kind, qint16 x, qint16 y, quint16 width, quint16 height) {
        const xcb_window_t window = xcb_generate_id(other);
        xcb_create_window(other, kind == XCB_WINDOW_CLASS_INPUT_ONLY ? 0 : XCB_COPY_FROM_PARENT, window, screen->root,
                          x, y, width, height, 0, kind, kind == XCB_WINDOW_CLASS_INPUT_ONLY ? 0 : screen->root_visual, 0,
                          nullptr);
        return window;
    };
    const auto place = [&](xcb_window_t window) { return stackPlace(other, screen->root, window); };

    // A screen-edge window over the bar, with nothing of another program beneath it there.
    const xcb_window_t edge = create(XCB_WINDOW_CLASS_INPUT_ONLY, 480, 390, 40, 40);
    MovesSeen edgeSeen(edge);
    xcb_map_window(other, edge);
    xcb_flush(other);
    ASSERT_TRUE(handled([&edgeSeen] { return edgeSeen.mapped(); }));
    EXPECT_GT(place(edge), place(barId)) << "the bar went above a window that draws nothing and lies over no other";
    xcb_unmap_window(other, edge);

    // Another program's window over the bar's lower half, with the border laid straight over it
    // over the bar's middle, both shown at once: the bar goes above them both.
    const xcb_window_t frame = create(XCB_WINDOW_CLASS_INPUT_OUTPUT, 450, 420, 400, 300);
    const xcb_window_t border = create(XCB_WINDOW_CLASS_INPUT_ONLY, 450, 410, 400, 12);
    MovesSeen borderSeen(border);
    xcb_map_window(other, frame);
    xcb_map_window(other, border);
    xcb_flush(other);
    ASSERT_TRUE(handled([&borderSeen] { return borderSeen.mapped(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return place(barId) > place(border) && place(border) > place(frame); }, 10000))
        << "the border over the other program's window stands over the bar: bar " << place(barId) << ", border "
        << place(border) << ", window " << place(frame);
}
#else
TEST(AboveAllWindowsOnX11, NeedsTheXLibrary)
{
    GTEST_SKIP() << "built without the X library's headers";
}
#endif

} // namespace
