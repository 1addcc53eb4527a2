#include "gradebook/course_data/CourseParameters.h"

#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/course_data/Progress.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/LineReader.h"
#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include <QFile>

namespace gradebook {

namespace {

constexpr int kFieldUpperBound = 9; // fields 0..9 per line, the rest joined into field 9

} // namespace

QString CourseParameters::configPath(const QString& courseFolder)
{
    return foundation::joinPath(courseFolder, QStringLiteral("SessionData/Config.csv"));
}

void CourseParameters::loadParameters(const QString& courseFolder)
{
    entries_.clear();
    progress_.showProgressMessage(QStringLiteral("Reading Configuration File ...."));
    // A file that is no course file reads as a missing one.
    const QString path = configPath(courseFolder);
    QFile file(foundation::resolvePath(path));
    if (!mayReadCourseFile(path, courseFolder) || !file.open(QIODevice::ReadOnly))
        return;
    loadParameters(file);
}

void CourseParameters::loadParameters(QIODevice& device)
{
    entries_.clear();
    foundation::WindowsLineReader reader(device);
    QString line;
    QStringList fields;
    while (reader.readLine(line)) {
        const int lastIndex = splitCsvLine(line, fields, kFieldUpperBound);
        if (lastIndex < 1)
            continue;
        if (entries_.size() >= kCapacity)
            break;
        ParameterEntry entry{fields.at(0).toUpper(), fields.at(1), QString()};
        for (int i = 3; i <= lastIndex; ++i)
            entry.extra += u',' + fields.at(i);
        entries_.append(entry);
    }
    // A read that ended in an error is not a successful read.
    if (const auto* file = qobject_cast<QFileDevice*>(&device); file && file->error() != QFileDevice::NoError)
        return;
    progress_.showProgressMessage(QStringLiteral("File read sucessfully ...."));
}

qsizetype CourseParameters::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (foundation::sameName(entries_[i].name, name))
            return i;
    }
    return -1;
}

QString CourseParameters::getParameter(const QString& name, const QString& defaultValue) const
{
    const qsizetype i = indexOf(name);
    return i < 0 ? defaultValue : foundation::trimBlanks(entries_[i].value);
}

void CourseParameters::setParameter(const QString& name, const QString& value)
{
    const qsizetype i = indexOf(name);
    if (i >= 0) {
        entries_[i].value = value;
        return;
    }
    if (entries_.size() >= kCapacity)
        return;
    entries_.append(ParameterEntry{foundation::trimBlanks(name), foundation::trimBlanks(value), QString()});
}

foundation::FileResult CourseParameters::writeParameters(QIODevice& device) const
{
    QByteArray bytes;
    // Names and values may be typed; each goes into its quoted field by the one rule for free
    // text, so that none can close its quotes or start a line, and is trimmed after it, so that
    // a line break at its end leaves no blank behind. The extra text was read from a line by
    // the splitter, which leaves it no quote or line break, and is never typed.
    const auto field = [](const QString& text) {
        return foundation::toAnsi(foundation::trimBlanks(foundation::fieldText(text)));
    };
    for (const ParameterEntry& entry : entries_) {
        bytes += '"' + field(entry.name) + "\" ,\"" + field(entry.value) + "\" ,\"" + foundation::toAnsi(entry.extra) +
                 "\"\r\n";
    }
    return foundation::writeAll(device, bytes);
}

foundation::FileResult CourseParameters::saveParameters(const QString& courseFolder) const
{
    const QString path = configPath(courseFolder);
    if (!mayRewriteCourseFile(path, courseFolder))
        return foundation::FileResult::failure(kNotACourseFile);
    return foundation::saveWholeFile(path, [this](QIODevice& device) { return writeParameters(device); });
}

} // namespace gradebook
