#pragma once

#include <QLabel>
#include <QRectF>
#include <QString>

namespace gradebook {

// A grid label of fixed width: a text wider than its room ends in "…" where it is cut, and a
// label whose text is cut, by its display length or by its room, carries the whole text as its
// tool tip, shown as typed (a name that looks like markup is not read as markup). A blank text
// draws nothing, not even the underline of its blanks.
class CutMarkLabel final : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // `text` as shown; `wholeText` the text it was cut from, or empty when it is whole.
    void setShownText(const QString& text, const QString& wholeText = {});

    // What the label draws and where, for the check that no text is cut without its mark.
    Q_INVOKABLE QString drawnText() const;
    Q_INVOKABLE QRectF textRoom() const;
    Q_INVOKABLE qreal drawnTextWidth() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();

    QString wholeText_;
};

} // namespace gradebook
