#pragma once

#include "polling/courses/AddCourseForm.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace foundation {
class ContextHelp;
}

namespace polling {

// frmAddNewCourse: the course's name, number and section, for Add Course and Edit. Thin over
// AddCourseForm. Create / Update closes it only for a name that may become a new course folder.
class AddCourseDialog : public QDialog {
    Q_OBJECT

public:
    AddCourseDialog(platform::MessageBoxes& boxes, const QString& classesFolder, foundation::ContextHelp* help,
                    QWidget* parent = nullptr);

    // Puts the texts of Add Course or Edit in place.
    void setTexts(const AddCourseForm::Texts& texts);
    void setParts(const CourseNameParts& parts);
    [[nodiscard]] CourseNameParts parts() const;

    // Shows a fresh dialog modally: the boxes after Create / Update, nothing after Cancel.
    [[nodiscard]] static std::optional<CourseNameParts> ask(platform::MessageBoxes& boxes, const QString& classesFolder,
                                                            foundation::ContextHelp* help,
                                                            const AddCourseForm::Texts& texts,
                                                            const CourseNameParts& parts, QWidget* parent);

private:
    void onConfirmClicked();
    void onCancelClicked();

    AddCourseForm form_;
    QLabel* heading_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    QLineEdit* numberBox_ = nullptr;
    QLineEdit* sectionBox_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace polling
