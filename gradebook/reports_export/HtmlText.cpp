/*
 * Makes outside text fit for two places in a page: character references for markup and attribute
 * values, percent codes for links.
 */
#include "gradebook/reports_export/HtmlText.h"

#include <QByteArray>

namespace gradebook {

QString htmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case u'&': out += QLatin1String("&amp;"); continue;
        case u'<': out += QLatin1String("&lt;"); continue;
        case u'>': out += QLatin1String("&gt;"); continue;
        case u'"': out += QLatin1String("&quot;"); continue;
        case u'\'': out += QLatin1String("&#39;"); continue;
        default: break;
        }
        if (c < 0x80) {
            out += QChar(c);
            continue;
        }
        char32_t code = c;
        // A valid pair is joined into one number and its second half skipped: D83D DE00 gives the
        // single reference 128512 instead of two.
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
            ++i;
        }
        out += QLatin1String("&#") + QString::number(static_cast<quint32>(code)) + u';';
    }
    return out;
}

QString urlPathSegment(const QString& name)
{
    // A slash becomes %2F as well, so a path must be passed one name at a time.
    return QString::fromLatin1(name.toUtf8().toPercentEncoding());
}

} // namespace gradebook
