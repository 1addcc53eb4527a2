/*
 * Plays the registration web site with scripted replies. Tests script replies, faults and held
 * queries, while the listener calls respond() with the head of each request; one mutex guards the
 * state they share. respond() finds the endpoint from the path's prefix, records the request, and
 * then chooses in a fixed order: a held query, a queued fault, a 404 for an unknown path, and last
 * the scripted reply.
 */
#include "tests/support/FakeRegistrationSite.h"

#include <QMutexLocker>
#include <QStringEncoder>

namespace testsupport {

namespace {

// Replies are encoded when scripted, so respond() sends the stored bytes as they are.
QByteArray toCp1252(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    return encoder(text);
}

struct Route {
    FakeRegistrationSite::Endpoint endpoint;
    QByteArray prefix;
};

// Whatever follows the prefix is the query, which is why two prefixes run up to and include "?c=".
// No prefix begins another, so the order of the rows does not matter.
const Route kRoutes[] = {
    {FakeRegistrationSite::Endpoint::Registered, "/zantavoxregistration/GetRegistered.aspx?c="},
    {FakeRegistrationSite::Endpoint::Bulk, "/registration/GetRegisteredBulk.aspx?c="},
    {FakeRegistrationSite::Endpoint::SchoolList, "/WebReg/"},
};

} // namespace

FakeRegistrationSite::FakeRegistrationSite(Transport transport, const QString& certificate)
    : listener_(transport, [this](const QByteArray& head) { return respond(head); }, certificate)
{
}

void FakeRegistrationSite::script(Endpoint endpoint, const QString& query, const QString& text)
{
    QMutexLocker lock(&mutex_);
    // The key is compared with the raw request target, which respond() does not percent-decode, so
    // the query must be given as it travels. Scripting the same key again replaces the reply.
    replies_.insert({static_cast<int>(endpoint), query.toLatin1()}, toCp1252(text));
}

void FakeRegistrationSite::scriptRegistered(const QString& remote, const QString& text)
{
    script(Endpoint::Registered, remote, text);
}

void FakeRegistrationSite::scriptSchoolList(const QString& code, const QString& text)
{
    script(Endpoint::SchoolList, code, text);
}

void FakeRegistrationSite::scriptBulk(const QString& packet, const QString& text)
{
    script(Endpoint::Bulk, packet, text);
}

// Each request that is not held uses up one entry, oldest first: queueFault(Fault::NotFound, 2)
// spoils two requests and the third is answered normally.
void FakeRegistrationSite::queueFault(Fault fault, int requests)
{
    QMutexLocker lock(&mutex_);
    for (int i = 0; i < requests; ++i)
        faults_.push_back(fault);
}

void FakeRegistrationSite::setSlowDelayMs(int ms)
{
    QMutexLocker lock(&mutex_);
    slowDelayMs_ = ms;
}

void FakeRegistrationSite::holdRegistered(const QString& remote)
{
    QMutexLocker lock(&mutex_);
    held_.append(remote.toLatin1());
}

QList<FakeRegistrationSite::Request> FakeRegistrationSite::requests() const
{
    QMutexLocker lock(&mutex_);
    return requests_;
}

int FakeRegistrationSite::requestCount() const
{
    QMutexLocker lock(&mutex_);
    return static_cast<int>(requests_.size());
}

HttpResponse FakeRegistrationSite::respond(const QByteArray& head)
{
    const QByteArray requestLine = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n"));
    Request request;
    // "GET /WebReg/AB12 HTTP/1.1" gives the target "/WebReg/AB12" and below the query "AB12". A
    // line without a second word gives an empty target, which matches no route.
    request.target = requestLine.split(' ').value(1);
    for (const Route& route : kRoutes) {
        if (request.target.startsWith(route.prefix)) {
            request.endpoint = route.endpoint;
            request.query = request.target.mid(route.prefix.size());
            break;
        }
    }

    QMutexLocker lock(&mutex_);
    // Recorded before an answer is chosen, so held, failed and unknown requests are counted too.
    requests_.append(request);
    HttpResponse response;
    // Checked ahead of the faults, so a held request leaves the queue untouched.
    if (request.endpoint == Endpoint::Registered && held_.contains(request.query)) {
        // A day: the listener closes the connection long before.
        response.delayMs = 24 * 60 * 60 * 1000;
        return response;
    }
    if (!faults_.empty()) {
        const Fault fault = faults_.front();
        faults_.pop_front();
        switch (fault) {
        case Fault::NotFound:
            response.status = 404;
            response.body = "<html><body>404 Not Found</body></html>";
            return response;
        case Fault::ServerError:
            response.status = 500;
            response.body = "<html><body>Server Error</body></html>";
            return response;
        // Sets no error status, so the client can tell this page from a reply by its body only.
        case Fault::ErrorPage:
            response.body = "<!DOCTYPE html>\r\n<html><body>Runtime Error</body></html>";
            return response;
        // Leaves the switch instead of returning: the request still gets its usual answer, only
        // later.
        case Fault::Slow:
            response.delayMs = slowDelayMs_;
            break;
        }
    }
    if (request.endpoint == Endpoint::Unknown) {
        response.status = 404;
        response.body = "<html><body>404 Not Found</body></html>";
        return response;
    }
    // A query that was never scripted gets an empty body, not an error.
    response.body = replies_.value({static_cast<int>(request.endpoint), request.query});
    return response;
}

} // namespace testsupport
