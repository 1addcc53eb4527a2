/*
 * Builds the warning's texts around the two frequency letters and turns the alert setting into a
 * closing delay; both functions are static and keep no state.
 */
#include "polling/session_window/FrequencyWarning.h"

#include "foundation/Text.h"

namespace polling {

FrequencyWarning::Texts FrequencyWarning::texts(const QString& frequency1, const QString& frequency2)
{
    const QString quote = QStringLiteral("\"");
    Texts texts;
    texts.caption = QStringLiteral("Clicker Frequency Warning");
    // The letters are joined without a separator: "A" and "B" end the heading in "AB", while step
    // 2 quotes them one by one.
    texts.heading = QStringLiteral("Change Your Clicker to Frequency ") + frequency1 + frequency2;
    // The runs of blanks are where the labels broke their lines.
    texts.step1 = QStringLiteral("1. Hold your On / Off button for 2 Seconds       (the blue Power light will flash).");
    texts.step2 = QStringLiteral("2. Press ") + quote + frequency1 + quote + QStringLiteral(" Then ") + quote
                  + frequency2 + quote;
    texts.step3 = QStringLiteral("3. Your ") + quote + QStringLiteral("Vote Status") + quote
                  + QStringLiteral(" will turn green after      you have entered this new code. Your       "
                                   "frequency has changed.");
    texts.step4 = QStringLiteral("4. You May Vote.");
    texts.warnAgain = QStringLiteral("Warn again on next question");
    // The ampersand makes C the keyboard mnemonic when a Qt button shows this text.
    texts.close = QStringLiteral("&Close");
    return texts;
}

std::optional<int> FrequencyWarning::autoCloseMs(const QString& frequencyAlert)
{
    const QString code = foundation::compareKey(frequencyAlert);
    if (code == u"1")
        return 5000;
    if (code == u"2")
        return 15000;
    if (code == u"3")
        return 30000;
    // No value means no timer at all, which differs from a delay of 0, so callers must test the
    // result before using it.
    return std::nullopt;
}

} // namespace polling
