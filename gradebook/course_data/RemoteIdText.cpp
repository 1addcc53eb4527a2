/*
 * Turns remote ID text into the forms used for comparing, display and registration checks. The key
 * and the check both trim blanks, then strip "#" before "0", so zeros behind a "#" go too.
 */
#include "gradebook/course_data/RemoteIdText.h"

#include "foundation/RemoteId.h"
#include "foundation/Text.h"

#include <algorithm>

namespace gradebook {

namespace {

QString stripLeading(const QString& text, QChar c)
{
    // The signed bound spares the last character and skips the loop for empty text.
    qsizetype first = 0;
    while (first < text.size() - 1 && text.at(first) == c)
        ++first;
    return text.mid(first);
}

} // namespace

QString stripLeadingHash(const QString& text)
{
    return stripLeading(text, u'#');
}

QString stripLeadingZeros(const QString& text)
{
    return stripLeading(text, u'0');
}

void trimLeadingHash(QString& text)
{
    text = stripLeadingHash(text);
}

void trimLeadingZeros(QString& text)
{
    text = stripLeadingZeros(text);
}

QString stripAndPadRemoteId(const QString& text)
{
    QString out = text;
    out.remove(u'#');
    // For example, "#12AB" loses its "#" and gains four zeros: "000012AB".
    if (out.size() <= 7)
        out.prepend(QString(8 - out.size(), u'0'));
    return out;
}

bool isValidRegistrationRemote(const QString& remote)
{
    const QString text = stripLeadingHash(foundation::trimBlanks(remote));
    if (text.startsWith(u'#'))
        return false;
    // Tested before zeros are stripped, since that would shorten an ID starting with "0".
    if (text.size() == 12) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.isPrint() && !c.isSpace() && c != u'#' && c != u',' && c != u'"';
        });
    }
    return foundation::isValidRemoteId(stripLeadingZeros(text));
}

QString remoteIdKey(const QString& remote)
{
    return stripLeadingZeros(stripLeadingHash(foundation::trimBlanks(remote).toUpper()));
}

} // namespace gradebook
