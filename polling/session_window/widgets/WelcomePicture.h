#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

namespace polling {

// One of the welcome window's picture buttons, drawn by itself: a coloured tile with a simple
// emblem, or the round Start Session picture with its ring. Mouse moves and clicks are passed
// on as signals; a disabled picture raises none and draws its tile grey.
class WelcomePicture : public QWidget {
    Q_OBJECT

public:
    enum class Kind { StartSession, Settings, Resume, LoanArea };

    WelcomePicture(Kind kind, QWidget* parent);

    [[nodiscard]] Kind kind() const { return kind_; }
    // The start picture's ring, in this picture's pixels, and its border colour.
    void setRing(const QRect& ring, bool black);
    [[nodiscard]] bool ringBlack() const { return ringBlack_; }

Q_SIGNALS:
    void hovered();
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space and Enter press the picture that has the keyboard, as a click does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintStart(class QPainter& painter);
    void paintTile(QPainter& painter, const QColor& fill);
    void paintGear(QPainter& painter, const QRectF& box);
    void paintResumeArrow(QPainter& painter, const QRectF& box);
    // The part of the picture inside its window: the window may cut a picture off.
    [[nodiscard]] QRect visibleRect() const;

    Kind kind_;
    QRect ring_;
    bool ringBlack_ = true;
};

} // namespace polling
