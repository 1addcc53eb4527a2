#pragma once

#include "platform/DataProtection.h"

namespace testsupport {

// Seals by a reversible scramble behind a marker, so tests can tell sealed bytes from the plain
// secret and its Base64 form without a key on disk. Sealing fails on demand; bytes without the
// marker, or whose marker was changed, do not open.
class FakeDataProtection final : public platform::DataProtection {
public:
    static constexpr char kMarker[] = "FAKE-SEALED:";

    [[nodiscard]] std::optional<QByteArray> protect(const QByteArray& plain) override
    {
        ++protects_;
        if (failing_)
            return std::nullopt;
        return QByteArray(kMarker) + scrambled(plain);
    }

    [[nodiscard]] std::optional<QByteArray> unprotect(const QByteArray& sealed) override
    {
        ++unprotects_;
        if (!sealed.startsWith(kMarker))
            return std::nullopt;
        return scrambled(sealed.mid(sizeof kMarker - 1));
    }

    void setFailing(bool failing) { failing_ = failing; }
    [[nodiscard]] int protects() const { return protects_; }
    [[nodiscard]] int unprotects() const { return unprotects_; }

private:
    [[nodiscard]] static QByteArray scrambled(QByteArray bytes)
    {
        for (char& c : bytes)
            c = static_cast<char>(c ^ 0x5A);
        return bytes;
    }

    bool failing_ = false;
    int protects_ = 0;
    int unprotects_ = 0;
};

} // namespace testsupport
