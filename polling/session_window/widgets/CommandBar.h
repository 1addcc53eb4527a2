#pragma once

#include "polling/session_window/CommandBarCommands.h"
#include "polling/session_window/CommandBarLayout.h"
#include "polling/session_window/CommandBarView.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace polling {

class CustomButton;
class LoanButton;
class LoadedWindows;
class MinimisedBarWindow;
class PopupMenuWindow;

// frmCommand, the floating bar over the slides: START/STOP, DISPLAY/HIDE, LOAN/REGISTER with its
// pop-up menu, exit and minimise, and while a poll runs the clock and the vote count. It lays
// itself out from CommandBarLayout's twips and hands every event to its CommandBarCommands. It
// has no title bar and no close box: the window system's close request is ignored.
class CommandBar final : public QWidget, public CommandBarView {
public:
    CommandBar(const CommandBarCommands::Services& services, CommandBarCommands::Hooks hooks,
               LoadedWindows& loadedWindows, QWidget* parent = nullptr);
    ~CommandBar() override;

    [[nodiscard]] CommandBarCommands& commands() { return commands_; }
    [[nodiscard]] const CommandBarGeometry& geometryTwips() const { return geometry_; }
    // The pop-up menu while it is loaded, else null; the minimised bar likewise.
    [[nodiscard]] PopupMenuWindow* menuWindow() const { return menu_; }
    [[nodiscard]] MinimisedBarWindow* minimisedWindow() const { return minimised_; }

    // PollWindows::unloadMenu: the menu hidden and unloaded, MenuShown cleared.
    void unloadMenu() { commands_.unloadMenu(); }
    // Leaves the loaded-window list and hides, at the program's end.
    void unload();

    // --- CommandBarControls ---
    void startTextChanged() override;
    void setStartEnabled(bool enabled) override;
    void setLoanEnabled(bool enabled) override;
    void setMinimiseEnabled(bool enabled) override;
    void setDisplayText(const QString& text) override;
    [[nodiscard]] QString clockText() const override;
    void setClockText(const QString& text) override;
    void setClockBackColor(Rgb color) override;
    void setClockVisible(bool visible) override;
    void setCountText(const QString& text) override;
    [[nodiscard]] QString countText() const;
    void setCountVisible(bool visible) override;
    void showClock() override;
    void hideClock() override;
    void applyCommandBarSize() override;
    void makeTopMost() override;

    // --- CommandBarWindow ---
    void applyInitialLooks() override;
    void growForm() override;
    void shrinkForm() override;
    void setDisplayEnabled(bool enabled) override;
    void setBarButtonFonts() override;
    [[nodiscard]] TwipsFrame frame() const override;
    void setTop(int twips) override;
    void setLeft(int twips) override;
    void showBar() override;
    void hideBar() override;
    [[nodiscard]] bool barVisible() const override;

    // --- CommandBarView ---
    [[nodiscard]] QString displayText() const override;
    [[nodiscard]] TwipsRect loanButton() const override;
    void openMenu(TwipsPoint at) override;
    void hideMenu() override;
    void closeMenu() override;
    void runMinimisedBar() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    [[nodiscard]] CustomButton* addButton(const QString& name);
    [[nodiscard]] QLabel* addLabel(const QString& name, const QString& text, Qt::Alignment align);
    [[nodiscard]] int toPixels(double twips) const;
    [[nodiscard]] QRect toPixels(const TwipsRect& rect) const;
    [[nodiscard]] int toTwips(int pixels) const;
    [[nodiscard]] ClockLabelSizes measureClockLabels(double fontSize) const;
    [[nodiscard]] QFont clockFont(double size) const;
    // Puts every element where geometry_ says, with its fonts and looks.
    void applyGeometry();
    void applyLayoutLooks();
    // The layouts' end: pending events, top-most, pending events.
    void finishLayout();
    // An autosized label grows from its left edge.
    void autoSize(QLabel* label);

    const CommandBarCommands::Services& services() const { return commands_.services(); }

    CommandBarCommands commands_;
    LoadedWindows& loadedWindows_;
    CommandBarGeometry geometry_;

    CustomButton* startButton_;
    CustomButton* displayButton_;
    LoanButton* loanButton_;
    CustomButton* quitButton_;
    CustomButton* minimiseButton_;
    CustomButton* addTimeButton_;
    CustomButton* subtractTimeButton_;
    QLabel* clockLabel_;
    QLabel* countLabel_;

    QPointer<PopupMenuWindow> menu_;
    QPointer<MinimisedBarWindow> minimised_;
    // Where the bar was when it was hidden, and where it comes back: its place while it is hidden.
    std::optional<QPoint> keptPlace_;
    // Whether the bar has a place of its own yet: the course's stored one, or the centre of the
    // screen where it first shows.
    bool placed_ = false;
};

} // namespace polling
