#pragma once

#include <QString>

namespace gradebook {

// How outside text reaches a report page. Course names, session and question titles, times,
// student labels and IDs come from files and dialogs the instructor (or a student's remote
// registration) filled, so none of them may open a tag, close an attribute or depend on the
// page's code page: & < > " ' become entities and every character beyond ASCII a numeric
// reference (&#233;), which leaves the page plain ASCII whatever code page writes it.
[[nodiscard]] QString htmlText(const QString& text);

// A file or folder name placed in an href or src: every byte of its UTF-8 form outside the
// unreserved characters (letters, digits, - . _ ~) becomes %XX, so a blank, "#", "?" or a
// quote cannot end the link or move it elsewhere.
[[nodiscard]] QString urlPathSegment(const QString& name);

} // namespace gradebook
