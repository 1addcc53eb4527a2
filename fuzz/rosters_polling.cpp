// The polling program's roster readers (polling::readRosterBytes) over one file's bytes in every
// layout the course's CMS setting chooses: Roster.txt, the WebCT Vista and Campus Edition lists,
// ANGEL, Desire2Learn, Blackboard in both layouts, Sakai and Moodle. Any bytes read without
// harm into at most 4000 students, and the count of left-out rows names a row that exists.
//
// No round trip: the polling program never writes a roster file, so a reading is checked only
// against its own promises (the capacity, a sorted Roster.txt, the left-out row's line).

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/RosterRows.h"
#include "polling/courses/RosterReaders.h"

namespace {

using polling::RosterFormat;

constexpr RosterFormat kFormats[] = {RosterFormat::General, RosterFormat::WebCtVista, RosterFormat::Angel,
                                     RosterFormat::Sakai,   RosterFormat::WebCtCe,    RosterFormat::WebCtCe6,
                                     RosterFormat::D2L,     RosterFormat::Blackboard, RosterFormat::Moodle};

void checkReading(RosterFormat format, const QByteArray& bytes)
{
    const polling::RosterRead read = polling::readRosterBytes(format, bytes);
    fuzz::check(read.students.size() <= static_cast<std::size_t>(foundation::kRosterCapacity),
                "a reading holds more students than the roster");
    fuzz::check(read.skippedRows >= 0, "a negative count of left-out rows");
    if (read.skippedRows > 0)
        fuzz::check(read.firstSkippedLine >= 1, "left-out rows without the line of the first");
    if (format == RosterFormat::General) {
        // Sorted by upper-cased ID; the sort never drops a student with an ID.
        for (std::size_t i = 1; i < read.students.size(); ++i)
            fuzz::check(read.students[i - 1].studentId.toUpper() <= read.students[i].studentId.toUpper(),
                        "Roster.txt is not sorted by ID");
    }
    // The same bytes read the same way twice.
    const polling::RosterRead again = polling::readRosterBytes(format, bytes);
    fuzz::check(again.students == read.students && again.skippedRows == read.skippedRows,
                "a second reading of the same bytes differs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    for (const RosterFormat format : kFormats)
        checkReading(format, bytes);
    return 0;
}
