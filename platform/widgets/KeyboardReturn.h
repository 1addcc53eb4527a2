#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// The keyboard goes back to the window that had it. A window of the program that takes the
// keyboard when it shows (the chart the teacher asked for, a question, a box) notes which window
// had it then: another program's (the slides the instructor remote steps) or one of the
// program's own. However that window goes away (its button, a command, a key, the close box), if
// it still has the keyboard, the keyboard goes back there: a window manager would otherwise leave
// it with no window or hand it to another window of the program. A window shown without taking
// the keyboard (the grid at a poll's start, the notice, the bar) leaves it where it is; a manager
// that hands it such a window all the same (icewm gives a window that belongs to the active one
// the keyboard) sees it handed back at once, unless the user has clicked or typed into that
// window meanwhile.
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
    // Gives the keyboard to a window shown in the place of one that closed with it.
    void takeOver(QWidget* window);

    QHash<const QWidget*, Holder> before_;
    // Where the windows hidden with the keyboard by the command running now give it back, once
    // that command is over, unless it opens a window that takes it in their place.
    QList<Holder> handing_;
    // The windows shown without the keyboard, until the user works them, with who had it then.
    QHash<const QWidget*, Holder> quiet_;
};

} // namespace platform
