#pragma once

#include <QString>

namespace platform {
class MessageBoxes;
}

namespace polling {

// The three boxes of the course dialog.
struct CourseNameParts {
    QString name;
    QString number;
    QString section;
    bool operator==(const CourseNameParts&) const = default;
};

// frmAddNewCourse without its widgets: the course dialog of Add Course and Edit, its key filter,
// the folder name it composes and the checks of Create and Update.
class AddCourseForm {
public:
    // The texts that differ between adding and editing.
    struct Texts {
        QString caption;
        QString heading;
        QString button;
        bool operator==(const Texts&) const = default;
    };
    static Texts addTexts();
    static Texts editTexts();

    static constexpr int kNameLimit = 50;
    static constexpr int kNumberLimit = 25;
    static constexpr int kSectionLimit = 25;

    // The characters the boxes refuse, typed or pasted: "-" separates the parts of a folder
    // name, and the others have meanings to file systems, shells or the course files.
    [[nodiscard]] static bool isFilteredCharacter(QChar c);
    [[nodiscard]] static QString filterCourseNameText(const QString& text);

    // name-number-section of the trimmed boxes, blank parts left out.
    [[nodiscard]] static QString buildCourseFolderName(const CourseNameParts& parts);
    // Edit's boxes from a course name split at "-".
    [[nodiscard]] static CourseNameParts editPrefill(const QString& oldName);

    // Why a composed name cannot be a course folder, or the empty text when it can. A course is
    // a direct child of Classes whose name every course file and the web service can carry.
    [[nodiscard]] static QString courseNameRefusal(const QString& folderName);

    enum class Outcome { Accepted, BlankName, Refused, Exists };

    AddCourseForm(platform::MessageBoxes& boxes, QString classesFolder);

    // Create / Update: Accepted when the dialog may close; otherwise the box has been shown
    // and the dialog stays open (BlankName puts the focus in the name box).
    Outcome confirm(const CourseNameParts& parts);

    static inline const QString kTitle = QStringLiteral("Zantavox");
    static inline const QString kBlankNameText = QStringLiteral("Please enter your course name");
    static inline const QString kExistsText = QStringLiteral(
        "The course name that you have entered already exists. Please enter a different course name.");
    static inline const QString kDotsText = QStringLiteral(
        "A course name cannot be \".\" or \"..\", and cannot begin or end with \".\". Please enter a different "
        "course name.");
    static inline const QString kCharactersText = QStringLiteral(
        "The course name that you have entered holds a character that cannot be used in a course name. Please "
        "enter a different course name.");

private:
    platform::MessageBoxes& boxes_;
    QString classesFolder_;
};

} // namespace polling
