// SessionData/Config.csv: the polling program's course settings (CourseConfig) and the
// parameter table (ParameterTable) that reads the same file. What is read is written back and
// reads back the same; a typed value written into the file never adds a line or a field.
//
// Normalisations of the readers and writers, applied before comparing:
// - names and values are read trimmed of blanks; names are upper-cased;
// - the field-text rule, applied by both writers to every column, names included: a written
//   text has '"' as "'" and control characters as blanks. A text read from a file holds no '"'
//   (the splitter drops quotes) but may hold control characters (a lone LF, a tab, a NUL...):
//   they come back as blanks, and blanks at either end are then trimmed away by the reader.
//   A name of control characters alone thus reads back empty, and two names that differ only
//   in them read back alike (the later one is then shadowed for GetParameter);
// - the polling program's own version (ZANTAVOX.EXE.*) is written from the running program;
// - INTEGRATE is written but not read; the parameter table does not read back the third
//   column it writes (its Extra), so Extra is empty after a write;
// - texts are stored in Windows-1252 ('?' for what it cannot hold); names are upper-cased.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/LineReader.h"
#include "foundation/OpenCourse.h"
#include "foundation/ParameterTable.h"
#include "foundation/Text.h"
#include "polling/model/PollState.h"
#include "polling/session_records/CourseConfig.h"

#include <QBuffer>

namespace {

QString stored(const QString& text)
{
    return foundation::fromAnsi(foundation::toAnsi(text));
}

// What a text read from a file (and so storable as it is) reads back as once written.
QString writtenAndRead(const QString& read)
{
    return foundation::trimBlanks(foundation::fieldText(read));
}

bool sameValue(const QString& read, const QString& readAgain)
{
    return readAgain == writtenAndRead(read);
}

// Every written Config.csv: one line per key, each of three fields, the keys of the table.
void checkShape(const QByteArray& bytes, int lines)
{
    const QList<QByteArray> rows = foundation::splitWindowsLines(bytes);
    if (rows.size() != lines)
        fuzz::fail("a written Config.csv has another number of lines", QByteArray::number(lines),
                   QByteArray::number(rows.size()));
    for (const QByteArray& row : rows) {
        QStringList fields(10);
        if (foundation::splitCsvLine(foundation::fromAnsi(row), fields) != 1)
            fuzz::fail("a written Config.csv line has another number of fields", {}, row);
    }
}

polling::CourseSettings reloaded(const foundation::OpenCourse& course)
{
    polling::CourseConfig config({}, course);
    polling::PollState bar;
    config.setDefaultCourseSettings(bar);
    config.loadCourseConfig();
    return config.settings();
}

void checkSettings(const polling::CourseSettings& a, const polling::CourseSettings& b)
{
    const std::pair<const QString*, const QString*> texts[] = {
        {&a.general.courseName, &b.general.courseName},
        {&a.general.frequency1, &b.general.frequency1},
        {&a.general.frequency2, &b.general.frequency2},
        {&a.general.frequencyAlert, &b.general.frequencyAlert},
        {&a.general.commandBarSize, &b.general.commandBarSize},
        {&a.general.instructorRemote, &b.general.instructorRemote},
        {&a.pollingSession.timerText, &b.pollingSession.timerText},
        {&a.pollingSession.chartTypeText, &b.pollingSession.chartTypeText},
        {&a.pollingSession.showGridText, &b.pollingSession.showGridText},
        {&a.pollingSession.showGridVotesText, &b.pollingSession.showGridVotesText},
        {&a.pollingSession.showQuestionBoxText, &b.pollingSession.showQuestionBoxText},
        {&a.scoring.participationPoints, &b.scoring.participationPoints},
        {&a.scoring.participationRequirement, &b.scoring.participationRequirement},
        {&a.scoring.performanceAnyChoice, &b.scoring.performanceAnyChoice},
        {&a.scoring.performanceCorrectChoice, &b.scoring.performanceCorrectChoice},
        {&a.scoring.performanceMaxPoints, &b.scoring.performanceMaxPoints},
        {&a.registrationAndExport.classRegistration, &b.registrationAndExport.classRegistration},
        {&a.registrationAndExport.cms, &b.registrationAndExport.cms},
        {&a.registrationAndExport.webCode, &b.registrationAndExport.webCode},
        {&a.versions.markolinExeMajor, &b.versions.markolinExeMajor},
        {&a.versions.markolinExeMinor, &b.versions.markolinExeMinor},
        {&a.versions.markolinExeRev, &b.versions.markolinExeRev},
    };
    for (const auto& [first, second] : texts) {
        if (!sameValue(*first, *second))
            fuzz::fail("a Config.csv setting does not read back", first->toUtf8(), second->toUtf8());
    }
    fuzz::check(a.general.enableWebVoting == b.general.enableWebVoting, "ENABLEWEBVOTING does not read back");
    fuzz::check(a.general.enableRemoteVoting == b.general.enableRemoteVoting, "ENABLEREMOTEVOTING does not read back");
    fuzz::check(a.registrationAndExport.acceptUnregisteredVotes == b.registrationAndExport.acceptUnregisteredVotes,
                "ACCEPTUNREGISTEREDVOTES does not read back");
    fuzz::check(a.registrationAndExport.displayStudentId == b.registrationAndExport.displayStudentId,
                "DISPLAYSTUDENTID does not read back");
}

void checkCourseConfig(const fuzz::Scratch& scratch, const QByteArray& file, const QString& typed)
{
    foundation::OpenCourse course{scratch.freshFolder(QStringLiteral("Course"))};
    QDir(course.folder).mkpath(QStringLiteral("SessionData"));
    const QString path = foundation::ParameterTable::configPath(course.folder);
    fuzz::Scratch::writeFile(path, file);

    const polling::CourseSettings first = reloaded(course);
    {
        polling::CourseConfig config({}, course);
        polling::PollState bar;
        config.setDefaultCourseSettings(bar);
        config.loadCourseConfig();
        fuzz::check(config.writeCourseConfig().ok, "Config.csv could not be written");
    }
    const QByteArray written = fuzz::Scratch::readFile(path);
    checkShape(written, 30);
    const polling::CourseSettings second = reloaded(course);
    checkSettings(first, second);

    // Written again from what it read, the file does not change.
    {
        polling::CourseConfig config({}, course);
        polling::PollState bar;
        config.setDefaultCourseSettings(bar);
        config.loadCourseConfig();
        fuzz::check(config.writeCourseConfig().ok, "Config.csv could not be written again");
    }
    fuzz::checkEqual(written, fuzz::Scratch::readFile(path), "a second write of Config.csv changed it");

    // A typed course name stays in its field.
    {
        polling::CourseConfig config({}, course);
        fuzz::check(config.saveCourseName(path, typed).ok, "the course name could not be saved");
    }
    checkShape(fuzz::Scratch::readFile(path), 30);
    fuzz::checkEqual(foundation::trimBlanks(stored(foundation::fieldText(typed))), reloaded(course).general.courseName,
                     "a saved course name reads back changed");
}

void checkParameterTable(const QByteArray& file, const QString& typed)
{
    QBuffer in;
    in.setData(file);
    in.open(QIODevice::ReadOnly);
    foundation::ParameterTable first;
    (void)first.loadParameters(in);

    // A typed value for a new name, or for the name of the file's first entry.
    const QString name = first.count() > 0 && typed.size() % 2 ? first.entries().first().name
                                                                : QStringLiteral("DiagnosticLevel");
    const QString unset = QStringLiteral("\x01unset");
    const bool fits = first.getParameter(name, unset) != unset || first.count() < foundation::ParameterTable::kCapacity;
    first.setParameter(name, typed);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    fuzz::check(first.writeParameters(out).ok, "the parameter table could not be written");
    const QByteArray written = out.data();
    fuzz::check(foundation::splitWindowsLines(written).size() == first.count(),
                "a written parameter table has another number of lines");

    QBuffer again;
    again.setData(written);
    again.open(QIODevice::ReadOnly);
    foundation::ParameterTable second;
    (void)second.loadParameters(again);
    fuzz::check(second.count() == first.count(), "a parameter table reads back with another number of entries");
    qsizetype typedIndex = -1;
    for (int i = 0; i < first.count(); ++i) {
        const foundation::ParameterEntry& a = first.entries().at(i);
        const foundation::ParameterEntry& b = second.entries().at(i);
        fuzz::checkEqual(writtenAndRead(stored(foundation::trimBlanks(a.name))).toUpper(), b.name,
                         "a parameter name does not read back");
        fuzz::check(b.extra.isEmpty(), "a written parameter table gave an Extra");
        if (typedIndex < 0 && foundation::sameName(a.name, name)) {
            typedIndex = i;
            continue;
        }
        if (!sameValue(a.value, b.value))
            fuzz::fail("a parameter value does not read back", a.value.toUtf8(), b.value.toUtf8());
    }
    // The typed value itself reads back after the field-text rule, in the entry it was set in
    // (its name may have read back changed by the rule, so it is not looked up by name).
    if (fits) {
        fuzz::check(typedIndex >= 0, "a typed parameter was not set");
        fuzz::checkEqual(foundation::trimBlanks(stored(foundation::fieldText(typed))),
                         second.entries().at(typedIndex).value, "a typed parameter value reads back changed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Scratch scratch;
    QByteArray bytes = fuzz::bytesOf(data, size);
    // The tail after the last 0xFF byte is a typed text; the rest is the file.
    const qsizetype split = bytes.lastIndexOf('\xff');
    const QString typed = split < 0 ? QString() : foundation::fromAnsi(bytes.mid(split + 1));
    if (split >= 0)
        bytes.truncate(split);

    checkCourseConfig(scratch, bytes, typed);
    checkParameterTable(bytes, typed);
    return 0;
}
