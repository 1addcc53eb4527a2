/*
 * Saves each proxy variable, clears it and points http_proxy and https_proxy at one URL until
 * destruction.
 */
#include "tests/support/ProxyEnvironment.h"

#include <QtGlobal>

namespace testsupport {

namespace {

// Every variable libcurl reads to choose a proxy or to go around one.
const char* const kProxyVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                       "no_proxy",   "NO_PROXY"};

} // namespace

ProxyEnvironment::ProxyEnvironment(const QString& proxyUrl)
{
    for (const char* name : kProxyVariables) {
        // Set-but-empty and unset variables give the same empty value, so the flag lets the
        // destructor tell them apart.
        saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        // A leftover no_proxy could route requests around the proxy.
        qunsetenv(name);
    }
    qputenv("http_proxy", proxyUrl.toLatin1());
    qputenv("https_proxy", proxyUrl.toLatin1());
}

ProxyEnvironment::~ProxyEnvironment()
{
    for (const Saved& saved : saved_) {
        if (saved.was)
            qputenv(saved.name.constData(), saved.value);
        else
            qunsetenv(saved.name.constData());
    }
}

} // namespace testsupport
