#pragma once

#include "polling/results/ResultsViews.h"

#include <QRectF>
#include <QString>

namespace polling {

// The outline's shape styles, numbered as the owners set them.
enum class ButtonShape { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4, RoundedSquare = 5 };
// The text's alignment within its label, numbered as the owners set it.
enum class ButtonTextAlign { Left = 0, Right = 1, Centre = 2 };

// Where the round button's parts go, in twips within the control.
struct CustomButtonLayout {
    QRectF outline;
    QRectF circle;
    bool circleVisible = true;
    QRectF label;
    bool operator==(const CustomButtonLayout&) const = default;
};

// The properties of the program's round button (a rounded outline, an optional coloured circle
// at its left and a one-line text) and the rule that places its parts. The owners set every
// property at run time; the control keeps none of its own beyond these starting values.
class CustomButtonLook {
public:
    static constexpr Rgb kWhite{255, 255, 255};
    static constexpr Rgb kBlack{0, 0, 0};
    static constexpr Rgb kGreen{85, 204, 85};
    static constexpr Rgb kOutlineGrey{200, 200, 200};
    static inline const QString kDefaultFontName = QStringLiteral("Trebuchet MS");
    static constexpr double kDefaultFontSize = 8.25;
    static constexpr double kCircleGap = 50; // twips between the circle and the text

    [[nodiscard]] const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    [[nodiscard]] double fontSize() const { return fontSize_; }
    void setFontSize(double points) { fontSize_ = points; }
    // The name set last; the text keeps Trebuchet MS until a name is set.
    [[nodiscard]] const QString& fontName() const { return fontName_; }
    void setFontName(const QString& name) { fontName_ = name; }
    [[nodiscard]] QString effectiveFontName() const { return fontName_.isEmpty() ? kDefaultFontName : fontName_; }
    [[nodiscard]] bool showCircle() const { return showCircle_; }
    void setShowCircle(bool show) { showCircle_ = show; }
    [[nodiscard]] ButtonShape shape() const { return shape_; }
    void setShape(ButtonShape shape) { shape_ = shape; }
    [[nodiscard]] ButtonTextAlign textAlign() const { return textAlign_; }
    void setTextAlign(ButtonTextAlign align) { textAlign_ = align; }
    [[nodiscard]] Rgb borderColor() const { return borderColor_; }
    void setBorderColor(Rgb color) { borderColor_ = color; }

    // Whatever colour is passed, the circle turns black; the text stays black. The bar's
    // owners pass greys and get black circles, which is how the bar has always looked.
    void setTextColor(Rgb /*color*/) { circleColor_ = kBlack; }
    [[nodiscard]] Rgb circleColor() const { return circleColor_; }
    [[nodiscard]] static constexpr Rgb textColor() { return kBlack; }
    [[nodiscard]] static constexpr Rgb backColor() { return kWhite; }

    // The parts for a control of width x height twips whose text is labelHeight twips high:
    // the outline over the whole control; a circle 6/10 of the height across, a tenth of the
    // width in and a fifth of the height down; the text centred vertically, to the right of the
    // circle (50 twips on) or across the whole width without it.
    [[nodiscard]] CustomButtonLayout layout(double width, double height, double labelHeight) const;

private:
    QString text_;
    double fontSize_ = kDefaultFontSize;
    QString fontName_;
    bool showCircle_ = true;
    ButtonShape shape_ = ButtonShape::RoundedRectangle;
    ButtonTextAlign textAlign_ = ButtonTextAlign::Left;
    Rgb borderColor_ = kOutlineGrey;
    Rgb circleColor_ = kGreen;
};

} // namespace polling
