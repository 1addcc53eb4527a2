#pragma once

#include "polling/session_window/widgets/CustomButton.h"

namespace polling {

// cmdLoan: a round button whose text is a downward arrow once the layouts give it its glyph,
// U+00EA of the Wingdings face. Where that face is missing the arrow is drawn instead.
class LoanButton final : public CustomButton {
    Q_OBJECT

public:
    static constexpr char16_t kArrowGlyph = 0x00EA;
    static inline const QString kGlyphFont = QStringLiteral("Wingdings");

    explicit LoanButton(QWidget* parent = nullptr) : CustomButton(parent) {}

    [[nodiscard]] bool showsArrow() const { return text() == QString(QChar(kArrowGlyph)); }
    // The glyph comes from its own face rather than from a drawing.
    [[nodiscard]] bool drawsGlyphFace() const;

protected:
    void paintText(QPainter& painter, const QRectF& label, Qt::Alignment align) override;
    [[nodiscard]] qreal naturalTextWidth() const override;

private:
    [[nodiscard]] double arrowWidth() const;
    [[nodiscard]] double arrowHeight() const;
};

} // namespace polling
