#pragma once

#include "platform/Processes.h"

#include <QList>

namespace testsupport {

// Records every start instead of starting anything; a start fails on demand.
class RecordingProcesses final : public platform::Processes {
public:
    struct Start {
        QString program;
        QStringList arguments;
        bool operator==(const Start&) const = default;
    };

    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        starts_.append({program, arguments});
        return !failing_;
    }

    void setFailing(bool failing) { failing_ = failing; }
    [[nodiscard]] const QList<Start>& starts() const { return starts_; }

private:
    QList<Start> starts_;
    bool failing_ = false;
};

} // namespace testsupport
