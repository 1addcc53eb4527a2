#pragma once

#include "gradebook/main_window/GradebookState.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace platform {
class MessageBoxes;
class Screen;
} // namespace platform

namespace gradebook {

// The course chooser's logic, frmCourseList_markolin without its widgets: one item per course
// folder under <data root>/Classes/, the course remembered in Classes/Options.csv, and Open.
// The gradebook never makes, renames or deletes a course.
class CourseChooser {
public:
    // A course as listed: its text, marked " (*)" for a web-voting course, and the folder it
    // opens, kept beside the text so that a folder whose own name holds "(*)" opens too.
    struct Item {
        QString text;
        QString folderName;
        bool operator==(const Item&) const = default;
    };

    struct Hooks {
        // Open hides the chooser (it stays loaded).
        std::function<void()> hideChooser;
        // Then shows the main window in the layout for the screen; its load opens the course.
        std::function<void(MainLayout)> openMainWindow;
        // Exit and the title bar's close box: the program ends at once.
        std::function<void()> exitProgram;
    };

    CourseChooser(GradebookState& state, platform::MessageBoxes& messages, const platform::Screen& screen,
                  Hooks hooks);

    // FillCourseList, on the data root: the list once made stays as it is for the whole run.
    // A Classes folder that cannot be read gives an empty list and a message.
    void fillCourseList();
    [[nodiscard]] const std::vector<Item>& items() const { return items_; }
    // Open is enabled exactly when there is a course to open.
    [[nodiscard]] bool openEnabled() const { return !items_.empty(); }

    // -1 when nothing is selected.
    [[nodiscard]] int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    // <data root>/Classes/Options.csv, found without letter case.
    [[nodiscard]] QString optionsPath() const;
    // ReadSelectedCourse: the SelectedClass value, empty when the file or the key is missing.
    [[nodiscard]] QString readSelectedCourse() const;
    // The window's Activate: selects the first item that matches the remembered course without
    // regard to case and surrounding blanks; nothing remembered or no match leaves the
    // selection as it was.
    void selectRememberedCourse();
    // SaveSelectedCourse: Options.csv remembers the selected item's text. A file that cannot be
    // written is reported, and false returned.
    bool saveSelectedCourse();
    // The one line of Options.csv for an item's text.
    [[nodiscard]] static QByteArray selectedCourseLine(const QString& itemText);

    // Open: remembers the course, points the course folder at it, makes its SessionData,
    // Reports and Images folders, repairs its roster file names, hides the chooser and opens
    // the main window. Without a selection it only says so.
    void open();
    void exit();

    static inline const QString kTitle = QStringLiteral("Markolin");
    static inline const QString kNoSelectionText = QStringLiteral("Please select a course");
    static inline const QString kWebMark = QStringLiteral(" (*)");
    // Followed by the folder.
    static inline const QString kClassesUnreadableText = QStringLiteral("Markolin cannot list the courses in ");
    static inline const QString kClassesUnreadableEnd =
        QStringLiteral(". Check that the folder exists and that you may read it, then start Markolin again.");
    // Followed by the file, the reason and kOptionsNotWrittenEnd.
    static inline const QString kOptionsNotWrittenText = QStringLiteral("Markolin could not remember your course in ");
    static inline const QString kOptionsNotWrittenEnd = QStringLiteral("The course opens all the same.");

private:
    [[nodiscard]] QString classesFolder() const;

    GradebookState& state_;
    platform::MessageBoxes& messages_;
    const platform::Screen& screen_;
    Hooks hooks_;
    std::vector<Item> items_;
    int selected_ = -1;
};

} // namespace gradebook
