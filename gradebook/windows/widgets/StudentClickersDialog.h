#pragma once

#include "gradebook/windows/StudentClickers.h"

#include <QDialog>
#include <QIcon>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Screen;
}

namespace gradebook {

struct GradebookServices;

// frmEditStudent: the student clickers dialog of one grid row, without a title bar, dragged
// by its background, bearing the main window's icon. It fills itself each time it shows; a
// change hides it behind the progress window and ends it, as do Cancel and the delete
// question. Run it modally with exec(). `saver` writes the session logs (the engine's own when
// empty).
class StudentClickersDialog final : public QDialog {
public:
    StudentClickersDialog(GradebookState& state, GradebookServices& services, CourseGridView& grid,
                          StudentClickersInput input, const QIcon& icon, QWidget* parent = nullptr,
                          foundation::WholeFileSaver saver = {});

    [[nodiscard]] StudentClickers& clickers() { return clickers_; }

    // Escape is the Cancel button: it does nothing while a long operation runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QLabel* addLabel(const QString& name, const QString& text, int left, int top, int width, int height);
    QPushButton* addButton(const QString& name, const QString& text, int left, int top, int width, int height);
    void place(QWidget& widget, int left, int top, int width, int height) const;
    void applyView();
    void finish(ClickersOutcome outcome);

    const platform::Screen& screen_;
    StudentClickers clickers_;

    QLabel* rowNumber_ = nullptr;      // lbliStudent (hidden)
    QLineEdit* studentIdField_ = nullptr; // TxtStudentID (hidden, disabled)
    QLineEdit* clickerIdField_ = nullptr; // txtClickerId (hidden)
    QLabel* studentId_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* listCaption_ = nullptr;
    QComboBox* clickerList_ = nullptr;
    QLabel* clickerId_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QLabel* newClickerCaption_ = nullptr;
    QLineEdit* newClicker_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace gradebook
