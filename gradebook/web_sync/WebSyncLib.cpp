/*
 * Holds the rules by which remote IDs are compared, padded and accepted, and the wording of a
 * sync's end text. Failed requests are gathered in a LookupFailures, which adds its counts to a
 * SyncEndCounts; withSyncEndNotes then turns the counts above zero into sentences. The functions
 * keep no state between calls, so the running totals live in the objects the caller holds.
 */
#include "gradebook/web_sync/WebSyncLib.h"

#include "foundation/ParameterTable.h"
#include "foundation/RemoteId.h"
#include "foundation/Text.h"
#include "gradebook/course_data/RemoteIdText.h"

#include <QStringList>

#include <algorithm>

namespace gradebook {

namespace {

// ASCII only, unlike QChar's own digit test, which also accepts digits of other scripts.
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool isUnreserved(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'.' || c == u'_' || c == u'~';
}

} // namespace

bool sameRemoteId(const QString& a, const QString& b)
{
    const auto normal = [](const QString& text) {
        // The "#" has to go before the zeros, which it would otherwise shield: " #00a1" becomes
        // "#00A1", then "00A1", then "A1", and so equals "0A1".
        return stripLeadingZeros(stripLeadingHash(foundation::trimBlanks(text.toUpper())));
    };
    return foundation::sameName(normal(a), normal(b));
}

QString queryRemoteOfRow(const QString& rowId)
{
    // The first character is dropped unchecked, so the ID must start with its "#": "#A1B2" gives
    // "0000A1B2".
    return foundation::padRemoteId(rowId.mid(1));
}

bool isUnreservedInUrl(QStringView text)
{
    // An empty text passes, so a caller that needs characters has to check the length as well.
    return std::all_of(text.cbegin(), text.cend(), isUnreserved);
}

bool isQueryableRemote(const QString& remote)
{
    // Read in place: the bulk sync asks this of every unregistered row and every binding.
    QStringView text = foundation::trimBlanks(QStringView(remote));
    qsizetype first = 0;
    // Stops before the last character: "##12" becomes "12", but a lone "#" stays and fails the hex
    // test below. For an empty text the signed bound is -1, so at() is not reached.
    while (first < text.size() - 1 && text.at(first) == u'#')
        ++first;
    text = text.sliced(first);
    if (text.isEmpty())
        return false;
    // Any unreserved character will do at this length, not just hex digits. Lengths of 9 to 11 and
    // above 12 are refused by the last test.
    if (text.size() == 12)
        return isUnreservedInUrl(text);
    // Padding to eight characters adds only "0" digits, so eight or fewer hex digits pass.
    return text.size() <= 8 && std::all_of(text.cbegin(), text.cend(), isHexDigit);
}

QString unansweredText(int count)
{
    return QString::number(count) + QStringLiteral(" look-ups got no answer.");
}

QString errorStatusText(int count, const QList<int>& statuses)
{
    QStringList codes;
    for (const int status : statuses)
        codes << QString::number(status);
    return QString::number(count) + QStringLiteral(" look-ups got an error status from the registration site (HTTP ") +
           codes.join(QStringLiteral(", ")) + QStringLiteral(").");
}

QString untrustedText(int count)
{
    return QString::number(count) +
           QStringLiteral(" look-ups failed because the registration site's certificate is not trusted.");
}

QString notLookedUpText(int count)
{
    return QString::number(count) + QStringLiteral(" remotes were not looked up.");
}

void LookupFailures::unanswered(UrlFailure why, int status)
{
    // Counts failures of any kind, so two time-outs followed by an error status already make
    // siteDown true. An answer resets this run but not the totals.
    ++inARow_;
    switch (why) {
    case UrlFailure::NoAnswer:
        ++noAnswer_;
        break;
    case UrlFailure::ErrorStatus:
        // Two 404 replies and one 500 leave the count at 3 and the list at 404, 500.
        ++errorStatus_;
        if (!statuses_.contains(status))
            statuses_.append(status);
        break;
    case UrlFailure::UntrustedCertificate:
        ++untrusted_;
        break;
    }
}

void LookupFailures::addCountsTo(SyncEndCounts& counts) const
{
    counts.unanswered += noAnswer_;
    counts.errorStatus += errorStatus_;
    // Checked again here because the counts may already hold statuses added by another
    // LookupFailures.
    for (const int status : statuses_)
        if (!counts.statuses.contains(status))
            counts.statuses.append(status);
    counts.untrusted += untrusted_;
}

QString conflictsText(int count)
{
    return QStringLiteral("Remotes left unregistered because another student already holds them (see "
                          "ClickerCheck.txt): ") +
           QString::number(count) + u'.';
}

QString tableFullText(int count)
{
    return QStringLiteral("Remotes left unregistered because the registration table is full: ") +
           QString::number(count) + u'.';
}

QString withSyncEndNotes(const QString& text, const SyncEndCounts& counts)
{
    QString result = text;
    // The sentence brings its own leading blank: "Done." with two unanswered look-ups becomes
    // "Done. 2 look-ups got no answer."
    const auto add = [&result](const QString& sentence) { result += u' ' + sentence; };
    if (counts.siteNotSetUp)
        add(kSiteNotSetUpText);
    if (counts.unanswered > 0)
        add(unansweredText(counts.unanswered));
    if (counts.errorStatus > 0)
        add(errorStatusText(counts.errorStatus, counts.statuses));
    if (counts.untrusted > 0)
        add(untrustedText(counts.untrusted));
    if (counts.notLookedUp > 0)
        add(notLookedUpText(counts.notLookedUp));
    if (counts.conflicts > 0)
        add(conflictsText(counts.conflicts));
    if (counts.tableFull > 0)
        add(tableFullText(counts.tableFull));
    return result;
}

} // namespace gradebook
