#pragma once

#include <QString>

namespace foundation {

// Whether a course has web voting switched on: only the ENABLEWEBVOTING line of
// <courseFolder>/SessionData/Config.csv is read (key and value without letter case or blanks);
// false without the file or the line. Both programs' course lists mark such a course.
[[nodiscard]] bool isWebVotingEnabled(const QString& courseFolder);

} // namespace foundation
