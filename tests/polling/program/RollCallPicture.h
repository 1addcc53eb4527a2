// What the roll-call screen shows a class, read from a picture of the screen as a student reads
// it: where a letter box stands beside a name, and whether the clear instruction says that a
// registration was cleared. The journeys press the remotes on what they see here, as students
// do, however fast the rows move on the machine.
#pragma once

#include "platform/Screen.h"
#include "polling/courses/RollCall.h"
#include "polling/courses/RollCallLayout.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <optional>

namespace zantavoxprocess {

class RollCallPicture {
public:
    RollCallPicture(QImage screen, QPoint window, const polling::RollCallLayout& layout, int dpi)
        : screen_(std::move(screen)), window_(window), layout_(layout), dpi_(dpi)
    {
    }

    // The top (pixels on the screen) of the highest first-letter box shown: a row a student
    // can pick now. Only a row of a student without a remote shows one, and only in the band.
    [[nodiscard]] std::optional<int> firstLetterBoxTop() const
    {
        const int left = window_.x() + px(layout_.rowsArea.left() + layout_.firstLetterLeft);
        const int width = px(layout_.letterSize);
        const int top = window_.y() + px(layout_.rowsArea.top());
        const int bottom = window_.y() + px(layout_.bottomPanel.top());
        // The box's frame lines run down both its sides: each pixel row of a shown box has ink
        // there, so a box is a run of rows with ink at least half its height.
        int run = 0;
        for (int y = top; y < bottom; ++y) {
            run = rowHasInk(y, left - 1, left + width + 1) ? run + 1 : 0;
            if (run >= width / 2)
                return y - run + 1;
        }
        return std::nullopt;
    }

    // A row's name as it stands on the screen: the top of its text and how far the text, set
    // to the right, reaches to the left. A first press that was taken puts the remote's ID in
    // front of the name, so the text reaches further.
    struct NameRow {
        int top = 0;
        int left = 0;
    };

    // The first row with a name whose text starts at or below `from` (pixels on the screen).
    [[nodiscard]] std::optional<NameRow> nameRowFrom(int from) const
    {
        const int left = window_.x() + px(layout_.rowsArea.left() + layout_.rowLeft);
        const int right = left + px(layout_.rowWidth) - 1;
        const int bottom = window_.y() + px(layout_.bottomPanel.top());
        std::optional<NameRow> row;
        for (int y = std::max(from, window_.y() + px(layout_.rowsArea.top())); y < bottom; ++y) {
            int reach = -1;
            for (int x = left; x <= right && reach < 0; ++x)
                reach = ink(x, y) ? x : -1;
            if (reach < 0) {
                if (row)
                    return row; // the text's last pixel row is passed
                continue;
            }
            if (!row)
                row = NameRow{y, reach};
            row->left = std::min(row->left, reach);
        }
        return row;
    }

    // Whether the confirming letter's box stands beside a name whose text starts at `textTop`:
    // the remote is pending there, its second press not taken yet.
    [[nodiscard]] bool confirmBoxBeside(int textTop) const
    {
        const int left = window_.x() + px(layout_.rowsArea.left() + layout_.confirmLetterLeft);
        for (int y = textTop - px(60); y <= textTop + px(270); ++y) {
            if (rowHasInk(y, left, left + px(layout_.letterSize) - 1))
                return true;
        }
        return false;
    }

    // The bottom of the letter band on the screen: a box whose top passes it is gone.
    [[nodiscard]] int bandBottom() const
    {
        return window_.y() + px(layout_.rowsArea.top() + bandBottomTwips());
    }

    // How far the clear instruction's text reaches, in pixels from its left edge.
    [[nodiscard]] int clearInstructionWidth() const
    {
        const QRect label(window_.x() + px(layout_.bottomPanel.left() + layout_.clearInstruction.left()),
                          window_.y() + px(layout_.bottomPanel.top() + layout_.clearInstruction.top()),
                          px(layout_.clearInstruction.width()), px(layout_.clearInstruction.height()));
        int right = -1;
        for (int y = label.top(); y <= label.bottom(); ++y) {
            for (int x = label.right(); x > label.left() + right; --x) {
                if (ink(x, y)) {
                    right = x - label.left();
                    break;
                }
            }
        }
        return right + 1;
    }

private:
    [[nodiscard]] int px(int twips) const { return platform::twipsToPixels(twips, dpi_); }

    [[nodiscard]] int bandBottomTwips() const
    {
        // The compact layout's band is higher; the rows' area tells the layouts apart.
        return layout_ == polling::RollCallLayout::forScreen(true) ? 4200 : 5200;
    }

    // Anything but the white of the rows and the panel: text, a frame line, a coloured box.
    [[nodiscard]] bool ink(int x, int y) const
    {
        if (!screen_.rect().contains(x, y))
            return false;
        const QRgb p = screen_.pixel(x, y);
        return qRed(p) + qGreen(p) + qBlue(p) < 600;
    }

    [[nodiscard]] bool rowHasInk(int y, int from, int to) const
    {
        for (int x = from; x <= to; ++x) {
            if (ink(x, y))
                return true;
        }
        return false;
    }

    QImage screen_;
    QPoint window_;
    polling::RollCallLayout layout_;
    int dpi_;
};

} // namespace zantavoxprocess
