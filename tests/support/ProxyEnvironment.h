#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

// Points the environment's proxy variables at a proxy for one scope, and puts them back.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const QString& proxyUrl);
    ~ProxyEnvironment();
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    struct Saved {
        QByteArray name;
        bool was;
        QByteArray value;
    };
    QList<Saved> saved_;
};

} // namespace testsupport
