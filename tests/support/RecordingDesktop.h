#pragma once

#include "platform/Desktop.h"

#include <QStringList>

namespace testsupport {

// Records what the code asked the desktop to open, and opens nothing.
class RecordingDesktop final : public platform::Desktop {
public:
    bool openUrl(const QString& url) override
    {
        urls_.append(url);
        return answer_;
    }
    bool openFile(const QString& path) override
    {
        files_.append(path);
        return answer_;
    }

    // What the next calls report back (true: a program took it).
    void setAnswer(bool answer) { answer_ = answer; }
    [[nodiscard]] const QStringList& urls() const { return urls_; }
    [[nodiscard]] const QStringList& files() const { return files_; }

private:
    QStringList urls_;
    QStringList files_;
    bool answer_ = true;
};

} // namespace testsupport
