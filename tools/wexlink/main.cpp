// wexlink: the web link that the polling program starts without waiting, so that fetching web
// votes and sending a satellite's votes never hold up a running class. It takes one argument,
// reads the web-voting settings and the stored account as the programs beside it do, and
// exits; see Wexlink.h for what it does and its exit codes.
#include "foundation/WebVotingConfig.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/OpenSslDataProtection.h"
#include "platform/Processes.h"
#include "tools/wexlink/RunBudget.h"
#include "tools/wexlink/Wexlink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTextStream>

#include <memory>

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

    const QString configHome = foundation::userConfigHome();

    platform::SystemClock clock;
    // A silent service costs the run its budget, no more, before the next link starts.
    wexlink::BudgetHttp http = wexlink::BudgetHttp::forThisRun();
    // The stored password is sealed under the user's key, as the polling program stored it.
    platform::OpenSslDataProtection protection(platform::OpenSslDataProtection::keyFolderIn(configHome));
    const QString settings = wexlink::settingsFolder(QCoreApplication::applicationDirPath(), configHome);
    foundation::WebServiceClient client(http, clock, settings);
    client.setDataProtection(&protection);
    // Each of a satellite's votes goes out on a client of its own, all within the run's budget.
    const auto voteClient = [&http, &clock, &settings] {
        return std::make_unique<foundation::WebServiceClient>(http, clock, settings);
    };
    // The polling program starts its companions with its own private temporary folder as their
    // TMPDIR: a satellite's runs keep their host poll's vote ledger there.
    wexlink::Wexlink link(client, {.account = {},
                                   .report = report,
                                   .voteClient = voteClient,
                                   .budgetLeftMs = [&http] { return http.leftMs(); },
                                   .ledgerFolder = QDir::tempPath(),
                                   .startedAtMs =
                                       [] {
                                           return QDateTime::currentMSecsSinceEpoch() - platform::processAgeMs();
                                       }});
    return static_cast<int>(link.run(arguments.at(1)));
}
