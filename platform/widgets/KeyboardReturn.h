#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace platform {

// The keyboard goes back to the window that had it. A window of the program that takes the
// keyboard when it shows (the chart the teacher asked for, a question, a box) notes which window
// had it then: another program's (the slides the instructor remote steps) or one of the
// program's own. However that window goes away (its button, a command, a key, the close box), if
// it still has the keyboard, the keyboard goes back there: a window manager would otherwise leave
// it with no window or hand it to another window of the program. A window that goes while it has
// the keyboard and opens another in the same command (the bar's menu opening a question, a tab
// of a dialog opening the next) hands its place on: the new window gives the keyboard back to
// the window the first one took it from. A window shown without taking the keyboard (the grid at
// a poll's start, the notice, the bar) leaves it where it is; a manager that hands it such a
// window all the same (icewm gives a window that belongs to the active one the keyboard, metacity
// the window beneath the menu that went) sees it handed back at once, unless the user has clicked
// or typed into that window meanwhile: to the program's window that took the keyboard last, while
// that one is up and the user has not left it for another program's window, else to the window
// that had it when the quiet one showed.
//
// On X11 only; elsewhere the window system decides alone.
class KeyboardReturn final : public QObject {
public:
    // Watches the application's windows for as long as it lives.
    KeyboardReturn();
    ~KeyboardReturn() override;
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window that has the keyboard: one of the program's, or another program's by its X id.
    struct Holder {
        QPointer<QWidget> ours;
        quint32 foreign = 0;
    };
    [[nodiscard]] Holder holderNow() const;
    void giveBack(const Holder& holder);
    // Asks the manager for the keyboard for the program's window, as the user's own choice: false
    // where no manager runs to ask.
    static bool askFor(QWidget& window);
    // Gives the keyboard to a window shown in the place of one that closed with it.
    static void takeOver(QWidget* window);

    QHash<const QWidget*, Holder> before_;
    // Who had the keyboard before a window that went with it, until its give-back runs once the
    // command is over; a window that takes the keyboard meanwhile takes this one's place.
    QList<Holder> handing_;
    // The depth of the handlers' waits when the first of those windows went.
    int handingDepth_ = 0;
    // How often a give-back held by the command's own wait looks whether that wait is over.
    static constexpr int kCommandLooksMs = 10;
    void handBackOnceTheCommandIsOver();
    // The window of the program that took the keyboard last, while it is up and not left for
    // another program's window.
    QPointer<QWidget> taker_;
    // The windows shown without the keyboard, until the user works them, with who had it then.
    QHash<const QWidget*, Holder> quiet_;
};

} // namespace platform
