#include "gradebook/windows/widgets/LeaveValidator.h"

#include "foundation/widgets/SelectOnFocus.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>

namespace gradebook {

namespace {

// Watches the program's input, once armed, for the press that is on its way to the control a
// click gave the focus to: the press comes right after the focus change, before any other input,
// and is taken out. Any other input that comes first (the focus was given without a press
// after all) ends the watch without taking anything.
class ClickSwallow final : public QObject {
public:
    using QObject::QObject;

    void arm()
    {
        if (armed_)
            return;
        armed_ = true;
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!armed_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            disarm();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            disarm();
            return false;
        default:
            return false;
        }
    }

private:
    void disarm()
    {
        armed_ = false;
        QCoreApplication::instance()->removeEventFilter(this);
    }

    bool armed_ = false;
};

} // namespace

LeaveValidator::LeaveValidator(QObject* parent) : QObject(parent), clickSwallow_(new ClickSwallow(this)) {}

void LeaveValidator::watch(QLineEdit& box, Rule rule)
{
    boxes_.push_back({&box, std::move(rule)});
    box.installEventFilter(this);
    foundation::selectTextOnFocus(box);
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
    return false;
}

bool LeaveValidator::validatePending()
{
    if (editing_ == nullptr)
        return true;
    for (const Watched& entry : boxes_) {
        if (entry.box != editing_)
            continue;
        if (runRule(entry))
            return true;
        entry.box->setFocus(Qt::OtherFocusReason);
        return false;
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
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (event->type() == QEvent::FocusIn) {
            editing_ = entry.box;
        } else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && editing_ == entry.box) {
            // Whether a press gave the focus away: read before the rule, whose message takes
            // the input while it is shown.
            const bool byPress = reason == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton;
            if (!runRule(entry)) {
                // The box ends its own leave first (its cursor and selection go), then takes the
                // focus back within this focus change, which Qt lets it keep: the control that
                // was to get the focus gets no focus event.
                static_cast<QObject*>(entry.box)->event(event);
                entry.box->setFocus(Qt::OtherFocusReason);
                if (byPress)
                    static_cast<ClickSwallow*>(clickSwallow_)->arm();
                return true;
            }
        }
        break;
    }
    return false;
}

} // namespace gradebook
