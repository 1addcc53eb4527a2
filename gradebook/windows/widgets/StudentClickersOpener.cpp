/*
 * Runs the student clickers dialog for one grid row on the stack, so each call starts with fresh
 * state and returns only after the dialog has ended.
 */
#include "gradebook/windows/widgets/StudentClickersOpener.h"

#include "gradebook/windows/widgets/StudentClickersDialog.h"

namespace gradebook {

StudentClickersOpener::StudentClickersOpener(GradebookState& state, GradebookServices& services,
                                             CourseGridView& grid, QIcon icon, QWidget* parent)
    : state_(state), services_(services), grid_(grid), icon_(std::move(icon)), parent_(parent)
{
}

void StudentClickersOpener::showStudentClickers(int row, const QString& studentId, const QString& remote)
{
    // The guarded parent pointer yields null once the parent is destroyed, and the dialog then
    // opens without one.
    StudentClickersDialog dialog(state_, services_, grid_, StudentClickersInput{row, studentId, remote}, icon_,
                                 parent_.data());
    dialog.exec();
}

} // namespace gradebook
