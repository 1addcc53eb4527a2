#pragma once

#include "polling/settings/SettingsTab.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace foundation {
class ContextHelp;
}

namespace polling {

class SettingsDialog;
class SettingsTabBody;

// Makes the body of a tab in a layout: `openHelp` opens the tab window's help topic (every "?"
// button calls it), `parent` is the tab window, which owns the body.
using SettingsBodyFactory = std::function<SettingsTabBody*(SettingsTabId tab, SettingsLayout layout,
                                                           std::function<void()> openHelp, QWidget* parent)>;

// One window of the Settings And Preferences dialog: the row of tab buttons (its own
// disabled), the tab's body, and the three closing buttons. The window has no close button;
// Escape and the window manager's close request run Cancel. The buttons that check the body
// first (the tab buttons and both Set buttons) act only when the body's check passes; Cancel
// never checks.
class SettingsTabWindow final : public QWidget {
public:
    static inline const QString kCaption = QStringLiteral("Settings And Preferences");
    // The default sans font in place of Tahoma, at the tabs' sizes.
    static constexpr double kNormalPointSize = 11.25;
    static constexpr double kLargeFontPointSize = 7.5;

    // `help` may be null: F1 and the "?" buttons then open nothing.
    SettingsTabWindow(SettingsTabId tab, SettingsLayout layout, SettingsDialog& dialog, foundation::ContextHelp* help,
                      const SettingsBodyFactory& makeBody, QWidget* parent = nullptr);
    ~SettingsTabWindow() override;
    Q_DISABLE_COPY_MOVE(SettingsTabWindow)

    [[nodiscard]] SettingsTabId tab() const { return tab_; }
    [[nodiscard]] SettingsLayout tabLayout() const { return layout_; }
    // Null when the factory made none.
    [[nodiscard]] SettingsTabBody* body() const { return body_; }

    // Shows the window, centred on the screen the first time.
    void showTab();
    // Opens the window's help topic (F1 and the "?" buttons).
    void openHelp();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPushButton* addTabButton(SettingsTabId target);
    // Hands the keyboard to the body's first box before the window first shows.
    void giveFirstFocus();
    [[nodiscard]] bool bodyAccepts();

    SettingsTabId tab_;
    SettingsLayout layout_;
    SettingsDialog& dialog_;
    foundation::ContextHelp* help_;
    SettingsTabBody* body_ = nullptr;
    bool placed_ = false;
};

} // namespace polling
