#pragma once

#include "polling/session_window/widgets/CustomButton.h"

namespace polling {

// cmdLoan: a round button whose text is a downward arrow once the layouts give it its glyph
// (U+00EA in a symbol font that few systems have), so the arrow is drawn rather than typed.
class LoanButton final : public CustomButton {
    Q_OBJECT

public:
    static constexpr char16_t kArrowGlyph = 0x00EA;
    static inline const QString kGlyphFont = QStringLiteral("Wingdings");

    explicit LoanButton(QWidget* parent = nullptr) : CustomButton(parent) {}

    [[nodiscard]] bool showsArrow() const { return text() == QString(QChar(kArrowGlyph)); }

protected:
    void paintText(QPainter& painter, const QRectF& label, Qt::Alignment align) override;
};

} // namespace polling
