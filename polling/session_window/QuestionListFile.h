#pragma once

#include <QString>

namespace polling {

// The course's predefined questions, written by the instructor with any editor and only read.
inline constexpr auto kQuestionListName = "QuestionList.csv";

// The course folder's QuestionList.csv (found without letter case) when it is a file of the
// course that can be opened for reading, else the empty text. The open is closed at once.
[[nodiscard]] QString findQuestionListFile(const QString& courseFolder);

} // namespace polling
