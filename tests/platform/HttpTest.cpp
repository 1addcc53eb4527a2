// The rules of the HTTP seam that need no server: the account rule, host names and the wire
// form of a target.
#include "platform/Http.h"

#include <gtest/gtest.h>

// Each row goes through both functions, so the two answers cannot drift apart. The host matters
// only when the connection is not secure: the same name is refused in the clear and accepted when
// secure, though it is not loopback either way.
TEST(HttpAccountRule, AccountsTravelOverHttpsOrToThisComputerOnly)
{
    struct Row {
        bool secure;
        const char* host;
        bool loopback;
        bool mayCarry;
    };
    const Row rows[] = {
        {false, "127.0.0.1", true, true},     {false, "127.8.9.10", true, true},
        {false, "localhost", true, true},     {false, "LocalHost", true, true},
        {false, "::1", true, true},           {false, "[::1]", true, true},
        {false, "www.nimbuvo.com", false, false}, {true, "www.nimbuvo.com", false, true},
        {false, "128.0.0.1", false, false},   {false, "127.0.0.1.example.com", false, false},
        {false, "localhost.example.com", false, false}, {false, "127.0.0.256", false, false},
    };
    for (const Row& row : rows) {
        const QString host = QString::fromLatin1(row.host);
        EXPECT_EQ(platform::isLoopbackHost(host), row.loopback) << row.host;
        EXPECT_EQ(platform::mayCarryAccount(row.secure, host), row.mayCarry) << row.host;
    }
}

TEST(HttpHostName, OnlyNamesAndAddressesAreHosts)
{
    for (const char* good : {"www.nimbuvo.com", "127.0.0.1", "my_host-1", "[::1]", "fe80::1"})
        EXPECT_TRUE(platform::isValidHostName(QString::fromLatin1(good))) << good;
    // Each of these is empty or holds a character that no host name or address has, such as a
    // space, '?', '@', '/' or '#'.
    for (const char* bad : {"", "NULL?fnc=x", "user@host", "host name", "host/x", "a#b"})
        EXPECT_FALSE(platform::isValidHostName(QString::fromLatin1(bad))) << bad;
}

TEST(HttpWireTarget, EscapesOnlyWhatCannotStandInARequestLine)
{
    // An empty path becomes "/", also before a query. A '%' is never escaped again, so %0D does
    // not turn into %250D.
    const std::pair<QByteArray, QByteArray> rows[] = {
        {"", "/"},
        {"/s.php?fnc=Vm90ZXM=&param=a|b c", "/s.php?fnc=Vm90ZXM=&param=a|b%20c"},
        {"/x?p=AB%0D%0ACD+/=", "/x?p=AB%0D%0ACD+/="}, // what is already escaped stays
        {"/x?p=\r\n\t#\x7f", "/x?p=%0D%0A%09%23%7F"},
        {"/x?p=caf\xe9", "/x?p=caf%E9"},
        {"?fnc=x", "/?fnc=x"},
    };
    for (const auto& [target, wire] : rows)
        EXPECT_EQ(platform::wireTarget(target), wire) << target.toStdString();
}
