// SessionData/RemoteID.csv in both programs: the polling program's registrations
// (polling::Registrations) and the gradebook's (gradebook::RegistrationTable). What is read is
// saved and reloads as the same pairs; a typed student or remote never adds a pair or shifts
// a field.
//
// Normalisations of the readers and writers; the expected reload is the read pairs taken
// through them:
// - remotes are read upper-cased and trimmed, with leading "#" and then leading "0" removed
//   (the last character stays), so the written "#<remote>" is read through that rule again;
// - students are read trimmed; the gradebook also drops every "#" from them;
// - the field-text rule on written texts. The polling program writes a student with '"' as
//   "'" and control characters as blanks, and a remote with its control characters and the
//   unquoted field's "," as blanks. The gradebook writes a student with the same rule and
//   its "," as a blank (its reader drops quotes before splitting), trimmed; it writes a remote
//   as it was read (its reader leaves no "," or '"' in one, and a lone LF stays inside its
//   line). Texts read from a file may hold control characters: they reload as blanks, and
//   blanks at either end are trimmed away;
// - a pair whose written student is empty cannot be written as a line that reads back (a line
//   needs two fields, and an empty last one does not count), so such pairs are not expected
//   after a reload; a pair whose written student is blanks reloads with an empty student;
// - remotes that differ only in what the rule blanks reload as one remote, and the readers
//   compare remotes under their key (a read remote trimmed and stripped once more), where
//   "#   #" and "#" meet: the readers' own rule then keeps a later pair of that remote only
//   when its student is the same, so the expected reload applies that rule too;
// - texts are stored in Windows-1252.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/OpenCourse.h"
#include "foundation/RemoteId.h"
#include "foundation/Text.h"
#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RemoteIdText.h"
#include "polling/session_records/Registrations.h"

#include <QFileInfo>
#include <QHash>

namespace {

struct Pair {
    QString remote;
    QString student;
};

QString stored(const QString& text)
{
    return foundation::fromAnsi(foundation::toAnsi(text));
}

QString pollingRemote(QString text)
{
    text = foundation::compareKey(text);
    polling::stripLeadingHash(text);
    polling::stripLeadingZeros(text);
    return text;
}

// How one program writes a pair and reads it back.
struct PairRules {
    std::function<QString(const QString&)> writtenRemote;  // the text after the "#"
    std::function<QString(const QString&)> writtenStudent; // the text between the quotes
    std::function<QString(const QString&)> readRemote;     // from the line's first field
    std::function<QString(const QString&)> readStudent;    // from its second field
    std::function<QString(const QString&)> remoteKey;      // under which read remotes meet
};

class QuietProgress final : public gradebook::ProgressSink {
public:
    void show() override {}
    void unload() override {}
    void showProgressMessage(const QString&) override {}
    bool drawProgressBar(qint32, qint32) override { return true; }
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
};

// The pairs a reload of the saved pairs gives: each pair as written and read again; a pair
// whose written student is empty is not read; a later pair of an earlier remote is read only
// when its student is that remote's first student.
QList<Pair> expectedPairs(const QList<Pair>& read, const PairRules& rules)
{
    QList<Pair> reloaded;
    QHash<QString, QString> owners;
    for (const Pair& pair : read) {
        const QString student = stored(rules.writtenStudent(pair.student));
        if (student.isEmpty())
            continue;
        const Pair again{rules.readRemote(stored(u'#' + rules.writtenRemote(pair.remote))), rules.readStudent(student)};
        const QString key = rules.remoteKey(again.remote);
        const auto owner = owners.constFind(key);
        if (owner != owners.cend() && *owner != again.student)
            continue;
        if (owner == owners.cend())
            owners.insert(key, again.student);
        reloaded.append(again);
    }
    return reloaded;
}

void comparePairs(const QList<Pair>& expected, const QList<Pair>& actual, const char* what)
{
    if (expected.size() != actual.size())
        fuzz::fail(what, QByteArray::number(expected.size()), QByteArray::number(actual.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (expected[i].remote != actual[i].remote || expected[i].student != actual[i].student)
            fuzz::fail(what, (expected[i].remote + u'|' + expected[i].student).toUtf8(),
                       (actual[i].remote + u'|' + actual[i].student).toUtf8());
    }
}

QList<Pair> pollingPairs(const polling::Registrations& table)
{
    QList<Pair> pairs;
    for (int slot = 1; slot <= table.registrationCount(); ++slot)
        pairs.append({table.registrationPairs().at(slot).remoteId, table.registrationPairs().at(slot).student});
    return pairs;
}

QList<Pair> gradebookPairs(const gradebook::RegistrationTable& table)
{
    QList<Pair> pairs;
    for (int slot = 1; slot <= table.registrationCount(); ++slot)
        pairs.append({table.pairAt(slot).remoteId, table.pairAt(slot).student});
    return pairs;
}

void checkPolling(const QString& path, const QString& savedPath, const QString& remote, const QString& student)
{
    const PairRules rules{
        [](const QString& t) { return foundation::fieldText(t, u','); },
        [](const QString& t) { return foundation::fieldText(t); },
        [](const QString& t) { return pollingRemote(t); },
        [](const QString& t) { return foundation::trimBlanks(t); },
        [](const QString& t) { return foundation::compareKey(t); },
    };
    fuzz::AnsweringMessageBoxes boxes;
    // The files lie in <course>/SessionData: the course is the folder above theirs.
    const foundation::OpenCourse course{QFileInfo(QFileInfo(path).absolutePath()).absolutePath()};

    polling::Registrations first(boxes, course);
    first.loadRemoteIdFile(path);
    const QList<Pair> read = pollingPairs(first);
    first.setRemoteIdFilePath(savedPath);
    first.setUpdateClickerIdFile(true);
    fuzz::check(first.saveRemoteIdFile().ok, "RemoteID.csv could not be saved");

    polling::Registrations second(boxes, course);
    second.loadRemoteIdFile(savedPath);
    second.setRemoteIdFilePath(savedPath);
    comparePairs(expectedPairs(read, rules), pollingPairs(second),
                 "the polling program's RemoteID.csv does not reload as saved");

    // A typed pair: when it is taken, it reloads as one more pair with the student's text.
    const int before = second.registrationCount();
    if (foundation::trimBlanks(student).isEmpty() || !second.assignRemote(remote, student))
        return;
    fuzz::check(second.saveRemoteIdFile().ok, "RemoteID.csv could not be saved after an assignment");
    polling::Registrations third(boxes, course);
    third.loadRemoteIdFile(savedPath);
    if (third.registrationCount() != before + 1)
        fuzz::fail("an assigned pair reloads as another number of pairs", QByteArray::number(before + 1),
                   QByteArray::number(third.registrationCount()));
    const polling::RegistrationPair& last = third.registrationPairs().at(before + 1);
    fuzz::checkEqual(foundation::trimBlanks(stored(foundation::fieldText(student))), last.student,
                     "an assigned student reloads changed");
    if (foundation::isValidRemoteId(remote))
        fuzz::checkEqual(pollingRemote(remote), last.remoteId, "an assigned remote reloads changed");
}

void checkGradebook(const QString& path, const QString& savedPath, const QString& remote, const QString& student)
{
    const auto remoteRead = [](const QString& t) { return gradebook::remoteIdKey(t); };
    const auto studentRead = [](const QString& t) {
        QString s = foundation::trimBlanks(t);
        s.remove(u'#');
        return foundation::trimBlanks(s);
    };
    const PairRules rules{
        [](const QString& t) { return foundation::trimBlanks(t); },
        [](const QString& t) { return foundation::trimBlanks(foundation::fieldText(t, u',')); },
        remoteRead,
        studentRead,
        remoteRead,
    };
    fuzz::AnsweringMessageBoxes boxes;
    QuietProgress progress;
    // The files lie in <course>/SessionData: the course is the folder above theirs, and the
    // table reads and rewrites only files of its course.
    gradebook::CourseContext context;
    context.courseFolder = QFileInfo(QFileInfo(path).absolutePath()).absolutePath();

    gradebook::RegistrationTable first(boxes, progress, context);
    first.loadRemoteIdFile(path);
    const QList<Pair> read = gradebookPairs(first);
    fuzz::check(first.saveRemoteIdFile(savedPath).ok, "the gradebook could not save RemoteID.csv");

    gradebook::RegistrationTable second(boxes, progress, context);
    second.loadRemoteIdFile(savedPath);
    comparePairs(expectedPairs(read, rules), gradebookPairs(second),
                 "the gradebook's RemoteID.csv does not reload as saved");
    fuzz::check(second.unloadedLines() == first.unloadedLines(), "the lines beyond the table changed");

    // A typed pair reloads as one more pair with the student's text.
    const int before = second.registrationCount();
    if (studentRead(stored(rules.writtenStudent(student))).isEmpty()
        || remoteRead(remote).isEmpty() || !second.addRemoteRegistration(remote, student))
        return;
    fuzz::check(second.saveRemoteIdFile(savedPath).ok, "the gradebook could not save after an addition");
    gradebook::RegistrationTable third(boxes, progress, context);
    third.loadRemoteIdFile(savedPath);
    if (third.registrationCount() < before || third.registrationCount() > before + 1)
        fuzz::fail("an added pair reloads as another number of pairs", QByteArray::number(before + 1),
                   QByteArray::number(third.registrationCount()));
    if (third.registrationCount() == before + 1) {
        fuzz::checkEqual(studentRead(stored(rules.writtenStudent(student))), third.pairAt(before + 1).student,
                         "an added student reloads changed");
        if (foundation::isValidRemoteId(remote))
            fuzz::checkEqual(remoteRead(remote), third.pairAt(before + 1).remoteId, "an added remote reloads changed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Scratch scratch;
    QByteArray bytes = fuzz::bytesOf(data, size);
    // "<file> FF <remote> FF <student>": the two typed texts follow the last two 0xFF bytes.
    QString remote;
    QString student;
    const qsizetype second = bytes.lastIndexOf('\xff');
    if (second >= 0) {
        student = foundation::fromAnsi(bytes.mid(second + 1));
        bytes.truncate(second);
        const qsizetype first = bytes.lastIndexOf('\xff');
        if (first >= 0) {
            remote = foundation::fromAnsi(bytes.mid(first + 1));
            bytes.truncate(first);
        }
    }
    const QString folder = scratch.freshFolder(QStringLiteral("SessionData"));
    const QString path = folder + QStringLiteral("/RemoteID.csv");
    fuzz::Scratch::writeFile(path, bytes);
    checkPolling(path, folder + QStringLiteral("/Polling.csv"), remote, student);
    checkGradebook(path, folder + QStringLiteral("/Gradebook.csv"), remote, student);
    return 0;
}
