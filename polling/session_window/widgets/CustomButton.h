#pragma once

#include "polling/session_window/CustomButtonLook.h"

#include <QWidget>

#include <optional>

class QPainter;

namespace polling {

// The program's round button, drawn by itself over a CustomButtonLook. Its click comes when the
// left button goes down, not when it comes up; a disabled button raises no events and draws its
// text and circle grey, so that a button that would do nothing does not look as if it would.
// Mouse positions are reported in twips within the control.
class CustomButton : public QWidget {
    Q_OBJECT

public:
    explicit CustomButton(QWidget* parent = nullptr);

    [[nodiscard]] const CustomButtonLook& look() const { return look_; }
    // Where the parts are now, in twips.
    [[nodiscard]] CustomButtonLayout currentLayout() const;

    [[nodiscard]] QString text() const { return look_.text(); }
    void setText(const QString& text);
    void setFontSize(double points);
    void setFontName(const QString& name);
    void setShowCircle(bool show);
    void setShape(ButtonShape shape);
    void setTextAlign(ButtonTextAlign align);
    void setBorderColor(Rgb color);
    void setTextColor(Rgb color);

    [[nodiscard]] QFont textFont() const;
    [[nodiscard]] double pixelsToTwips(double pixels) const;

    // The text as drawn: its room (the label's rectangle, in pixels, less kEndGap before the
    // outline's end when the text starts at the left), and its width there after any narrowing.
    // A stand-in for the face the layouts were drawn with can be a little wider; a text that
    // overruns its room is drawn narrower, down to kNarrowest of its width, and then smaller,
    // down to kSmallest of its size, rather than run into the outline or be cut at its edge.
    static constexpr double kNarrowest = 0.85;
    static constexpr double kSmallest = 0.8;
    static constexpr double kEndGap = 50; // twips, as between the circle and the text
    // The text and the circle of a disabled button.
    static constexpr Rgb kDisabledInk{160, 160, 160};
    Q_INVOKABLE QString drawnText() const { return text(); }
    Q_INVOKABLE QRectF textRoom() const;
    Q_INVOKABLE qreal drawnTextWidth() const;

    // While clicked() is handled: how long ago the window system took the press or key behind
    // it, when its stamp tells (a click handled late, after a wait that held the events).
    [[nodiscard]] std::optional<int> clickAgeMs() const { return clickAgeMs_; }

public Q_SLOTS:
    // Pressed from the keyboard or by a window's Enter or Escape: clicked, as a left press
    // would, while the button is enabled.
    void click();

Q_SIGNALS:
    // `button` 1 left, 2 right, 4 middle (the buttons held while moving); `shift` 1 Shift,
    // 2 Ctrl, 4 Alt.
    void clicked();
    void doubleClicked();
    void mousePressed(int button, int shift, double x, double y);
    void mouseMoved(int button, int shift, double x, double y);
    void mouseReleased(int button, int shift, double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space and Enter press the button that has the keyboard.
    void keyPressEvent(QKeyEvent* event) override;
    // Draws the text into its label rectangle (pixels); a button that shows a picture in place
    // of a glyph draws that instead.
    virtual void paintText(QPainter& painter, const QRectF& label, Qt::Alignment align);
    // The text's width in pixels at its font, before any narrowing.
    [[nodiscard]] virtual qreal naturalTextWidth() const;
    // What the text is drawn in: black, or grey while the button is disabled.
    [[nodiscard]] QColor inkColor() const;

private:
    void relayout();
    void press(QMouseEvent* event);
    // clicked(), with the age of the input event behind it.
    void clickFrom(const QInputEvent& event);
    [[nodiscard]] double twipsToPixels(double twips) const;
    // How much narrower (width) and smaller (height) the text is drawn to fit its room.
    [[nodiscard]] QSizeF shrinking() const;

    CustomButtonLook look_;
    std::optional<int> clickAgeMs_;
};

} // namespace polling
