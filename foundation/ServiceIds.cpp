/*
 * Accepts an ID by its length, then character by character in ASCII only, so accented letters and
 * other scripts' digits fail.
 */
#include "foundation/ServiceIds.h"

namespace foundation {

bool isServiceId(QStringView text)
{
    if (text.isEmpty() || text.size() > 64)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace foundation
