#pragma once

#include "gradebook/course_data/WebLookup.h"

#include <QString>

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
};

class RegistrationSite {
public:
    virtual ~RegistrationSite() = default;
    [[nodiscard]] virtual SiteReply get(const QString& url) = 0;
};

} // namespace gradebook
