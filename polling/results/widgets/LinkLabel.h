#pragma once

#include <QLabel>

namespace polling {

// A label that works as a link button: it takes clicks while enabled and turns grey when
// disabled. While it has the keyboard a dotted line in its colour runs around it.
class LinkLabel final : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, const QColor& color, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace polling
