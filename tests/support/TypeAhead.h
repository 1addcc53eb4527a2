#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

// Keys typed at once after the focus moves into a box, met as a busy program meets them: the
// focus change and the first key are both there before the program gets to either, and the
// rest come while it is still at the work that the focus change brought. Nothing here waits on
// the clock: the order of the events is fixed before any of them runs.
namespace testsupport {

// How the focus reaches the box.
enum class FocusBy {
    Tab,     // Tab from the control before it
    Backtab, // Shift+Tab from the control after it
    Click,   // a left click into the box
};

inline const char* focusByName(FocusBy by)
{
    switch (by) {
    case FocusBy::Tab:
        return "Tab";
    case FocusBy::Backtab:
        return "Backtab";
    case FocusBy::Click:
        return "Click";
    }
    return "?";
}

// The key of a typed character: Tab for "\t", its capital's code for a letter, its own for the
// rest of ASCII.
inline int keyOf(QChar c)
{
    if (c == u'\t')
        return Qt::Key_Tab;
    return c.toUpper().unicode();
}

// A key's press and release as the window system queues them for the window: the window hands
// each to whichever control has the keyboard when the key's turn comes.
inline void postKey(QWindow* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

inline void postText(QWindow* window, const QString& text)
{
    for (const QChar c : text)
        postKey(window, keyOf(c), Qt::NoModifier, QString(c));
}

// The key handed to the window now, as the window system delivers the input that waited while
// the program was busy: in one go, before anything that the program left for later.
inline void sendText(QWindow* window, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, keyOf(c), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, keyOf(c), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &release);
    }
}

// Runs every event there is, and every event that those leave behind, without waiting for any.
inline void runWaitingEvents()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Makes the window the active one, as the window manager does, so that focus changes in it
// send their focus events.
inline bool activate(QWidget& window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    runWaitingEvents();
    return QApplication::activeWindow() == &window;
}

// Moves the focus into `box` as `by` says and types `typed` at once, in the window `window`
// (active, with the focus already in the box's neighbour for Tab and Backtab):
// - by Tab or Backtab, the Tab and the first key wait together in the event queue when the Tab
//   is handled;
// - by a click, the press, the release and the first key are delivered in one go, before the
//   event loop runs again.
// The rest of the keys are queued only after that: behind whatever the focus change left for
// later. Whatever that is, everything typed must land after the box has selected its text.
inline void moveFocusAndType(QWidget& window, FocusBy by, QLineEdit& box, const QString& typed)
{
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    const QString first = typed.left(1);
    const QString rest = typed.mid(1);
    switch (by) {
    case FocusBy::Tab:
        postKey(handle, Qt::Key_Tab);
        postText(handle, first);
        break;
    case FocusBy::Backtab:
        postKey(handle, Qt::Key_Backtab, Qt::ShiftModifier);
        postText(handle, first);
        break;
    case FocusBy::Click:
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, box.rect().center());
        sendText(handle, first);
        break;
    }
    // What is queued now runs, and what it queues in turn waits behind it.
    QCoreApplication::sendPostedEvents();
    postText(handle, rest);
    runWaitingEvents();
    EXPECT_EQ(QApplication::focusWidget(), &box) << "the focus went to "
                                                 << (QApplication::focusWidget()
                                                         ? QApplication::focusWidget()->objectName().toStdString()
                                                         : std::string("nothing"));
}

// Puts the focus where a Tab or Backtab into the box starts, or where it is before a click into
// the box: into `from`, another control of the window.
inline void startFrom(QWidget* from)
{
    ASSERT_NE(from, nullptr);
    from->setFocus(Qt::OtherFocusReason);
    runWaitingEvents();
}

} // namespace testsupport
