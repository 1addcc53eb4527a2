#pragma once

#include "gradebook/course_data/Progress.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace gradebooktest {

// A progress sink that records what the code reported, for tests of logic that shows
// progress without a window.
class RecordingProgress final : public gradebook::ProgressSink {
public:
    void show() override { ++shows; }
    void unload() override { ++unloads; }
    void showProgressMessage(const QString& text) override { messages.append(text); }
    bool drawProgressBar(qint32 value, qint32 maximum) override
    {
        bars.append({value, maximum});
        return true;
    }
    void beginWaitCursor() override
    {
        ++cursorDepth;
        ++cursorBegins;
    }
    void endWaitCursor() override { --cursorDepth; }
    void setCaption(const QString& text) override { captions.append(text); }

    QStringList messages;
    QStringList captions;
    QList<std::pair<qint32, qint32>> bars;
    int shows = 0;
    int unloads = 0;
    int cursorDepth = 0;
    int cursorBegins = 0;
};

} // namespace gradebooktest
