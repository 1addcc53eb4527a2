// The instructor's stored account: the password sealed under the user's key and read back,
// the legacy plain Base64 value, tampered values, refusals to store, the file's mode, and no
// file holding the password in any readable form.
#include "tests/foundation/WebFixture.h"

#include "foundation/Encodings.h"
#include "foundation/IniFiles.h"
#include "foundation/ServiceRequests.h"
#include "foundation/WebVotingConfig.h"

#include "platform/OpenSslDataProtection.h"

#include "tests/support/FakeDataProtection.h"
#include "tests/support/NamedRows.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

using namespace foundation;
using namespace webtest;

namespace {

const QString kWebServiceClientAccountSession = QStringLiteral("Session");

// Gives the permission bits alone, with the file type masked off, so the result compares directly
// with a value such as 0600. lstat looks at the path itself, so a symbolic link would show its own
// mode and not its target's. If the call fails, the test fails and the result is 0.
mode_t webServiceClientAccountModeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// A file that is missing or cannot be opened reads as empty, so a caller that must tell this from
// an empty file has to check for existence too.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every form in which a password could be read back: plain, Base64 in each of the three
// alignments a surrounding text could give it, and URL-encoded.
QList<QByteArray> readableForms(const QString& secret)
{
    const QByteArray plain = secret.toLatin1();
    QList<QByteArray> forms = {plain,
                               plain.toBase64(),
                               encodeBase64(secret).toLatin1(),
                               urlEncode(secret, true).toLatin1(),
                               urlEncode(secret, false).toLatin1(),
                               QUrl::toPercentEncoding(secret),
                               plain.toPercentEncoding()};
    // One or two bytes in front shift the password against the groups of three. The first four
    // characters mix those bytes with the password, so they are skipped; the next eight depend on
    // six password bytes alone. For "S3cret pass" these are "cret p" after one byte and "3cret "
    // after two. The secret needs at least eight bytes for both slices to be free of padding.
    for (int shift = 1; shift <= 2; ++shift)
        forms << (QByteArray(shift, '|') + plain).toBase64().mid(4, 8);
    return forms;
}

// Adds a key store of the user's own to the web fixture. The helpers go through client, so start()
// must have run before they are called. configHome stands before protection because the key folder
// is derived from its path.
struct AccountFixture : WebFixture {
    QTemporaryDir configHome;
    platform::OpenSslDataProtection protection{platform::OpenSslDataProtection::keyFolderIn(configHome.path())};

    [[nodiscard]] QByteArray settings() const { return fileBytes(client->configFile()); }
    [[nodiscard]] QString storedPassword() const
    {
        return readIniString(QStringLiteral("InstDetails"), QStringLiteral("Pwd"), client->configFile());
    }
    // The key is written as "pwd" but read as "Pwd" above, so the tests rely on the INI functions
    // matching keys without letter case.
    void storePassword(const QString& value) const
    {
        ASSERT_TRUE(writeIniString(QStringLiteral("InstDetails"), QStringLiteral("pwd"), value, client->configFile()).ok);
    }
    // Lets the service decide whether the password is right, by asking it to start a session. An
    // accepted request leaves a session open for the course, which a later step of a test may use.
    [[nodiscard]] bool serviceAccepts(const InstructorAccount& account)
    {
        return client->send(startSessionRequest(account.email, account.password, QStringLiteral("Physics 101")))
            .succeeded(kWebServiceClientAccountSession);
    }
};

} // namespace

TEST_F(AccountFixture, ThePasswordIsSealedUnderTheUsersKeyAndReadBack)
{
    start();
    client->setDataProtection(&protection);
    // The blanks around both values must be gone when the account is read back below.
    ASSERT_TRUE(client->storeInstructorAccount(QStringLiteral("  ") + kEmail + QStringLiteral(" "),
                                               QStringLiteral(" ") + kPassword + QStringLiteral("  ")));
    // writeConfig() sets no permissions, so the narrow mode has to come from storing the account.
    EXPECT_EQ(webServiceClientAccountModeOf(client->configFile()), 0600u);
    const QByteArray bytes = settings();
    EXPECT_TRUE(bytes.contains("wsHost=" + service->wsHost().toLatin1())); // the rest stays
    // Only the password is sealed; the e-mail address stays in plain Base64.
    EXPECT_TRUE(bytes.contains("\r\nEmail=" + base64(kEmail).toLatin1() + "\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nPwd=") || bytes.contains("\r\npwd="));
    EXPECT_NE(storedPassword(), base64(kPassword));
    // The stored text is Base64 over the sealed bytes, and what was sealed is the password in
    // UTF-8.
    EXPECT_EQ(protection.unprotect(decodeBase64Bytes(storedPassword())), std::optional<QByteArray>(kPassword.toUtf8()));

    const InstructorAccount account = client->instructorAccount();
    EXPECT_EQ(account, (InstructorAccount{kEmail, kPassword}));
    EXPECT_TRUE(serviceAccepts(account));
}

TEST_F(AccountFixture, ALongPasswordIsStoredOnOneLine)
{
    start();
    testsupport::FakeDataProtection fake;
    client->setDataProtection(&fake);
    // Even unsealed, 200 bytes take 268 Base64 characters, well past the 76 at which MIME-style
    // Base64 breaks its lines. An INI value ends with its line, so a break would lose the rest.
    const QString longPassword(200, u'k');
    ASSERT_TRUE(client->storeInstructorAccount(kEmail, longPassword));
    EXPECT_GT(storedPassword().size(), 76);
    EXPECT_FALSE(storedPassword().contains(u' '));
    EXPECT_EQ(client->instructorAccount().password, longPassword);
}

namespace {

struct WebServiceClientAccountReadRow {
    const char* name;
    // The stored Pwd value made from the sealed one (the legacy rows ignore it).
    QString (*stored)(const QString& sealedValue);
    // Applies to reading only; the password is first stored with protection in every row.
    bool withProtection;
    // Expected both of the text read back and of the service's answer.
    bool readsThePassword;
};

struct Reads : AccountFixture, ::testing::WithParamInterface<WebServiceClientAccountReadRow> {};

// Flips one bit of the sealed bytes at the given position, which must lie within them, and encodes
// them again. The line breaks are taken out so that the value still fits one INI line.
QString tampered(const QString& sealedValue, qsizetype at)
{
    QByteArray bytes = decodeBase64Bytes(sealedValue);
    bytes[at] = static_cast<char>(bytes.at(at) ^ 0x20);
    return encodeBase64Bytes(bytes).remove(QStringLiteral("\r\n"));
}

} // namespace

// Reading does not fail on a value that cannot be unsealed: it takes the value as plain Base64.
// That keeps older settings files working, while a damaged sealed value gives a wrong password
// instead of an error.
TEST_P(Reads, AValueThatDoesNotOpenIsReadAsLegacyBase64)
{
    const WebServiceClientAccountReadRow& row = GetParam();
    start();
    client->setDataProtection(&protection);
    ASSERT_TRUE(client->storeInstructorAccount(kEmail, kPassword));
    // The sealed value is made by the client itself, then replaced by what the row makes of it.
    storePassword(row.stored(storedPassword()));
    // Protection is removed only now, because storing needs it.
    if (!row.withProtection)
        client->setDataProtection(nullptr);

    const InstructorAccount account = client->instructorAccount();
    EXPECT_EQ(account.email, kEmail);
    // On a mismatch only the length is printed, not the password that was read.
    EXPECT_EQ(account.password == kPassword, row.readsThePassword) << account.password.size();
    // The service is the judge of a password read from a tampered value.
    EXPECT_EQ(serviceAccepts(account), row.readsThePassword);
}

// The lambdas capture nothing, which lets them convert to the row's function pointer. The legacy
// rows are readable with and without protection; a sealed value needs it.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, Reads,
    ::testing::Values(WebServiceClientAccountReadRow{"Sealed", [](const QString& s) { return s; }, true, true},
                      WebServiceClientAccountReadRow{"Legacy", [](const QString&) { return base64(kPassword); }, true, true},
                      WebServiceClientAccountReadRow{"LegacyPadded", [](const QString&) { return QStringLiteral("  ") + base64(kPassword); },
                              true, true},
                      WebServiceClientAccountReadRow{"LegacyWithoutProtection", [](const QString&) { return base64(kPassword); }, false, true},
                      WebServiceClientAccountReadRow{"TamperedCiphertext", [](const QString& s) { return tampered(s, 14); }, true, false},
                      WebServiceClientAccountReadRow{"TamperedTag", [](const QString& s) { return tampered(s, 30); }, true, false},
                      WebServiceClientAccountReadRow{"SealedWithoutProtection", [](const QString& s) { return s; }, false, false}),
    [](const ::testing::TestParamInfo<WebServiceClientAccountReadRow>& row) { return std::string(row.param.name); });

TEST_F(AccountFixture, NoStoredAccountReadsEmpty)
{
    start();
    client->setDataProtection(&protection);
    ASSERT_TRUE(writeIniString(QStringLiteral("InstDetails"), QStringLiteral("Email"), QString(), client->configFile()).ok);
    storePassword(QString());
    EXPECT_EQ(client->instructorAccount(), InstructorAccount{});
    // A missing settings file must read the same as one with empty values.
    QFile::remove(client->configFile());
    EXPECT_EQ(client->instructorAccount(), InstructorAccount{});
}

namespace {

struct RefusalRow {
    const char* name;
    bool withProtection;
    bool sealingFails;
    // Whether a settings file is there to store into, and so also whether one may exist
    // afterwards.
    bool settingsFile;
};

struct StoreRefusals : AccountFixture, ::testing::WithParamInterface<RefusalRow> {};

} // namespace

TEST_P(StoreRefusals, NothingIsStoredWhenThePasswordCannotBeSealed)
{
    const RefusalRow& row = GetParam();
    start();
    testsupport::FakeDataProtection fake;
    fake.setFailing(row.sealingFails);
    // Without protection there must be no falling back to plain Base64 when storing, although
    // reading still accepts it.
    client->setDataProtection(row.withProtection ? &fake : nullptr);
    if (!row.settingsFile)
        QFile::remove(client->configFile());
    // Empty in the row without a settings file, so the comparison below could not notice an empty
    // file being created; the existence check after it does.
    const QByteArray before = settings();

    EXPECT_FALSE(client->storeInstructorAccount(QStringLiteral("new@uni.edu"), QStringLiteral("N3w pass")));
    // The whole file is compared, so the new e-mail address must not be stored without its
    // password either.
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(QFileInfo::exists(client->configFile()), row.settingsFile);
}

INSTANTIATE_TEST_SUITE_P(Refusals, StoreRefusals,
                         ::testing::Values(RefusalRow{"NoProtection", false, false, true},
                                           RefusalRow{"SealingFails", true, true, true},
                                           RefusalRow{"NoSettingsFile", true, false, false}),
                         [](const ::testing::TestParamInfo<RefusalRow>& row) { return std::string(row.param.name); });

TEST_F(AccountFixture, TheUsersCopyStaysPrivateWhenTheAccountIsStored)
{
    start();
    // A read-only installation's user copy, made from the installed file.
    QTemporaryDir installation;
    const QString programFolder = QDir(installation.path()).filePath(QStringLiteral("bin"));
    const QString shared = QDir(installation.path()).filePath(QStringLiteral("share/zantavox/Resources"));
    ASSERT_TRUE(QDir().mkpath(programFolder) && QDir().mkpath(shared));
    // The installed file carries the account in plain Base64, as writeConfig() left it.
    ASSERT_TRUE(QFile::copy(client->configFile(), QDir(shared).filePath(QStringLiteral("web_voting_config.ini"))));
    // Looking up the path also makes the user's copy: nothing else in this test puts a file there,
    // yet it must exist right after the call.
    const QString path = webVotingConfigPath(programFolder, configHome.path());
    ASSERT_TRUE(QFileInfo::exists(path));

    // The client takes the folder and adds the file name itself, which the check on configFile()
    // confirms.
    foundation::WebServiceClient userClient(*http, clock, QFileInfo(path).path());
    userClient.setDataProtection(&protection);
    ASSERT_EQ(userClient.configFile(), path);
    ASSERT_TRUE(userClient.storeInstructorAccount(kEmail, kPassword));
    EXPECT_EQ(webServiceClientAccountModeOf(path), 0600u);
    EXPECT_EQ(userClient.instructorAccount(), (InstructorAccount{kEmail, kPassword}));
}

TEST_F(AccountFixture, NoFileWrittenHoldsThePasswordInAReadableForm)
{
    start();
    client->setDataProtection(&protection);
    ASSERT_TRUE(client->storeInstructorAccount(kEmail, kPassword));
    // The requests that carry the password, with every log written.
    const InstructorAccount account = client->instructorAccount();
    // Also opens the session whose id is needed next.
    ASSERT_TRUE(serviceAccepts(account));
    const QString sessionId = service->sessionOf(service->courseIdOf(kEmail, QStringLiteral("Physics 101")));
    (void)client->send(votesRequest(account.email, account.password, sessionId));
    (void)client->send(endSessionRequest(account.email, account.password, QStringLiteral("Physics 101")));
    // A request that cannot connect takes the error path, whose log lines must not show the
    // password either.
    service->refuseConnections();
    (void)client->send(votesRequest(account.email, account.password, sessionId));

    int scanned = 0;
    for (const QString& folder : {course.root(), configHome.path()}) {
        // Hidden files are left out unless asked for, and a key or settings file could be one.
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QByteArray bytes = fileBytes(path);
            ++scanned;
            // The settings file held the password in plain Base64 after start(), so this also
            // shows that storing replaced the old value and did not leave it beside the sealed
            // one.
            for (const QByteArray& form : readableForms(kPassword))
                EXPECT_FALSE(bytes.contains(form)) << path.toStdString() << ": " << form.toStdString();
        }
    }
    // Without this, a scan that found no files would pass.
    EXPECT_GE(scanned, 3); // at least the settings, the key and the web log
}
