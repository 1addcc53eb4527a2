#pragma once

#include "polling/courses/CoursesViews.h"

#include <QList>
#include <QString>

#include <utility>

namespace testsupport {

class RecordingRollCallWindow final : public polling::RollCallWindow {
public:
    [[nodiscard]] bool isVisible() const override { return visible; }
    void setVisible(bool value) override { visible = value; }
    // Unloading also hides, so isVisible() is false afterwards, while the recorded registrations
    // and button text stay.
    void unload() override
    {
        visible = false;
        ++unloads;
    }
    void registerStudent(qint16 vote, qint32 remoteId) override { registered.append({vote, remoteId}); }
    [[nodiscard]] QString registrationStatusText() const override { return QStringLiteral("Reg Status"); }
    void setStartButtonText(const QString& text) override { startButtonText = text; }
    void setScrollTimerEnabled(bool enabled) override { scrollTimerEnabled = enabled; }

    bool visible = false;
    int unloads = 0;
    // Vote and remote id in call order; repeats are kept.
    QList<std::pair<qint16, qint32>> registered;
    QString startButtonText;
    // Starts true, so a test can see that the code turned the timer off.
    bool scrollTimerEnabled = true;
};

class RecordingRemoteIdDialog final : public polling::RemoteIdDialog {
public:
    [[nodiscard]] bool isVisible() const override { return visible; }
    [[nodiscard]] QString remoteIdText() const override { return text; }
    // Keeps at most eight characters: "123456789" is stored as "12345678". A test that assigns the
    // text field directly skips this cut.
    void setRemoteIdText(const QString& value) override { text = value.left(8); }
    void setRollCallButtonVisible(bool value) override { rollCallButtonVisible = value; }
    void showModal() override { ++modalShows; }

    bool visible = false;
    QString text;
    bool rollCallButtonVisible = true;
    int modalShows = 0;
};

class RecordingRosterLoading final : public polling::RosterLoading {
public:
    void loadRoster() override { ++loads; }
    void fixRosterFileNames() override { ++fixes; }
    int loads = 0;
    int fixes = 0;
};

} // namespace testsupport
