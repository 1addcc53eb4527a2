/*
 * Shows a frameless command bar, passes clicks and presses on to commands_, and carries out the
 * window work asked of it. Layout changes follow one path: a geometry function returns a new
 * geometry_, applyLayoutLooks sets fonts and captions when the bar size changes, and applyGeometry
 * converts the twips to pixels for the child widgets. The next layout step starts from geometry_,
 * not from the widgets, so lasting changes must be stored there. The pop-up menu and the minimised
 * bar are opened from here too, and each window is entered in loadedWindows_ while it is in use.
 */
#include "polling/session_window/widgets/CommandBar.h"

#include "foundation/Text.h"
#include "foundation/WindowPlacement.h"
#include "foundation/widgets/KeepAbove.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Clock.h"
#include "platform/widgets/AboveAllWindows.h"
#include "platform/Screen.h"
#include "polling/model/PollState.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/MinimisedBar.h"
#include "polling/session_window/widgets/CustomButton.h"
#include "polling/session_window/widgets/LoanButton.h"
#include "polling/session_window/widgets/MinimisedBarWindow.h"
#include "polling/session_window/widgets/PopupMenuWindow.h"
#include "polling/session_window/widgets/TwipsPlacement.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <utility>

namespace polling {

namespace {

// These names are the keys in loadedWindows_, so loading and unloading must use the same one. The
// menu's name also exempts it from the rules that keep the bar above other windows.
const QString kBarName = QStringLiteral("frmCommand");
const QString kMenuName = QStringLiteral("FrmMenu");
const QString kMinimisedName = QStringLiteral("frmCommandMinimize");

constexpr Rgb kLightGrey{192, 192, 192};
constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kBlack{0, 0, 0};

QColor toColor(Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The bar's own face behind the background shape (RGB 128, 128, 255).
const QColor kBarBackColor(128, 128, 255);

} // namespace

CommandBar::CommandBar(const CommandBarCommands::Services& services, CommandBarCommands::Hooks hooks,
                       LoadedWindows& loadedWindows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , commands_(*this, services, std::move(hooks))
    , loadedWindows_(loadedWindows)
    , geometry_(designGeometry())
    , startButton_(addButton(QStringLiteral("cmdStart")))
    , displayButton_(addButton(QStringLiteral("cmdDisplay")))
    , loanButton_(new LoanButton(this))
    , quitButton_(addButton(QStringLiteral("CmdQuit")))
    , minimiseButton_(addButton(QStringLiteral("cmdMin")))
    , addTimeButton_(addButton(QStringLiteral("cmdAddTime")))
    , subtractTimeButton_(addButton(QStringLiteral("cmdSubtractTime")))
    , clockLabel_(addLabel(QStringLiteral("lblTimer"), QStringLiteral("0:00"), Qt::AlignCenter))
    , countLabel_(addLabel(QStringLiteral("lblCount"), QStringLiteral("0"), Qt::AlignRight | Qt::AlignVCenter))
{
    setObjectName(kBarName);
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(14.25);
    setFont(font);
    loanButton_->setObjectName(QStringLiteral("cmdLoan"));
    quitButton_->setToolTip(QStringLiteral("Exit"));
    minimiseButton_->setToolTip(QStringLiteral("Minimize"));

    // The click's age goes along with it; 0 stands in when the button has none.
    connect(startButton_, &CustomButton::clicked, this, [this] { commands_.onStartClicked(startButton_->clickAgeMs().value_or(0)); });
    connect(displayButton_, &CustomButton::clicked, this, [this] { commands_.onDisplayClicked(); });
    connect(loanButton_, &CustomButton::clicked, this, [this] { commands_.onLoanClicked(); });
    connect(minimiseButton_, &CustomButton::clicked, this, [this] { commands_.onMinimiseClicked(); });
    connect(quitButton_, &CustomButton::clicked, this, [this] { commands_.onQuitClicked(); });
    connect(addTimeButton_, &CustomButton::clicked, this, [this] { commands_.onAddTimeClicked(); });
    connect(subtractTimeButton_, &CustomButton::clicked, this, [this] { commands_.onSubtractTimeClicked(); });
    for (CustomButton* button : {startButton_, displayButton_})
        connect(button, &CustomButton::mouseMoved, this, [this] { commands_.onStartOrDisplayMouseMoved(); });
    // A QLabel has no signal for a mouse press, so eventFilter picks the presses up.
    clockLabel_->installEventFilter(this);
    countLabel_->installEventFilter(this);
    // The bar is the teacher's only control during a class: it stays above the program's other
    // windows, the results windows and the question windows that are top-most as well, whatever
    // is clicked or opened. Its own pop-up opens over it, and a question is answered first.
    new foundation::KeepAbove(*this, foundation::KeepAbove::EveryOtherWindow{{kMenuName}});
    // And above every other program's windows, a full-screen presentation that has the keyboard
    // included, which the keyboard stays with: the instructor remote steps its slides.
    new platform::AboveAllWindows(*this, {kMenuName});

    startButton_->setText(services.state.startButtonCaption());
    applyGeometry();
    // The entry is made last, when the bar is complete, since its callback hides the bar and
    // unloads the menu.
    loadedWindows_.windowLoaded(kBarName, [this] { unload(); });
}

CommandBar::~CommandBar()
{
    // The menu was given commands_ to report to, so it is deleted here, while commands_ still
    // exists: members are destroyed only after this body. After closeMenu the pointer is null and
    // the delete does nothing.
    delete menu_.data();
    loadedWindows_.windowUnloaded(kMenuName);
    loadedWindows_.windowUnloaded(kBarName);
}

// The bar is hidden and its entry removed, but the object lives on. The menu is dealt with first,
// as it belongs to the bar.
void CommandBar::unload()
{
    commands_.unloadMenu();
    hide();
    loadedWindows_.windowUnloaded(kBarName);
}

CustomButton* CommandBar::addButton(const QString& name)
{
    auto* button = new CustomButton(this);
    button->setObjectName(name);
    return button;
}

QLabel* CommandBar::addLabel(const QString& name, const QString& text, Qt::Alignment align)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setAlignment(align);
    label->setTextFormat(Qt::PlainText);
    // Without this the label would not paint its palette's Window colour, and setClockBackColor
    // would have no visible effect.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setFont(clockFont(21.75));
    // An explicitly hidden child stays hidden when the bar is shown; applyGeometry decides by
    // geometry_.clockVisible when it appears.
    label->hide();
    return label;
}

QFont CommandBar::clockFont(double size) const
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPointSizeF(size);
    return font;
}

int CommandBar::toPixels(double twips) const
{
    // A twip is 1/1440 inch, so at 96 logical DPI a pixel is 15 twips and 150 twips make 10
    // pixels.
    return platform::twipsToPixels(twips, services().screen.logicalDpi());
}

QRect CommandBar::toPixels(const TwipsRect& rect) const
{
    return twipsRect(rect, services().screen.logicalDpi());
}

int CommandBar::toTwips(int pixels) const
{
    return platform::pixelsToTwips(pixels, services().screen.logicalDpi());
}

// --- Layout ---

void CommandBar::applyGeometry()
{
    // Copies geometry_ to the widgets. Sizes or places set directly on a button are lost at the
    // next call, so change geometry_ instead.
    const CommandBarGeometry& g = geometry_;
    setFixedSize(toPixels(g.width), toPixels(g.height));
    startButton_->setGeometry(toPixels(g.start));
    displayButton_->setGeometry(toPixels(g.display));
    loanButton_->setGeometry(toPixels(g.loan));
    quitButton_->setGeometry(toPixels(g.quit));
    minimiseButton_->setGeometry(toPixels(g.minimise));
    addTimeButton_->setGeometry(toPixels(g.addTime));
    subtractTimeButton_->setGeometry(toPixels(g.subtractTime));
    clockLabel_->move(toPixels(g.timer.left), toPixels(g.timer.top));
    countLabel_->move(toPixels(g.count.left), toPixels(g.count.top));
    // A width of 0 means the geometry holds no size for the label, which then keeps the one it
    // has.
    if (g.timer.width > 0)
        clockLabel_->resize(toPixels(g.timer.width), toPixels(g.timer.height));
    if (g.count.width > 0)
        countLabel_->resize(toPixels(g.count.width), toPixels(g.count.height));
    // Both labels follow the one clockVisible flag, so this also overrides what setCountVisible
    // last set.
    clockLabel_->setVisible(g.clockVisible);
    countLabel_->setVisible(g.clockVisible);
    addTimeButton_->setVisible(g.timeButtonsVisible);
    subtractTimeButton_->setVisible(g.timeButtonsVisible);
    // paintEvent draws the background and the grey bar from geometry_, and they may have changed
    // even when the window's size has not.
    update();
}

void CommandBar::applyLayoutLooks()
{
    // The font sizes come from geometry_, so it must hold the new layout before this runs.
    const CommandBarGeometry& g = geometry_;
    startButton_->setFontSize(g.buttonFontSize);
    displayButton_->setFontSize(g.buttonFontSize);

    loanButton_->setShowCircle(false);
    // From here on the loan button shows an arrow from a glyph font in place of the words set by
    // applyInitialLooks. Font and character belong together: in another font the same character
    // may look quite different.
    loanButton_->setFontName(LoanButton::kGlyphFont);
    loanButton_->setFontSize(g.loanFontSize);
    loanButton_->setText(QString(QChar(LoanButton::kArrowGlyph)));
    loanButton_->setTextAlign(ButtonTextAlign::Centre);

    for (CustomButton* button : {quitButton_, minimiseButton_}) {
        button->setBorderColor(kLightGrey);
        button->setTextColor(kGrey);
        button->setShowCircle(false);
        button->setShape(ButtonShape::Rectangle);
        button->setTextAlign(ButtonTextAlign::Centre);
    }
    quitButton_->setText(QStringLiteral("X"));
    quitButton_->setFontSize(g.quitFontSize);
    minimiseButton_->setText(QStringLiteral("="));
    minimiseButton_->setFontSize(g.minimiseFontSize);
}

void CommandBar::finishLayout()
{
    // Handlers of waiting events can run inside this call, and may change the bar. It therefore
    // comes last in shrinkForm and growForm, when geometry_ and the widgets agree again.
    platform::Clock& clock = services().clock;
    clock.processEvents();
    foundation::setTopMost(*this);
    clock.processEvents();
}

void CommandBar::applyInitialLooks()
{
    displayButton_->setTextColor(kLightGrey);
    displayButton_->setText(QStringLiteral("DISPLAY"));
    loanButton_->setTextColor(kLightGrey);
    loanButton_->setText(QStringLiteral("LOAN/REGISTER"));
    quitButton_->setFontSize(6);
    quitButton_->setTextColor(kGrey);
    quitButton_->setShowCircle(false);
    quitButton_->setText(QStringLiteral("X"));
    quitButton_->setShape(ButtonShape::Rectangle);
    quitButton_->setTextAlign(ButtonTextAlign::Centre);
    for (CustomButton* button : {addTimeButton_, subtractTimeButton_}) {
        button->setShape(ButtonShape::Rectangle);
        button->setTextColor(kBlack);
        button->setShowCircle(false);
        button->setFontSize(14);
        button->setTextAlign(ButtonTextAlign::Centre);
    }
    addTimeButton_->setText(QStringLiteral("+"));
    subtractTimeButton_->setText(QStringLiteral("-"));
    // The size, in twips, goes into geometry_ because applyGeometry would overwrite one set on the
    // buttons.
    geometry_.addTime.width = geometry_.addTime.height = 200;
    geometry_.subtractTime.width = geometry_.subtractTime.height = 200;
    applyGeometry();
}

void CommandBar::shrinkForm()
{
    // The new geometry is derived from the current one, not from the design, so changes made
    // earlier can carry over.
    geometry_ = shrinkFormGeometry(geometry_);
    applyLayoutLooks();
    applyGeometry();
    finishLayout();
}

void CommandBar::growForm()
{
    geometry_ = growFormGeometry(geometry_);
    applyLayoutLooks();
    applyGeometry();
    finishLayout();
}

void CommandBar::applyCommandBarSize()
{
    // The setting is read at each call, so a changed setting takes effect the next time this runs.
    // Every value other than Small grows the bar.
    if (commandBarSize(services().course.settings().general.commandBarSize) == BarSize::Small)
        shrinkForm();
    else
        growForm();
}

ClockLabelSizes CommandBar::measureClockLabels(double fontSize) const
{
    // An autosized label is as wide as its text and a little margin, as high as a line.
    const QFontMetrics metrics(clockFont(fontSize));
    const int margin = 2;
    const int height = metrics.height();
    return {toTwips(metrics.horizontalAdvance(clockLabel_->text()) + 2 * margin), toTwips(height),
            toTwips(metrics.horizontalAdvance(countLabel_->text()) + 2 * margin), toTwips(height)};
}

void CommandBar::showClock()
{
    const BarSize size = commandBarSize(services().course.settings().general.commandBarSize);
    const double fontSize = size == BarSize::Small ? 22 : 44;
    // The measured label sizes go into the geometry together with the bar size and whether a
    // countdown runs. The labels then get the same font size that was measured; a different one
    // would cut off the text or leave gaps.
    geometry_ = showClockGeometry(geometry_, size, measureClockLabels(fontSize), commands_.countdownRuns());
    clockLabel_->setFont(clockFont(fontSize));
    countLabel_->setFont(clockFont(fontSize));
    applyGeometry();
    // At the foot of the screen, where a drag may have left it, the bar grown by the clock would
    // put its clock, count and time buttons past the edge: it rises just as far as it must.
    const QRect area = services().screen.availableArea();
    // A hidden bar is not moved, and without a known screen area there is nothing to fit it into.
    if (isVisible() && !area.isEmpty()) {
        // The correction is applied to pos() as a difference: if the frame has to rise from 700 to
        // 660, pos() goes up by 40 as well.
        const QRect whole = foundation::keepWholeAndClear(frameGeometry(), area);
        if (whole.topLeft() != frameGeometry().topLeft())
            move(pos() + whole.topLeft() - frameGeometry().topLeft());
    }
}

void CommandBar::hideClock()
{
    geometry_ = hideClockGeometry(geometry_);
    applyGeometry();
}

// Fits a label to its present text and records the size in geometry_, so that the next
// applyGeometry keeps it. The 4 pixels match the two margins in measureClockLabels. A label other
// than the clock is taken to be the count.
void CommandBar::autoSize(QLabel* label)
{
    const QFontMetrics metrics(label->font());
    label->resize(metrics.horizontalAdvance(label->text()) + 4, metrics.height());
    TwipsRect& rect = label == clockLabel_ ? geometry_.timer : geometry_.count;
    rect.width = toTwips(label->width());
    rect.height = toTwips(label->height());
}

void CommandBar::setBarButtonFonts()
{
    for (CustomButton* button : findChildren<CustomButton*>()) {
        // The loan button is left out because its arrow depends on the glyph font that
        // applyLayoutLooks gives it.
        if (foundation::compareKey(button->objectName()) != u"CMDLOAN")
            button->setFontName(QStringLiteral("Trebuchet MS"));
    }
}

void CommandBar::makeTopMost()
{
    foundation::setTopMost(*this);
}

// --- Controls ---

void CommandBar::startTextChanged()
{
    // The caption is fetched from the poll state, so the state must be changed before this is
    // called.
    startButton_->setText(services().state.startButtonCaption());
}

void CommandBar::setStartEnabled(bool enabled)
{
    startButton_->setEnabled(enabled);
}

void CommandBar::setLoanEnabled(bool enabled)
{
    loanButton_->setEnabled(enabled);
}

void CommandBar::setMinimiseEnabled(bool enabled)
{
    minimiseButton_->setEnabled(enabled);
}

void CommandBar::setDisplayEnabled(bool enabled)
{
    displayButton_->setEnabled(enabled);
}

void CommandBar::setDisplayText(const QString& text)
{
    displayButton_->setText(text);
}

QString CommandBar::displayText() const
{
    return displayButton_->text();
}

QString CommandBar::clockText() const
{
    return clockLabel_->text();
}

void CommandBar::setClockText(const QString& text)
{
    clockLabel_->setText(text);
    // While the clock is hidden only the text changes; showClock measures it afresh when the clock
    // comes up.
    if (geometry_.clockVisible)
        autoSize(clockLabel_);
}

void CommandBar::setClockBackColor(Rgb color)
{
    QPalette palette = clockLabel_->palette();
    palette.setColor(QPalette::Window, toColor(color));
    clockLabel_->setPalette(palette);
}

void CommandBar::setClockVisible(bool visible)
{
    // The flag is stored so that the next applyGeometry keeps the choice. It also decides whether
    // new clock and count texts resize their labels, and whether the count is shown after that
    // next layout.
    geometry_.clockVisible = visible;
    clockLabel_->setVisible(visible);
}

QString CommandBar::countText() const
{
    return countLabel_->text();
}

void CommandBar::setCountText(const QString& text)
{
    countLabel_->setText(text);
    if (geometry_.clockVisible)
        autoSize(countLabel_);
}

void CommandBar::setCountVisible(bool visible)
{
    // Only the widget changes here, not geometry_, so this lasts until the next applyGeometry.
    countLabel_->setVisible(visible);
}

// --- The window ---

TwipsFrame CommandBar::frame() const
{
    // While the bar is hidden the kept place counts, as the window system may report another
    // position for a hidden window.
    const QPoint at = keptPlace_.value_or(pos());
    return {toTwips(at.x()), toTwips(at.y()), toTwips(width()), toTwips(height())};
}

void CommandBar::setTop(int twips)
{
    const int top = toPixels(twips);
    // A place given from outside stops showBar from centring the bar on its first showing.
    placed_ = true;
    // After hideBar, showBar goes by the kept place, so the new top must be stored there too;
    // moving the window alone would be undone at the next showing.
    if (keptPlace_)
        keptPlace_->setY(top);
    move(x(), top);
}

void CommandBar::setLeft(int twips)
{
    const int left = toPixels(twips);
    placed_ = true;
    if (keptPlace_)
        keptPlace_->setX(left);
    move(left, y());
}

void CommandBar::showBar()
{
    if (!keptPlace_) {
        // No window manager places the bar: without a place of the course's it opens in the
        // middle of the screen, as the course list does.
        if (!std::exchange(placed_, true))
            move(centredOn(services().screen, size()));
        show();
        foundation::setTopMost(*this);
        return;
    }
    // Taking the kept place also clears it, so from here on frame, setTop and setLeft go by the
    // real window again.
    const QPoint place = *std::exchange(keptPlace_, std::nullopt);
    // A window manager places a window that is mapped again anew unless the window says where it
    // goes: the place is given before the bar is shown.
    setAttribute(Qt::WA_Moved);
    // The native window may not have been created yet, in which case there is no handle to tell.
    if (QWindow* handle = windowHandle())
        handle->setFramePosition(place);
    show();
    // A move of the window system while the bar was hidden is undone.
    if (pos() != place)
        move(place);
    foundation::setTopMost(*this);
}

void CommandBar::hideBar()
{
    // Only a visible bar has a place worth keeping: a second hideBar would otherwise replace the
    // kept one with whatever pos() gives while hidden. A bar that was never shown keeps none, so
    // showBar can still centre it.
    if (isVisible())
        keptPlace_ = pos();
    hide();
}

bool CommandBar::barVisible() const
{
    return isVisible();
}

TwipsRect CommandBar::loanButton() const
{
    return geometry_.loan;
}

// --- The pop-up menu and the minimised bar ---

void CommandBar::openMenu(TwipsPoint at)
{
    // An earlier menu is closed first, so menu_ and the entry in loadedWindows_ stand for one menu
    // at a time.
    closeMenu();
    const CommandBarCommands::Services& s = services();
    menu_ = new PopupMenuWindow({.clock = s.clock,
                                 .satellite = s.satellite,
                                 .settingsFlags = s.settingsFlags,
                                 .neighbours = s.neighbours,
                                 .events = commands_},
                                s.screen, this);
    // An unload asked for through this entry goes by way of commands_, as in unload, and not
    // straight to closeMenu.
    loadedWindows_.windowLoaded(kMenuName, [this] { commands_.unloadMenu(); });
    menu_->showAt(QPoint(toPixels(at.left), toPixels(at.top)));
}

// The menu is only put out of sight: the object and its entry in loadedWindows_ stay until
// closeMenu.
void CommandBar::hideMenu()
{
    if (menu_)
        menu_->hide();
}

void CommandBar::closeMenu()
{
    if (!menu_)
        return;
    menu_->hide();
    // The menu's own click may be what closes it: it goes once that click is over.
    menu_->deleteLater();
    // The old menu lives on until the event loop deletes it. Clearing the pointer now lets
    // openMenu make a new one at once and keeps hideMenu away from the old one.
    menu_ = nullptr;
    loadedWindows_.windowUnloaded(kMenuName);
}

void CommandBar::runMinimisedBar()
{
    const CommandBarCommands::Services& s = services();
    // The window is local to this method, which stays in exec while the minimised bar is in use.
    // Both minimised_ and the callback in loadedWindows_ refer to it, so both must be cleared
    // before the method returns or they would point at a destroyed window.
    MinimisedBarWindow window(MinimisedBar(s.course.courseFolder()), s.screen, s.boxes,
                              [this] { commands_.minimisedBarRestored(); }, this);
    minimised_ = &window;
    loadedWindows_.windowLoaded(kMinimisedName, [&window] { window.hide(); });
    window.show();
    window.activate();
    window.exec();
    minimised_ = nullptr;
    loadedWindows_.windowUnloaded(kMinimisedName);
}

// --- Events ---

void CommandBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBarBackColor);
    // shpBackground: white with a light grey edge; shpGrayBar: light grey throughout.
    const QRect background = toPixels(geometry_.background);
    painter.setPen(toColor(kLightGrey));
    painter.setBrush(Qt::white);
    // With a one-pixel pen drawRect paints one pixel more than the rectangle's width and height:
    // 100 wide would cover 101. Taking one off keeps the right and bottom edges inside.
    painter.drawRect(background.adjusted(0, 0, -1, -1));
    // The grey bar is painted last, or the white background would cover it wherever the two
    // overlap.
    painter.fillRect(toPixels(geometry_.grayBar), toColor(kLightGrey));
}

void CommandBar::mousePressEvent(QMouseEvent* event)
{
    // A press of any mouse button is reported, and before the drag starts; only the left one moves
    // the bar.
    commands_.onBackgroundPressed();
    if (event->button() == Qt::LeftButton)
        foundation::dragFormTopMost(*this);
}

bool CommandBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    // Returning true ends the press here. Otherwise the label would pass it up to the bar, and
    // mousePressEvent would report a background press and could start a drag as well.
    if (watched == countLabel_) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton)
            foundation::dragFormTopMost(*this);
        else if (press->button() == Qt::RightButton)
            commands_.onCountRightPressed();
        return true;
    }
    // The clock label takes its presses and does nothing with them.
    return watched == clockLabel_;
}

bool CommandBar::event(QEvent* event)
{
    // The base class goes first, so the hook finds the event already handled. Showing the bar can
    // bring both a Show and a WindowActivate event, so the hook must cope with being called twice
    // in a row.
    const bool handled = QWidget::event(event);
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && commands_.hooks().activated)
        commands_.hooks().activated();
    return handled;
}

// The program itself takes the bar away with hideBar or unload, which call hide() and so do not
// come through here.
void CommandBar::closeEvent(QCloseEvent* event)
{
    // No close box: the window system's close request is ignored.
    event->ignore();
}

} // namespace polling
