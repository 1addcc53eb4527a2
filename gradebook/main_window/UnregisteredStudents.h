#pragma once

namespace gradebook {

struct CourseData;
class RegistrationTable;
class RosterTable;
struct UnregisteredStudentList;

// BuildUnregisteredStudentList: empties the list and fills it from entry 0, in StudentTable
// row order (rows 0..4000 with an ID that is not blank), each entry with its own index as
// position, from the roster record of the row's ID:
//  - a row whose Remote is "Unregistered" (a roster student without votes);
//  - then, a student row (no "#") that has no registered remote, when the roster holds the
//    student and the first rule has not listed that student ID already (IDs compared whole,
//    without case: "12" is not listed because "123" is).
// Both layouts of the main window follow both rules.
void buildUnregisteredStudentList(UnregisteredStudentList& list, const CourseData& course,
                                  const RosterTable& roster, const RegistrationTable& registrations);

} // namespace gradebook
