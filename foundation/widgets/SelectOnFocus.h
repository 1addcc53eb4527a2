#pragma once

class QLineEdit;

namespace foundation {

// Makes the box select its whole text whenever it gets the focus, so that typing replaces the
// value (SelectAllText on a box's getting the focus, in the Parts). Every box of both programs
// that does so goes through this one place.
//
// The selection is made while the event that moved the focus is handled, never later from a
// timer or a queued call: keys that already wait behind that event (typed at once by a fast
// typist, or held up while the computer is busy) come after it, and so replace the text, as
// they would on an idle computer, rather than being selected and replaced in turn.
// - Focus by the keyboard (Tab, Shift+Tab, a shortcut), by the program or by the window's
//   activation: the text is selected at the focus change.
// - Focus by a click: the press that gives the focus also places the cursor, so the text is
//   selected once more when that click is let go (unless the press dragged out a selection of
//   its own), or at the first key that comes before that.
// - The focus coming back from a pop-up of the box's own (its context menu) is no new focus:
//   the box keeps the cursor and selection it had.
// A second call for the same box changes nothing.
void selectTextOnFocus(QLineEdit& box);

} // namespace foundation
