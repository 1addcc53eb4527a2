/*
 * Asks for a course's name, number and section in one modal dialog, with wording and starting
 * values supplied by the caller. The static ask() builds the dialog, sets texts and parts, runs it
 * and hands back the boxes' contents, or nothing if it was not accepted. A validator filters what
 * enters the boxes, while AddCourseForm judges the three parts on confirmation; the dialog closes
 * as accepted only when the form says so.
 */
#include "polling/courses/widgets/AddCourseDialog.h"

#include "foundation/widgets/HelpKey.h"
#include "foundation/widgets/SelectOnFocus.h"
#include "foundation/widgets/WindowHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace polling {

namespace {

// The key filter of the three boxes, for typed and pasted text alike: the refused characters
// are taken out of whatever arrives, and the cursor keeps its place among the rest.
class CourseNameValidator final : public QValidator {
public:
    using QValidator::QValidator;

    // Returns Acceptable in every case, because Invalid would make the box refuse a whole paste
    // over one bad character. With x standing for a refused character, "abxcd" and the cursor at 4
    // become "abcd" and 3.
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int cursor = pos;
        for (int i = 0; i < input.size(); ++i) {
            if (AddCourseForm::isFilteredCharacter(input.at(i))) {
                // Both i and pos count in the unfiltered input, which is why the new position is
                // kept apart in cursor until the loop ends.
                if (i < pos)
                    --cursor;
            } else {
                kept += input.at(i);
            }
        }
        input = kept;
        pos = cursor;
        return Acceptable;
    }
};

QLineEdit* courseBox(const char* name, int limit, QValidator* validator, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(limit);
    box->setValidator(validator);
    box->setMinimumWidth(260);
    return box;
}

} // namespace

// The window flags leave out the close button, so the ways out are the two buttons and the Escape
// key. Without help no help key is installed.
AddCourseDialog::AddCourseDialog(platform::MessageBoxes& boxes, const QString& classesFolder,
                                 foundation::ContextHelp* help, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      form_(boxes, classesFolder)
{
    setObjectName(QStringLiteral("frmAddNewCourse"));
    setModal(true);

    heading_ = new QLabel(this);
    heading_->setTextFormat(Qt::PlainText);
    QFont headingFont = heading_->font();
    headingFont.setBold(true);
    heading_->setFont(headingFont);
    auto* hint = new QLabel(QStringLiteral("Your course information should be specific enough that your students "
                                           "can use it to identify your course."),
                            this);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);

    // One validator can serve all three boxes since it keeps no state; the dialog owns it, as
    // setValidator() does not take ownership.
    auto* validator = new CourseNameValidator(this);
    nameBox_ = courseBox("txtCourseName", AddCourseForm::kNameLimit, validator, this);
    numberBox_ = courseBox("txtCourseNumber", AddCourseForm::kNumberLimit, validator, this);
    sectionBox_ = courseBox("txtSectionNumber", AddCourseForm::kSectionLimit, validator, this);
    // Each box selects its whole text when it gets the focus.
    for (QLineEdit* box : {nameBox_, numberBox_, sectionBox_})
        foundation::selectTextOnFocus(*box);

    confirmButton_ = new QPushButton(this);
    confirmButton_->setObjectName(QStringLiteral("CmdNewCourse"));
    confirmButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cmdCancel"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Course Name:"), nameBox_);
    fields->addRow(QStringLiteral("Course Number:"), numberBox_);
    fields->addRow(QStringLiteral("Section Number:"), sectionBox_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirmButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(hint);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(confirmButton_, &QPushButton::clicked, this, &AddCourseDialog::onConfirmClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &AddCourseDialog::onCancelClicked);
    if (help != nullptr)
        foundation::installHelpKey(*this, QStringLiteral("frmAddNewCourse"), *help);

    // The heading and the confirm button have no text until now. They get it before sizeHint() is
    // taken below, since their widths count in it; ask() later puts its own texts in place.
    setTexts(AddCourseForm::addTexts());
    foundation::setFirstFocus(*nameBox_);
    // The hint is as wide as the boxes, not as its one long line.
    hint->setMaximumWidth(sizeHint().width());
}

void AddCourseDialog::setTexts(const AddCourseForm::Texts& texts)
{
    setWindowTitle(texts.caption);
    heading_->setText(texts.heading);
    confirmButton_->setText(texts.button);
}

void AddCourseDialog::setParts(const CourseNameParts& parts)
{
    // Set as given: an existing course's name may hold characters the boxes refuse to take.
    nameBox_->setText(parts.name);
    numberBox_->setText(parts.number);
    sectionBox_->setText(parts.section);
    // Edit opens on the course's name, selected, so that typing renames it.
    foundation::setFirstFocus(*nameBox_);
}

CourseNameParts AddCourseDialog::parts() const
{
    return {nameBox_->text(), numberBox_->text(), sectionBox_->text()};
}

// Blocks until the dialog closes. Cancel and Escape both give nullopt, which differs from an
// accepted result with empty fields.
std::optional<CourseNameParts> AddCourseDialog::ask(platform::MessageBoxes& boxes, const QString& classesFolder,
                                                    foundation::ContextHelp* help, const AddCourseForm::Texts& texts,
                                                    const CourseNameParts& parts, QWidget* parent)
{
    AddCourseDialog dialog(boxes, classesFolder, help, parent);
    dialog.setTexts(texts);
    dialog.setParts(parts);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The boxes are read again after exec(); accepting does not clear them, so these are the parts
    // the form has just accepted.
    return dialog.parts();
}

void AddCourseDialog::onConfirmClicked()
{
    switch (form_.confirm(parts())) {
    case AddCourseForm::Outcome::Accepted:
        accept();
        break;
    case AddCourseForm::Outcome::BlankName:
        nameBox_->setFocus();
        break;
    // The dialog stays open with the typed text untouched, so the user can correct it and confirm
    // again.
    case AddCourseForm::Outcome::Refused:
    case AddCourseForm::Outcome::Exists:
        break;
    }
}

// Empties the boxes before closing, so parts() gives three empty strings afterwards. Escape goes
// straight to reject() and leaves the text; ask() ignores the boxes in both cases.
void AddCourseDialog::onCancelClicked()
{
    for (QLineEdit* box : {nameBox_, numberBox_, sectionBox_})
        box->clear();
    reject();
}

} // namespace polling
