// Sealing the user's secrets: the real round trip, tampered and foreign bytes, the key's
// private folder and file, and two programs making the key at once.
#include "platform/OpenSslDataProtection.h"

#include "tests/support/NamedRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::OpenSslDataProtection;

namespace {

// Sealed bytes are the nonce, then the ciphertext, as long as the plain bytes, then the tag. The
// 11 bytes of "S3cret pass" therefore seal to 12 + 11 + 16 = 39.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// Uses lstat, so a link gives its own mode and not its target's. The mask also keeps the setuid,
// setgid and sticky bits, so comparing with 0700 fails if one of them is set. If lstat fails, the
// failure is recorded and the mode is 0.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty home and no
// key, and the directory is removed with it.
struct ProtectionFixture : ::testing::Test {
    QTemporaryDir home;
    [[nodiscard]] QString folder() const { return OpenSslDataProtection::keyFolderIn(home.path()); }
};

struct SecretRow {
    const char* name;
    QByteArray plain;
};

struct RoundTrips : ProtectionFixture, ::testing::WithParamInterface<SecretRow> {};

} // namespace

TEST_P(RoundTrips, ASealedSecretOpensToItselfAndHoldsNoPlainByte)
{
    OpenSslDataProtection protection(folder());
    const std::optional<QByteArray> sealed = protection.protect(GetParam().plain);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), kNonceBytes + GetParam().plain.size() + kTagBytes);
    // Very short secrets are left out: an empty array is contained in any other, and a byte or two
    // could turn up in the sealed bytes by chance.
    if (GetParam().plain.size() >= 4) {
        EXPECT_FALSE(sealed->contains(GetParam().plain));
    }
    // Another program of the same user opens it with the key on disk.
    OpenSslDataProtection other(folder());
    // A second object on the same folder shares nothing in memory with the first, so this opens
    // only if the key was written to disk and read back.
    EXPECT_EQ(other.unprotect(*sealed), std::optional<QByteArray>(GetParam().plain));
}

// The binary row gives its size, 6, because the constructor would otherwise stop at the first zero
// byte. The function at the end names each case, and GoogleTest takes no spaces or punctuation in
// such names.
INSTANTIATE_TEST_SUITE_P(
    Secrets, RoundTrips,
    ::testing::Values(SecretRow{"Empty", QByteArray()}, SecretRow{"Short", QByteArray("S3cret pass")},
                      SecretRow{"Long", QByteArray(200, 'p')},
                      SecretRow{"Utf8", QStringLiteral("pässwörd \u20ac").toUtf8()},
                      SecretRow{"Binary", QByteArray("a\0b\0\xff\x01", 6)}),
    [](const ::testing::TestParamInfo<SecretRow>& row) { return std::string(row.param.name); });

TEST_F(ProtectionFixture, EverySealTakesANewNonce)
{
    OpenSslDataProtection protection(folder());
    const std::optional<QByteArray> first = protection.protect("same");
    const std::optional<QByteArray> second = protection.protect("same");
    ASSERT_TRUE(first && second);
    // Key and plain bytes are the same for both seals, so only a fresh nonce can make the results
    // differ.
    EXPECT_NE(first->left(kNonceBytes), second->left(kNonceBytes));
    EXPECT_NE(*first, *second);
}

TEST_F(ProtectionFixture, TheKeyIsMadeOnceInAPrivateFolderAndNothingElseIsLeft)
{
    OpenSslDataProtection protection(folder());
    ASSERT_TRUE(protection.protect("x"));
    // The lambda closes the file before the next seal. It uses EXPECT because ASSERT returns
    // without a value, which a function returning bytes does not allow.
    const QByteArray key = [&] {
        QFile file(protection.keyFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(protection.keyFile()), 0600u);
    // Hidden entries are listed too, so a temporary file left over from making the key would show
    // up here.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(protection.keyFile()).fileName()});
    // Later seals use the same key.
    ASSERT_TRUE(protection.protect("y"));
    QFile again(protection.keyFile());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), key);
}

TEST_F(ProtectionFixture, OpeningMakesNoKey)
{
    OpenSslDataProtection protection(folder());
    // 40 bytes are more than the 28 that nonce and tag take, so the bytes are not refused for
    // their length alone. Opening must fail without creating a key, which could not have sealed
    // them anyway.
    EXPECT_FALSE(protection.unprotect(QByteArray(40, 'x')));
    EXPECT_FALSE(QFileInfo::exists(protection.keyFile()));
}

namespace {

// The change is a plain function pointer, so the lambdas in the table cannot capture anything;
// they get the sealed bytes by value and return the altered copy.
struct TamperRow {
    const char* name;
    QByteArray (*change)(QByteArray sealed);
};

struct Tampering : ProtectionFixture, ::testing::WithParamInterface<TamperRow> {};

// Flips the lowest bit of one byte and leaves the length as it was. The index must lie inside the
// bytes.
QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = static_cast<char>(bytes.at(at) ^ 0x01);
    return bytes;
}

} // namespace

TEST_P(Tampering, BytesThatDoNotAuthenticateDoNotOpen)
{
    OpenSslDataProtection protection(folder());
    const std::optional<QByteArray> sealed = protection.protect("S3cret pass");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(protection.unprotect(GetParam().change(*sealed)), std::nullopt);
}

// The first three rows hit one part each: index 3 lies in the nonce, 12 + 2 = 14 in the
// ciphertext, and the last byte in the tag. Nonce and tag alone have the 28 bytes of a sealed
// empty secret, but the tag belongs to other ciphertext. The Base64 text is 16 characters, shorter
// than any sealed secret.
INSTANTIATE_TEST_SUITE_P(
    Changes, Tampering,
    ::testing::Values(
        TamperRow{"Nonce", [](QByteArray s) { return flipped(s, 3); }},
        TamperRow{"Ciphertext", [](QByteArray s) { return flipped(s, kNonceBytes + 2); }},
        TamperRow{"Tag", [](QByteArray s) { return flipped(s, s.size() - 1); }},
        TamperRow{"OneByteShort", [](QByteArray s) { return s.chopped(1); }},
        TamperRow{"OneByteLonger", [](QByteArray s) { return s + 'x'; }},
        TamperRow{"NonceAndTagOnly", [](QByteArray s) { return s.left(kNonceBytes) + s.right(kTagBytes); }},
        TamperRow{"Empty", [](QByteArray) { return QByteArray(); }},
        TamperRow{"LegacyBase64", [](QByteArray) { return QByteArray("S3cret pass").toBase64(); }}),
    [](const ::testing::TestParamInfo<TamperRow>& row) { return std::string(row.param.name); });

TEST_F(ProtectionFixture, AnotherUsersKeyDoesNotOpenTheBytes)
{
    QTemporaryDir otherHome;
    OpenSslDataProtection mine(folder());
    OpenSslDataProtection theirs(OpenSslDataProtection::keyFolderIn(otherHome.path()));
    // Makes the other user's key first. Opening makes no key, so without this step the refusal
    // below would only show that a key was lacking.
    ASSERT_TRUE(theirs.protect("theirs"));
    const std::optional<QByteArray> sealed = mine.protect("S3cret pass");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(theirs.unprotect(*sealed), std::nullopt);
}

namespace {

struct FolderRow {
    const char* name;
    // Spoils the folder (the key already made in it); returns the folder to use.
    QString (*spoil)(const QString& folder, const QString& home);
};

struct FolderRefusals : ProtectionFixture, ::testing::WithParamInterface<FolderRow> {};

QString withMode(const QString& folder, mode_t mode)
{
    EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
    return folder;
}

} // namespace

// The secret is sealed while the folder is still good, which proves that the key works. The
// refusals that follow, for sealing as well as opening, then come from what was done to the
// folder.
TEST_P(FolderRefusals, AFolderOthersCouldChangeIsRefused)
{
    OpenSslDataProtection before(folder());
    const std::optional<QByteArray> sealed = before.protect("S3cret pass");
    ASSERT_TRUE(sealed);
    const QString used = GetParam().spoil(folder(), home.path());
    // A new object, made after the folder was spoiled, so nothing the first one may hold can
    // answer for it.
    OpenSslDataProtection protection(used);
    EXPECT_EQ(protection.protect("new"), std::nullopt);
    EXPECT_EQ(protection.unprotect(*sealed), std::nullopt);
}

// 0770 lets the group write and 0703 lets others write; either could replace the key. The link is
// refused even though it leads to the good folder itself.
INSTANTIATE_TEST_SUITE_P(
    Folders, FolderRefusals,
    ::testing::Values(
        FolderRow{"GroupWritable", [](const QString& f, const QString&) { return withMode(f, 0770); }},
        FolderRow{"OtherWritable", [](const QString& f, const QString&) { return withMode(f, 0703); }},
        FolderRow{"Link",
                  [](const QString& f, const QString& home) {
                      const QString link = QDir(home).filePath(QStringLiteral("linked"));
                      EXPECT_TRUE(QFile::link(f, link));
                      return link;
                  }},
        FolderRow{"SomeoneElses",
                  [](const QString& f, const QString&) {
                      // As root the folder is given away; any other user finds one of root's.
                      if (::geteuid() != 0)
                          return QStringLiteral("/usr");
                      EXPECT_EQ(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
                      return f;
                  }}),
    [](const ::testing::TestParamInfo<FolderRow>& row) { return std::string(row.param.name); });

TEST_F(ProtectionFixture, AKeyThatIsALinkOrOfTheWrongSizeIsNoKeyAndStaysAsItIs)
{
    // A link to a key elsewhere.
    QTemporaryDir elsewhere;
    OpenSslDataProtection real(OpenSslDataProtection::keyFolderIn(elsewhere.path()));
    ASSERT_TRUE(real.protect("x"));
    OpenSslDataProtection linked(folder());
    // Builds the folder by hand, since sealing would also put a key in it. mkpath leaves the mode
    // to the umask, so chmod sets 0700; otherwise the folder could be refused before the link is
    // looked at.
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(real.keyFile(), linked.keyFile()));
    EXPECT_EQ(linked.protect("x"), std::nullopt);
    // Still a link, so the refused seal did not put a new key in its place.
    EXPECT_TRUE(QFileInfo(linked.keyFile()).isSymLink());

    // A short key.
    ASSERT_TRUE(QFile::remove(linked.keyFile()));
    QFile shortKey(linked.keyFile());
    ASSERT_TRUE(shortKey.open(QIODevice::WriteOnly));
    shortKey.write("short");
    // Closing writes out the buffered bytes; the size check below relies on the five bytes being
    // in the file.
    shortKey.close();
    EXPECT_EQ(linked.protect("x"), std::nullopt);
    // The refused key is not overwritten with a new one: that would make everything sealed with
    // the old key unreadable.
    EXPECT_EQ(QFileInfo(linked.keyFile()).size(), 5);
}

TEST_F(ProtectionFixture, ProgramsMakingTheKeyAtOnceAllUseTheWinnersKey)
{
    constexpr int kRounds = 10;
    constexpr int kPrograms = 6;
    for (int round = 0; round < kRounds; ++round) {
        // A new folder each round, whose parent does not exist yet either, so the programs race to
        // make both folders and the key every time.
        const QString roundFolder = QDir(home.path()).filePath(QStringLiteral("round%1/zantavox").arg(round));
        // Sized before the threads start. Each thread writes only its own element and the vector
        // never reallocates, so no lock is needed.
        std::vector<std::optional<QByteArray>> sealed(kPrograms);
        std::vector<std::thread> programs;
        for (int i = 0; i < kPrograms; ++i) {
            // The index is captured by value because the loop goes on changing it. The references
            // stay valid because the threads are joined before the round ends.
            programs.emplace_back([&sealed, &roundFolder, i] {
                OpenSslDataProtection protection(roundFolder);
                sealed[static_cast<size_t>(i)] = protection.protect(QByteArray::number(i));
            });
        }
        for (std::thread& program : programs)
            program.join();
        // Reads the key that ended up on disk. A program that had sealed with its own losing key
        // would fail to open here.
        OpenSslDataProtection reader(roundFolder);
        for (int i = 0; i < kPrograms; ++i) {
            ASSERT_TRUE(sealed[static_cast<size_t>(i)]) << round << ' ' << i;
            EXPECT_EQ(reader.unprotect(*sealed[static_cast<size_t>(i)]), std::optional<QByteArray>(QByteArray::number(i)))
                << round << ' ' << i;
        }
        // One entry is the key itself, so the programs that lost the race left no files behind.
        EXPECT_EQ(QDir(roundFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    }
}
