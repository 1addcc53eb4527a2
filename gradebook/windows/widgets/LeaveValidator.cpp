#include "gradebook/windows/widgets/LeaveValidator.h"

#include "foundation/widgets/WindowHelpers.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace gradebook {

void LeaveValidator::watch(QLineEdit& box, Rule rule)
{
    boxes_.push_back({&box, std::move(rule)});
    box.installEventFilter(this);
}

bool LeaveValidator::runRule(const Watched& entry)
{
    QLineEdit* box = entry.box;
    const FieldLeave outcome = entry.rule(box->text());
    if (outcome.newText)
        box->setText(*outcome.newText);
    if (!outcome.keepFocus) {
        editing_ = nullptr;
        return true;
    }
    editing_ = box;
    refused_ = true;
    // The focus goes back once the change that left the box is over; the click that caused it
    // has been refused by then.
    QTimer::singleShot(0, box, [this, box] {
        refused_ = false;
        box->setFocus(Qt::OtherFocusReason);
    });
    return false;
}

bool LeaveValidator::validatePending()
{
    if (refused_)
        return false;
    if (editing_ == nullptr)
        return true;
    for (const Watched& entry : boxes_) {
        if (entry.box == editing_)
            return runRule(entry);
    }
    return true;
}

bool LeaveValidator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    for (const Watched& entry : boxes_) {
        if (entry.box != watched)
            continue;
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (event->type() == QEvent::FocusIn) {
            editing_ = entry.box;
            // After the press that gave the focus, so that the click does not undo the selection.
            QTimer::singleShot(0, entry.box, [box = entry.box] { foundation::selectAllText(*box); });
        } else if (focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason &&
                   editing_ == entry.box && !refused_) {
            (void)runRule(entry);
        }
        break;
    }
    return false;
}

} // namespace gradebook
