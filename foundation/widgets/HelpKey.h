#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace foundation {

class ContextHelp;

// F1 in a window opens the window's help page. The key is taken before any control of the
// window sees it (the handler watches the application's events, as a window that previews its
// keys would), so it works wherever the focus is inside the window, and it goes no further.
// Keys of other windows, the window's own dialogs included, are left alone.
class HelpKey final : public QObject {
public:
    // The help index names the window by its form name (frmWelcome, frmCourseList, ...). The
    // handler is a child of the window and goes with it; the help must outlive the window.
    HelpKey(QWidget& window, QString formName, ContextHelp& help);
    ~HelpKey() override;
    Q_DISABLE_COPY_MOVE(HelpKey)

    [[nodiscard]] const QString& formName() const { return formName_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QString formName_;
    ContextHelp& help_;
};

// Gives the window its F1 help; the handler returned belongs to the window.
HelpKey* installHelpKey(QWidget& window, const QString& formName, ContextHelp& help);

} // namespace foundation
