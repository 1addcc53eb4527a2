// wexlink: the web link that the polling program starts without waiting, so that fetching web
// votes and sending a satellite's votes never hold up a running class. It takes one argument,
// reads the web-voting settings and the stored account as the programs beside it do, and
// exits; see Wexlink.h for what it does and its exit codes.
#include "platform/Clock.h"
#include "platform/Http.h"
#include "tools/wexlink/Wexlink.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wexlink"));

    const auto report = [](const QString& line) { QTextStream(stderr) << line << Qt::endl; };
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        report(QStringLiteral("wexlink: give one argument, a GetVotes_ or a PutVotes_ command"));
        return static_cast<int>(wexlink::ExitCode::Usage);
    }

    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::home().filePath(QStringLiteral(".config"));

    platform::SystemClock clock;
    platform::CurlHttp http;
    foundation::WebServiceClient client(http, clock,
                                        wexlink::settingsFolder(QCoreApplication::applicationDirPath(), configHome));
    wexlink::Wexlink link(client, {.account = {}, .report = report});
    return static_cast<int>(link.run(arguments.at(1)));
}
