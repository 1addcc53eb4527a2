/*
 * Seals and opens byte strings with AES-256-GCM under one random key kept in a file of the user's
 * private folder. Sealing and opening both take the same path: get libcrypto's calls, fetch the
 * key from disk, run the cipher, wipe the key. Only sealing may create a missing key. A sealed
 * value is the nonce, then the ciphertext, then the tag, so it carries all that opening needs
 * besides the key and the label. Failures come back as an empty optional, with no reason given.
 */
#include "platform/OpenSslDataProtection.h"

#include "platform/PrivateFolder.h"
#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// libcrypto's calls, from the library opened at the first seal or unseal rather than linked: the
// programs' first windows do not wait for it to load.
struct Crypto {
    decltype(&EVP_CIPHER_CTX_new) newContext = nullptr;
    decltype(&EVP_CIPHER_CTX_free) freeContext = nullptr;
    decltype(&EVP_CIPHER_CTX_ctrl) control = nullptr;
    decltype(&EVP_aes_256_gcm) aes256Gcm = nullptr;
    decltype(&EVP_EncryptInit_ex) encryptInit = nullptr;
    decltype(&EVP_EncryptUpdate) encryptUpdate = nullptr;
    decltype(&EVP_EncryptFinal_ex) encryptFinal = nullptr;
    decltype(&EVP_DecryptInit_ex) decryptInit = nullptr;
    decltype(&EVP_DecryptUpdate) decryptUpdate = nullptr;
    decltype(&EVP_DecryptFinal_ex) decryptFinal = nullptr;
    decltype(&RAND_bytes) randomBytes = nullptr;
};

// Null when the library or one of its calls is missing: then nothing is sealed or unsealed.
const Crypto* crypto()
{
    // The static is initialised once, so a failed load is remembered too: until the program
    // restarts, later calls get null without another try.
    static const Crypto* const loaded = []() -> const Crypto* {
        void* library = openSharedLibrary({"libcrypto.so.3", "libcrypto.so"});
        if (library == nullptr)
            return nullptr;
        // Static, because its address is handed out and must outlive this lambda.
        static Crypto found;
        findSymbol(library, found.newContext, "EVP_CIPHER_CTX_new");
        findSymbol(library, found.freeContext, "EVP_CIPHER_CTX_free");
        findSymbol(library, found.control, "EVP_CIPHER_CTX_ctrl");
        findSymbol(library, found.aes256Gcm, "EVP_aes_256_gcm");
        findSymbol(library, found.encryptInit, "EVP_EncryptInit_ex");
        findSymbol(library, found.encryptUpdate, "EVP_EncryptUpdate");
        findSymbol(library, found.encryptFinal, "EVP_EncryptFinal_ex");
        findSymbol(library, found.decryptInit, "EVP_DecryptInit_ex");
        findSymbol(library, found.decryptUpdate, "EVP_DecryptUpdate");
        findSymbol(library, found.decryptFinal, "EVP_DecryptFinal_ex");
        findSymbol(library, found.randomBytes, "RAND_bytes");
        // All or nothing: callers test only the pointer from crypto(), never a single call, so one
        // missing symbol has to rule out the whole table.
        const bool complete = found.newContext && found.freeContext && found.control && found.aes256Gcm &&
                              found.encryptInit && found.encryptUpdate && found.encryptFinal && found.decryptInit &&
                              found.decryptUpdate && found.decryptFinal && found.randomBytes;
        return complete ? &found : nullptr;
    }();
    return loaded;
}

// Key bytes and opened secrets are wiped in a way the compiler may not drop.
void wipe(QByteArray& bytes)
{
    ::explicit_bzero(bytes.data(), static_cast<size_t>(bytes.size()));
}

struct CipherContextFree {
    // A context can only come from newContext of the loaded table, so crypto() is not null here;
    // unique_ptr skips the deleter for a null context.
    void operator()(EVP_CIPHER_CTX* context) const { crypto()->freeContext(context); }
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
    // A copy would close the same number twice, and by then that number could belong to another
    // open file.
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
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The checks
    // below use the opened descriptor, not the path, so the file checked is the file read even if
    // the name is replaced meanwhile.
    const Descriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_size != kKeyBytes)
        return std::nullopt;
    QByteArray key(kKeyBytes, '\0');
    qsizetype done = 0;
    // One read may return less than asked: after 20 bytes the next asks for the remaining 12. A
    // zero means the file shrank after the size check; the partial key is then wiped.
    while (done < key.size()) {
        const ssize_t n = ::read(fd.get(), key.data() + done, static_cast<size_t>(key.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            wipe(key);
            return std::nullopt;
        }
        done += n;
    }
    return key;
}

// Repeats short writes until all bytes are out; an interrupted call is retried, any other error or
// a write of nothing gives false.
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
    const Crypto* c = crypto();
    QByteArray key(kKeyBytes, '\0');
    if (c == nullptr || c->randomBytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1)
        return std::nullopt;
    // The temporary file sits beside the key because a hard link cannot cross file systems.
    // mkostemp replaces the X's in place, so this variable then holds the real name for link and
    // unlink.
    QByteArray temporary = path + ".XXXXXX";
    bool written = false;
    {
        const Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
        if (!fd.valid())
            return std::nullopt;
        // Mode, content and flush all come before the link, so the key's name never shows a
        // half-written key to another program.
        written = ::fchmod(fd.get(), 0600) == 0 && writeAll(fd.get(), key) && ::fsync(fd.get()) == 0;
    }
    // Unlike a rename, link does not replace an existing file, so a key already in use survives.
    const bool linked = written && ::link(temporary.constData(), path.constData()) == 0;
    // errno must be read before unlink, which may change it.
    const bool lostRace = written && !linked && errno == EEXIST;
    ::unlink(temporary.constData());
    wipe(key);
    if (!linked && !lostRace)
        return std::nullopt;
    // Winner and loser of the race both read the file under its final name, so both use the same
    // key and it passes the usual checks.
    return readKey(path);
}

const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// data() detaches a shared QByteArray first, so writing through this pointer leaves other copies
// alone.
unsigned char* bytesOf(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
}

std::optional<QByteArray> seal(const Crypto& c, const QByteArray& key, const QByteArray& plain)
{
    // GCM adds no padding, so 5 plain bytes give 12 + 5 + 16 = 33 sealed bytes.
    QByteArray sealed(kNonceBytes + plain.size() + kTagBytes, '\0');
    // Each seal needs a fresh nonce: repeating one under the same key breaks GCM's protection. It
    // is written straight to the front of the result.
    if (c.randomBytes(bytesOf(sealed), kNonceBytes) != 1)
        return std::nullopt;
    const CipherContext context(c.newContext());
    int length = 0;
    // The order matters: cipher first, then nonce length, then key and nonce. The update without
    // an output buffer feeds the label in as additional data, which the tag covers but the result
    // does not contain; the -1 leaves out the terminating zero.
    if (!context || c.encryptInit(context.get(), c.aes256Gcm(), nullptr, nullptr, nullptr) != 1 ||
        c.control(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        c.encryptInit(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(sealed)) != 1 ||
        c.encryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(kLabel),
                          static_cast<int>(sizeof kLabel - 1)) != 1)
        return std::nullopt;
    unsigned char* out = bytesOf(sealed) + kNonceBytes;
    // Empty input skips this step and still seals, to 28 bytes of nonce and tag.
    if (!plain.isEmpty() &&
        c.encryptUpdate(context.get(), out, &length, bytesOf(plain), static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    int finalLength = 0;
    // The tag exists only after the final call, which itself writes no bytes in GCM; it fills the
    // last 16 bytes.
    if (c.encryptFinal(context.get(), out + plain.size(), &finalLength) != 1 ||
        c.control(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, out + plain.size()) != 1)
        return std::nullopt;
    return sealed;
}

std::optional<QByteArray> open(const Crypto& c, const QByteArray& key, const QByteArray& sealed)
{
    // Keeps cipherBytes from going negative; exactly 28 bytes is a sealed empty value.
    if (sealed.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const qsizetype cipherBytes = sealed.size() - kNonceBytes - kTagBytes;
    QByteArray tag = sealed.right(kTagBytes);
    QByteArray plain(cipherBytes, '\0');
    const CipherContext context(c.newContext());
    int length = 0;
    // Mirrors the set-up in seal; a different label here would make the tag check fail.
    if (!context || c.decryptInit(context.get(), c.aes256Gcm(), nullptr, nullptr, nullptr) != 1 ||
        c.control(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        c.decryptInit(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(sealed)) != 1 ||
        c.decryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(kLabel),
                          static_cast<int>(sizeof kLabel - 1)) != 1)
        return std::nullopt;
    // The bytes decrypted here are not yet authenticated and must not be returned before the final
    // call succeeds.
    if (cipherBytes > 0 && c.decryptUpdate(context.get(), bytesOf(plain), &length, bytesOf(sealed) + kNonceBytes,
                                             static_cast<int>(cipherBytes)) != 1)
        return std::nullopt;
    int finalLength = 0;
    // The expected tag must be set before the final call, which compares it. A wrong key or one
    // changed byte in nonce, ciphertext or tag fails here, and the output is wiped.
    if (c.control(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, bytesOf(tag)) != 1 ||
        c.decryptFinal(context.get(), bytesOf(plain) + cipherBytes, &finalLength) != 1) {
        wipe(plain);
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

// Reads the key from disk on every call, after the folder has passed its check; nothing is cached
// in the object.
std::optional<QByteArray> OpenSslDataProtection::key(bool create) const
{
    if (!ensurePrivateFolder(keyFolder_))
        return std::nullopt;
    const QByteArray path = QFile::encodeName(keyFile());
    if (std::optional<QByteArray> existing = readKey(path))
        return existing;
    if (!create)
        return std::nullopt;
    // lstat does not follow links, so even a dangling link counts as present: readKey rejects it
    // and no new key is made.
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
    const Crypto* c = crypto();
    if (c == nullptr)
        return std::nullopt;
    std::optional<QByteArray> k = key(true);
    if (!k)
        return std::nullopt;
    std::optional<QByteArray> sealed = seal(*c, *k, plain);
    wipe(*k);
    return sealed;
}

// Never creates a key: a new one could not open anything sealed earlier, so a missing key is
// simply a failure.
std::optional<QByteArray> OpenSslDataProtection::unprotect(const QByteArray& sealed)
{
    const Crypto* c = crypto();
    if (c == nullptr)
        return std::nullopt;
    std::optional<QByteArray> k = key(false);
    if (!k)
        return std::nullopt;
    std::optional<QByteArray> plain = open(*c, *k, sealed);
    wipe(*k);
    return plain;
}

} // namespace platform
