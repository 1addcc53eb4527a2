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
    if (out.size() <= 7)
        out.prepend(QString(8 - out.size(), u'0'));
    return out;
}

QString remoteIdKey(const QString& remote)
{
    return stripLeadingZeros(stripLeadingHash(foundation::trimBlanks(remote).toUpper()));
}

} // namespace gradebook
