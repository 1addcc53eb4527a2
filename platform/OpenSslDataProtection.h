#pragma once

#include "platform/DataProtection.h"

#include <QString>

namespace platform {

// The user's secrets sealed with AES-256-GCM (OpenSSL libcrypto, opened at the first seal or unseal;
// without it nothing is sealed or unsealed) under a random 32-byte key in
// <keyFolder>/data-protection.key. The folder is kept at 0700 and the key at 0600; the key is
// made at the first seal, written whole to a private temporary file and linked into place, so
// that of two programs sealing at once one key wins and both use it. A folder that is a link,
// belongs to someone else, or that others may write into is refused: nothing is sealed or
// unsealed there. Each seal takes 12 fresh random nonce bytes; sealed bytes are nonce,
// ciphertext and the 16-byte tag.
class OpenSslDataProtection final : public DataProtection {
public:
    explicit OpenSslDataProtection(QString keyFolder);

    // <configHome>/zantavox, where both programs keep the key.
    [[nodiscard]] static QString keyFolderIn(const QString& configHome);
    [[nodiscard]] QString keyFile() const;

    [[nodiscard]] std::optional<QByteArray> protect(const QByteArray& plain) override;
    [[nodiscard]] std::optional<QByteArray> unprotect(const QByteArray& sealed) override;

private:
    // The key, made first when `create` and there is none yet.
    [[nodiscard]] std::optional<QByteArray> key(bool create) const;

    QString keyFolder_;
};

} // namespace platform
