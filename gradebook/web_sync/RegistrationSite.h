#pragma once

#include "gradebook/course_data/WebLookup.h"

#include <QString>

#include <functional>

namespace gradebook {

// One GET of the registration site (a per-remote look-up, a school's flat list, a bulk
// packet). `text` follows openUrl's rules: a reply that is an HTML error page keeps only what
// stands before "<!DOCTYPE". `answered` is false when no answer came: no connection, a
// time-out, a refused certificate, an HTTP error status, an address that is not http(s).
// An answer that is empty or an error page is still an answer.
struct SiteReply {
    QString text;
    bool answered = false;
    UrlFailure failure = UrlFailure::NoAnswer; // why, when not answered
    int status = 0;                            // the error status, for UrlFailure::ErrorStatus
    bool abandoned = false;                    // given up by the caller while it waited (not answered)
};

class RegistrationSite {
public:
    virtual ~RegistrationSite() = default;
    [[nodiscard]] virtual SiteReply get(const QString& url) = 0;
    // The same GET with `waiting` called while the answer is awaited (it may let window events
    // run); when it returns true the request is given up at once and the reply is `abandoned`.
    // A site that cannot wait that way answers as get() does.
    [[nodiscard]] virtual SiteReply getWaiting(const QString& url, const std::function<bool()>& waiting)
    {
        (void)waiting;
        return get(url);
    }
};

} // namespace gradebook
