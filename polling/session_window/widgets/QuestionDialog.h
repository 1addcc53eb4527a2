#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace polling {

class QuestionEntry;

// The question dialog frmNewQuestion: the title list Combo1 and the masked answer box
// txtPassword over a QuestionEntry, with Ok and Cancel. It has no title bar and no close box;
// the window system's close request is ignored. It is hidden, not destroyed, between
// questions. (It has no help page of its own, so F1 does nothing here.)
class QuestionDialog final : public QWidget {
public:
    // Outer size in twips.
    static constexpr int kWidthTwips = 3870;
    static constexpr int kHeightTwips = 1335;

    QuestionDialog(QuestionEntry& entry, int logicalDpi, QWidget* parent = nullptr);

    // Each showing: the next question's title preselected and selected whole, its answer
    // filled in (or the box locked for an anonymous question), the window top-most.
    void activate();
    // The OK button cmdOK's action, also pressed by the instructor remote's A key.
    void pressOk();
    void pressCancel();
    // Shows the entry's state again after it changed behind the window's back.
    void refresh();

    // chkScreenCapt: hidden, ticked when created; the start-up clears it.
    [[nodiscard]] QCheckBox& captureScreenBox() { return *captureScreen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillList();

    QuestionEntry& entry_;
    int dpi_;
    QComboBox* titleList_;
    QLineEdit* answerBox_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QCheckBox* captureScreen_;
};

} // namespace polling
