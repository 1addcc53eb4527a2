#pragma once

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/main_window/ProgramVersion.h"

#include <QString>

namespace gradebook {

class CmsRosterLoader;
class CourseParameters;
struct GradebookServices;
struct GradebookState;
struct MainWindowLayout;

// The main window as the course open drives it, besides the grid the course load draws.
class CourseOpenView : public CourseGridView {
public:
    // The ground colours of the controls (averages pale yellow, the rest pale grey).
    virtual void colourControls() = 0;
    // The window caption.
    virtual void showCaption(const QString& caption) = 0;
    // lblSubject.
    virtual void showCourseLabel(const QString& text) = 0;
    // cmbDisplayName gets "Last Name" and "Student ID", and "Student ID" is chosen.
    virtual void fillDisplayChoices() = 0;
    // lblCMS shows the state's CMS caption (and keeps its tag).
    virtual void showCmsLabel() = 0;
    virtual void letEventsRun() = 0;
    // The grid's redraw flag goes down, so the export boxes count clicks from now on.
    virtual void lowerUpdatingFlag() = 0;
    // hscrlSession: shown with this maximum when visible, then set to the value (a change
    // redraws the grid).
    virtual void setSessionScroll(bool visible, int maximum, int value) = 0;
    // The course has no session: every command but Exit, the web sync, Help and Return is
    // disabled, and so is every label but the course and CMS labels.
    virtual void showEmptyCourse() = 0;
    virtual void setReturnVisible(bool visible) = 0;
};

// Opens the course in the state's course folder into the main window: parameters, images,
// version stamp, course name, roster, registrations, every session log, paging and the
// window's states. The second-copy test has run before this.
class CourseOpen {
public:
    CourseOpen(GradebookState& state, GradebookServices& services, CmsRosterLoader& roster, ProgramVersion version);

    void run(CourseOpenView& view, const MainWindowLayout& layout);

private:
    GradebookState& state_;
    GradebookServices& services_;
    CmsRosterLoader& roster_;
    ProgramVersion version_;
};

// JPEG files left in SessionData (extension "jpg" in any case, blanks around it ignored) move
// to Images, replacing a file of that name there. A failed move is not reported.
void moveSessionImages(const QString& courseFolder);

// The course parameters name the program version that last opened the course; when any part
// differs (compared as text), all three are set to this program's and the parameters saved,
// but only when the course has a Config.csv. True when the parameters were changed.
bool stampProgramVersion(CourseParameters& parameters, const QString& courseFolder, const ProgramVersion& version);

// ShowCourseName: the course label's text (COURSENAME, else the course folder's name, cut as
// the layout cuts it); sets the state's courseFolderName.
[[nodiscard]] QString showCourseName(GradebookState& state, const MainWindowLayout& layout);

// The controls that stay enabled in a course without sessions (by object name), among the
// buttons and labels that the empty-course state disables.
[[nodiscard]] bool staysEnabledInEmptyCourse(const QString& objectName);

} // namespace gradebook
