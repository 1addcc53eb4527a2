#include "polling/session_records/CourseConfig.h"

#include "foundation/Ansi.h"
#include "foundation/CourseWebVoting.h"
#include "foundation/FieldText.h"
#include "foundation/LineReader.h"
#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "polling/session_records/RecordText.h"
#include "polling/model/PollState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace polling {

using foundation::FileResult;
using record_text::compareKey;
using record_text::trimBlanks;

namespace {

// Config.csv lines hold a key, a value and an empty third column; a few more are tolerated.
constexpr int kConfigFields = 10;

const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");

QString flagText(bool value)
{
    return value ? kTrue : kFalse;
}

using Env = CourseSettingsEnvironment;

// One key of Config.csv: its text for the file, and how a file line's value sets it (null for
// a key that is written but never read back: INTEGRATE). `seeded` keys get the course's own
// values in the lines of an installed seed file.
struct ConfigKey {
    const char* key;
    QString (*write)(const CourseSettings&, const Env&);
    void (*read)(CourseSettings&, const QString& value, const Env&);
    bool seeded;
};

// Read as the upper-cased value: TRUE sets the flag, anything else clears it.
bool upperIsTrue(const QString& value)
{
    return value.toUpper() == kTrue;
}

#define ZV_TEXT_KEY(name, group, field, seeded)                                                               \
    ConfigKey                                                                                                  \
    {                                                                                                          \
        name, [](const CourseSettings& s, const Env&) { return s.group.field; },                               \
            [](CourseSettings& s, const QString& v, const Env&) { s.group.field = v; }, seeded                  \
    }

// Every key of Config.csv in file order.
const ConfigKey kConfigKeys[] = {
    {"ZANTAVOX.EXE.MAJOR", [](const CourseSettings&, const Env& e) { return QString::number(e.versionMajor); },
     [](CourseSettings& s, const QString& v, const Env&) { s.versions.zantavoxExeMajor = v; }, false},
    {"ZANTAVOX.EXE.MINOR", [](const CourseSettings&, const Env& e) { return QString::number(e.versionMinor); },
     [](CourseSettings& s, const QString& v, const Env&) { s.versions.zantavoxExeMinor = v; }, false},
    {"ZANTAVOX.EXE.REV", [](const CourseSettings&, const Env& e) { return QString::number(e.versionRevision); },
     [](CourseSettings& s, const QString& v, const Env&) { s.versions.zantavoxExeRev = v; }, false},
    ZV_TEXT_KEY("MARKOLIN.EXE.MAJOR", versions, markolinExeMajor, false),
    ZV_TEXT_KEY("MARKOLIN.EXE.MINOR", versions, markolinExeMinor, false),
    ZV_TEXT_KEY("MARKOLIN.EXE.REV", versions, markolinExeRev, false),
    ZV_TEXT_KEY("COURSENAME", general, courseName, true),
    ZV_TEXT_KEY("FREQUENCY1", general, frequency1, true),
    ZV_TEXT_KEY("FREQUENCY2", general, frequency2, true),
    ZV_TEXT_KEY("COMMANDBARSIZE", general, commandBarSize, true),
    ZV_TEXT_KEY("INSTRUCTORREMOTE", general, instructorRemote, true),
    ZV_TEXT_KEY("FREQUENCYALERT", general, frequencyAlert, true),
    ZV_TEXT_KEY("TIMER", pollingSession, timerText, true),
    ZV_TEXT_KEY("SHOWGRID", pollingSession, showGridText, true),
    ZV_TEXT_KEY("SHOWGRIDVOTES", pollingSession, showGridVotesText, true),
    ZV_TEXT_KEY("CHARTTYPE", pollingSession, chartTypeText, true),
    ZV_TEXT_KEY("SHOWQUESTIONBOX", pollingSession, showQuestionBoxText, true),
    ZV_TEXT_KEY("PARTICIPATIONPOINTS", scoring, participationPoints, true),
    ZV_TEXT_KEY("PARTICIPATIONREQUIREMENT", scoring, participationRequirement, true),
    ZV_TEXT_KEY("PERFORMANCEANYCHOICE", scoring, performanceAnyChoice, true),
    ZV_TEXT_KEY("PERFORMANCECORRECTCHOICE", scoring, performanceCorrectChoice, true),
    ZV_TEXT_KEY("PERFORMANCEMAXPOINTS", scoring, performanceMaxPoints, true),
    ZV_TEXT_KEY("CLASSREGISTRATION", registrationAndExport, classRegistration, true),
    ZV_TEXT_KEY("CMS", registrationAndExport, cms, false),
    ZV_TEXT_KEY("WEBCODE", registrationAndExport, webCode, false),
    // Read alike in both editions, so that a course file shared with the K-12 edition keeps its
    // value; only the K-12 edition lets it refuse votes.
    {"ACCEPTUNREGISTEREDVOTES",
     [](const CourseSettings& s, const Env&) { return flagText(s.registrationAndExport.acceptUnregisteredVotes); },
     [](CourseSettings& s, const QString& v, const Env&) {
         s.registrationAndExport.acceptUnregisteredVotes = v.isEmpty() || v.toUpper() != kFalse;
     },
     false},
    {"INTEGRATE",
     [](const CourseSettings& s, const Env&) {
         const QString integrate = trimBlanks(s.registrationAndExport.integrate);
         return integrate.isEmpty() ? QStringLiteral("0") : integrate;
     },
     nullptr, true},
    {"DISPLAYSTUDENTID",
     [](const CourseSettings& s, const Env&) { return flagText(s.registrationAndExport.displayStudentId); },
     [](CourseSettings& s, const QString& v, const Env& e) {
         s.registrationAndExport.displayStudentId = e.k12Edition && !v.isEmpty() && v.toUpper() != kFalse;
     },
     false},
    {"ENABLEWEBVOTING", [](const CourseSettings& s, const Env&) { return flagText(s.general.enableWebVoting); },
     [](CourseSettings& s, const QString& v, const Env&) { s.general.enableWebVoting = upperIsTrue(v); }, true},
    {"ENABLEREMOTEVOTING", [](const CourseSettings& s, const Env&) { return flagText(s.general.enableRemoteVoting); },
     [](CourseSettings& s, const QString& v, const Env&) { s.general.enableRemoteVoting = upperIsTrue(v); }, true},
};

#undef ZV_TEXT_KEY

const ConfigKey* findKey(const QString& key)
{
    for (const ConfigKey& entry : kConfigKeys) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

// A value may be anything typed into a settings box; it is written as its quoted field can
// hold it, so that it can neither end its line nor close its quotes.
QString configLine(const QString& key, const QString& value)
{
    return u'"' + key + QStringLiteral("\",\"") + foundation::fieldText(value) + QStringLiteral("\",\"\"");
}

using KeyValues = QList<std::pair<QString, QString>>;

// The 30 keys with the texts written for them, in file order.
KeyValues writtenValues(const CourseSettings& s, const CourseSettingsEnvironment& env)
{
    KeyValues values;
    for (const ConfigKey& entry : kConfigKeys)
        values.append({QString::fromLatin1(entry.key), entry.write(s, env)});
    return values;
}

QByteArray linesToBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += foundation::toAnsi(line) + QByteArrayLiteral("\r\n");
    return bytes;
}

// Config.csv lies in the SessionData folder of its course.
QString courseFolderOfConfig(const QString& configPath)
{
    return QFileInfo(QFileInfo(configPath).absolutePath()).absolutePath();
}

QString comparablePath(const QString& path)
{
    const QFileInfo info(foundation::resolvePath(path));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

CourseConfig::CourseConfig(CourseSettingsEnvironment environment, const foundation::OpenCourse& openCourse,
                           foundation::WholeFileSaver saver)
    : environment_(std::move(environment)), openCourse_(openCourse), saver_(std::move(saver))
{
    if (!saver_)
        saver_ = foundation::defaultWholeFileSaver();
}

QString CourseConfig::configPath() const
{
    return foundation::ParameterTable::configPath(openCourse_.folder);
}

void CourseConfig::applyLine(CourseSettings& s, const QString& line) const
{
    // A blank line carries nothing; reading goes on with the next one.
    if (trimBlanks(line).isEmpty())
        return;
    QStringList fields(kConfigFields);
    const int lastIndex = foundation::splitCsvLine(line, fields);
    if (lastIndex < 0)
        return;
    const QString key = compareKey(fields[0]);
    // A known key without a value reads as an empty value.
    const QString value = lastIndex >= 1 ? trimBlanks(fields[1]) : QString();

    const ConfigKey* entry = findKey(key);
    if (entry && entry->read)
        entry->read(s, value, environment_);
    // Any other key (INTEGRATE and the parameter-only keys among them) is not a setting read here.
}

void CourseConfig::parseConfigLine(const QString& line)
{
    applyLine(settings_, line);
}

void CourseConfig::readFileInto(CourseSettings& s, const QString& path, const QString& courseFolder) const
{
    if (trimBlanks(path).isEmpty())
        return;
    const QString resolved = foundation::resolvePath(path);
    // A file that, its links followed, lies outside its course reads as missing.
    if (!foundation::isCourseFile(resolved, courseFolder))
        return;
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly))
        return;
    foundation::WindowsLineReader reader(file);
    QString line;
    while (reader.readLine(line))
        applyLine(s, line);
}

void CourseConfig::loadCourseConfig()
{
    loaded_ = true;
    readFileInto(settings_, configPath(), openCourse_.folder);
}

QByteArray CourseConfig::configText(const CourseSettings& s) const
{
    QStringList lines;
    for (const auto& [key, value] : writtenValues(s, environment_))
        lines.append(configLine(key, value));
    return linesToBytes(lines);
}

bool CourseConfig::seedLines(const CourseSettings& s, QStringList& lines) const
{
    lines.clear();
    if (trimBlanks(environment_.resourcesFolder).isEmpty())
        return false;
    QStringList seed;
    if (!foundation::readTextLines(foundation::joinPath(environment_.resourcesFolder, QStringLiteral("Seed_Config.csv")),
                                   seed))
        return false;

    QStringList kept;
    for (const QString& line : std::as_const(seed)) {
        if (kept.size() >= kSeedLineLimit)
            break;
        if (!trimBlanks(line).isEmpty())
            kept.append(trimBlanks(line));
    }
    // A seed without a single line gives nothing to start from; the course's own lines are
    // written instead, so that a change made to a course without a file is not lost.
    if (kept.isEmpty())
        return false;

    const KeyValues values = writtenValues(s, environment_);
    auto valueOf = [&values](const QString& key) {
        for (const auto& [k, v] : values) {
            if (k == key)
                return v;
        }
        return QString();
    };

    QSet<QString> seen;
    for (QString& line : kept) {
        QString key = line.section(u',', 0, 0);
        key.remove(u'"');
        key = compareKey(key);
        const ConfigKey* entry = findKey(key);
        if (entry && entry->seeded) {
            line = configLine(key, valueOf(key));
            seen.insert(key);
        }
    }
    // A seed that lacks one of these keys would otherwise drop the course's value for it.
    for (const auto& [key, value] : values) {
        const ConfigKey* entry = findKey(key);
        if (entry && entry->seeded && !seen.contains(key))
            kept.append(configLine(key, value));
    }
    lines = kept;
    return true;
}

FileResult CourseConfig::writeSettings(const CourseSettings& s, const QString& path) const
{
    const QString target = trimBlanks(path).isEmpty() ? configPath() : path;
    QByteArray bytes;
    QStringList seeded;
    if (!QFileInfo::exists(foundation::resolvePath(target)) && seedLines(s, seeded))
        bytes = linesToBytes(seeded);
    else
        bytes = configText(s);

    const FileResult result =
        saver_(target, [&bytes](QIODevice& device) { return foundation::writeAll(device, bytes); });
    if (!result.ok)
        return FileResult::failure(QStringLiteral("Unable to write ") + QDir::toNativeSeparators(target)
                                   + QStringLiteral(": ") + result.error);
    return result;
}

FileResult CourseConfig::writeCourseConfig(const QString& path)
{
    return writeSettings(settings_, path);
}

FileResult CourseConfig::writeCourseConfig(const CourseSettings& settings, const QString& path) const
{
    return writeSettings(settings, path);
}

bool CourseConfig::isOpenCourseFile(const QString& path) const
{
    if (trimBlanks(path).isEmpty())
        return true;
    if (trimBlanks(openCourse_.folder).isEmpty())
        return false;
    return comparablePath(path).compare(comparablePath(configPath()), Qt::CaseInsensitive) == 0;
}

FileResult CourseConfig::saveVotingModes(const QString& path, bool web, bool remote)
{
    loaded_ = true;
    if (isOpenCourseFile(path)) {
        // The open course: the switches take effect at once.
        readFileInto(settings_, path, courseFolderOfConfig(path));
        settings_.general.enableWebVoting = web;
        settings_.general.enableRemoteVoting = remote;
        return writeSettings(settings_, path);
    }
    // Another course: its settings are read, changed and written apart from the open one's,
    // starting from the defaults for whatever its file does not hold.
    CourseSettings other;
    applyDefaults(other);
    readFileInto(other, path, courseFolderOfConfig(path));
    other.general.enableWebVoting = web;
    other.general.enableRemoteVoting = remote;
    return writeSettings(other, path);
}

FileResult CourseConfig::saveCourseName(const QString& path, const QString& name)
{
    loaded_ = true;
    readFileInto(settings_, path, courseFolderOfConfig(path));
    settings_.general.courseName = name;
    return writeSettings(settings_, path);
}

void CourseConfig::storeSettingsAsParameters(foundation::ParameterTable& parameters) const
{
    const CourseSettings& s = settings_;
    const std::pair<const char*, const QString*> copies[] = {
        {"CourseName", &s.general.courseName},
        {"Frequency1", &s.general.frequency1},
        {"Frequency2", &s.general.frequency2},
        {"CommandBarSize", &s.general.commandBarSize},
        {"InstructorRemote", &s.general.instructorRemote},
        {"timer", &s.pollingSession.timerText},
        {"ShowGrid", &s.pollingSession.showGridText},
        {"ShowGridVotes", &s.pollingSession.showGridVotesText},
        {"ChartType", &s.pollingSession.chartTypeText},
        {"ShowQuestionBox", &s.pollingSession.showQuestionBoxText},
        {"ParticipationPoints", &s.scoring.participationPoints},
        {"ParticipationRequirement", &s.scoring.participationRequirement},
        {"PerformanceAnyChoice", &s.scoring.performanceAnyChoice},
        {"PerformanceCorrectChoice", &s.scoring.performanceCorrectChoice},
        {"PerformanceMaxPoints", &s.scoring.performanceMaxPoints},
        {"WebCode", &s.registrationAndExport.webCode},
        {"CMS", &s.registrationAndExport.cms},
    };
    for (const auto& [name, value] : copies)
        parameters.setParameter(QString::fromLatin1(name), *value);
}

void CourseConfig::applyDefaults(CourseSettings& s) const
{
    s.general.courseName.clear();
    s.general.frequency1 = QStringLiteral("A");
    s.general.frequency2 = QStringLiteral("A");
    s.general.commandBarSize = QStringLiteral("SMALL");
    s.general.instructorRemote.clear();
    s.general.frequencyAlert = QStringLiteral("0");
    s.general.enableWebVoting = false;
    s.general.enableRemoteVoting = false;
    s.pollingSession.timerText = QStringLiteral("0");
    s.pollingSession.showGridText = kFalse;
    s.pollingSession.showGridVotesText = kFalse;
    s.pollingSession.chartTypeText = QStringLiteral("1");
    s.pollingSession.showQuestionBoxText = kFalse;
    s.scoring.participationPoints = QStringLiteral("1");
    s.scoring.participationRequirement = QStringLiteral("1");
    s.scoring.performanceAnyChoice = QStringLiteral("0");
    s.scoring.performanceCorrectChoice = QStringLiteral("1");
    s.scoring.performanceMaxPoints = QStringLiteral("-1");
    s.registrationAndExport.classRegistration = QStringLiteral("2");
    s.registrationAndExport.cms = QStringLiteral("GENERAL");
    s.registrationAndExport.webCode.clear();
    s.registrationAndExport.acceptUnregisteredVotes = !environment_.k12Edition;
    s.registrationAndExport.displayStudentId = environment_.k12Edition;
    s.versions.zantavoxExeMajor = QString::number(environment_.versionMajor);
    s.versions.zantavoxExeMinor = QString::number(environment_.versionMinor);
    s.versions.zantavoxExeRev = QString::number(environment_.versionRevision);
    // INTEGRATE and the gradebook's version stay as they are.
}

void CourseConfig::setDefaultCourseSettings(PollState& bar)
{
    applyDefaults(settings_);
    bar.baseFrequency = 0;
    bar.baseRoom = 0;
}

bool CourseConfig::acceptsUnregisteredVotes() const
{
    return !environment_.k12Edition || settings_.registrationAndExport.acceptUnregisteredVotes;
}

bool CourseConfig::isWebVotingEnabled(const QString& courseFolder)
{
    return foundation::isWebVotingEnabled(courseFolder);
}

} // namespace polling
