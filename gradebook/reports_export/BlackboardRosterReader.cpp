#include "gradebook/reports_export/BlackboardRosterReader.h"

#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/RosterMissingPrompt.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/RosterRows.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace gradebook {

const QString BlackboardRosterReader::kFileName = QStringLiteral("gb_export.csv");

namespace {

using Outcome = BlackboardRosterRead::Outcome;

// The UTF-16 mark as its bytes FF FE read in Windows-1252, exactly.
const QString kUtf16Mark = QStringLiteral(u"\u00ff\u00fe");

QString withoutUtf16Mark(QString text)
{
    if (text.contains(QChar(0xff)))
        text.remove(kUtf16Mark, Qt::CaseSensitive);
    return text;
}

// A line without its double quotes and UTF-16 marks, in `scratch`, whose buffer is reused
// from line to line.
QStringView cleanLine(QStringView line, QString& scratch)
{
    scratch.resize(line.size());
    QChar* out = scratch.data();
    bool marked = false;
    for (const QChar c : line) {
        if (c != u'"')
            *out++ = c;
        marked = marked || c.unicode() == 0xff;
    }
    scratch.resize(out - scratch.constData());
    if (marked)
        scratch.remove(kUtf16Mark, Qt::CaseSensitive);
    return scratch;
}

// True when some line feed does not follow a carriage return: only then do the joined lines
// hold more than one piece.
bool holdsLoneLineFeed(QStringView text)
{
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1)) {
        if (i == 0 || text.at(i - 1) != u'\r')
            return true;
    }
    return false;
}

bool isVersion8Header(const foundation::RosterFields& fields)
{
    return fields.size() >= 3 && foundation::headerFieldHas(fields.at(0), "Last Name") &&
           foundation::headerFieldHas(fields.at(1), "First Name") && foundation::headerFieldHas(fields.at(2), "Username");
}

// The header's first two columns (entry 0 of the name list); nothing when it has only one.
std::optional<QString> headerColumns(const foundation::RosterFields& fields)
{
    if (fields.size() < 2)
        return std::nullopt;
    return fields.at(0).toString() + u',' + fields.at(1).toString();
}

// The user name between the parentheses: every ")" out, then trimmed. A ")" that only closes
// the text (the usual case) is cut off the view instead of removed from a copy.
QString userNameInside(QStringView inside)
{
    QStringView rest = inside;
    while (!rest.isEmpty() && (rest.back() == u')' || rest.back() == u' '))
        rest.chop(1);
    if (foundation::findInRow(rest, u')') < 0)
        return foundation::trimBlanks(rest).toString();
    return foundation::trimBlanks(inside.toString().remove(u')'));
}

// One student line, cleaned; nothing when it lacks a column its layout reads.
std::optional<BlackboardRosterStudent> readStudent(QStringView clean, BlackboardLayout layout)
{
    const foundation::RosterFields fields = foundation::cutRosterRow(clean, u',');
    BlackboardRosterStudent student;
    if (layout == BlackboardLayout::Version8) {
        if (fields.size() < 3)
            return std::nullopt;
        student.lastName = foundation::trimBlanks(fields.at(0)).toString();
        student.firstName = foundation::trimBlanks(fields.at(1)).toString();
        student.studentId = foundation::trimBlanks(fields.at(2)).toString();
        return student;
    }
    if (fields.size() < 2)
        return std::nullopt;
    // "First (username)", optionally followed by "|" and text the gradebook does not use.
    const QStringView combined = foundation::trimBlanks(fields.at(1));
    const qsizetype bar = foundation::findInRow(combined, u'|');
    const QStringView beforeBar = bar < 0 ? combined : combined.first(bar);
    const qsizetype open = foundation::findInRow(beforeBar, u'(');
    if (open < 0)
        return std::nullopt;
    QStringView inside = beforeBar.sliced(open + 1);
    if (const qsizetype next = foundation::findInRow(inside, u'('); next >= 0)
        inside = inside.first(next);
    student.studentId = userNameInside(inside);
    // The first "(" of the whole field is the one before the bar.
    student.firstName = foundation::trimBlanks(combined.first(open)).toString();
    student.lastName = foundation::trimBlanks(fields.at(0)).toString();
    // The first two fields as the line holds them, their comma between: one copy of the line's start.
    student.nameColumns = clean.first(fields.at(1).data() + fields.at(1).size() - clean.data()).toString();
    return student;
}

// Reads the student rows after the header; false when one is broken or there are too many.
template <typename Rows, typename Clean>
bool readStudents(const Rows& rows, BlackboardRosterRead& read, Clean clean)
{
    read.students.reserve(size_t(std::min<qsizetype>(rows.size(), BlackboardRosterReader::kCapacity)));
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (foundation::isBlankRow(rows.at(i)))
            continue;
        std::optional<BlackboardRosterStudent> student = readStudent(clean(rows.at(i)), read.layout);
        if (!student || int(read.students.size()) >= BlackboardRosterReader::kCapacity)
            return false;
        read.students.push_back(std::move(*student));
    }
    return true;
}

BlackboardRosterRead failed()
{
    BlackboardRosterRead read;
    read.outcome = Outcome::Failed;
    return read;
}

void settle(BlackboardRosterRead& read)
{
    read.outcome = read.students.empty() ? Outcome::Nobody : Outcome::Students;
}

} // namespace

BlackboardRosterReader::BlackboardRosterReader(GradebookState& state, platform::MessageBoxes& messages,
                                               platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes)
{
}

BlackboardRosterRead BlackboardRosterReader::readJoinedText(QStringView text)
{
    BlackboardRosterRead read;
    // Joined lines of one piece are a header alone: nobody, and nothing that can fail.
    if (!holdsLoneLineFeed(text))
        return read;
    // The lines joined: every CR and a line feed right behind one dropped, quotes taken out
    // in the same pass. Whether anything but blanks was left is judged with the quotes in.
    QString clean(text.size(), Qt::Uninitialized);
    QChar* out = clean.data();
    bool anyText = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || (c == u'\n' && i > 0 && text.at(i - 1) == u'\r'))
            continue;
        anyText = anyText || c != u' ';
        if (c != u'"')
            *out++ = c;
    }
    if (!anyText)
        return read;
    clean.truncate(out - clean.constData());
    clean = withoutUtf16Mark(std::move(clean));

    const QList<QStringView> pieces = QStringView(clean).split(u'\n');
    if (!foundation::isBlankRow(pieces.at(0))) {
        const foundation::RosterFields header = foundation::cutRosterRow(pieces.at(0), u',');
        if (pieces.size() > 1) {
            const std::optional<QString> columns = headerColumns(header);
            if (!columns)
                return failed();
            read.headerNameColumns = *columns;
        }
        if (isVersion8Header(header))
            read.layout = BlackboardLayout::Version8;
    }
    if (!readStudents(pieces, read, [](QStringView piece) { return piece; }))
        return failed();
    settle(read);
    return read;
}

BlackboardRosterRead BlackboardRosterReader::readLines(QStringView text)
{
    BlackboardRosterRead read;
    const QList<QStringView> lines = foundation::rosterLines(text);
    QString scratch;
    if (!lines.isEmpty() && !foundation::isBlankRow(lines.at(0))) {
        const QStringView header = cleanLine(lines.at(0), scratch);
        const foundation::RosterFields fields = foundation::cutRosterRow(header, u',');
        const std::optional<QString> columns = headerColumns(fields);
        if (!columns)
            return failed();
        read.headerNameColumns = *columns;
        if (isVersion8Header(fields))
            read.layout = BlackboardLayout::Version8;
    }
    const auto clean = [&scratch](QStringView line) { return cleanLine(line, scratch); };
    if (!readStudents(lines, read, clean))
        return failed();
    settle(read);
    return read;
}

QString BlackboardRosterReader::filePath() const
{
    return foundation::joinPath(state_.context.courseFolder, kFileName);
}

void BlackboardRosterReader::clearNameList()
{
    headerNameColumns_.clear();
    nameColumns_.clear();
    nameIndex_.reset(0);
}

int BlackboardRosterReader::loadBlackboardRoster()
{
    clearNameList();
    rosterFileCount_ = 0;
    layout_ = BlackboardLayout::Version6To73;

    BlackboardRosterRead read = failed();
    const QString path = filePath();
    // A roster that is no file inside the course (a link out of it, a folder) is a missing one.
    if (mayReadCourseFile(path, state_.context.courseFolder)) {
        QFile file(foundation::resolvePath(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError) {
                const QString text = foundation::fromAnsi(bytes);
                read = readJoinedText(text);
                // A carriage-return file arrives as one piece, which only the line reading cuts.
                if (read.outcome == Outcome::Nobody)
                    read = readLines(text);
            }
        }
    }
    if (read.outcome != Outcome::Students) {
        showRosterMissing();
        return rosterFileCount_;
    }

    layout_ = read.layout;
    headerNameColumns_ = read.headerNameColumns;
    rosterFileCount_ = int(read.students.size()) + 1;
    // The older layout keeps each student's name columns for the upload, found by user name;
    // the names themselves go to the roster, which owns them from here on.
    const bool keepNames = layout_ == BlackboardLayout::Version6To73;
    if (keepNames) {
        nameIndex_.reset(read.students.size());
        nameColumns_.reserve(read.students.size());
    }
    for (BlackboardRosterStudent& student : read.students) {
        if (keepNames) {
            (void)nameIndex_.insert(student.studentId, int(nameColumns_.size())); // the lowest stays
            nameColumns_.push_back(std::move(student.nameColumns));
        }
        state_.roster.setRosterNames(std::move(student.studentId), std::move(student.firstName),
                                     std::move(student.lastName));
    }
    return rosterFileCount_;
}

QString BlackboardRosterReader::getBlackboardNameColumns(const QString& userName) const
{
    if (const int found = nameIndex_.find(userName); found >= 0)
        return nameColumns_[size_t(found)];
    // The entries past the last student read hold a blank user name and blank columns.
    if (foundation::trimBlanks(QStringView(userName)).isEmpty() && int(nameColumns_.size()) < kCapacity)
        return {};
    return userName;
}

QString BlackboardRosterReader::rosterMissingText() const
{
    return QStringLiteral("Exporting in Blackboard format requires the grade book to be ") +
           QStringLiteral(" downloaded and placed ") + state_.context.courseFolder +
           QStringLiteral(" directory with file name ") + kFileName + QStringLiteral(".\r\n") +
           RosterMissingPrompt(state_, messages_, processes_).helpLine();
}

void BlackboardRosterReader::showRosterMissing()
{
    RosterMissingPrompt(state_, messages_, processes_)
        .show({QStringLiteral("Blackboard"), QStringLiteral("Blackboard roster not found"),
               QStringLiteral("Blackboard Roster not found"), rosterMissingText()});
    rosterFileCount_ = 0;
}

// --- the older reader ------------------------------------------------------------------------

QString BlackboardRosterReader::textInParentheses(const QString& text)
{
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')');
    if (open < 0 || close < 0 || close < open)
        return {};
    return text.mid(open + 1, close - open - 1);
}

QString BlackboardRosterReader::firstCsvField(const QString& text)
{
    QStringList fields;
    if (splitCsvLine(text, fields) < 0)
        return {};
    return foundation::trimBlanks(fields.at(0));
}

QString BlackboardRosterReader::firstNameBeforeParen(const QString& text)
{
    QStringList fields;
    if (splitCsvLine(text.mid(1), fields) < 1)
        return {};
    const QString& second = fields.at(1);
    const qsizetype open = second.indexOf(u'(');
    return foundation::trimBlanks(open < 0 ? second : second.left(open));
}

QString BlackboardRosterReader::oldRosterMissingText() const
{
    return QStringLiteral("Exporting in Blackboard format requires the grade book to be ") +
           QStringLiteral(" downloaded and placed in the main directory with name ") + kFileName +
           QStringLiteral(".\r\n") + RosterMissingPrompt(state_, messages_, processes_).helpLine();
}

int BlackboardRosterReader::loadBlackboardRosterOld()
{
    rosterFileCount_ = 0;
    const auto missing = [this] {
        messages_.inform(oldRosterMissingText(), QStringLiteral("Blackboard Roster not found"),
                         platform::MsgIcon::Information);
        rosterFileCount_ = 0;
        return 0;
    };
    const QString path = filePath();
    if (!mayReadCourseFile(path, state_.context.courseFolder))
        return missing();
    QFile file(foundation::resolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return missing();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return missing();
    const QString text = foundation::fromAnsi(bytes);

    int kept = 0;
    std::vector<BlackboardRosterStudent> sorted;
    QStringList fields;
    for (const QStringView line : foundation::rosterLines(text)) {
        QList<QStringView> records = line.split(u'\n');
        if (records.last().size() == 1)
            records.removeLast();
        for (const QStringView record : records) {
            if (splitCsvLine(record.toString(), fields) < 0)
                continue;
            const QString field = fields.at(0);
            BlackboardRosterStudent student{textInParentheses(field), firstNameBeforeParen(field), firstCsvField(field), {}};
            if (student.studentId.size() < 2)
                continue;
            // The first record kept takes a place neither the sort nor the roster reaches.
            if (kept++ == 0)
                continue;
            const auto place = std::find_if(sorted.begin(), sorted.end(), [&student](const BlackboardRosterStudent& s) {
                return s.lastName.compare(student.lastName, Qt::CaseSensitive) >= 0;
            });
            sorted.insert(place, std::move(student));
        }
    }
    if (kept == 0)
        return missing();
    rosterFileCount_ = kept - 1;
    for (const BlackboardRosterStudent& student : sorted)
        state_.roster.setRosterNames(student.studentId, student.firstName, student.lastName);
    return rosterFileCount_;
}

} // namespace gradebook
