#pragma once

#include "foundation/VoteAnswer.h"
#include "foundation/WebServiceClient.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace polling {

// What the satellite side asks of the web service. The satellite link and the clock sync go
// through this, so that each reaches the service by one small road that a test can script.
class SatelliteService {
public:
    virtual ~SatelliteService() = default;

    // The web-voting settings file exists: without it nothing is asked or sent.
    [[nodiscard]] virtual bool configExists() = 0;
    // Is the host's poll open? On NoAnswer the state is left as it was.
    [[nodiscard]] virtual foundation::CheckAnswer checkPolling(foundation::SatelliteState& state,
                                                               foundation::PollCheck& check) = 0;
    // One vote ("<remote text>,<answer code>") for the host's poll, and how the service answered
    // it: only Taken means the host has it.
    virtual foundation::VoteAnswer acceptVote(const QString& hostSessionId, const QString& hostPollIndex,
                                              const QString& entry) = 0;
    // The service's clock in milliseconds; none when the reply holds no number.
    [[nodiscard]] virtual std::optional<qint32> serverTime() = 0;
};

// The satellite's requests through the program's web-service client.
class ClientSatelliteService final : public SatelliteService {
public:
    explicit ClientSatelliteService(foundation::WebServiceClient& client) : client_(client) {}

    [[nodiscard]] bool configExists() override;
    [[nodiscard]] foundation::CheckAnswer checkPolling(foundation::SatelliteState& state,
                                                       foundation::PollCheck& check) override;
    foundation::VoteAnswer acceptVote(const QString& hostSessionId, const QString& hostPollIndex,
                                      const QString& entry) override;
    [[nodiscard]] std::optional<qint32> serverTime() override;

private:
    foundation::WebServiceClient& client_;
};

} // namespace polling
