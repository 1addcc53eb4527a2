/*
 * Turns the text of an answer box into an answer number by a substring search, beside a
 * blank-trimming helper and a key filter.
 */
#include "polling/session_window/QuestionText.h"

#include <array>

namespace polling {

void trimLeadingBlanks(QString& text)
{
    qsizetype pos = 0;
    // For an empty text the bound is -1, so the loop ends before at() could read outside it.
    while (pos < text.size() - 1 && text.at(pos) == u' ')
        ++pos;
    text.remove(0, pos);
}

int correctAnswerNumber(const QString& answerBoxText)
{
    static const std::array<QString, 5> kPatterns{QStringLiteral("xAa1"), QStringLiteral("xBb2"),
                                                  QStringLiteral("xCc3"), QStringLiteral("xDd4"),
                                                  QStringLiteral("xEe5")};
    QString answer = answerBoxText;
    trimLeadingBlanks(answer);
    // An empty text would be found at position 1 of the first pattern and count as A.
    if (answer.isEmpty())
        return 0;
    for (std::size_t i = 0; i < kPatterns.size(); ++i) {
        if (kPatterns[i].indexOf(answer, 1, Qt::CaseSensitive) >= 1)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

bool isAnswerKey(int key)
{
    constexpr int kBackspace = 8;
    constexpr int kEnter = 13;
    return (key >= 'A' && key <= 'E') || (key >= 'a' && key <= 'e') || key == kBackspace || key == kEnter;
}

} // namespace polling
