/*
 * Shows the welcome window for a CourseWelcome, which takes the decisions. Clicks, mouse moves and
 * F1 are passed to logic_, and logic_ acts on the window through the view hooks set in the
 * constructor. applyLook() carries the logic's look and layout over to the child widgets, while
 * paintEvent() draws the tiles, heading band and frames from the same two objects. load() and
 * unload() keep loaded_ and the LoadedWindows registry in step. showModal() waits in a local event
 * loop until hideWindow() or unload() ends it.
 */
#include "polling/session_window/widgets/WelcomeDialog.h"

#include "platform/Screen.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/widgets/WelcomePicture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace polling {

namespace WC = WelcomeControl;

namespace {

// The window system's frame around the client area of a fixed single-border window, in twips:
// the layouts give the window's outer size.
constexpr double kFrameWidth = 90;
constexpr double kFrameHeight = 405;

const QColor kHeaderColour(0x1F, 0x3A, 0x68); // navy, under the white "Course :"
const QColor kLoanColour(0x0E, 0x6F, 0x80);   // teal, under the white "Loan Clickers"

// Plain text format shows a course name containing markup characters literally. The translucent
// background lets the painted tile or band show through.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, bool white)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, white ? Qt::white : Qt::black);
    label->setPalette(palette);
    return label;
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, so the title and the close box are
// asked for again by name. buildControls() has to run before applyLook(), which uses every widget
// it creates and the caption size it hands to the logic.
WelcomeDialog::WelcomeDialog(CourseWelcome::Services services, CourseWelcome::Hooks hooks,
                             LoadedWindows& loadedWindows, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      logic_(services, std::move(hooks)),
      screen_(services.screen),
      loadedWindows_(loadedWindows)
{
    setObjectName(CourseWelcome::kWindowName);
    setWindowTitle(QStringLiteral("Zantavox"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFont(tahoma(9.75));
    // Without tracking, moves over the bare window would arrive only while a button is held, and
    // the logic would not hear that the mouse is over the background.
    setMouseTracking(true);
    buildControls();

    // The hooks are matched by position: hide, unload, show the look, let pending events run.
    // Their order here must follow the struct.
    logic_.setViewHooks({
        [this] { hideWindow(); },
        [this] { unload(); },
        [this] { applyLook(); },
        [] { QCoreApplication::processEvents(); },
    });
    applyLook();
}

// After unload() the flag is clear, so the registry is not told a second time.
WelcomeDialog::~WelcomeDialog()
{
    if (loaded_)
        loadedWindows_.windowUnloaded(CourseWelcome::kWindowName);
}

// Falls back to 96 when the screen reports zero or less, so fonts and layout never scale to
// nothing.
int WelcomeDialog::dpi() const
{
    return screen_.logicalDpi() > 0 ? screen_.logicalDpi() : 96;
}

QFont WelcomeDialog::tahoma(double points, bool bold) const
{
    // Sized in pixels at the screen's logical DPI, so that the text keeps its place in the
    // twips layout whatever DPI the toolkit itself assumes.
    QFont font(QStringLiteral("Tahoma"));
    // At 96 DPI 9.75 points give 13 pixels and 14.25 points give 19. The lower bound of 1 is there
    // because a pixel size must be positive.
    font.setPixelSize(qMax(1, qRound(points * dpi() / 72.0)));
    font.setBold(bold);
    return font;
}

QRect WelcomeDialog::pixels(const WelcomeRect& rect) const
{
    return {platform::twipsToPixels(rect.left, dpi()), platform::twipsToPixels(rect.top, dpi()),
            platform::twipsToPixels(rect.width, dpi()), platform::twipsToPixels(rect.height, dpi())};
}

// Siblings created later lie above earlier ones, so the order of creation is also the stacking
// order.
void WelcomeDialog::buildControls()
{
    courseCaption_ = makeLabel(this, WC::kCourseCaption, QStringLiteral("Course :"), true);
    courseCaption_->setFont(tahoma(14.25));
    courseLabel_ = makeLabel(this, WC::kCourseName, {}, false);
    courseLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    courseLabel_->setWordWrap(true);

    loanArea_ = new WelcomePicture(WelcomePicture::Kind::LoanArea, this);
    loanArea_->setObjectName(WC::kLoanArea);
    loanLabel_ = makeLabel(this, WC::kLoanLabel, QStringLiteral("Loan   Clickers"), true);
    // The label is part of the loan area: moves and clicks go to the area beneath it.
    loanLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);

    settingsPicture_ = new WelcomePicture(WelcomePicture::Kind::Settings, this);
    settingsPicture_->setObjectName(WC::kSettingsPicture);
    // This label and the resume label are children of their pictures, so their layout rectangles
    // are applied relative to the picture, not to the window.
    settingsLabel_ =
        makeLabel(settingsPicture_, WC::kSettingsLabel, QStringLiteral("Your     Settings   And Preferences"), true);
    resumePicture_ = new WelcomePicture(WelcomePicture::Kind::Resume, this);
    resumePicture_->setObjectName(WC::kResumePicture);
    resumeLabel_ = makeLabel(resumePicture_, WC::kResumeLabel, QStringLiteral("Resume   Last  Session"), true);

    // The round picture comes last, so it lies over the corners of the four tiles.
    startPicture_ = new WelcomePicture(WelcomePicture::Kind::StartSession, this);
    startPicture_->setObjectName(WC::kStartPicture);
    startPicture_->setFocusPolicy(Qt::StrongFocus);
    // The window opens with the keyboard on Start Session, its main choice.
    startPicture_->setFocus(Qt::OtherFocusReason);

    for (QLabel* label : {loanLabel_, settingsLabel_, resumeLabel_}) {
        label->setFont(tahoma(14.25));
        label->setWordWrap(true);
    }
    // The picture labels are buttons of their own.
    for (QLabel* label : {settingsLabel_, resumeLabel_}) {
        label->setCursor(Qt::PointingHandCursor);
        // The loop over all children below installs the same filter again; Qt then moves it
        // instead of calling it twice.
        label->installEventFilter(this);
    }

    connect(startPicture_, &WelcomePicture::clicked, this, [this] { logic_.startSessionClicked(); });
    connect(resumePicture_, &WelcomePicture::clicked, this, [this] { logic_.resumeClicked(); });
    connect(settingsPicture_, &WelcomePicture::clicked, this, [this] { logic_.settingsClicked(); });
    connect(loanArea_, &WelcomePicture::clicked, this, [this] { logic_.loanClickersClicked(); });
    connect(startPicture_, &WelcomePicture::hovered, this, [this] { logic_.mouseOver(WelcomeArea::StartSession); });
    connect(settingsPicture_, &WelcomePicture::hovered, this, [this] { logic_.mouseOver(WelcomeArea::Settings); });
    connect(resumePicture_, &WelcomePicture::hovered, this, [this] { logic_.mouseOver(WelcomeArea::Resume); });
    connect(loanArea_, &WelcomePicture::hovered, this, [this] { logic_.mouseOver(WelcomeArea::LoanClickers); });

    // F1 is seen by the window first, wherever the focus is.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // The caption's width depends on the font really in use, so it is measured, given 2 spare
    // pixels and passed on in twips. At 96 DPI a text 70 pixels wide is reported as 72 pixels, or
    // 1080 twips.
    const QFontMetrics metrics(courseCaption_->font());
    const QSize caption = metrics.size(Qt::TextSingleLine, courseCaption_->text());
    logic_.setCaptionSize(platform::pixelsToTwips(caption.width() + 2, dpi()),
                          platform::pixelsToTwips(caption.height(), dpi()));
}

// Can be run repeatedly: everything is set afresh from the logic's current look and layout.
void WelcomeDialog::applyLook()
{
    const WelcomeLook& look = logic_.look();
    const WelcomeLayout& layout = logic_.layout();
    setWindowTitle(look.caption);
    // setFixedSize takes the size without the window frame, so the frame is subtracted first; at
    // 96 DPI that is 6 pixels in width and 27 in height.
    setFixedSize(platform::twipsToPixels(layout.windowWidth() - kFrameWidth, dpi()),
                 platform::twipsToPixels(layout.windowHeight() - kFrameHeight, dpi()));

    const std::pair<QWidget*, QString> places[] = {
        {courseCaption_, WC::kCourseCaption}, {courseLabel_, WC::kCourseName},
        {loanArea_, WC::kLoanArea},           {loanLabel_, WC::kLoanLabel},
        {startPicture_, WC::kStartPicture},   {settingsPicture_, WC::kSettingsPicture},
        {settingsLabel_, WC::kSettingsLabel}, {resumePicture_, WC::kResumePicture},
        {resumeLabel_, WC::kResumeLabel},
    };
    // Starting from the layout's rectangles each time also undoes the widening below, so it does
    // not add up over several calls.
    for (const auto& [widget, name] : places)
        widget->setGeometry(pixels(layout.rect(name)));

    // The fallback font is wider than the designed one: a word that would be cut off widens
    // its label to the right, inside its picture, and to the left when there is no more room.
    for (QLabel* label : {loanLabel_, settingsLabel_, resumeLabel_}) {
        const QFontMetrics metrics(label->font());
        int widest = 0;
        // Word wrap breaks between words, so the widest single word, plus 4 pixels, sets the least
        // width a label needs.
        for (const QString& word : label->text().split(u' ', Qt::SkipEmptyParts))
            widest = qMax(widest, metrics.horizontalAdvance(word) + 4);
        QRect place = label->geometry();
        if (widest <= place.width())
            continue;
        // The room must be in the coordinates of the label's parent: the window for the loan
        // label, the picture (less 6 pixels at each side) for the other two.
        const QRect room = label->parentWidget() == this ? pixels(layout.rect(WC::kLoanArea))
                                                         : label->parentWidget()->rect().adjusted(6, 0, -6, 0);
        // Staying inside the room wins over the full width. Example: a label at 10 with width 80
        // needs 100 and the room runs from 6 to 99. Widened, it would end at 109, so it moves to 0
        // to 99, and then its left edge is cut to 6, leaving 94.
        place.setWidth(widest);
        if (place.right() > room.right())
            place.moveRight(room.right());
        if (place.left() < room.left())
            place.setLeft(room.left());
        label->setGeometry(place);
    }

    courseLabel_->setText(look.courseName);
    courseLabel_->setFont(tahoma(look.courseFontPoints, look.courseFontBold));
    resumePicture_->setEnabled(look.resumeEnabled);
    resumeLabel_->setEnabled(look.resumeEnabled);
    // buildControls() gave the label a hand cursor, which would otherwise stay while resuming is
    // disabled.
    resumeLabel_->setCursor(look.resumeEnabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    startPicture_->setRing(pixels(layout.rect(WC::kStartRing)), look.startRingBlack);
    // The tiles, band and frames are painted, not widgets, so a changed look needs a repaint to
    // show.
    update();
}

// Draws what lies beneath the child widgets, since Qt paints a window before its children. Most
// sizes are fractions of the layout's rectangles, so the drawing scales with them.
void WelcomeDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    const WelcomeLook& look = logic_.look();
    const WelcomeLayout& layout = logic_.layout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // The loan tile fills the hot area of the loan button, with a drawn remote in it.
    const QRectF loan = QRectF(pixels(layout.rect(WC::kLoanArea))).intersected(rect()).adjusted(3, 3, -3, -3);
    QLinearGradient loanShade(loan.topLeft(), loan.bottomRight());
    loanShade.setColorAt(0, kLoanColour.lighter(120));
    loanShade.setColorAt(1, kLoanColour);
    painter.setBrush(loanShade);
    painter.drawRoundedRect(loan, 14, 14);
    // For a tile 200 pixels wide the remote is 32 wide and 54.4 high and ends 22.4 before the
    // tile's right edge. Its keys are 5.76 across, and the lowest row ends at 46.4, still within
    // the body.
    const double remoteWidth = loan.width() * 0.16;
    const QRectF remote(loan.right() - remoteWidth * 1.7, loan.top() + loan.height() * 0.1, remoteWidth,
                        remoteWidth * 1.7);
    painter.setBrush(QColor(255, 255, 255, 110));
    painter.drawRoundedRect(remote, remoteWidth * 0.2, remoteWidth * 0.2);
    painter.setBrush(kLoanColour);
    const double key = remoteWidth * 0.18;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            painter.drawEllipse(QRectF(remote.left() + remoteWidth * (0.22 + column * 0.38),
                                       remote.top() + remoteWidth * (0.55 + row * 0.36), key, key));

    // The heading band under the white course caption, and a small bar chart above it.
    const QRectF caption = pixels(layout.rect(WC::kCourseCaption));
    const QRectF name = pixels(layout.rect(WC::kCourseName));
    const double bandTop = caption.top() - caption.height() * 0.3;
    const double bandLeft = qMin(name.left(), caption.left() - 8);
    // The band reaches 30 percent of the caption's height below it, but stops 2 pixels above the
    // course name and always covers at least 2 pixels under the caption. With the caption ending
    // at 50, a height of 20 and the name at 54, it wants 56 and gets 52.
    const QRectF band(bandLeft, bandTop, qMax(name.right(), caption.right() + 8) - bandLeft,
                      qMax(caption.bottom() + 2, qMin(caption.bottom() + caption.height() * 0.3, name.top() - 2)) - bandTop);
    painter.setBrush(kHeaderColour);
    painter.drawRoundedRect(band, 8, 8);
    // Five bars at a spacing of one and a half widths take up half the band, from 18 to 68 percent
    // of its width.
    const double barWidth = band.width() / 14;
    const double heights[] = {0.45, 0.8, 0.6, 1.0, 0.35};
    const QColor bars[] = {QColor(0xE8, 0xC5, 0x3A), QColor(0x4A, 0xB8, 0xD8), QColor(0x8C, 0x7A, 0xE0),
                           QColor(0xE0, 0x6A, 0x6A), QColor(0x5C, 0xC0, 0x70)};
    // The tallest bar (factor 1.0) ends 6 pixels below the top of the loan tile, and all of them
    // stand 6 pixels above the band. With no room between the two the height is 0 instead of
    // negative.
    const double chartHeight = qMax(0.0, band.top() - 12 - loan.top());
    for (int i = 0; i < 5; ++i) {
        const double height = chartHeight * heights[i];
        painter.setBrush(bars[i]);
        painter.drawRect(QRectF(band.left() + band.width() * 0.18 + i * barWidth * 1.5, band.top() - 6 - height,
                                barWidth, height));
    }

    // The mouse-over frames.
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so the inset of 1.5 below keeps the full 3 pixels within
    // the frame's rectangle.
    painter.setPen(QPen(Qt::black, 3));
    const std::pair<bool, QString> frames[] = {{look.loanFrameVisible, WC::kLoanFrame},
                                               {look.settingsFrameVisible, WC::kSettingsFrame},
                                               {look.resumeFrameVisible, WC::kResumeFrame}};
    for (const auto& [visible, frame] : frames)
        if (visible)
            painter.drawRect(QRectF(pixels(layout.rect(frame))).adjusted(1.5, 1.5, -1.5, -1.5));
}

// --- Loading and showing ---

void WelcomeDialog::load()
{
    if (loaded_)
        return;
    // Set before the registry and the logic are called, so that a call back into load(), for
    // instance through hideWindow(), returns at once.
    loaded_ = true;
    loadedWindows_.windowLoaded(CourseWelcome::kWindowName, [this] { unload(); });
    logic_.load();
    applyLook();
}

// Blocks its caller until the window is hidden or unloaded, while events continue to be handled.
void WelcomeDialog::showModal()
{
    load();
    // A window of 600 by 450 on a 1920 by 1080 screen goes to 660, 315. With an invalid screen
    // size the position is left alone.
    if (const QSize screen = screen_.size(); screen.isValid())
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    // Has to precede show(), because a change of modality on a visible window takes effect only
    // when it is next shown.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    logic_.activate();
    // activate() may already have hidden or unloaded the window. endModal() then found no loop to
    // quit, so a loop started now would miss its end.
    if (!loaded_ || !isVisible())
        return;
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The loop is a local object, so the pointer must not outlive this call.
    modalLoop_ = nullptr;
}

// Does nothing when no loop runs. quit() only asks the loop to end, so the handler that is running
// finishes before showModal() returns.
void WelcomeDialog::endModal()
{
    if (modalLoop_)
        modalLoop_->quit();
}

// Loads the window first if needed: unlike after unload(), a hidden window still counts as loaded
// in the registry.
void WelcomeDialog::hideWindow()
{
    load();
    hide();
    endModal();
}

void WelcomeDialog::unload()
{
    // Only the program's unload: the close box quits through closeEvent.
    hide();
    endModal();
    if (!loaded_)
        return;
    // Cleared before the registry is told, so a repeated unload() during that call stops at the
    // check above.
    loaded_ = false;
    loadedWindows_.windowUnloaded(CourseWelcome::kWindowName);
}

QString WelcomeDialog::courseName() const
{
    return logic_.look().courseName;
}

// Uses the logic's request call, not the click handler that the picture uses, and drops the
// result.
void WelcomeDialog::pressStartSession()
{
    (void)logic_.startSessionRequest();
}

// --- Events ---

void WelcomeDialog::closeEvent(QCloseEvent* event)
{
    // The close box: the logic ends the start-up and unloads the window.
    event->ignore();
    // The event is ignored first because an accepted close would hide the window without going
    // through endModal(), which the loop in showModal() waits for.
    logic_.closeBoxClicked();
}

// Gets F1 when the window itself has the focus; for a focused child, eventFilter() has already
// dealt with it.
void WelcomeDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        logic_.helpKeyPressed();
        event->accept();
        return;
    }
    // Escape would close a dialog without the close box's quit.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Handles F1 for all children and makes the two picture labels clickable, as a QLabel has no click
// signal. Returning true also stops the event from travelling to the parent: F1 would otherwise be
// counted again there, and a release would go on to the picture, which has its own click
// connection.
bool WelcomeDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        logic_.helpKeyPressed();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == settingsLabel_) {
            logic_.settingsLabelClicked();
            return true;
        }
        if (watched == resumeLabel_) {
            logic_.resumeClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A move that reaches the window itself is reported as being over the background.
void WelcomeDialog::mouseMoveEvent(QMouseEvent* event)
{
    logic_.mouseOver(WelcomeArea::Background);
    QDialog::mouseMoveEvent(event);
}

} // namespace polling
