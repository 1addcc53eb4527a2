#include "platform/OpenSslDataProtection.h"

#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
// Binds a sealed value to its use here: bytes sealed under another label do not open.
constexpr char kLabel[] = "zantavox data protection 1";

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Closes the descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// The key file as it must be: a regular file of this user holding exactly the key. A link,
// a file of someone else or one of another size is no key.
std::optional<QByteArray> readKey(const QByteArray& path)
{
    const Descriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_size != kKeyBytes)
        return std::nullopt;
    QByteArray key(kKeyBytes, '\0');
    qsizetype done = 0;
    while (done < key.size()) {
        const ssize_t n = ::read(fd.get(), key.data() + done, static_cast<size_t>(key.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            OPENSSL_cleanse(key.data(), static_cast<size_t>(key.size()));
            return std::nullopt;
        }
        done += n;
    }
    return key;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A new random key written whole into a private temporary file, then linked to the key's name.
// The link fails when another program made the key first; its key is then the one to use.
std::optional<QByteArray> createKey(const QByteArray& path)
{
    QByteArray key(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1)
        return std::nullopt;
    QByteArray temporary = path + ".XXXXXX";
    bool written = false;
    {
        const Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
        if (!fd.valid())
            return std::nullopt;
        written = ::fchmod(fd.get(), 0600) == 0 && writeAll(fd.get(), key) && ::fsync(fd.get()) == 0;
    }
    const bool linked = written && ::link(temporary.constData(), path.constData()) == 0;
    const bool lostRace = written && !linked && errno == EEXIST;
    ::unlink(temporary.constData());
    OPENSSL_cleanse(key.data(), static_cast<size_t>(key.size()));
    if (!linked && !lostRace)
        return std::nullopt;
    return readKey(path);
}

const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

unsigned char* bytesOf(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
}

std::optional<QByteArray> seal(const QByteArray& key, const QByteArray& plain)
{
    QByteArray sealed(kNonceBytes + plain.size() + kTagBytes, '\0');
    if (RAND_bytes(bytesOf(sealed), kNonceBytes) != 1)
        return std::nullopt;
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(sealed)) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(kLabel),
                          static_cast<int>(sizeof kLabel - 1)) != 1)
        return std::nullopt;
    unsigned char* out = bytesOf(sealed) + kNonceBytes;
    if (!plain.isEmpty() &&
        EVP_EncryptUpdate(context.get(), out, &length, bytesOf(plain), static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    int finalLength = 0;
    if (EVP_EncryptFinal_ex(context.get(), out + plain.size(), &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, out + plain.size()) != 1)
        return std::nullopt;
    return sealed;
}

std::optional<QByteArray> open(const QByteArray& key, const QByteArray& sealed)
{
    if (sealed.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const qsizetype cipherBytes = sealed.size() - kNonceBytes - kTagBytes;
    QByteArray tag = sealed.right(kTagBytes);
    QByteArray plain(cipherBytes, '\0');
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(sealed)) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(kLabel),
                          static_cast<int>(sizeof kLabel - 1)) != 1)
        return std::nullopt;
    if (cipherBytes > 0 && EVP_DecryptUpdate(context.get(), bytesOf(plain), &length, bytesOf(sealed) + kNonceBytes,
                                             static_cast<int>(cipherBytes)) != 1)
        return std::nullopt;
    int finalLength = 0;
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, bytesOf(tag)) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + cipherBytes, &finalLength) != 1) {
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        return std::nullopt;
    }
    return plain;
}

} // namespace

OpenSslDataProtection::OpenSslDataProtection(QString keyFolder) : keyFolder_(std::move(keyFolder)) {}

QString OpenSslDataProtection::keyFolderIn(const QString& configHome)
{
    return QDir(configHome).filePath(QStringLiteral("zantavox"));
}

QString OpenSslDataProtection::keyFile() const
{
    return QDir(keyFolder_).filePath(QStringLiteral("data-protection.key"));
}

std::optional<QByteArray> OpenSslDataProtection::key(bool create) const
{
    if (!ensurePrivateFolder(keyFolder_))
        return std::nullopt;
    const QByteArray path = QFile::encodeName(keyFile());
    if (std::optional<QByteArray> existing = readKey(path))
        return existing;
    if (!create)
        return std::nullopt;
    struct stat info {};
    // Only a missing key is made anew; an unreadable or odd one is left for the user to see.
    // A key that is there now may have been made by another program since the read above.
    if (::lstat(path.constData(), &info) == 0)
        return readKey(path);
    if (errno != ENOENT)
        return std::nullopt;
    return createKey(path);
}

std::optional<QByteArray> OpenSslDataProtection::protect(const QByteArray& plain)
{
    std::optional<QByteArray> k = key(true);
    if (!k)
        return std::nullopt;
    std::optional<QByteArray> sealed = seal(*k, plain);
    OPENSSL_cleanse(k->data(), static_cast<size_t>(k->size()));
    return sealed;
}

std::optional<QByteArray> OpenSslDataProtection::unprotect(const QByteArray& sealed)
{
    std::optional<QByteArray> k = key(false);
    if (!k)
        return std::nullopt;
    std::optional<QByteArray> plain = open(*k, sealed);
    OPENSSL_cleanse(k->data(), static_cast<size_t>(k->size()));
    return plain;
}

} // namespace platform
