/*
 * Turns the outcomes of a roster load into platform::MessageRequest values: text, title, buttons
 * and icon. Nothing is displayed or remembered here, so the caller decides whether and how often a
 * box appears. The system's name and roster file name follow from the RosterFormat; folder, path,
 * counts and rows come from the caller and are set into fixed wording.
 */
#include "polling/courses/RosterMessages.h"

namespace polling {

namespace {

// A row shown in a box is cut short: a line of a broken file can be megabytes long.
constexpr qsizetype kShownRowLength = 200;

// Gives at most 203 characters: a row of 250 comes back as its first 200 plus "...", a row of
// exactly 200 at full length. Cutting comes first, so the loop never walks a huge row.
QString shownRow(const QString& row)
{
    QString shown = row.left(kShownRowLength);
    for (QChar& c : shown) {
        // Tabs, line ends and NUL are control characters; each becomes one blank, so the row adds
        // no line breaks to the box.
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return row.size() > kShownRowLength ? shown + QStringLiteral("...") : shown;
}

// For ANGEL the companion changes only the capitals of the title; the other systems have one title
// either way.
QString notFoundTitle(RosterFormat format, bool lectorbridgeInstalled)
{
    if (format == RosterFormat::Angel)
        return lectorbridgeInstalled ? QStringLiteral("Angel Roster not found") : QStringLiteral("ANGEL Roster not found");
    return RosterMessages::systemName(format) + QStringLiteral(" Roster not found");
}

} // namespace

// Doubles as the template of notFound(), which searches it for "Angel", "gradebook.csv" and
// "[path]". Rewording one of these here leaves its replacement without a match.
QString RosterMessages::rosterPlacementText()
{
    return QStringLiteral("To integrate Zantavox with your Angel system, you must download your Angel gradebook and "
                          "place a copy in [path]\\.\r\nYou may conduct sessions without this file in place; your "
                          "student's information will be saved, but may not display or export in the proper format "
                          "until after the \"gradebook.csv\" file has been added to your course folder.");
}

QString RosterMessages::systemName(RosterFormat format)
{
    switch (format) {
    case RosterFormat::General:
        return QStringLiteral("General");
    case RosterFormat::WebCtVista:
        return QStringLiteral("WebCT Vista");
    case RosterFormat::Angel:
        return QStringLiteral("ANGEL");
    case RosterFormat::Sakai:
        return QStringLiteral("Sakai");
    case RosterFormat::WebCtCe:
    case RosterFormat::WebCtCe6:
        return QStringLiteral("WebCT Campus Edition");
    case RosterFormat::D2L:
        return QStringLiteral("D2L");
    case RosterFormat::Blackboard:
        return QStringLiteral("Blackboard");
    case RosterFormat::Moodle:
        return QStringLiteral("Moodle");
    }
    return {};
}

platform::MessageRequest RosterMessages::notFound(RosterFormat format, const QString& courseFolder,
                                                  bool lectorbridgeInstalled)
{
    const QString name = systemName(format);
    const QString title = notFoundTitle(format, lectorbridgeInstalled);
    // The Desire2Learn box is the same whether or not the companion is installed.
    if (lectorbridgeInstalled && format != RosterFormat::D2L) {
        // The Blackboard wording is the template for the other systems: for Moodle, both mentions
        // of Blackboard become Moodle. The replacement works on a copy, so the shared constant
        // keeps its words.
        QString text = format == RosterFormat::Angel ? kAngelRosterDownloadText : kRosterDownloadText;
        if (format != RosterFormat::Angel)
            text.replace(QStringLiteral("Blackboard"), name, Qt::CaseInsensitive);
        return {text, title, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation};
    }
    const QString file = rosterFileName(format);
    // WebCtCe has the same name and the same class.txt, but takes the general wording below.
    if (format == RosterFormat::WebCtCe6) {
        const QString text =
            QStringLiteral("To integrate Zantavox with your WebCT Campus Edition, you must download your WebCT Campus "
                           "Edition \r\nGradebook and place a copy ") +
            courseFolder +
            QStringLiteral(" folder with the filename \"class.txt\".\r\n\r\nYou may conduct sessions without this file "
                           "in place; your student's voting information will be saved,\r\nbut may not display or "
                           "export in the proper format until after the \"class.txt\" file has been added to your "
                           "course folder.");
        return {text, title, platform::MsgButtons::Ok, platform::MsgIcon::Information};
    }
    QString text = rosterPlacementText();
    // For Sakai, "Angel gradebook" becomes "Sakai gradebook", then "gradebook.csv" becomes
    // "sakaigradebook.csv". Inserted text is not searched again, so the new name's own ending is
    // left alone.
    text.replace(QStringLiteral("Angel"), name, Qt::CaseInsensitive);
    text.replace(QStringLiteral("gradebook.csv"), file, Qt::CaseInsensitive);
    // The folder goes in last, so that its own letters are never replaced.
    text.replace(QStringLiteral("[path]"), courseFolder);
    return {text, title, platform::MsgButtons::Ok, platform::MsgIcon::Information};
}

platform::MessageRequest RosterMessages::unreadableClassList()
{
    return {QStringLiteral("Unable to read class.txt, The file may be corrupt."),
            QStringLiteral("Unable to read class.txt"), platform::MsgButtons::Ok, platform::MsgIcon::Information};
}

platform::MessageRequest RosterMessages::noStudents(RosterFormat format, const QString& path)
{
    return {QStringLiteral("The roster file ") + path + QStringLiteral(" holds no students."),
            systemName(format) + QStringLiteral(" Roster"), platform::MsgButtons::Ok,
            platform::MsgIcon::Information};
}

platform::MessageRequest RosterMessages::rowsLeftOut(RosterFormat format, const QString& path,
                                                     const RosterRead& read)
{
    // One arg() call fills all four places in a single pass, so a "%1" inside the path or the row
    // stays as it is; chained calls would take it for a place to fill.
    return {QStringLiteral("%1 rows of the roster file %2 could not be read and were left out. The first is line "
                           "%3:\r\n%4")
                .arg(QString::number(read.skippedRows), path, QString::number(read.firstSkippedLine),
                     shownRow(read.firstSkippedRow)),
            systemName(format) + QStringLiteral(" Roster"), platform::MsgButtons::Ok,
            platform::MsgIcon::Exclamation};
}

platform::MessageRequest RosterMessages::generalLinesLeftOut(const QString& path, int lines)
{
    // The 4000 is written into the text, not taken from ClassRoster::kCapacity, so a change of
    // capacity has to be made here too.
    return {QStringLiteral("The roster holds at most 4000 students: %1 lines of %2 were left out.")
                .arg(QString::number(lines), path),
            QStringLiteral("Roster.txt"), platform::MsgButtons::Ok, platform::MsgIcon::Exclamation};
}

} // namespace polling
