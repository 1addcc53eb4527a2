#pragma once

#include "platform/Http.h"

#include <QString>

namespace gradebook {

// The web registration look-ups' plain GET of a full http or https address. The reply is
// taken as Windows-1252 text. When its trimmed text contains "<!DOCTYPE" (any case), the
// reply is an error page: "" when it begins with the declaration, else the trimmed text
// before it, trimmed again. Any other reply is returned as received, blanks included.
// A failed request or an address that is not http or https gives "".
[[nodiscard]] QString openUrl(platform::Http& http, const QString& url);

// Why a request got no usable answer: the closing texts of the syncs name it.
enum class UrlFailure {
    NoAnswer,             // no connection, a time-out, a reply that is no HTTP, a bad address
    ErrorStatus,          // the server answered with a status outside 200..299
    UntrustedCertificate, // the server's certificate is not trusted (authority, name, date, revoked)
};

// openUrl's reply with word of whether an answer came at all.
struct UrlReply {
    QString text;   // as openUrl gives it
    bool answered = false;
    UrlFailure failure = UrlFailure::NoAnswer; // when not answered
    int status = 0;                            // the error status, for ErrorStatus
    bool abandoned = false;                    // the caller gave the request up while waiting
};

// openUrl that tells a failure from an empty answer: no connection, a time-out, a refused
// certificate, a status outside 200..299 or an address that is not http(s) give
// answered == false and no text (an error status's page is not a reply).
[[nodiscard]] UrlReply openUrlReply(platform::Http& http, const QString& url);
// The same, with `waiting` called while the answer is awaited; when it returns true the request
// is given up at once, and the reply is not answered and `abandoned`.
[[nodiscard]] UrlReply openUrlReply(platform::Http& http, const QString& url, const platform::HttpWaiting& waiting);

} // namespace gradebook
