#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRectF>
#include <QStringList>
#include <QStyle>
#include <QRegularExpression>
#include <QWidget>
#include <QtMath>

namespace testsupport {

// Names every text of the window that its box cuts, in the fonts the window gets here: a label
// whose text is wider than the label (or, when it wraps, taller than it), a button or check box
// whose caption is wider than the room its frame leaves, and a self-drawn text wider than its
// room. One line per cut text: "frmWarnBaseCode/Label3 \"1. Hold…\": needs 52 px in height, has 40".
//
// A widget that draws a one-line text of its own answers three invokable methods:
// drawnText() -> QString, textRoom() -> QRectF (pixels within it) and drawnTextWidth() -> qreal
// (pixels as drawn, after any narrowing).
namespace cuttext {

inline QString path(const QWidget& widget, const QWidget& window)
{
    QStringList names;
    for (const QWidget* w = &widget; w; w = w == &window ? nullptr : w->parentWidget())
        names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return names.join(QLatin1Char('/'));
}

inline QString line(const QWidget& widget, const QWidget& window, const QString& text, const char* direction,
                    double needed, double room)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (shown.size() > 40)
        shown = shown.left(39) + QChar(0x2026);
    return QStringLiteral("%1 \"%2\": needs %3 px in %4, has %5")
        .arg(path(widget, window), shown, QString::number(qCeil(needed)), QString::fromLatin1(direction),
             QString::number(qFloor(room)));
}

inline QString withoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline bool drawsOwnText(const QWidget& widget)
{
    const QMetaObject* meta = widget.metaObject();
    return meta->indexOfMethod("drawnText()") >= 0 && meta->indexOfMethod("textRoom()") >= 0 &&
           meta->indexOfMethod("drawnTextWidth()") >= 0;
}

inline void checkLabel(const QLabel& label, const QWidget& window, QStringList& cuts)
{
    if (label.text().isEmpty())
        return;
    if (label.wordWrap()) {
        const int needed = label.heightForWidth(label.width());
        if (needed > label.height())
            cuts << line(label, window, label.text(), "height", needed, label.height());
        // A single word longer than the line cannot wrap.
        const QRect room = label.contentsRect();
        const QStringList words = label.text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (label.textFormat() != Qt::RichText)
            for (const QString& word : words)
                if (const double w = QFontMetricsF(label.font()).horizontalAdvance(word); w > room.width() + 0.5)
                    cuts << line(label, window, word, "width", w, room.width());
        return;
    }
    const int needed = label.sizeHint().width();
    if (needed > label.width())
        cuts << line(label, window, label.text(), "width", needed, label.width());
}

inline void checkButton(const QAbstractButton& button, const QWidget& window, QStringList& cuts)
{
    const QString text = withoutMnemonic(button.text());
    if (text.isEmpty())
        return;
    double needed = 0;
    for (const QString& row : text.split(QLatin1Char('\n')))
        needed = qMax(needed, QFontMetricsF(button.font()).horizontalAdvance(row));
    if (!button.icon().isNull())
        needed += button.iconSize().width() + 4;
    double room = button.width();
    if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button)) {
        // What the indicator and its gap leave.
        room -= button.sizeHint().width() - QFontMetrics(button.font()).size(Qt::TextShowMnemonic, button.text()).width();
    } else {
        // A push or tool button draws its caption centred and cut only by its own frame.
        room -= 2 * button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    }
    if (needed > room + 0.5)
        cuts << line(button, window, text, "width", needed, room);
}

inline void checkOwnText(const QWidget& widget, const QWidget& window, QStringList& cuts)
{
    QString text;
    QRectF room;
    qreal width = 0;
    auto* target = const_cast<QWidget*>(&widget);
    if (!QMetaObject::invokeMethod(target, "drawnText", Qt::DirectConnection, Q_RETURN_ARG(QString, text)) ||
        !QMetaObject::invokeMethod(target, "textRoom", Qt::DirectConnection, Q_RETURN_ARG(QRectF, room)) ||
        !QMetaObject::invokeMethod(target, "drawnTextWidth", Qt::DirectConnection, Q_RETURN_ARG(qreal, width)) || text.isEmpty())
        return;
    if (width > room.width() + 0.5)
        cuts << line(widget, window, text, "width", width, room.width());
}

inline void checkOne(const QWidget& widget, const QWidget& window, QStringList& cuts)
{
    // A widget that draws its own text (a label that marks its own cut, say) is judged by what
    // it draws.
    if (drawsOwnText(widget))
        checkOwnText(widget, window, cuts);
    else if (const auto* label = qobject_cast<const QLabel*>(&widget))
        checkLabel(*label, window, cuts);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        checkButton(*button, window, cuts);
}

} // namespace cuttext

// A window that was never shown has not laid out its children yet; its picture will be.
inline void settleLayouts(QWidget& window)
{
    window.ensurePolished();
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (int pass = 0; pass < 2; ++pass)
        for (QWidget* widget : widgets)
            if (QLayout* layout = widget->layout())
                layout->activate();
}

inline QStringList cutTexts(QWidget& window)
{
    settleLayouts(window);
    QStringList cuts;
    cuttext::checkOne(window, window, cuts);
    const QList<QWidget*> children = window.findChildren<QWidget*>();
    for (const QWidget* child : children)
        if (child->isVisibleTo(&window) && !child->isWindow())
            cuttext::checkOne(*child, window, cuts);
    return cuts;
}

} // namespace testsupport
