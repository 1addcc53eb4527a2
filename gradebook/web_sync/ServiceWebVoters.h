#pragma once

#include "gradebook/web_sync/WebVoterService.h"

namespace foundation {
class WebServiceClient;
} // namespace foundation

namespace gradebook {

// WEBSYNC through the web-voting service's client. The reply is read in memory with the
// gradebook's own INI rules, section [StudentEnrol].
class ServiceWebVoters final : public WebVoterService {
public:
    explicit ServiceWebVoters(foundation::WebServiceClient& client) : client_(client) {}

    [[nodiscard]] WebVoterReply webSync(const QString& webVoterId) override;

private:
    foundation::WebServiceClient& client_;
};

} // namespace gradebook
