#pragma once

#include "polling/settings/SettingsTab.h"
#include "polling/settings/widgets/SettingsTabBody.h"

#include <QList>

#include <array>
#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace foundation {
class BalloonToolTip;
}

namespace platform {
class Clock;
}

namespace polling {

class GeneralTab;

// The General tab's body in either layout (FrmPrefGeneral, FrmGeneral_120DPI): the course name,
// the instructor's remote with its key filter and its check, the bar's size and position reset,
// the frequency code and alert, the sign-up links and the web voting set-up button. Every click
// goes to the model and is shown again through refresh().
class GeneralTabBody final : public SettingsTabBody {
public:
    // openHelp opens the window's help topic, as F1 does; the clock drives the balloon tips.
    GeneralTabBody(GeneralTab& model, SettingsLayout layout, std::function<void()> openHelp,
                   const platform::Clock& clock, QWidget* parent = nullptr);
    ~GeneralTabBody() override;

    void refresh() override;
    [[nodiscard]] QWidget* firstFocus() const override;
    // Tests the set-up button again and, the first time, gives the frame's seven buttons their
    // balloon tips.
    void activated() override;
    [[nodiscard]] bool validateFocus() override;

    [[nodiscard]] SettingsLayout layout() const { return layout_; }
    // The balloon tips given to the frame's buttons so far.
    [[nodiscard]] const QList<foundation::BalloonToolTip*>& frameTips() const { return frameTips_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    [[nodiscard]] QRadioButton* option(const QString& name, const QString& text, QButtonGroup& group, int id);
    [[nodiscard]] QPushButton* helpButton(const QString& name);
    [[nodiscard]] QLabel* link(const QString& name, const QString& text, const QString& tip);
    void attachFrameTips();
    // The remote check on its way out of the box: false keeps the focus there.
    bool runRemoteCheck();
    bool filterRemoteKey(QKeyEvent& key);
    bool handleLinkEvent(QLabel& label, QEvent& event);
    void setUnderline(QLabel& label, bool underline);
    static void showSelection(QButtonGroup& group, std::optional<int> selected);

    GeneralTab& model_;
    SettingsLayout layout_;
    std::function<void()> openHelp_;
    const platform::Clock& clock_;

    QLineEdit* courseName_ = nullptr;
    QLineEdit* instructorRemote_ = nullptr;
    QButtonGroup* barSize_ = nullptr;
    QButtonGroup* frequency1_ = nullptr;
    QButtonGroup* frequency2_ = nullptr;
    QButtonGroup* frequencyAlert_ = nullptr;
    QPushButton* resetButton_ = nullptr;
    QPushButton* setupButton_ = nullptr;
    QLabel* webVotingLink_ = nullptr;
    QLabel* satelliteLink_ = nullptr;
    // Controls whose focus makes the remote box's check run (all but Reset and the set-up).
    QList<QWidget*> validating_;
    QList<foundation::BalloonToolTip*> frameTips_;
    // The box had the focus and has not passed its check since.
    bool remoteCheckDue_ = false;
    // A refused check ate the mouse press that caused it; its release goes too.
    bool swallowRelease_ = false;
};

} // namespace polling
