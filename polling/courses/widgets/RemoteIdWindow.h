#pragma once

#include "polling/courses/RemoteIdEntry.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace platform {
class Screen;
}

namespace polling {

class CustomButton;

// The remote-ID dialog frmNewRemoteID over a RemoteIdEntry: the remote's ID, the student and
// the register choice, with Set and Close, Roll Call and Cancel. It has no title bar; the
// window is dragged by its background and stays on top. The window system's close request is
// ignored: the buttons close it.
class RemoteIdWindow final : public QWidget {
public:
    // Outer size in twips.
    static constexpr int kWidthTwips = 4815;
    static constexpr int kHeightTwips = 2310;

    // `frequencyWarningVisible` tells whether the frequency warning is on the screen, while
    // which the dialog's activation leaves its boxes alone.
    RemoteIdWindow(RemoteIdEntry::Services services, RemoteIdEntry::Hooks hooks,
                   std::function<bool()> frequencyWarningVisible, QWidget* parent = nullptr);

    [[nodiscard]] RemoteIdEntry& entry() { return entry_; }

    // Activate: empty ID, no student, top-most again; the register choice stays.
    void activate();
    void pressSetAndClose();
    void pressCancel();
    void pressRollCall();

    [[nodiscard]] QString remoteIdText() const;
    void setRemoteIdText(const QString& text);
    void setRollCallButtonVisible(bool visible);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CustomButton* addButton(const QString& name, const QString& text, int left, int width);

    RemoteIdEntry entry_;
    const platform::Screen& screen_;
    std::function<bool()> frequencyWarningVisible_;
    int dpi_;
    QLineEdit* remoteId_;
    QComboBox* student_;
    QComboBox* register_;
    QCheckBox* loanFlag_;
    CustomButton* setAndCloseButton_;
    CustomButton* rollCallButton_;
    CustomButton* cancelButton_;
};

} // namespace polling
