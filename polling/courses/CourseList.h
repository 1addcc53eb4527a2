#pragma once

#include "polling/courses/AddCourseForm.h"
#include "polling/session_records/CourseConfig.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace foundation {
struct OpenCourse;
struct SatelliteState;
class WebServiceClient;
} // namespace foundation
namespace platform {
class FolderMove;
class MessageBoxes;
} // namespace platform

namespace polling {

// The course list's logic, frmCourseList without its widgets: the polling program's first
// window lists the course folders under Classes/ of the data root, remembers the last chosen
// one in Classes/Options.csv, adds, renames and deletes courses, and opens the one the
// instructor chooses.
class CourseList {
public:
    struct Services {
        platform::MessageBoxes& boxes;
        // Null: the system's own move.
        platform::FolderMove* folders = nullptr;
        // Null: a web-voting course is renamed or deleted here only, the service is not told.
        foundation::WebServiceClient* web = nullptr;
        // For the settings file that a renamed course gets.
        CourseSettingsEnvironment courseEnvironment;
        // The host course of a join; each fill of the list forgets its ID.
        foundation::SatelliteState* satellite = nullptr;
    };

    struct Hooks {
        // The list hides itself once a course is chosen.
        std::function<void()> hideList;
        // The chosen course is open: the program loads the command bar.
        std::function<void()> courseChosen;
        // The course dialog, shown modally with the given texts and boxes; nothing after Cancel.
        std::function<std::optional<CourseNameParts>(const AddCourseForm::Texts&, const CourseNameParts&)>
            askCourseName;
        // Exit: the program ends at once.
        std::function<void()> exitProgram;
    };

    // `course` is the program's open course: empty until Choose sets it.
    CourseList(Services services, QString dataRoot, foundation::OpenCourse& course, Hooks hooks = {});
    ~CourseList();
    Q_DISABLE_COPY_MOVE(CourseList)

    // The folder that holds the courses, found without letter case.
    [[nodiscard]] QString classesFolder() const;
    [[nodiscard]] QString optionsPath() const;
    [[nodiscard]] QString deletedClassesFolder() const;

    // The window's load: the list, the remembered course, and the host course's ID forgotten.
    void load();
    // The same after the folders changed.
    void refreshCourseList();
    // Rebuilds the items from the course folders, web-voting courses marked, sorted without
    // regard to letter case. A symbolic link in Classes is no course folder and is not listed.
    void fillCourseList();
    // Selects the given course, or the remembered one when it is blank, or the first item
    // when nothing is remembered.
    void selectCourseInList(const QString& course);

    [[nodiscard]] const QStringList& items() const { return items_; }
    // An empty list shows the placeholder line instead, which is no course.
    [[nodiscard]] bool showsPlaceholder() const { return items_.isEmpty(); }
    // Edit, Delete and Choose work only on a list with courses.
    [[nodiscard]] bool courseButtonsEnabled() const { return !items_.isEmpty(); }

    // -1 when nothing is selected.
    [[nodiscard]] int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    // An item's course name: every web mark "(*)" removed, trimmed.
    [[nodiscard]] static QString courseNameOfItem(const QString& item);
    // A course folder's item: its name, with the web mark for a web-voting course.
    [[nodiscard]] static QString courseItem(const QString& folderName, bool webVoting);

    // The course remembered in Options.csv, empty when none.
    [[nodiscard]] QString readSelectedCourse() const;
    // Remembers the selected item; false (after a message) when the file cannot be written.
    bool saveSelectedCourse();
    // The one line of Options.csv for an item.
    [[nodiscard]] static QByteArray selectedCourseLine(const QString& item);

    // Opens the selected course: Options.csv remembers it, its folder becomes the open course,
    // its SessionData, Reports and Images folders are made, the list hides and the course is
    // handed on. Without a selection, or when a folder cannot be made, it says so and the
    // course is not opened. True when a course was opened.
    bool choose();

    // Add Course, Edit and Delete; each ends with the list showing the folders as they are.
    void addCourse();
    void editCourse();
    void deleteCourse();
    void exitProgram();

    // Roster.txt of a new course, unless the course has one.
    [[nodiscard]] static QByteArray rosterTemplate();
    bool writeRosterTemplate(const QString& courseFolder);

    // renc and delc: the service's Data, or the empty text when nothing was sent or came back.
    QString renameWebCourse(const QString& oldName, const QString& newName);
    QString deleteWebCourse(const QString& course);

    static inline const QString kTitle = QStringLiteral("Zantavox");
    static inline const QString kNoSelectionText = QStringLiteral("Please select a course");
    static inline const QString kNoSelectionTitle = kTitle;
    static inline const QString kPlaceholderText = QStringLiteral("[Click the Add Course button to add a course.]");
    static inline const QString kWebMark = QStringLiteral("(*)");
    static inline const QString kRenamedText = QStringLiteral("Your course name and folder name have been changed");
    static inline const QString kDeleteQuestion = QStringLiteral("Are you sure you want to delete this course?");
    static inline const QString kNotRenamedText = QStringLiteral("Your course name and folder name have not been changed.");
    static inline const QString kNotDeletedText = QStringLiteral("The course has not been deleted.");
    static inline const QString kNotOpenedText = QStringLiteral("The course has not been opened.");
    // Followed by the name of the kept course and kMergeQuestionEnd.
    static inline const QString kMergeQuestionStart = QStringLiteral("A deleted course named ");
    static inline const QString kMergeQuestionEnd =
        QStringLiteral(" is already kept. Do you want to merge this course into it?");
    static inline const QString kFolderNotMadeText = QStringLiteral("Unable to create the folder ");
    static inline const QString kOptionsNotWrittenText = QStringLiteral("Unable to remember the chosen course in ");

private:
    void reportError(const QString& text);
    [[nodiscard]] QString coursePath(const QString& name) const;
    [[nodiscard]] std::optional<CourseNameParts> askCourseName(const AddCourseForm::Texts& texts,
                                                               const CourseNameParts& parts);

    Services services_;
    QString dataRoot_;
    foundation::OpenCourse& course_;
    Hooks hooks_;
    std::unique_ptr<platform::FolderMove> ownFolders_;
    platform::FolderMove& folders_;
    QStringList items_;
    int selected_ = -1;
};

} // namespace polling
