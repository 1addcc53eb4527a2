#include "foundation/widgets/WindowHelpers.h"

#include "foundation/ScreenHelpers.h"
#include "foundation/widgets/BalloonToolTip.h"
#include "foundation/widgets/WindowDrag.h"
#include "platform/MessageBoxes.h"
#include "platform/Screen.h"
#include "platform/widgets/AboveAllWindows.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace foundation {

namespace {

// Where the alpha of a translucent window is kept.
const char* const kTranslucencyProperty = "translucencyAlpha";

constexpr quint32 kTipWhite = 0x00FFFFFF;
// RGB(0, 0, 150) as 0x00BBGGRR.
constexpr quint32 kTipDarkBlue = 0x00960000;
constexpr int kTipVisibleTime = 31000;

} // namespace

bool setTopMost(QWidget& widget)
{
    QWidget& window = *widget.window();
    // A window kept above all others is stacked by its own rule alone: a raise would put it above
    // another program's screen lock or notice.
    if (platform::AboveAllWindows::restackKept(window))
        return true;
    const Qt::WindowFlags flags = window.windowFlags() | Qt::WindowStaysOnTopHint;
    if (QWindow* handle = window.windowHandle(); handle && window.isVisible()) {
        // Changing a shown widget's flags would hide it and move it; the native window takes
        // the hint in place, and the widget is told what it now is.
        handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
        window.overrideWindowFlags(flags);
    } else {
        window.setWindowFlags(flags);
    }
    // Top-most also means first among the top-most windows; and where no window manager keeps
    // the hint, raising is all that puts the window above the others, though never above another
    // program's screen lock.
    if (window.isVisible())
        platform::AboveAllWindows::raiseBeneathOthersUnmanaged(window);
    return true;
}

void dragForm(QWidget& widget)
{
    QWidget& window = *widget.window();
    // Under X11 a move handed to the window manager starts after the button may already be up
    // (a short click): the manager then never sees the release and the window sticks to the
    // pointer. The window follows the mouse itself there. A Wayland compositor cannot be moved
    // around and checks the press itself.
    if (QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"))) {
        if (QWindow* handle = window.windowHandle(); handle && handle->startSystemMove())
            return;
    }
    WindowDrag::start(window);
}

void dragFormTopMost(QWidget& window)
{
    dragForm(window);
    setTopMost(window);
}

void setWindowTranslucency(QWidget& widget, int alpha, platform::MessageBoxes& boxes)
{
    if (alpha < 0 || alpha > 255) {
        // The alpha is a byte: anything else overflows it.
        boxes.inform(QStringLiteral("Overflow Source : ") + QCoreApplication::applicationName());
        return;
    }
    QWidget& window = *widget.window();
    window.setProperty(kTranslucencyProperty, alpha);
    window.setWindowOpacity(alpha / 255.0);
}

std::optional<int> windowTranslucency(const QWidget& widget)
{
    const QVariant alpha = widget.window()->property(kTranslucencyProperty);
    if (!alpha.isValid())
        return std::nullopt;
    return alpha.toInt();
}

void setUpBalloonTip(BalloonToolTip& tip, QWidget& control, const QString& text, const QString& title, int icon)
{
    BalloonTip& properties = tip.tip();
    properties.setStyle(kTipStyleBalloon);
    properties.setIcon(icon);
    properties.setTitle(title);
    properties.setTipText(text);
    properties.setPopupOnDemand(false);
    properties.setBackColor(kTipWhite);
    properties.setForeColor(kTipDarkBlue);
    properties.setVisibleTime(kTipVisibleTime);
    tip.createToolTip(control);
}

bool fitComboDropDown(QWidget* widget, const platform::Screen& screen)
{
    auto* combo = qobject_cast<QComboBox*>(widget);
    if (!combo || combo->count() == 0)
        return false;
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(combo->itemText(i)));
    QAbstractItemView* list = combo->view();
    // The list opens at least as wide as the box itself.
    const int current = qMax(combo->width(), list->minimumWidth());
    const int width = fitDropDownWidth(current, widest, screen.size().width());
    if (width == current)
        return true;
    if (width <= 0)
        return false;
    list->setMinimumWidth(width);
    return true;
}

void selectAllText(QLineEdit& box)
{
    box.setSelection(0, static_cast<int>(box.text().size()));
}

void setFirstFocus(QWidget& box)
{
    // On a window not yet active this only records the box as the window's focus widget, which
    // the window then gives the keyboard to when it is activated; an active window's box takes
    // the keyboard at once.
    box.setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(&box))
        selectAllText(*line);
    else if (auto* combo = qobject_cast<QComboBox*>(&box); combo && combo->lineEdit())
        selectAllText(*combo->lineEdit());
}

} // namespace foundation
