// The gradebook's roster readers over one file's bytes, each from its own file in a course
// folder: the general Roster.txt with its duplicate-ID check, the WebCT class lists (the
// Campus Edition readings and the older fixed columns), ANGEL, Desire2Learn, Blackboard (the
// header chooses either layout), Sakai and Moodle. Any bytes read without harm; the roster
// never holds more than its slots, and its index finds every student it holds.
//
// The general roster's duplicate check is held against a plain count of the IDs (trimmed,
// without case) of the lines that the reader takes for students: a file is refused exactly
// when some ID stands twice, and then every such ID is named once, in sorted order, and
// nothing is stored. A file without duplicates stores each student line under its ID.
//
// No round trip: the gradebook writes no roster file (its uploads are other files), so each
// reading is checked only against its own promises.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/RosterRows.h"
#include "foundation/Text.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/AngelRosterReader.h"
#include "gradebook/reports_export/BlackboardRosterReader.h"
#include "gradebook/reports_export/CmsRosterIntake.h"
#include "gradebook/reports_export/Desire2LearnRosterReader.h"
#include "gradebook/reports_export/GeneralRosterReader.h"
#include "gradebook/reports_export/MoodleRosterReader.h"
#include "gradebook/reports_export/SakaiRosterReader.h"
#include "gradebook/reports_export/WebCtRosterReader.h"
#include "platform/Processes.h"

#include <QHash>

#include <functional>

namespace {

using gradebook::RosterSystem;

class NoProcesses final : public platform::Processes {
public:
    bool startDetached(const QString&, const QStringList&) override { return false; }
};

// One course for the whole run: its state is large, and each reading empties the roster first.
struct Course {
    void open(const QString& folder, const QString& app)
    {
        state.context.courseFolder = folder;
        state.context.appFolder = app;
    }
    fuzz::AnsweringMessageBoxes boxes;
    gradebook::NullProgress progress;
    NoProcesses processes;
    gradebook::GradebookState state{boxes, progress};
};

Course& sharedCourse()
{
    static Course course;
    return course;
}

// Every student the roster holds is found under its ID, in the lowest slot of that ID.
void checkRosterIndex(gradebook::RosterTable& roster)
{
    fuzz::check(roster.rosterCount() >= 0 && roster.rosterCount() <= gradebook::RosterTable::kSlots,
                "the roster counts more students than its slots");
    QHash<QString, int> first;
    for (int slot = 0; slot < roster.rosterCount(); ++slot) {
        const QString key = foundation::compareKey(roster.at(slot).studentId);
        if (key.isEmpty() || first.contains(key))
            continue;
        first.insert(key, slot);
        if (roster.findRosterStudent(roster.at(slot).studentId, false) != slot)
            fuzz::fail("the roster's index does not find a student in its first slot",
                       roster.at(slot).studentId.toUtf8(), QByteArray::number(slot));
    }
}

// Reads the file as a course open does (the roster emptied, the reader, the quotes out).
void readAs(RosterSystem system, const QByteArray& bytes, const fuzz::Scratch& scratch,
            const std::function<int(Course&)>& read)
{
    const QString folder = scratch.freshFolder(QStringLiteral("course"));
    const QString app = scratch.freshFolder(QStringLiteral("app"));
    fuzz::Scratch::writeFile(folder + u'/' + gradebook::rosterFileName(system), bytes);
    Course& course = sharedCourse();
    course.open(folder, app);
    course.state.roster.clear();
    const int count = read(course);
    fuzz::check(count >= 0 && count <= gradebook::RosterTable::kSlots + 1, "a reader's count is out of range");
    course.state.roster.stripRosterQuotes();
    checkRosterIndex(course.state.roster);
}

void checkGeneral(const QByteArray& bytes, const fuzz::Scratch& scratch)
{
    const QString text = foundation::fromAnsi(bytes);
    std::vector<gradebook::GeneralRosterLine> lines;
    for (const QStringView line : foundation::rosterLines(text, true))
        lines.push_back(gradebook::GeneralRosterReader::parseLine(line));

    // The plain count: each student line's ID under its key.
    QHash<QString, int> times;
    QHash<QString, QString> spelling;
    for (const gradebook::GeneralRosterLine& line : lines) {
        if (line.kind != gradebook::GeneralRosterLine::Kind::Student || line.studentId.isEmpty())
            continue;
        const QString key = foundation::compareKey(line.studentId);
        if (++times[key] == 1)
            spelling.insert(key, line.studentId);
    }
    QStringList expected;
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        if (it.value() > 1)
            expected.append(spelling.value(it.key()));
    }
    const QStringList found = gradebook::GeneralRosterReader::duplicateIds(lines);
    QStringList sortedFound = found;
    std::stable_sort(sortedFound.begin(), sortedFound.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    fuzz::checkEqual(sortedFound, found, "the duplicate IDs are not sorted");
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    sortedFound.sort();
    fuzz::checkEqual(sortedExpected, sortedFound, "the duplicate check names other IDs than stand twice");

    const QString folder = scratch.freshFolder(QStringLiteral("course"));
    const QString path = folder + u'/' + gradebook::rosterFileName(RosterSystem::General);
    fuzz::Scratch::writeFile(path, bytes);
    Course& course = sharedCourse();
    course.open(folder, scratch.path());
    course.state.roster.clear();
    QStringList shown;
    bool refused = false;
    gradebook::GeneralRosterReader reader(course.state.roster, course.state.context, course.boxes,
                                          {[&](const QStringList& ids) {
                                              refused = true;
                                              shown = ids;
                                          }});
    const int count = reader.loadGeneralRoster(path);
    fuzz::check(refused == !found.isEmpty(), "a file is refused other than for duplicate IDs");
    if (refused) {
        fuzz::checkEqual(found, shown, "the window names other IDs than the check found");
        fuzz::check(count == 0 && course.state.roster.rosterCount() == 0, "a refused file stored students");
        return;
    }
    checkRosterIndex(course.state.roster);
    // Without duplicates each student line is stored under its ID, up to the capacity.
    if (times.size() <= foundation::kRosterCapacity) {
        fuzz::check(course.state.roster.rosterCount() == times.size(), "a student line was not stored");
        for (const gradebook::GeneralRosterLine& line : lines) {
            if (line.kind != gradebook::GeneralRosterLine::Kind::Student || line.studentId.isEmpty())
                continue;
            const gradebook::RosterRecord record = course.state.roster.getRosterRecord(line.studentId);
            fuzz::checkEqual(line.lastName, record.lastName, "a student's last name changed");
            fuzz::checkEqual(line.firstName, record.firstName, "a student's first name changed");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Scratch scratch;
    const QByteArray bytes = fuzz::bytesOf(data, size);

    checkGeneral(bytes, scratch);
    readAs(RosterSystem::WebCt, bytes, scratch, [](Course& c) {
        return gradebook::WebCtRosterReader(c.state, c.boxes, c.processes).loadWebCtCeRoster();
    });
    readAs(RosterSystem::WebCt, bytes, scratch, [](Course& c) {
        return gradebook::WebCtRosterReader(c.state, c.boxes, c.processes).loadWebCtCeRosterLines();
    });
    readAs(RosterSystem::WebCt, bytes, scratch, [](Course& c) {
        return gradebook::WebCtRosterReader(c.state, c.boxes, c.processes).loadWebCtRoster();
    });
    readAs(RosterSystem::Angel, bytes, scratch, [](Course& c) {
        return gradebook::AngelRosterReader(c.state, c.boxes, c.processes).loadAngelRoster();
    });
    readAs(RosterSystem::Desire2Learn, bytes, scratch, [](Course& c) {
        return gradebook::Desire2LearnRosterReader(c.state, c.boxes, c.processes).loadD2LRoster();
    });
    readAs(RosterSystem::Blackboard, bytes, scratch, [](Course& c) {
        gradebook::BlackboardRosterReader reader(c.state, c.boxes, c.processes);
        const int count = reader.loadBlackboardRoster();
        // Each student's name columns are the ones its line gave, or its user name.
        for (int slot = 0; slot < c.state.roster.rosterCount(); ++slot)
            (void)reader.getBlackboardNameColumns(c.state.roster.at(slot).studentId);
        return count;
    });
    readAs(RosterSystem::Sakai, bytes, scratch, [](Course& c) {
        return gradebook::SakaiRosterReader(c.state, c.boxes, c.processes).loadSakaiRoster();
    });
    readAs(RosterSystem::Moodle, bytes, scratch, [](Course& c) {
        return gradebook::MoodleRosterReader(c.state, c.boxes, c.processes).importMoodleRoster();
    });
    // Both Blackboard readings of the bytes, whichever layout its header gives.
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    gradebook::BlackboardRosterRead read;
    for (const auto reading : {&gradebook::BlackboardRosterReader::readJoinedText, &gradebook::BlackboardRosterReader::readLines}) {
        reading(text, read);
        fuzz::check(read.students.size() <= gradebook::BlackboardRosterReader::kCapacity + 1,
                    "a Blackboard reading holds more students than the roster");
    }
    return 0;
}
