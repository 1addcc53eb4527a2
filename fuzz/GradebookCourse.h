/*
 * Wires the course tables, settings and session together so that a fuzz target can run course code
 * without a window or a user. The tables and the services are handed the same message boxes,
 * progress sink and context, and a box raised on the way is answered at once and counted in
 * boxes.shown.
 */
#pragma once

// One gradebook course for the targets that load or rewrite its files: every table the course
// data works on, with quiet stand-ins for the progress window and the main window's grid.

#include "fuzz/FuzzSupport.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionModel.h"

namespace fuzz {

class QuietProgress final : public gradebook::ProgressSink {
public:
    void show() override {}
    void unload() override {}
    void showProgressMessage(const QString&) override {}
    bool drawProgressBar(qint32, qint32) override { return true; }
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
};

class QuietGrid final : public gradebook::CourseGridView {
public:
    void clearTable() override {}
    void updateTable() override {}
    [[nodiscard]] int displayNameIndex() const override { return 0; }
    void setPaging(const gradebook::GridPaging&) override {}
};

struct GradebookCourse {
    // The folder is set in the body, after all members are constructed, so the constructors of
    // registrations and services run while the context does not yet have it.
    explicit GradebookCourse(const QString& folder) { context.courseFolder = folder; }

    // Members are constructed in the order declared, so boxes, progress and context must stay
    // above the tables that take them.
    AnsweringMessageBoxes boxes;
    QuietProgress progress;
    gradebook::CourseContext context;
    gradebook::CourseParameters parameters{progress};
    gradebook::RegistrationTable registrations{boxes, progress, context};
    gradebook::RosterTable roster{&boxes};
    gradebook::LoadedSession session;
    gradebook::ParticipationAwardList awards;
    gradebook::CourseData data;
    QuietGrid grid;
    // Comes last because it takes nearly all the members above, grid included.
    gradebook::CourseServices services{context, parameters, registrations, roster, session,
                                       awards,  data,       progress,      boxes,  grid};
};

} // namespace fuzz
