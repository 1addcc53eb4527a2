#include "polling/settings/widgets/SettingsTabWindow.h"

#include "foundation/ContextHelp.h"
#include "foundation/widgets/HelpKey.h"
#include "foundation/widgets/WindowHelpers.h"
#include "polling/settings/SettingsDialog.h"
#include "polling/settings/widgets/SettingsTabBody.h"
#include "platform/widgets/AboveSlides.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace polling {

namespace {

struct TabButton {
    const char* name;
    const char* caption;
};

TabButton tabButton(SettingsTabId tab)
{
    switch (tab) {
    case SettingsTabId::General:
        return {"CmdGeneral", "General"};
    case SettingsTabId::RegistrationAndExport:
        return {"CmdRE", "Registration and Export"};
    case SettingsTabId::PollingSession:
        return {"CmdQP", "Polling Session"};
    case SettingsTabId::Scoring:
        return {"CmdScores", "Scoring"};
    }
    return {"", ""};
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

SettingsTabWindow::SettingsTabWindow(SettingsTabId tab, SettingsLayout layout, SettingsDialog& dialog,
                                     foundation::ContextHelp* help, const SettingsBodyFactory& makeBody,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint), tab_(tab), layout_(layout),
      dialog_(dialog), help_(help)
{
    const QString name = SettingsDialog::windowName(tab, layout);
    setObjectName(name);
    setWindowTitle(kCaption);
    // Opened over the slides (the bar leaves the screen for it), it stands above them as the
    // chart does, with the keyboard.
    new platform::AboveSlides(*this);
    // The frame's buttons in the font of the layout's tabs, so that they match the body between
    // them (the bodies set the same size on themselves).
    QFont look = font();
    look.setPointSizeF(layout == SettingsLayout::LargeFonts ? kLargeFontPointSize : kNormalPointSize);
    setFont(look);

    auto* column = new QVBoxLayout(this);
    // A fixed border: the window is as large as its tab needs, no larger.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(4);
    for (SettingsTabId target : SettingsDialog::kTabOrder)
        tabRow->addWidget(addTabButton(target));
    tabRow->addStretch(1);
    column->addLayout(tabRow);

    if (makeBody)
        body_ = makeBody(tab, layout, [this] { openHelp(); }, this);
    if (body_)
        column->addWidget(body_, 1);

    auto* closingRow = new QHBoxLayout;
    closingRow->addStretch(1);
    QPushButton* course = makeButton(this, "CmdCourse", QStringLiteral("Set For &Course"));
    QPushButton* session = makeButton(this, "CmdSession", QStringLiteral("Set For This &Session"));
    QPushButton* cancel = makeButton(this, "CmdCancel", QStringLiteral("Cancel"));
    closingRow->addWidget(course);
    closingRow->addWidget(session);
    closingRow->addWidget(cancel);
    column->addLayout(closingRow);

    QObject::connect(course, &QPushButton::clicked, this, [this] {
        if (bodyAccepts())
            (void)dialog_.setForCourse(tab_);
    });
    QObject::connect(session, &QPushButton::clicked, this, [this] {
        if (bodyAccepts())
            dialog_.setForSession(tab_);
    });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { dialog_.cancel(tab_); });

    if (help_)
        foundation::installHelpKey(*this, name, *help_);
}

SettingsTabWindow::~SettingsTabWindow() = default;

QPushButton* SettingsTabWindow::addTabButton(SettingsTabId target)
{
    const TabButton look = tabButton(target);
    QPushButton* button = makeButton(this, look.name, QString::fromLatin1(look.caption));
    button->setEnabled(target != tab_);
    QObject::connect(button, &QPushButton::clicked, this, [this, target] {
        if (bodyAccepts())
            dialog_.switchTab(tab_, target);
    });
    return button;
}

bool SettingsTabWindow::bodyAccepts()
{
    return !body_ || body_->validateFocus();
}

void SettingsTabWindow::showTab()
{
    if (!placed_) {
        adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        placed_ = true;
    }
    // Every visit, not only the first: the tab button pressed to leave would keep the keyboard.
    giveFirstFocus();
    show();
    activateWindow();
}

void SettingsTabWindow::giveFirstFocus()
{
    if (!body_)
        return;
    QWidget* first = body_->firstFocus();
    if (first == nullptr || !first->isEnabled()) {
        // The body's first control that takes the keyboard, rather than the row of tab buttons
        // above it.
        first = nullptr;
        for (QWidget* next = body_->nextInFocusChain(); next != body_; next = next->nextInFocusChain()) {
            if (body_->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
                next->isVisibleTo(body_)) {
                first = next;
                break;
            }
        }
    }
    if (first != nullptr)
        foundation::setFirstFocus(*first);
}

void SettingsTabWindow::openHelp()
{
    if (help_)
        (void)help_->showContextHelp(objectName());
}

void SettingsTabWindow::closeEvent(QCloseEvent* event)
{
    // The window manager's close: the window hides itself through Cancel, never closes.
    event->ignore();
    if (isVisible())
        dialog_.cancel(tab_);
}

void SettingsTabWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape that no control took leaves as Cancel does (as a dialog's Escape would), so that
    // nothing waits for ever on a window without a close button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        dialog_.cancel(tab_);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SettingsTabWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && body_)
        body_->activated();
    return QWidget::event(event);
}

} // namespace polling
