#include "foundation/RemoteId.h"
#include "tools/receiver-sim/KeyPressScript.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>

namespace receiversim {
// Readable failures: "1500ms 12AB34 B".
void PrintTo(const KeyPress& press, std::ostream* os)
{
    *os << press.atMs << "ms " << std::hex << press.remoteId << std::dec << ' ' << press.key;
}
} // namespace receiversim

using receiversim::KeyPress;
using receiversim::parseKeyPressScript;

namespace {

TEST(KeyPressScript, ReadsTimesRemotesAndKeysInTimeOrder)
{
    const QByteArray text = "# question 1\r\n"
                            "\n"
                            "2.5\t12AB348D  b\n"
                            "   \n"
                            "0 10000111 A\r\n"
                            "2.5 FFFFFFFF f\n"  // same time: keeps the file's order
                            "0.0004 1212 E\n";
    const receiversim::KeyPressScript script = parseKeyPressScript(text);
    EXPECT_TRUE(script.error.isEmpty()) << script.error.toStdString();
    const QList<KeyPress> expected = {
        {0, 0x100001, 'A'},
        {0, 0x12, 'E'},
        {2500, 0x12AB34, 'B'},
        {2500, 0xFFFFFF, 'F'},
    };
    EXPECT_EQ(script.presses, expected);
}

TEST(KeyPressScript, TheHelpExampleIsAValidScript)
{
    // The example lines of the help text, indented by two blanks, parse as they stand.
    QByteArray example;
    for (const QString& line : receiversim::keyPressScriptFormat().split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("  ")) && (line.at(2).isDigit() || line.at(2) == QLatin1Char('#')))
            example += line.toLatin1() + '\n';
    }
    const receiversim::KeyPressScript script = parseKeyPressScript(example);
    EXPECT_TRUE(script.error.isEmpty()) << script.error.toStdString();
    EXPECT_EQ(script.presses.size(), 2);
}

TEST(KeyPressScript, BadLinesAreNamedAndNothingIsPlayed)
{
    const std::pair<const char*, const char*> rows[] = {
        {"1 12AB348D\n", "line 1:"},               // a field missing
        {"# ok\n1 12AB348D B extra\n", "line 2:"}, // a field too many
        {"soon 12AB348D B\n", "line 1:"},          // no number
        {"-1 12AB348D B\n", "line 1:"},            // before voting
        {"nan 12AB348D B\n", "line 1:"},
        {"1e9 12AB348D B\n", "line 1:"},           // beyond a day
        {"1 12AB3400 B\n", "line 1:"},             // wrong check digits
        {"1 1000000001 B\n", "line 1:"},           // wider than 24 bits
        {"1 000 B\n", "line 1:"},                  // remote 0
        {"1 12AB348D G\n", "line 1:"},             // no such key
        {"1 12AB348D AB\n", "line 1:"},
        {"0 12AB348D A\n1 12AB348D Z\n", "line 2:"},
    };
    for (const auto& [text, where] : rows) {
        const receiversim::KeyPressScript script = parseKeyPressScript(text);
        EXPECT_TRUE(script.error.startsWith(QLatin1String(where))) << text << " -> " << script.error.toStdString();
        EXPECT_TRUE(script.presses.isEmpty()) << text;
    }
}

TEST(ClassAnswers, EachRemoteAnswersOnceWithinTheSpan)
{
    QRandomGenerator random(7);
    const QList<KeyPress> answers = receiversim::planClassAnswers(40, 3000, random);
    ASSERT_EQ(answers.size(), 40);
    QSet<qint32> remotes;
    for (const KeyPress& p : answers) {
        EXPECT_GE(p.atMs, 0);
        EXPECT_LE(p.atMs, 3000);
        EXPECT_GE(p.key, 'A');
        EXPECT_LE(p.key, 'E');
        EXPECT_TRUE(foundation::isValidRemoteId(foundation::formatRemoteId(p.remoteId)));
        remotes.insert(p.remoteId);
    }
    EXPECT_EQ(remotes.size(), 40);

    // The same seed plays the same class.
    QRandomGenerator again(7);
    EXPECT_EQ(receiversim::planClassAnswers(40, 3000, again), answers);
}

} // namespace
