#include "polling/session_records/CourseSettings.h"

#include "foundation/Ansi.h"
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
using record_text::CompareKey;
using record_text::TrimBlanks;

namespace {

// Config.csv lines hold a key, a value and an empty third column; a few more are tolerated.
constexpr int kConfigFields = 10;

const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");

using TextField = QString& (*)(CourseSettings&);

struct TextKey {
    const char* key;
    TextField field;
};

// The text settings a file line sets. INTEGRATE is missing on purpose: it is written but
// never read back.
const TextKey kTextKeys[] = {
    {"ZANTAVOX.EXE.MAJOR", [](CourseSettings& s) -> QString& { return s.Versions.ZANTAVOX_EXE_MAJOR; }},
    {"ZANTAVOX.EXE.MINOR", [](CourseSettings& s) -> QString& { return s.Versions.ZANTAVOX_EXE_MINOR; }},
    {"ZANTAVOX.EXE.REV", [](CourseSettings& s) -> QString& { return s.Versions.ZANTAVOX_EXE_REV; }},
    {"MARKOLIN.EXE.MAJOR", [](CourseSettings& s) -> QString& { return s.Versions.MARKOLIN_EXE_MAJOR; }},
    {"MARKOLIN.EXE.MINOR", [](CourseSettings& s) -> QString& { return s.Versions.MARKOLIN_EXE_MINOR; }},
    {"MARKOLIN.EXE.REV", [](CourseSettings& s) -> QString& { return s.Versions.MARKOLIN_EXE_REV; }},
    {"COURSENAME", [](CourseSettings& s) -> QString& { return s.General.COURSENAME; }},
    {"FREQUENCY1", [](CourseSettings& s) -> QString& { return s.General.FREQUENCY1; }},
    {"FREQUENCY2", [](CourseSettings& s) -> QString& { return s.General.FREQUENCY2; }},
    {"COMMANDBARSIZE", [](CourseSettings& s) -> QString& { return s.General.COMMANDBARSIZE; }},
    {"INSTRUCTORREMOTE", [](CourseSettings& s) -> QString& { return s.General.INSTRUCTORREMOTE; }},
    {"FREQUENCYALERT", [](CourseSettings& s) -> QString& { return s.General.FREQUENCYALERT; }},
    {"TIMER", [](CourseSettings& s) -> QString& { return s.PollingSession.TIMER; }},
    {"SHOWGRID", [](CourseSettings& s) -> QString& { return s.PollingSession.SHOWGRID; }},
    {"SHOWGRIDVOTES", [](CourseSettings& s) -> QString& { return s.PollingSession.SHOWGRIDVOTES; }},
    {"CHARTTYPE", [](CourseSettings& s) -> QString& { return s.PollingSession.CHARTTYPE; }},
    {"SHOWQUESTIONBOX", [](CourseSettings& s) -> QString& { return s.PollingSession.SHOWQUESTIONBOX; }},
    {"PARTICIPATIONPOINTS", [](CourseSettings& s) -> QString& { return s.Scoring.PARTICIPATIONPOINTS; }},
    {"PARTICIPATIONREQUIREMENT", [](CourseSettings& s) -> QString& { return s.Scoring.PARTICIPATIONREQUIREMENT; }},
    {"PERFORMANCEANYCHOICE", [](CourseSettings& s) -> QString& { return s.Scoring.PERFORMANCEANYCHOICE; }},
    {"PERFORMANCECORRECTCHOICE", [](CourseSettings& s) -> QString& { return s.Scoring.PERFORMANCECORRECTCHOICE; }},
    {"PERFORMANCEMAXPOINTS", [](CourseSettings& s) -> QString& { return s.Scoring.PERFORMANCEMAXPOINTS; }},
    {"CLASSREGISTRATION", [](CourseSettings& s) -> QString& { return s.RegistrationAndExport.CLASSREGISTRATION; }},
    {"CMS", [](CourseSettings& s) -> QString& { return s.RegistrationAndExport.CMS; }},
    {"WEBCODE", [](CourseSettings& s) -> QString& { return s.RegistrationAndExport.WEBCODE; }},
};

// The keys whose seed-file lines get the course's own values.
const QSet<QString>& seededKeys()
{
    static const QSet<QString> keys = {
        QStringLiteral("COURSENAME"),           QStringLiteral("INSTRUCTORREMOTE"),
        QStringLiteral("FREQUENCY1"),           QStringLiteral("FREQUENCY2"),
        QStringLiteral("COMMANDBARSIZE"),       QStringLiteral("TIMER"),
        QStringLiteral("SHOWGRID"),             QStringLiteral("SHOWGRIDVOTES"),
        QStringLiteral("FREQUENCYALERT"),       QStringLiteral("CHARTTYPE"),
        QStringLiteral("SHOWQUESTIONBOX"),      QStringLiteral("PARTICIPATIONPOINTS"),
        QStringLiteral("PARTICIPATIONREQUIREMENT"), QStringLiteral("PERFORMANCEANYCHOICE"),
        QStringLiteral("PERFORMANCEMAXPOINTS"), QStringLiteral("PERFORMANCECORRECTCHOICE"),
        QStringLiteral("CLASSREGISTRATION"),    QStringLiteral("INTEGRATE"),
        QStringLiteral("ENABLEWEBVOTING"),      QStringLiteral("ENABLEREMOTEVOTING"),
    };
    return keys;
}

QString flagText(bool value)
{
    return value ? kTrue : kFalse;
}

QString configLine(const QString& key, const QString& value)
{
    return u'"' + key + QStringLiteral("\",\"") + value + QStringLiteral("\",\"\"");
}

using KeyValues = QList<std::pair<QString, QString>>;

// The 30 keys with the texts written for them, in file order.
KeyValues writtenValues(const CourseSettings& s, const CourseSettingsEnvironment& env)
{
    const QString integrate = TrimBlanks(s.RegistrationAndExport.INTEGRATE);
    return {
        {QStringLiteral("ZANTAVOX.EXE.MAJOR"), QString::number(env.VersionMajor)},
        {QStringLiteral("ZANTAVOX.EXE.MINOR"), QString::number(env.VersionMinor)},
        {QStringLiteral("ZANTAVOX.EXE.REV"), QString::number(env.VersionRevision)},
        {QStringLiteral("MARKOLIN.EXE.MAJOR"), s.Versions.MARKOLIN_EXE_MAJOR},
        {QStringLiteral("MARKOLIN.EXE.MINOR"), s.Versions.MARKOLIN_EXE_MINOR},
        {QStringLiteral("MARKOLIN.EXE.REV"), s.Versions.MARKOLIN_EXE_REV},
        {QStringLiteral("COURSENAME"), s.General.COURSENAME},
        {QStringLiteral("FREQUENCY1"), s.General.FREQUENCY1},
        {QStringLiteral("FREQUENCY2"), s.General.FREQUENCY2},
        {QStringLiteral("COMMANDBARSIZE"), s.General.COMMANDBARSIZE},
        {QStringLiteral("INSTRUCTORREMOTE"), s.General.INSTRUCTORREMOTE},
        {QStringLiteral("FREQUENCYALERT"), s.General.FREQUENCYALERT},
        {QStringLiteral("TIMER"), s.PollingSession.TIMER},
        {QStringLiteral("SHOWGRID"), s.PollingSession.SHOWGRID},
        {QStringLiteral("SHOWGRIDVOTES"), s.PollingSession.SHOWGRIDVOTES},
        {QStringLiteral("CHARTTYPE"), s.PollingSession.CHARTTYPE},
        {QStringLiteral("SHOWQUESTIONBOX"), s.PollingSession.SHOWQUESTIONBOX},
        {QStringLiteral("PARTICIPATIONPOINTS"), s.Scoring.PARTICIPATIONPOINTS},
        {QStringLiteral("PARTICIPATIONREQUIREMENT"), s.Scoring.PARTICIPATIONREQUIREMENT},
        {QStringLiteral("PERFORMANCEANYCHOICE"), s.Scoring.PERFORMANCEANYCHOICE},
        {QStringLiteral("PERFORMANCECORRECTCHOICE"), s.Scoring.PERFORMANCECORRECTCHOICE},
        {QStringLiteral("PERFORMANCEMAXPOINTS"), s.Scoring.PERFORMANCEMAXPOINTS},
        {QStringLiteral("CLASSREGISTRATION"), s.RegistrationAndExport.CLASSREGISTRATION},
        {QStringLiteral("CMS"), s.RegistrationAndExport.CMS},
        {QStringLiteral("WEBCODE"), s.RegistrationAndExport.WEBCODE},
        {QStringLiteral("ACCEPTUNREGISTEREDVOTES"), flagText(s.RegistrationAndExport.ACCEPTUNREGISTEREDVOTES)},
        {QStringLiteral("INTEGRATE"), integrate.isEmpty() ? QStringLiteral("0") : integrate},
        {QStringLiteral("DISPLAYSTUDENTID"), flagText(s.RegistrationAndExport.DISPLAYSTUDENTID)},
        {QStringLiteral("ENABLEWEBVOTING"), flagText(s.General.ENABLEWEBVOTING)},
        {QStringLiteral("ENABLEREMOTEVOTING"), flagText(s.General.ENABLEREMOTEVOTING)},
    };
}

QByteArray linesToBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += foundation::ToAnsi(line) + QByteArrayLiteral("\r\n");
    return bytes;
}

QString comparablePath(const QString& path)
{
    const QFileInfo info(foundation::ResolvePath(path));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

CourseConfig::CourseConfig(CourseSettingsEnvironment environment, QString courseFolder,
                           foundation::WholeFileSaver saver)
    : environment_(std::move(environment)), courseFolder_(std::move(courseFolder)), saver_(std::move(saver))
{
    if (!saver_)
        saver_ = foundation::DefaultWholeFileSaver();
}

QString CourseConfig::ConfigPath() const
{
    return foundation::ParameterTable::ConfigPath(courseFolder_);
}

void CourseConfig::applyLine(CourseSettings& s, const QString& line) const
{
    // A blank line carries nothing; reading goes on with the next one.
    if (TrimBlanks(line).isEmpty())
        return;
    QStringList fields(kConfigFields);
    const int lastIndex = foundation::SplitCsvLine(line, fields);
    if (lastIndex < 0)
        return;
    const QString key = CompareKey(fields[0]);
    // A known key without a value reads as an empty value.
    const QString value = lastIndex >= 1 ? TrimBlanks(fields[1]) : QString();

    for (const TextKey& text : kTextKeys) {
        if (key == QLatin1String(text.key)) {
            text.field(s) = value;
            return;
        }
    }
    const QString upperValue = value.toUpper();
    if (key == u"ENABLEWEBVOTING") {
        s.General.ENABLEWEBVOTING = upperValue == kTrue;
    } else if (key == u"ENABLEREMOTEVOTING") {
        s.General.ENABLEREMOTEVOTING = upperValue == kTrue;
    } else if (key == u"ACCEPTUNREGISTEREDVOTES") {
        // Read alike in both editions, so that a course file shared with the K-12 edition
        // keeps its value; only the K-12 edition lets it refuse votes.
        s.RegistrationAndExport.ACCEPTUNREGISTEREDVOTES = value.isEmpty() || upperValue != kFalse;
    } else if (key == u"DISPLAYSTUDENTID") {
        s.RegistrationAndExport.DISPLAYSTUDENTID =
            environment_.K12Edition && !value.isEmpty() && upperValue != kFalse;
    }
    // Any other key (INTEGRATE and the parameter-only keys among them) is not a setting read here.
}

void CourseConfig::ParseConfigLine(const QString& line)
{
    applyLine(settings_, line);
}

void CourseConfig::readFileInto(CourseSettings& s, const QString& path) const
{
    if (TrimBlanks(path).isEmpty())
        return;
    QFile file(foundation::ResolvePath(path));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    foundation::WindowsLineReader reader(file);
    QString line;
    while (reader.readLine(line))
        applyLine(s, line);
}

void CourseConfig::LoadCourseConfig()
{
    loaded_ = true;
    readFileInto(settings_, ConfigPath());
}

QByteArray CourseConfig::ConfigText(const CourseSettings& s) const
{
    QStringList lines;
    for (const auto& [key, value] : writtenValues(s, environment_))
        lines.append(configLine(key, value));
    return linesToBytes(lines);
}

bool CourseConfig::seedLines(const CourseSettings& s, QStringList& lines) const
{
    lines.clear();
    if (TrimBlanks(environment_.ResourcesFolder).isEmpty())
        return false;
    QStringList seed;
    if (!foundation::ReadTextLines(foundation::JoinPath(environment_.ResourcesFolder, QStringLiteral("Seed_Config.csv")),
                                   seed))
        return false;

    QStringList kept;
    for (const QString& line : std::as_const(seed)) {
        if (kept.size() >= kSeedLineLimit)
            break;
        if (!TrimBlanks(line).isEmpty())
            kept.append(TrimBlanks(line));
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
        key = CompareKey(key);
        if (seededKeys().contains(key)) {
            line = configLine(key, valueOf(key));
            seen.insert(key);
        }
    }
    // A seed that lacks one of these keys would otherwise drop the course's value for it.
    for (const auto& [key, value] : values) {
        if (seededKeys().contains(key) && !seen.contains(key))
            kept.append(configLine(key, value));
    }
    lines = kept;
    return true;
}

FileResult CourseConfig::writeSettings(const CourseSettings& s, const QString& path) const
{
    const QString target = TrimBlanks(path).isEmpty() ? ConfigPath() : path;
    QByteArray bytes;
    QStringList seeded;
    if (!QFileInfo::exists(foundation::ResolvePath(target)) && seedLines(s, seeded))
        bytes = linesToBytes(seeded);
    else
        bytes = ConfigText(s);

    const FileResult result =
        saver_(target, [&bytes](QIODevice& device) { return foundation::WriteAll(device, bytes); });
    if (!result.ok)
        return FileResult::failure(QStringLiteral("Unable to write ") + QDir::toNativeSeparators(target)
                                   + QStringLiteral(": ") + result.error);
    return result;
}

FileResult CourseConfig::WriteCourseConfig(const QString& path)
{
    return writeSettings(settings_, path);
}

bool CourseConfig::isOpenCourseFile(const QString& path) const
{
    if (TrimBlanks(path).isEmpty())
        return true;
    if (TrimBlanks(courseFolder_).isEmpty())
        return false;
    return comparablePath(path).compare(comparablePath(ConfigPath()), Qt::CaseInsensitive) == 0;
}

FileResult CourseConfig::SaveVotingModes(const QString& path, bool web, bool remote)
{
    loaded_ = true;
    if (isOpenCourseFile(path)) {
        // The open course: the switches take effect at once.
        readFileInto(settings_, path);
        settings_.General.ENABLEWEBVOTING = web;
        settings_.General.ENABLEREMOTEVOTING = remote;
        return writeSettings(settings_, path);
    }
    // Another course: its settings are read, changed and written apart from the open one's,
    // starting from the defaults for whatever its file does not hold.
    CourseSettings other;
    applyDefaults(other);
    readFileInto(other, path);
    other.General.ENABLEWEBVOTING = web;
    other.General.ENABLEREMOTEVOTING = remote;
    return writeSettings(other, path);
}

FileResult CourseConfig::SaveCourseName(const QString& path, const QString& name)
{
    loaded_ = true;
    readFileInto(settings_, path);
    settings_.General.COURSENAME = name;
    return writeSettings(settings_, path);
}

void CourseConfig::StoreSettingsAsParameters(foundation::ParameterTable& parameters) const
{
    const CourseSettings& s = settings_;
    const std::pair<const char*, const QString*> copies[] = {
        {"CourseName", &s.General.COURSENAME},
        {"Frequency1", &s.General.FREQUENCY1},
        {"Frequency2", &s.General.FREQUENCY2},
        {"CommandBarSize", &s.General.COMMANDBARSIZE},
        {"InstructorRemote", &s.General.INSTRUCTORREMOTE},
        {"timer", &s.PollingSession.TIMER},
        {"ShowGrid", &s.PollingSession.SHOWGRID},
        {"ShowGridVotes", &s.PollingSession.SHOWGRIDVOTES},
        {"ChartType", &s.PollingSession.CHARTTYPE},
        {"ShowQuestionBox", &s.PollingSession.SHOWQUESTIONBOX},
        {"ParticipationPoints", &s.Scoring.PARTICIPATIONPOINTS},
        {"ParticipationRequirement", &s.Scoring.PARTICIPATIONREQUIREMENT},
        {"PerformanceAnyChoice", &s.Scoring.PERFORMANCEANYCHOICE},
        {"PerformanceCorrectChoice", &s.Scoring.PERFORMANCECORRECTCHOICE},
        {"PerformanceMaxPoints", &s.Scoring.PERFORMANCEMAXPOINTS},
        {"WebCode", &s.RegistrationAndExport.WEBCODE},
        {"CMS", &s.RegistrationAndExport.CMS},
    };
    for (const auto& [name, value] : copies)
        parameters.SetParameter(QString::fromLatin1(name), *value);
}

void CourseConfig::applyDefaults(CourseSettings& s) const
{
    s.General.COURSENAME.clear();
    s.General.FREQUENCY1 = QStringLiteral("A");
    s.General.FREQUENCY2 = QStringLiteral("A");
    s.General.COMMANDBARSIZE = QStringLiteral("SMALL");
    s.General.INSTRUCTORREMOTE.clear();
    s.General.FREQUENCYALERT = QStringLiteral("0");
    s.General.ENABLEWEBVOTING = false;
    s.General.ENABLEREMOTEVOTING = false;
    s.PollingSession.TIMER = QStringLiteral("0");
    s.PollingSession.SHOWGRID = kFalse;
    s.PollingSession.SHOWGRIDVOTES = kFalse;
    s.PollingSession.CHARTTYPE = QStringLiteral("1");
    s.PollingSession.SHOWQUESTIONBOX = kFalse;
    s.Scoring.PARTICIPATIONPOINTS = QStringLiteral("1");
    s.Scoring.PARTICIPATIONREQUIREMENT = QStringLiteral("1");
    s.Scoring.PERFORMANCEANYCHOICE = QStringLiteral("0");
    s.Scoring.PERFORMANCECORRECTCHOICE = QStringLiteral("1");
    s.Scoring.PERFORMANCEMAXPOINTS = QStringLiteral("-1");
    s.RegistrationAndExport.CLASSREGISTRATION = QStringLiteral("2");
    s.RegistrationAndExport.CMS = QStringLiteral("GENERAL");
    s.RegistrationAndExport.WEBCODE.clear();
    s.RegistrationAndExport.ACCEPTUNREGISTEREDVOTES = !environment_.K12Edition;
    s.RegistrationAndExport.DISPLAYSTUDENTID = environment_.K12Edition;
    s.Versions.ZANTAVOX_EXE_MAJOR = QString::number(environment_.VersionMajor);
    s.Versions.ZANTAVOX_EXE_MINOR = QString::number(environment_.VersionMinor);
    s.Versions.ZANTAVOX_EXE_REV = QString::number(environment_.VersionRevision);
    // INTEGRATE and the gradebook's version stay as they are.
}

void CourseConfig::SetDefaultCourseSettings(PollState& bar)
{
    applyDefaults(settings_);
    bar.baseFrequency = 0;
    bar.baseRoom = 0;
}

bool CourseConfig::AcceptsUnregisteredVotes() const
{
    return !environment_.K12Edition || settings_.RegistrationAndExport.ACCEPTUNREGISTEREDVOTES;
}

bool CourseConfig::IsWebVotingEnabled(const QString& courseFolder)
{
    QStringList lines;
    if (!foundation::ReadTextLines(foundation::ParameterTable::ConfigPath(courseFolder), lines))
        return false;
    for (QString line : std::as_const(lines)) {
        line.remove(u'"');
        const QStringList fields = line.split(u',');
        if (fields.size() < 2)
            continue;
        if (CompareKey(fields[0]) == u"ENABLEWEBVOTING")
            return CompareKey(fields[1]) == kTrue;
    }
    return false;
}

} // namespace polling
