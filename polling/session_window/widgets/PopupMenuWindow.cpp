#include "polling/session_window/widgets/PopupMenuWindow.h"

#include "foundation/widgets/DialogKeys.h"
#include "foundation/widgets/FocusCue.h"
#include "foundation/widgets/KeepAbove.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Screen.h"
#include "polling/session_window/widgets/TwipsPlacement.h"
#include "foundation/widgets/OnScreen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace polling {

namespace {

// The window's single border, drawn by itself; the client area lies inside it.
constexpr int kBorderPixels = 1;

QFont menuFont()
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(11.25);
    return font;
}

// Caption centred, black on white; white on teal while the mouse is over it.
const char* const kChoiceStyle = "QPushButton { background: white; color: black; border: none; }"
                                 "QPushButton:hover { background: rgb(0, 128, 128); color: white; }"
                                 "QPushButton:disabled { color: rgb(160, 160, 160); }";

// A choice shows that it has the keyboard with a dotted line just inside its edge, in the colour
// of its caption: Enter or Space presses it.
class MenuChoice final : public QPushButton {
public:
    MenuChoice(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        const QColor caption = underMouse() && isEnabled() ? QColor(Qt::white) : QColor(Qt::black);
        foundation::drawFocusCue(painter, QRectF(rect().adjusted(2, 2, -2, -2)), caption);
    }
};

} // namespace

PopupMenuWindow::PopupMenuWindow(PopupMenu::Services services, const platform::Screen& screen, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , menu_(services)
    , screen_(screen)
    , client_(new QWidget(this))
    , anonymousBox_(new QCheckBox(QStringLiteral(" Anonymous Question"), client_))
{
    setObjectName(QStringLiteral("FrmMenu"));
    setFont(menuFont());
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    const QSize outer(platform::twipsToPixels(kWidth, screen_.logicalDpi()),
                      platform::twipsToPixels(kHeight, screen_.logicalDpi()));
    setFixedSize(outer);
    client_->setGeometry(kBorderPixels, kBorderPixels, outer.width() - 2 * kBorderPixels,
                         outer.height() - 2 * kBorderPixels);

    QPushButton* registerButton =
        addChoice(QStringLiteral("CmdRegister"), QStringLiteral("Loan/Register Clickers"), -15, 60, 3375, 420);
    QPushButton* onTheFlyButton =
        addChoice(QStringLiteral("CmdOnTheFly"), QStringLiteral("Question On The Fly"), -30, 540, 3390, 495);
    QPushButton* settingsButton =
        addChoice(QStringLiteral("CmdSP"), QStringLiteral("Settings And Preferences"), -45, 1080, 3420, 450);
    registerButton->setEnabled(menu_.registerEnabled());
    settingsButton->setEnabled(menu_.settingsEnabled());
    connect(registerButton, &QPushButton::clicked, this, [this] { menu_.pressRegister(); });
    connect(onTheFlyButton, &QPushButton::clicked, this, [this] { menu_.pressOnTheFly(); });
    connect(settingsButton, &QPushButton::clicked, this, [this] { menu_.pressSettingsAndPreferences(); });

    anonymousBox_->setObjectName(QStringLiteral("chkAnonymousVoting"));
    anonymousBox_->setGeometry(toPixels(240, 1680, 2820, 300));
    anonymousBox_->setAutoFillBackground(true);
    anonymousBox_->setPalette(QPalette(Qt::white));
    connect(anonymousBox_, &QCheckBox::toggled, this, [this](bool checked) { menu_.anonymousClicked(checked); });

    selfCloseTimer_.setSingleShot(true);
    connect(&selfCloseTimer_, &QTimer::timeout, this, [this] {
        menu_.checkSelfClose();
        armSelfClose();
    });
    // The results windows keep themselves on top as well, and one raised while the menu is up
    // (an activation a stop left waiting, on a busy computer) would cover it: a choice clicked
    // then would land on that window, and the menu would seem to close and do nothing.
    new foundation::KeepAbove(*this, {QStringLiteral("frmHistogram"), QStringLiteral("frmHistogram_second"),
                                      QStringLiteral("frmGrid"), QStringLiteral("frmAnswer")});
    // Enter presses the choice that has the keyboard, as Space does.
    foundation::installDialogKeys(*this, {});
    keyOrder_ = {registerButton, onTheFlyButton, settingsButton, anonymousBox_};
    for (QWidget* control : keyOrder_)
        control->installEventFilter(this);
    menu_.load();
}

QRect PopupMenuWindow::toPixels(int left, int top, int width, int height) const
{
    return twipsRect({left, top, width, height}, screen_.logicalDpi());
}

QPushButton* PopupMenuWindow::addChoice(const QString& name, const QString& text, int left, int top, int width,
                                        int height)
{
    // Each choice sits in its own frame; the frames reach past the window's sides, so only their
    // lines above and below show.
    auto* frame = new QFrame(client_);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    frame->setPalette(QPalette(Qt::white));
    frame->setAutoFillBackground(true);
    frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(160, 160, 160); background: white; }"));
    frame->setGeometry(toPixels(left, top, width, height));
    auto* button = new MenuChoice(text, frame);
    button->setObjectName(name);
    button->setFont(menuFont());
    button->setStyleSheet(QString::fromLatin1(kChoiceStyle));
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(1, 1, frame->width() - 2, frame->height() - 2);
    return button;
}

void PopupMenuWindow::showAt(QPoint position)
{
    // Beside a bar dragged to an edge the menu would run off the screen, out of reach.
    foundation::moveWholeOnScreen(*this, position, screen_);
    show();
    foundation::setTopMost(*this);
    // The menu takes the keyboard from the bar, its first choice that can be pressed focused.
    activateWindow();
    for (QWidget* control : keyOrder_) {
        if (control->isEnabled()) {
            control->setFocus(Qt::PopupFocusReason);
            break;
        }
    }
    menu_.activate([this](bool checked) { anonymousBox_->setChecked(checked); });
    armSelfClose();
}

void PopupMenuWindow::moveFocus(int step)
{
    const qsizetype count = keyOrder_.size();
    qsizetype at = keyOrder_.indexOf(focusWidget());
    if (at < 0)
        at = step > 0 ? count - 1 : 0;
    for (qsizetype tried = 0; tried < count; ++tried) {
        at = (at + step + count) % count;
        if (keyOrder_.at(at)->isEnabled()) {
            keyOrder_.at(at)->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool PopupMenuWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !keyOrder_.contains(watched))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        menu_.keyMoved();
        moveFocus(-1);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        menu_.keyMoved();
        moveFocus(+1);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        menu_.keyMoved();
        break; // moved by the window's own focus chain
    case Qt::Key_Escape:
        menu_.escape();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused choice was pressed before this (the window's Enter); the switch is pressed
        // here, as Space presses it.
        if (watched == anonymousBox_) {
            anonymousBox_->click();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PopupMenuWindow::armSelfClose()
{
    if (menu_.selfCloseRunning())
        selfCloseTimer_.start(std::max(menu_.selfCloseRemainingMs(), 1));
}

void PopupMenuWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(QColor(100, 100, 100));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PopupMenuWindow::closeEvent(QCloseEvent* event)
{
    // No control box: the window system's close request is ignored.
    event->ignore();
}

} // namespace polling
