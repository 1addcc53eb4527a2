#pragma once

#include <QByteArray>

#include <optional>

namespace platform {

// Keeps a secret readable only by the user who stored it: sealed under a key of the user's own
// (AES-256-GCM), as nonce, ciphertext and tag. Nothing here ever logs or shows the bytes.
class DataProtection {
public:
    virtual ~DataProtection() = default;
    // The sealed bytes; none when the key cannot be made or read (the caller then stores
    // nothing rather than the plain secret).
    [[nodiscard]] virtual std::optional<QByteArray> protect(const QByteArray& plain) = 0;
    // The plain bytes; none when the bytes do not authenticate under the user's key.
    [[nodiscard]] virtual std::optional<QByteArray> unprotect(const QByteArray& sealed) = 0;
};

} // namespace platform
