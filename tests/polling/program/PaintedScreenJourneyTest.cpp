// The program's questions over the command bar, as the screen shows them: the exit's box and a
// poll's question dialog, opened over the bar, are whole on the screen in every look while they
// are up, and the bar comes back whole once each is answered. The screen is read as the display
// shows it (the root window's image), which under a compositing manager is what the manager
// painted, not what the X stacking says: such a manager may paint the bar, which no manager
// handles, above every window it frames. CI runs this under each manager of the common desktops,
// the compositing ones among them.
#include "tests/polling/program/WindowsUnderManagerFixture.h"

namespace {

using namespace zantavoxprocess;

// The question dialog, in twips.
constexpr int kQuestionDialogWidth = 3870;
constexpr int kQuestionDialogHeight = 1335;
// Looks at the screen while a question is up, once it first shows whole: a bar that comes back
// over it, or goes and comes without end, shows in one of them.
constexpr int kLooks = 12;

class PaintedScreenJourney : public WindowsOnTopTest {
protected:
    // What the screen shows of the window against what the window drew: the pixels that differ,
    // over the whole window and over the part of it that stands over the bar.
    struct Look {
        bool whole = false; // the window is up and all of it lies on the screen
        qint64 unlike = 0;
        qint64 unlikeOverTheBar = 0;
        qint64 overTheBar = 0;
    };

    [[nodiscard]] Look look(const XTestDriver::TopWindow& window) const
    {
        Look seen;
        const QImage own = driver_.grab(window.id);
        const QImage screen = driver_.grab();
        if (own.isNull() || own.size() != window.geometry.size() ||
            !QRect(QPoint(0, 0), screen.size()).contains(window.geometry))
            return seen;
        seen.whole = true;
        const QRect bar = barPlace_.translated(-window.geometry.topLeft());
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                const bool differs = (own.pixel(x, y) & 0xFFFFFF) !=
                                     (screen.pixel(window.geometry.x() + x, window.geometry.y() + y) & 0xFFFFFF);
                const bool overBar = bar.contains(x, y);
                seen.unlike += differs ? 1 : 0;
                seen.overTheBar += overBar ? 1 : 0;
                seen.unlikeOverTheBar += differs && overBar ? 1 : 0;
            }
        }
        return seen;
    }

    // Shown as the window drew it, but for a text cursor that blinks between the two reads.
    [[nodiscard]] static bool shown(const Look& seen)
    {
        return seen.whole && seen.unlike * 200 <= seen.overTheBar && seen.unlikeOverTheBar * 200 <= seen.overTheBar;
    }

    static QString told(const Look& seen)
    {
        return QStringLiteral("%1 pixels unlike the window's own, %2 of the %3 over the bar%4")
            .arg(seen.unlike)
            .arg(seen.unlikeOverTheBar)
            .arg(seen.overTheBar)
            .arg(seen.whole ? QString() : QStringLiteral(" (not whole on the screen)"));
    }

    // The question, once it first shows whole (the bar steps aside, where it must, once the
    // question is up), shows whole in every look after that.
    void expectShownWholeWhileUp(const XTestDriver::TopWindow& question, const char* what)
    {
        ASSERT_TRUE(question.frame.intersects(barPlace_))
            << what << " opened clear of the bar: nothing to see\n" << driver_.describeWindows().toStdString();
        const QDeadlineTimer deadline(kPatienceMs);
        Look seen = look(question);
        while (!shown(seen)) {
            if (deadline.hasExpired())
                break;
            XTestDriver::pause(50);
            seen = look(question);
        }
        shot(QStringLiteral("painted-") + QString::fromLatin1(what).replace(u' ', u'-'));
        ASSERT_TRUE(shown(seen)) << "the screen never showed " << what << " whole: " << told(seen).toStdString()
                                 << "\n" << driver_.describeWindows().toStdString();
        int hidden = 0;
        QString first;
        for (int i = 0; i < kLooks; ++i) {
            seen = look(question);
            if (!shown(seen) && hidden++ == 0)
                first = told(seen);
        }
        EXPECT_EQ(hidden, 0) << what << " was covered in " << hidden << " of " << kLooks
                             << " looks; the first: " << first.toStdString() << "\n"
                             << driver_.describeWindows().toStdString();
    }

    // The bar back on the screen, shown whole, once the question is answered.
    void expectTheBarBack()
    {
        const std::optional<XTestDriver::TopWindow> bar =
            driver_.waitForWindow([id = bar_->id](const XTestDriver::TopWindow& w) { return w.id == id; }, kPatienceMs);
        ASSERT_TRUE(bar.has_value()) << "the bar did not come back\n" << driver_.describeWindows().toStdString();
        const QDeadlineTimer deadline(kPatienceMs);
        Look seen = look(*bar);
        while (!shown(seen) && !deadline.hasExpired()) {
            XTestDriver::pause(50);
            seen = look(*bar);
        }
        EXPECT_TRUE(shown(seen)) << "the bar came back, covered: " << told(seen).toStdString() << "\n"
                                 << driver_.describeWindows().toStdString();
    }

    QRect barPlace_;
};

// The exit's box over the bar, answered No; then START, and the poll's question, moved over the
// bar, typed into and closed: the screen shows each whole while it is up, and the bar again after.
TEST_F(PaintedScreenJourney, TheProgramsQuestionsShowWholeOverTheBar)
{
    openBarOfCourse("\"SHOWQUESTIONBOX\",\"TRUE\",\"\"\r\n");
    if (HasFatalFailure())
        return;
    barPlace_ = bar_->geometry;

    const std::optional<XTestDriver::TopWindow> box = openTheExitBox();
    ASSERT_TRUE(box.has_value()) << driver_.describeWindows().toStdString();
    expectShownWholeWhileUp(*box, "the exit box");
    if (HasFatalFailure())
        return;
    answerTheExitBoxNo(*box);
    if (HasFatalFailure())
        return;
    expectTheBarBack();
    if (HasFatalFailure())
        return;

    const qsizetype start = simOutput_.size();
    driver_.click(*bar_, centre(layout_.start));
    const std::optional<XTestDriver::TopWindow> question = driver_.waitForFramed(
        [size = QSize(px(kQuestionDialogWidth), px(kQuestionDialogHeight))](const XTestDriver::TopWindow& w) {
            return w.geometry.size() == size;
        },
        kPatienceMs);
    ASSERT_TRUE(question.has_value()) << driver_.describeWindows().toStdString();
    // It opens beside the bar; the teacher moves it over the bar (as the manager's keyboard move
    // or a window list does: it has no frame to drag).
    const QPoint over = barPlace_.topLeft() + QPoint(barPlace_.width() / 4, barPlace_.height() / 4);
    driver_.move(*question, over);
    const std::optional<XTestDriver::TopWindow> moved = driver_.waitForFramed(
        [id = question->id, over](const XTestDriver::TopWindow& w) { return w.id == id && w.geometry.topLeft() == over; },
        kPatienceMs);
    ASSERT_TRUE(moved.has_value()) << "the question did not move over the bar\n" << driver_.describeWindows().toStdString();
    expectShownWholeWhileUp(*moved, "the question dialog");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs));
    driver_.type(QStringLiteral("Ramp"));
    driver_.key("Return");
    ASSERT_TRUE(driver_.waitUntilGone([id = question->id](const XTestDriver::TopWindow& w) { return w.id == id; },
                                      kPatienceMs));
    ASSERT_TRUE(simSays("voting on", start)) << simOutput_.constData();
    expectTheBarBack();
}

} // namespace
