#include "foundation/widgets/SelectOnFocus.h"

#include "foundation/widgets/WindowHelpers.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>

namespace foundation {

namespace {

const char kSelectorName[] = "zvSelectOnFocus";

// Watches one box: a child of it, so that it goes with the box.
class TextSelector final : public QObject {
public:
    explicit TextSelector(QLineEdit& box) : QObject(&box), box_(box)
    {
        setObjectName(QString::fromLatin1(kSelectorName));
        // Installed after the box's other filters, it sees each event first: a key filter of the
        // window's then finds the text already selected.
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &box_)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::PopupFocusReason)
                break;
            selectAllText(box_);
            // The press that gave the focus goes to the box after this event, and places the
            // cursor there.
            clickPending_ = reason == Qt::MouseFocusReason;
            break;
        }
        case QEvent::FocusOut:
            clickPending_ = false;
            break;
        case QEvent::MouseButtonRelease:
            if (clickPending_) {
                clickPending_ = false;
                if (!box_.hasSelectedText())
                    selectAllText(box_);
            }
            break;
        case QEvent::KeyPress:
            // A key that comes while the click is still held is typed after the focus change all
            // the same.
            if (clickPending_) {
                clickPending_ = false;
                selectAllText(box_);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit& box_;
    bool clickPending_ = false;
};

} // namespace

void selectTextOnFocus(QLineEdit& box)
{
    if (box.findChild<QObject*>(QString::fromLatin1(kSelectorName), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    new TextSelector(box);
}

} // namespace foundation
