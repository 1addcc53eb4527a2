/*
 * Catches F1 through a filter on the application object and, when the receiving widget lies in the
 * window, asks the help for the form's page.
 */
#include "foundation/widgets/HelpKey.h"

#include "foundation/ContextHelp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace foundation {

HelpKey::HelpKey(QWidget& window, QString formName, ContextHelp& help)
    : QObject(&window), window_(&window), formName_(std::move(formName)), help_(help)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

HelpKey::~HelpKey()
{
    // The instance is null once the application object has been destroyed.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
        return false;
    // A press delivered to the native QWindow first is no QWidget and passes on.
    auto* target = qobject_cast<QWidget*>(watched);
    // isAncestorOf stops at window boundaries, so a child dialog's widgets do not match.
    if (!target || !window_ || (target != window_ && !window_->isAncestorOf(target)))
        return false;
    help_.showContextHelp(formName_);
    return true;
}

HelpKey* installHelpKey(QWidget& window, const QString& formName, ContextHelp& help)
{
    return new HelpKey(window, formName, help);
}

} // namespace foundation
