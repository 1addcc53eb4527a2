#include "gradebook/course_data/RemoteIdText.h"

#include "foundation/Text.h"

namespace gradebook {

namespace {

QString stripLeading(const QString& text, QChar c)
{
    qsizetype first = 0;
    while (first < text.size() - 1 && text.at(first) == c)
        ++first;
    return text.mid(first);
}

} // namespace

QString StripLeadingHash(const QString& text)
{
    return stripLeading(text, u'#');
}

QString StripLeadingZeros(const QString& text)
{
    return stripLeading(text, u'0');
}

void TrimLeadingHash(QString& text)
{
    text = StripLeadingHash(text);
}

void TrimLeadingZeros(QString& text)
{
    text = StripLeadingZeros(text);
}

QString StripAndPadRemoteID(const QString& text)
{
    QString out = text;
    out.remove(u'#');
    if (out.size() <= 7)
        out.prepend(QString(8 - out.size(), u'0'));
    return out;
}

QString RemoteIdKey(const QString& remote)
{
    return StripLeadingZeros(StripLeadingHash(foundation::TrimBlanks(remote).toUpper()));
}

} // namespace gradebook
