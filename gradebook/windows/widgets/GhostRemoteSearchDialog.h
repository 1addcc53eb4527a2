#pragma once

#include "gradebook/windows/GhostRemoteSearch.h"

#include <QDialog>
#include <QIcon>

class QLineEdit;

namespace foundation {
class ContextHelp;
}

namespace platform {
class Screen;
}

namespace gradebook {

class GhostRemotesPage;

// frmFilterGhostRemote: ticks unregistered remotes by their average, total or ID. "Select"
// runs the search on the page's list and hides the dialog; its close box leaves the ticks.
class GhostRemoteSearchDialog final : public QDialog {
public:
    GhostRemoteSearchDialog(GhostRemotesPage& page, foundation::ContextHelp& help, const platform::Screen& screen,
                            const QIcon& icon, QWidget* parent = nullptr);

    [[nodiscard]] GhostRemoteFilters filters() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] int px(int twips) const;
    QLineEdit* addBox(const QString& objectName, int maxLength, int x, int y, int width);
    void onSelect();
    void onClear();

    GhostRemotesPage& page_;
    foundation::ContextHelp& help_;
    const platform::Screen& screen_;
    QLineEdit* averageEqual_ = nullptr;
    QLineEdit* averageLow_ = nullptr;
    QLineEdit* averageHigh_ = nullptr;
    QLineEdit* totalEqual_ = nullptr;
    QLineEdit* totalLow_ = nullptr;
    QLineEdit* totalHigh_ = nullptr;
    QLineEdit* remoteId_ = nullptr;
    QLineEdit* remoteIdContaining_ = nullptr;
};

} // namespace gradebook
