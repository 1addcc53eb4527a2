/*
 * Shows a running roll call: rollCall_ holds the rows, letters and texts, and its changed hook
 * copies them into labels. The widgets are built once in the constructor, while loading and
 * unloading only reset the state, start or stop the timers and show or hide the window, so one
 * object serves many roll calls. Three timers drive scrolling, blinking and clearing through
 * rollCall_. An unload during a roll call is turned into closeRollCall, which saves the
 * registrations and speed and lowers the registering flag last; loaded_ and closing_ keep these
 * paths from running twice.
 */
#include "polling/courses/widgets/RollCallScreen.h"

#include "foundation/IniFiles.h"
#include "foundation/OpenCourse.h"
#include "foundation/ScreenHelpers.h"
#include "foundation/widgets/DialogKeys.h"
#include "foundation/widgets/HelpKey.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Screen.h"
#include "platform/widgets/AboveSlides.h"
#include "polling/model/PollState.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_window/LoadedWindows.h"
#include "foundation/widgets/OnScreen.h"

#include <algorithm>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace polling {

namespace {

const QString kSpeedSection = QStringLiteral("frmRegister");
const QString kSpeedKey = QStringLiteral("ScrollingSpeed");
// Indexed by the speed option, 0 to 2. The settings file holds the option plus one, so Medium is
// option 1, step 20, saved as 2.
constexpr std::array<int, 3> kSpeedSteps{10, 20, 30};

// WindowBackground has no colour of its own: the caller passes the colour that lies behind the
// text or box. The return after the switch answers with it too for a value outside the listed
// shades.
QColor colourOf(RollCallShade shade, const QColor& windowBackground)
{
    switch (shade) {
    case RollCallShade::WindowBackground:
        return windowBackground;
    case RollCallShade::Black:
        return QColor(0, 0, 0);
    case RollCallShade::Blue:
        return QColor(0, 0, 255);
    case RollCallShade::Red:
        return QColor(255, 0, 0);
    case RollCallShade::Green:
        return QColor(0, 255, 0);
    case RollCallShade::White:
        return QColor(255, 255, 255);
    }
    return windowBackground;
}

QFont trebuchet(double points, bool bold = false)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The header picture: a soft band in the screen's blue, without words.
class HeaderPicture final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient band(0, 0, width(), 0);
        band.setColorAt(0, QColor(128, 128, 255));
        band.setColorAt(1, QColor(255, 255, 255));
        painter.fillRect(rect(), band);
    }
};

// The rows' area: white, with a faint line where the letter boxes stand.
class RowsArea final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QLinearGradient shade(0, 0, width(), 0);
        shade.setColorAt(0, QColor(244, 244, 252));
        // The tint reaches white at 30 percent of the width, pixel 300 in an area 1000 wide, and
        // the rest stays white.
        shade.setColorAt(0.3, Qt::white);
        painter.fillRect(rect(), shade);
    }
};

// The bottom panel, with its line across the top.
class BottomPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(QColor(176, 176, 176), 5));
        // The pen is 5 pixels wide and centred on y = 2, so it covers rows 0 to 4. Drawn at y = 0,
        // its upper part would be cut off.
        painter.drawLine(0, 2, width(), 2);
    }
};

// Texts are shown as plain text, so a student's name with angle brackets in it is not read as
// markup. The colour is put in the palette, where showRow and showAll can later replace it.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

// rollCall_ is built from s_ and not from services, which has been moved from by then. That
// requires s_ to be declared before rollCall_ in the class.
RollCallScreen::RollCallScreen(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), s_(std::move(services)),
      rollCall_(s_.roster, s_.registrations, s_.clock)
{
    setObjectName(kFormName);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Projected for the class over the slides, as the register dialog it comes from stood: above
    // them whoever has the keyboard, and once they are clicked.
    if (parent == nullptr)
        new platform::AboveSlides(*this);
    // A row number redraws that row; a negative one redraws everything. The hook writes to labels
    // that only build() creates, so rollCall_ must not report a change before build() has run.
    rollCall_.setChangedHook([this](int row) {
        if (row >= 0)
            showRow(row);
        else
            showAll();
    });
    // Sets intervals and handlers only. The timers are started by setTimer, once the screen is
    // loaded.
    for (auto [timer, ms, handler] :
         {std::tuple{&scrollTimer_, kScrollIntervalMs, &RollCallScreen::onScrollTick},
          std::tuple{&blinkTimer_, kBlinkIntervalMs, &RollCallScreen::onBlinkTick},
          std::tuple{&clearTimer_, kClearIntervalMs, &RollCallScreen::onClearTick}}) {
        timer->setInterval(ms);
        connect(timer, &QTimer::timeout, this, handler);
    }
    scrollTimer_.setObjectName(QStringLiteral("tmrScroll"));
    blinkTimer_.setObjectName(QStringLiteral("tmrblink"));
    clearTimer_.setObjectName(QStringLiteral("tmrbutton"));
    build();
    if (s_.help)
        foundation::installHelpKey(*this, kFormName, *s_.help);
}

RollCallScreen::~RollCallScreen()
{
    // The hook captures this, so it is removed before the labels it writes to are destroyed.
    rollCall_.setChangedHook({});
}

// Converts with the screen's current DPI. At 96 DPI 15 twips make a pixel, so 375 twips become 25.
int RollCallScreen::px(int twips) const
{
    return platform::twipsToPixels(twips, s_.screen.logicalDpi());
}

// Position and size are converted separately, so equal widths in twips stay equal in pixels
// wherever they stand.
QRect RollCallScreen::px(const QRect& twips) const
{
    return QRect(px(twips.left()), px(twips.top()), px(twips.width()), px(twips.height()));
}

// Runs once per object. Names, captions and colours that change later are filled in by showRow and
// showAll, so the labels start out empty or with fixed texts.
void RollCallScreen::build()
{
    const QSize screenSize = s_.screen.size();
    // Both conditions must hold: 1024 by 768 at 120 DPI is compact, the same size at 96 DPI is
    // not. ensureLoaded makes the same test for rollCall_, and the two must agree or the rows
    // would be placed for another layout.
    const bool compact = screenSize == QSize(1024, 768) && s_.screen.logicalDpi() > 96;
    layout_ = RollCallLayout::forScreen(compact);
    // The compact layout is 14410 twips wide, 1201 pixels at 120 DPI, on a screen of 1024: the
    // window ends at the screen's edge, which its controls (all left of 980 pixels) stay inside,
    // and only its background runs on.
    const QSize room = s_.screen.availableArea().size();
    setFixedSize(std::min(px(layout_.window.width()), room.width()),
                 std::min(px(layout_.window.height()), room.height()));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    headerPicture_ = new HeaderPicture(this);
    headerPicture_->setObjectName(QStringLiteral("Picture2"));
    headerPicture_->setGeometry(px(layout_.headerPicture));

    auto* speedFrame = new QGroupBox(QStringLiteral("Scrolling Speed"), this);
    speedFrame_ = speedFrame;
    speedFrame->setObjectName(QStringLiteral("Frame1"));
    speedFrame->setFont(trebuchet(12, true));
    speedFrame->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(128,128,255); border: none; }"
                                             "QGroupBox::title { subcontrol-origin: margin; left: 4px; }"));
    speedFrame->setGeometry(px(layout_.speedFrame));
    speedOptions_ = new QButtonGroup(this);
    // Each caption goes with its left edge in twips inside the frame: 6, 76 and 180 pixels at 96
    // DPI.
    const std::array<std::pair<const char*, int>, 3> options{{{"Slow", 90}, {"Medium", 1140}, {"Fast", 2700}}};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(options[static_cast<size_t>(i)].first), speedFrame);
        button->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        button->setFont(trebuchet(10, true));
        button->setStyleSheet(QStringLiteral("color: rgb(128,128,255);"));
        button->move(px(options[static_cast<size_t>(i)].second), px(375));
        button->adjustSize();
        // The button's id is the speed option that chooseSpeed takes and that indexes kSpeedSteps.
        speedOptions_->addButton(button, i);
        speedButtons_[static_cast<size_t>(i)] = button;
    }
    // idClicked comes from clicks and not from setChecked, so chooseSpeed can check a button
    // itself without being called again.
    connect(speedOptions_, &QButtonGroup::idClicked, this, [this](int id) { chooseSpeed(id, true); });

    rowsArea_ = new RowsArea(this);
    rowsArea_->setObjectName(QStringLiteral("Picture1"));
    rowsArea_->setGeometry(px(layout_.rowsArea));

    const QColor grey(128, 128, 128);
    stepOne_ = makeLabel(rowsArea_, QStringLiteral("Label5"), QStringLiteral("Step One:"), trebuchet(24, true),
                         QColor(170, 0, 0));
    stepOne_->setGeometry(px(layout_.stepOne));
    lookFor_ = makeLabel(rowsArea_, QStringLiteral("lblMsg"), QString(), QFont(QStringLiteral("Arial"), 15),
                         grey);
    // QFont's constructor takes whole points only, so the size of 15.75 is set separately.
    lookFor_->setFont([] {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(15.75);
        return font;
    }());
    lookFor_->setWordWrap(true);
    lookFor_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lookFor_->setGeometry(px(layout_.lookFor));
    stepTwo_ = makeLabel(rowsArea_, QStringLiteral("lblRegister"), QStringLiteral("Step Two:"), trebuchet(24, true),
                         QColor(0, 0, 170));
    stepTwo_->setGeometry(px(layout_.stepTwo));
    stepTwoText_ = makeLabel(rowsArea_, QStringLiteral("lblStep2"), QString(), trebuchet(15.75), grey);
    stepTwoText_->setWordWrap(true);
    stepTwoText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stepTwoText_->setGeometry(px(layout_.stepTwoText));
    stepThree_ = makeLabel(rowsArea_, QStringLiteral("Label4"), QStringLiteral("Step Three:"),
                           trebuchet(24, true), QColor(0, 170, 0));
    stepThree_->setGeometry(px(layout_.stepThree));
    stepThreeText_ = makeLabel(rowsArea_, QStringLiteral("lblStep3"), QString(), trebuchet(15.75), grey);
    stepThreeText_->setWordWrap(true);
    stepThreeText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stepThreeText_->setGeometry(px(layout_.stepThreeText));

    // One index ties together a row's name, its two letter boxes and the row in rollCall_. The
    // labels get no geometry here, because showRow places them at each change.
    for (int i = 0; i < RollCall::kRows; ++i) {
        QLabel* name = makeLabel(rowsArea_, QStringLiteral("Label1(%1)").arg(i), QStringLiteral(" "),
                                 trebuchet(15.75), grey);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rowLabels_[static_cast<size_t>(i)] = name;
        for (auto [boxes, prefix] :
             {std::pair{&firstLetters_, "label3"}, std::pair{&confirmLetters_, "Label2"}}) {
            QLabel* box = makeLabel(rowsArea_, QStringLiteral("%1(%2)").arg(QLatin1String(prefix)).arg(i),
                                    QString(), trebuchet(15.75, true), Qt::black);
            box->setAlignment(Qt::AlignCenter);
            box->setFrameShape(QFrame::Box);
            box->setLineWidth(1);
            // Without this the shade that showRow puts in the palette's Window colour would not be
            // painted.
            box->setAutoFillBackground(true);
            box->hide();
            (*boxes)[static_cast<size_t>(i)] = box;
        }
    }

    bottomPanel_ = new BottomPanel(this);
    bottomPanel_->setObjectName(QStringLiteral("Picture3"));
    bottomPanel_->setGeometry(px(layout_.bottomPanel));
    clearInstruction_ = makeLabel(bottomPanel_, QStringLiteral("Label10"), RollCall::kClearInstruction,
                                  trebuchet(15.75), QColor(64, 64, 64));
    clearInstruction_->setGeometry(px(layout_.clearInstruction));
    clearStatus_ = makeLabel(bottomPanel_, QStringLiteral("Label1(21)"), QString(), trebuchet(14.25), Qt::black);
    clearStatus_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    clearStatus_->setGeometry(px(layout_.clearStatus));

    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setObjectName(QStringLiteral("CmdCloseNew"));
    closeButton_->setFont(trebuchet(9.75, true));
    closeButton_->setStyleSheet(QStringLiteral(
        "QPushButton { color: black; border: 1px solid rgb(128,128,255); border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 rgb(128,128,255)); }"
        "QPushButton:hover { background: rgb(128,128,255); color: white; }"
        // The button that has the keyboard shows it: Space presses it.
        "QPushButton:focus { outline: 1px dotted black; }"));
    closeButton_->setGeometry(px(layout_.closeButton));
    connect(closeButton_, &QPushButton::clicked, this, &RollCallScreen::closeRollCall);
    // Escape presses Close, and no button is given for Enter.
    foundation::installDialogKeys(*this, {.accept = nullptr, .cancel = closeButton_});

    dragHandle_ = makeLabel(this, QStringLiteral("Label6"), QString(), trebuchet(12), Qt::white);
    dragHandle_->setGeometry(px(layout_.dragHandle));
    // Kept off the screen; the label only holds the text that registrationStatusText returns.
    regStatus_ = makeLabel(this, QStringLiteral("lblRegStatus"), RollCall::kRegStatus, trebuchet(9), Qt::black);
    regStatus_->hide();
    // Also hidden: it carries the caption handed to setStartButtonText.
    startButton_ = new QPushButton(this);
    startButton_->setObjectName(QStringLiteral("cmdStart"));
    startButton_->hide();

    // The rows area was created after the speed frame and so lies above it. Raising these three
    // keeps them visible where the areas overlap.
    speedFrame_->raise();
    bottomPanel_->raise();
    closeButton_->raise();
    // The window has no title bar, so these surfaces serve to drag it. A press on a plain label in
    // the rows area is passed up to that area and drags the window as well.
    for (QWidget* handle : {static_cast<QWidget*>(this), headerPicture_, rowsArea_, static_cast<QWidget*>(dragHandle_)})
        handle->installEventFilter(this);
}

// Brings the screen to its starting state, whichever public call needs it first. A second call
// does nothing, so a roll call in progress isn't reset.
void RollCallScreen::ensureLoaded()
{
    if (loaded_)
        return;
    // Set before the work below, so a call that leads back here during the load returns at once.
    loaded_ = true;
    const QSize size = s_.screen.size();
    const bool compact = size == QSize(1024, 768) && s_.screen.logicalDpi() > 96;
    setTimer(blinkTimer_, blinkOn_, true);
    setTimer(clearTimer_, clearOn_, true);
    setTimer(scrollTimer_, scrollOn_, false);
    for (QRadioButton* button : speedButtons_) {
        // An exclusive group refuses to uncheck its checked button, so exclusiveness is lifted for
        // a moment. Afterwards checkedId() is -1, which makes the next onActivated apply the saved
        // speed.
        speedOptions_->setExclusive(false);
        button->setChecked(false);
        speedOptions_->setExclusive(true);
    }
    startButton_->setText(QString());
    rollCall_.load(s_.displayMode ? s_.displayMode() : QString(), compact);
    // The callback lets whoever unloads the registered windows reach this one; unloadScreen takes
    // the entry out again.
    if (s_.loadedWindows)
        s_.loadedWindows->windowLoaded(kFormName, [this] { unload(); });
    // A screen in the middle of the desktop, as it opens.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        foundation::moveWholeOnScreen(*this, primary->geometry().center() - rect().center(), s_.screen);
}

// The flag records what was asked for, and the timer runs only if liveTimers is set as well. The
// tick handlers test the flag, so they behave the same when called without a running timer.
void RollCallScreen::setTimer(QTimer& timer, bool& flag, bool on)
{
    flag = on;
    if (on && s_.liveTimers)
        timer.start();
    else
        timer.stop();
}

// show() arrives here too, so the screen can't appear without having been loaded. Hiding leaves it
// loaded.
void RollCallScreen::setVisible(bool visible)
{
    if (visible)
        ensureLoaded();
    QWidget::setVisible(visible);
}

// Without a roll call the screen is simply unloaded, with a save. During one, closeRollCall does
// the unloading itself, hence the return; the test of closing_ keeps the two from calling each
// other without end.
void RollCallScreen::unload()
{
    if (!loaded_)
        return;
    // Whatever unloads the screen in the middle of a roll call ends it the way Close does.
    if (s_.state.registering && !closing_) {
        closeRollCall();
        return;
    }
    unloadScreen(true);
}

// The caller passes false if it has just saved. loaded_ is lowered before the window is hidden and
// reported as unloaded, so an unload set off by either step returns at once.
void RollCallScreen::unloadScreen(bool save)
{
    if (save)
        (void)s_.registrations.saveRemoteIdFile();
    setTimer(blinkTimer_, blinkOn_, false);
    setTimer(clearTimer_, clearOn_, false);
    setTimer(scrollTimer_, scrollOn_, false);
    loaded_ = false;
    QWidget::setVisible(false);
    if (s_.loadedWindows)
        s_.loadedWindows->windowUnloaded(kFormName);
}

// Works on an unloaded screen too: the flags are set and the file is saved, and only the unloading
// is left out.
void RollCallScreen::closeRollCall()
{
    if (closing_)
        return;
    closing_ = true;
    // No option is checked between a load and the first activation; checkedId() is then -1 and the
    // saved speed is left alone. Otherwise options 0 to 2 are saved as 1 to 3.
    if (const int option = speedOptions_->checkedId(); option >= 0)
        foundation::setScreenSetting(s_.course.folder, kSpeedSection, kSpeedKey, QString::number(option + 1));
    setTimer(scrollTimer_, scrollOn_, false);
    s_.state.baseStopRequested = true;
    // One save: the unload that follows does not write the file again.
    (void)s_.registrations.saveRemoteIdFile();
    if (loaded_)
        unloadScreen(false);
    // Lowered only after the unload, so registering still reads true while the screen goes away.
    s_.state.registering = false;
    closing_ = false;
}

// A screen that is already loaded is unloaded first, which ends a roll call still running. The
// start flags must come after that, since closeRollCall clears registering and asks for a stop.
void RollCallScreen::startRollCall(int scrollStep)
{
    if (loaded_)
        unload();
    ensureLoaded();
    s_.state.baseStartRequested = true;
    s_.state.registering = true;
    // Must follow ensureLoaded, which switches scrolling off.
    setTimer(scrollTimer_, scrollOn_, true);
    rollCall_.setScrollStep(scrollStep);
    show();
    foundation::setTopMost(*this);
    // Called directly, since showing a window doesn't guarantee that it is activated. After a
    // fresh load no option is checked, so the course's saved speed then takes the place of
    // scrollStep.
    onActivated();
}

// A vote may arrive before the screen has been shown. It is loaded without being shown, so that
// the load doesn't later reset what is registered here.
void RollCallScreen::registerStudent(qint16 vote, qint32 remoteId)
{
    ensureLoaded();
    rollCall_.registerStudent(vote, remoteId);
}

QString RollCallScreen::registrationStatusText() const
{
    return regStatus_->text();
}

void RollCallScreen::setStartButtonText(const QString& text)
{
    ensureLoaded();
    startButton_->setText(text);
}

void RollCallScreen::setScrollTimerEnabled(bool enabled)
{
    // Loading switches scrolling off, so it has to happen before the wanted state is set.
    ensureLoaded();
    setTimer(scrollTimer_, scrollOn_, enabled);
}

void RollCallScreen::onScrollTick()
{
    if (loaded_ && scrollOn_)
        rollCall_.scrollTick();
}

void RollCallScreen::onBlinkTick()
{
    // Blinking pauses while the window is hidden, whereas scrolling and clearing go on as long as
    // the screen is loaded.
    if (loaded_ && blinkOn_ && isVisible())
        rollCall_.blinkTick();
}

void RollCallScreen::onClearTick()
{
    if (loaded_ && clearOn_)
        rollCall_.incrementNames();
}

// Applies the speed saved for the course. Saved 2 gives Medium and 3 gives Fast; any other value,
// such as that of a missing setting, gives Slow. If the option is already checked nothing is done,
// so an ordinary activation doesn't write the setting again.
void RollCallScreen::onActivated()
{
    if (!loaded_ || !isVisible())
        return;
    const int saved = foundation::getScreenSetting(s_.course.folder, kSpeedSection, kSpeedKey);
    const int option = saved == 2 ? 1 : saved == 3 ? 2 : 0;
    if (speedOptions_->checkedId() != option)
        chooseSpeed(option, false);
}

// After a click the button is already checked, so only a call from code has to check it. In both
// cases the step takes effect and is saved: option 2 sets step 30 and writes 3.
void RollCallScreen::chooseSpeed(int option, bool byUser)
{
    if (!byUser)
        speedButtons_[static_cast<size_t>(option)]->setChecked(true);
    rollCall_.setScrollStep(kSpeedSteps[static_cast<size_t>(option)]);
    foundation::setScreenSetting(s_.course.folder, kSpeedSection, kSpeedKey, QString::number(option + 1));
}

// Copies one row of rollCall_ into its three labels. The position is set each time as well,
// because the row's top is part of its data.
void RollCallScreen::showRow(int i)
{
    const RollCallRow& row = rollCall_.row(i);
    const QColor background = palette().color(QPalette::Window);
    QLabel* name = rowLabels_[static_cast<size_t>(i)];
    const int top = px(row.top);
    name->setText(row.caption);
    name->setGeometry(px(layout_.rowLeft), top,
                      px(layout_.rowWidth), px(layout_.rowHeight));
    const std::array<std::pair<QLabel*, const LetterBox*>, 2> boxes{
        {{firstLetters_[static_cast<size_t>(i)], &row.firstLetter},
         {confirmLetters_[static_cast<size_t>(i)], &row.confirmLetter}}};
    for (int b = 0; b < 2; ++b) {
        auto [label, box] = boxes[static_cast<size_t>(b)];
        label->setGeometry(px(b == 0 ? layout_.firstLetterLeft : layout_.confirmLetterLeft), top,
                           px(layout_.letterSize), px(layout_.letterSize));
        label->setText(box->caption);
        label->setEnabled(box->enabled);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colourOf(box->background, background));
        const QColor text = colourOf(box->text, background);
        // The colour is set for all three groups; otherwise a box that is not enabled would show
        // its letter in the style's disabled colour and not in the shade rollCall_ asked for.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::WindowText, text);
        label->setPalette(palette);
        label->setVisible(box->visible);
        // Puts the box above the name label; the confirm box comes second and so lies on top.
        label->raise();
    }
}

// Redraws everything that rollCall_ supplies, for changes that concern more than one row.
void RollCallScreen::showAll()
{
    const RollCall::Instructions& texts = rollCall_.instructions();
    lookFor_->setText(texts.lookFor);
    stepTwoText_->setText(texts.stepTwo);
    stepThreeText_->setText(texts.stepThree);
    for (int i = 0; i < RollCall::kRows; ++i)
        showRow(i);
    clearInstruction_->setText(rollCall_.clearInstruction());
    clearStatus_->setText(rollCall_.clearStatus());
    QPalette palette = clearStatus_->palette();
    // White stands for the background here because the panel is painted white. A status with the
    // WindowBackground shade is therefore invisible, though its text is still set.
    palette.setColor(QPalette::WindowText, colourOf(rollCall_.clearStatusShade(), Qt::white));
    clearStatus_->setPalette(palette);
}

bool RollCallScreen::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        onActivated();
    return QWidget::event(event);
}

void RollCallScreen::closeEvent(QCloseEvent* event)
{
    // The window system's close is an unload: the screen object stays for the next load.
    event->ignore();
    // Hides the window as well, and during a roll call goes through closeRollCall.
    unload();
}

// A left press on a watched surface starts the drag and goes no further. Other buttons and events
// are handled as usual.
bool RollCallScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        foundation::dragForm(*this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace polling
