#pragma once

#include "gradebook/web_sync/RegistrationSite.h"

#include <QString>

namespace platform {
class Http;
}

namespace gradebook {

// The registration site over the program's HTTP seam: one GET per look-up, read by
// openUrlReply. The seam brings the certificate checks and the time-outs (10 s to connect,
// 30 s in all).
class HttpRegistrationSite final : public RegistrationSite {
public:
    explicit HttpRegistrationSite(platform::Http& http) : http_(http) {}
    [[nodiscard]] SiteReply get(const QString& url) override;
    [[nodiscard]] SiteReply getWaiting(const QString& url, const std::function<bool()>& waiting) override;

private:
    platform::Http& http_;
};

// The registration site's scheme and host from the [AppSettings] key RegistrationServiceHost
// of the help index file (Resources/helpmaster.ini): trimmed, without a trailing "/"; "" when
// the key is missing or blank or the address is not http:// or https://, so that no built-in
// look-up goes anywhere else.
[[nodiscard]] QString registrationServiceHost(const QString& helpIndexPath);

} // namespace gradebook
