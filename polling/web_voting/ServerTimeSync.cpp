#include "polling/web_voting/ServerTimeSync.h"

#include "foundation/LineReader.h"
#include "foundation/NumberText.h"
#include "foundation/Paths.h"
#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "polling/web_voting/SatelliteService.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <QFileInfo>

namespace polling {

ServerTimeSync::ServerTimeSync(Services services, Hooks hooks, Options options)
    : s_(services), hooks_(std::move(hooks)), options_(std::move(options))
{
}

void ServerTimeSync::writeWebLog(const QString& text) const
{
    if (hooks_.writeWebLog)
        hooks_.writeWebLog(text);
}

void ServerTimeSync::syncServerTime()
{
    if (!s_.satellite.satelliteMode || !s_.service.configExists())
        return;

    const qint64 before = s_.clock.tickCount();
    const std::optional<qint32> serverTime = s_.service.serverTime();
    const qint64 after = s_.clock.tickCount();

    writeWebLog(QStringLiteral("Server time ") + (serverTime ? QString::number(*serverTime) : QString()));
    const qint64 t0 = before % platform::kTickModulus;
    const qint64 t1 = after % platform::kTickModulus;
    writeWebLog(QStringLiteral("Round trip ") + QString::number(t0) + u' ' + QString::number(t1) + u' ' +
                QString::number(t1 - t0) + QStringLiteral("ms"));

    // Without a time the sync stays unset, and the satellite's clock counts from its own poll
    // start rather than from a host start measured against nothing.
    if (!serverTime)
        return;
    s_.web.serverTimeAtSync = *serverTime;
    s_.web.tickAtSync = static_cast<qint32>(foundation::roundHalfEven(double(t0) + double(t1 - t0) / 2.0));
    s_.web.timeSynced = true;
}

bool ServerTimeSync::loadAutoVotes()
{
    autoVotes_.clear();
    if (!options_.debug)
        return false;
    const QString path = foundation::resolvePath(options_.programFolder + u'/' + kAutoVoteFileName);
    if (!QFileInfo(path).isFile())
        return false;
    // Lines read before a failure stay; the list is then whatever was read.
    QStringList lines;
    const bool read = foundation::readTextLines(path, lines);
    for (const QString& line : std::as_const(lines)) {
        if (!line.isEmpty())
            autoVotes_.append(line);
    }
    return read && !autoVotes_.isEmpty();
}

} // namespace polling
