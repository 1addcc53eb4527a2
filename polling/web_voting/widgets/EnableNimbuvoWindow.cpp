/*
 * Shows the instructor's registration form and carries its values to and from the setup object,
 * which does the lookup and the submit. load() fills the widgets from the setup's form. Lookup and
 * Submit first copy the widgets back into that form, run the setup's step, and then move the focus
 * to the field it names. The window closes through Cancel or a Submit that reports it is finished,
 * and closing_ marks those two cases for the close event.
 */
#include "polling/web_voting/widgets/EnableNimbuvoWindow.h"

#include "foundation/widgets/SelectOnFocus.h"
#include "foundation/widgets/WindowHelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace polling {

namespace {

QFont tahoma(qreal points, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Plain text format keeps Qt from reading a label's text as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// The length limit applies to text set by code as well as to typing: a stored value longer than
// the limit is cut when shown, and readForm() then reads the cut text.
QLineEdit* textBox(const char* name, int limit, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(limit);
    box->setFont(tahoma(11.25));
    return box;
}

QFrame* line(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

} // namespace

// Builds every widget once, with the parent owning them, and leaves the values to load(). The
// customised window flags give a title bar without asking for a close button. The object names are
// set explicitly so that widgets can be found by name.
EnableNimbuvoWindow::EnableNimbuvoWindow(InstructorSetup::Services services, std::function<void(QWidget* parent)> editCourses,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      setup_(std::move(services)), editCourses_(std::move(editCourses))
{
    setObjectName(QStringLiteral("frmEnableNimbuvo"));
    setWindowTitle(QStringLiteral("Nimbuvo and Orbela Setup"));
    setModal(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(239, 239, 239));
    setPalette(background);
    setAutoFillBackground(true);

    const QFont text = tahoma(11.25);
    const QFont heading = tahoma(11.25, true);
    const QFont option = tahoma(9.75, true);

    emailBox_ = textBox("txtEmail", kEmailLimit, this);
    confirmEmailBox_ = textBox("txtConfirmEmail", kEmailLimit, this);
    passwordBox_ = textBox("txtPwd", kPasswordLimit, this);
    passwordBox_->setEchoMode(QLineEdit::Password);
    confirmPasswordBox_ = textBox("txtConfirmPassword", kPasswordLimit, this);
    confirmPasswordBox_->setEchoMode(QLineEdit::Password);
    firstNameBox_ = textBox("txtFirstName", kNameLimit, this);
    middleNameBox_ = textBox("txtMiddleName", kMiddleNameLimit, this);
    middleNameBox_->setMaximumWidth(48);
    lastNameBox_ = textBox("txtLastName", kNameLimit, this);
    zipBox_ = textBox("txtZipCode", kZipLimit, this);
    zipBox_->setMaximumWidth(140);
    // Each text box selects its content when it gains focus, so typing replaces the old value.
    for (QLineEdit* box : {emailBox_, confirmEmailBox_, passwordBox_, confirmPasswordBox_, firstNameBox_,
                           middleNameBox_, lastNameBox_, zipBox_})
        foundation::selectTextOnFocus(*box);

    lookupButton_ = new QPushButton(QStringLiteral("Lookup"), this);
    lookupButton_->setObjectName(QStringLiteral("cmdRefresh"));
    // Push buttons in a dialog are auto-default unless told otherwise, and would take the Enter
    // key while focused. Switching this off here and on Edit and Cancel leaves Enter to Submit,
    // the default button.
    lookupButton_->setAutoDefault(false);
    institutionList_ = new QComboBox(this);
    institutionList_->setObjectName(QStringLiteral("cmbUnivName"));
    institutionList_->setEditable(false);
    institutionList_->setFont(text);
    // The width comes from a minimum of 24 characters instead of the longest item, so a lookup
    // that returns long names does not widen the fixed-size window.
    institutionList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    institutionList_->setMinimumContentsLength(24);

    webVotingBox_ = new QCheckBox(QStringLiteral("Allow Nimbuvo(s) to join this course"), this);
    webVotingBox_->setObjectName(QStringLiteral("chkEnableNimbuvo"));
    webVotingBox_->setFont(option);
    remoteVotingBox_ = new QCheckBox(QStringLiteral("Allow satellite Zantavox base(s) to join this course"), this);
    remoteVotingBox_->setObjectName(QStringLiteral("chkEnableRemote"));
    remoteVotingBox_->setFont(option);

    editButton_ = new QPushButton(QStringLiteral("&Edit"), this);
    editButton_->setObjectName(QStringLiteral("cmdSeeCourses"));
    editButton_->setFont(tahoma(8.25));
    editButton_->setAutoDefault(false);
    submitButton_ = new QPushButton(QStringLiteral("&Submit"), this);
    submitButton_->setObjectName(QStringLiteral("CmdSave"));
    submitButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cmdClose"));
    cancelButton_->setAutoDefault(false);

    auto* account = new QFormLayout;
    account->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QList<QLabel*> fieldLabels;
    // Also records each label in fieldLabels, which the column alignment below depends on; a label
    // made another way would be left out of the common width.
    const auto fieldLabel = [&](const QString& label) {
        fieldLabels << plainLabel(label, this, text);
        return fieldLabels.last();
    };
    const auto addRow = [&](const QString& label, QWidget* field) { account->addRow(fieldLabel(label), field); };
    addRow(QStringLiteral("Your Email Address"), emailBox_);
    addRow(QStringLiteral("Confirm Email Address"), confirmEmailBox_);
    addRow(QStringLiteral("Create Password"), passwordBox_);
    addRow(QStringLiteral("Confirm Password"), confirmPasswordBox_);
    addRow(QStringLiteral("First Name"), firstNameBox_);
    addRow(QStringLiteral("Middle Initial"), middleNameBox_);
    addRow(QStringLiteral("Last Name"), lastNameBox_);

    auto* institution = new QFormLayout;
    institution->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* zipRow = new QHBoxLayout;
    zipRow->addWidget(zipBox_);
    zipRow->addWidget(lookupButton_);
    zipRow->addStretch();
    institution->addRow(fieldLabel(QStringLiteral("Your Institution's Zip Code")), zipRow);
    institution->addRow(fieldLabel(QStringLiteral("Institution Name")), institutionList_);
    // The two groups' boxes start in one column.
    int labelWidth = 0;
    // Two separate form layouts do not share column widths, so the widest label sets the minimum
    // for all. With size hints of 120 and 170, both labels become at least 170 wide.
    for (const QLabel* label : fieldLabels)
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (QLabel* label : fieldLabels)
        label->setMinimumWidth(labelWidth);

    auto* editRow = new QHBoxLayout;
    editRow->addWidget(plainLabel(QStringLiteral("View and edit your Nimbuvo and Orbela courses. "), this, option));
    editRow->addWidget(editButton_);
    editRow->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(submitButton_);
    buttons->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->addWidget(plainLabel(QStringLiteral("Register for Nimbuvo and Orbela"), this, heading));
    layout->addLayout(account);
    layout->addWidget(line(this));
    layout->addLayout(institution);
    layout->addWidget(line(this));
    layout->addWidget(plainLabel(QStringLiteral("Set your Nimbuvo and Orbela option(s)"), this, heading));
    layout->addWidget(webVotingBox_);
    layout->addWidget(remoteVotingBox_);
    layout->addLayout(editRow);
    layout->addWidget(line(this));
    layout->addLayout(buttons);
    // The window is held at the layout's size hint and cannot be resized by hand. It also follows
    // changes to the layout, so hiding the remote voting box in showForm() closes the gap.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(lookupButton_, &QPushButton::clicked, this, &EnableNimbuvoWindow::onLookupClicked);
    connect(submitButton_, &QPushButton::clicked, this, &EnableNimbuvoWindow::onSubmitClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &EnableNimbuvoWindow::onCancelClicked);
    // The callback is optional, and without one the button does nothing. It receives this window
    // as the parent for whatever it opens.
    connect(editButton_, &QPushButton::clicked, this, [this] {
        if (editCourses_)
            editCourses_(this);
    });
}

// The setup must load before showForm(), which copies from the setup's form. Calling this again
// overwrites whatever has been typed.
void EnableNimbuvoWindow::load()
{
    setup_.load();
    showForm();
    // The account's first field; a stored address is selected, so that typing replaces it.
    foundation::setFirstFocus(*emailBox_);
}

// Maps a field named by the setup to its widget, or null for None. There is no middle-name or
// check box case, because SetupField is matched here only for fields that can be given the focus.
QWidget* EnableNimbuvoWindow::fieldWidget(SetupField field) const
{
    switch (field) {
    case SetupField::Email:
        return emailBox_;
    case SetupField::ConfirmEmail:
        return confirmEmailBox_;
    case SetupField::Password:
        return passwordBox_;
    case SetupField::ConfirmPassword:
        return confirmPasswordBox_;
    case SetupField::FirstName:
        return firstNameBox_;
    case SetupField::LastName:
        return lastNameBox_;
    case SetupField::ZipCode:
        return zipBox_;
    case SetupField::Institution:
        return institutionList_;
    case SetupField::None:
        break;
    }
    return nullptr;
}

// Copies every input into the setup's form, replacing its earlier values. It must run before
// lookup() or submit(), which otherwise would work from the values of the last copy.
void EnableNimbuvoWindow::readForm()
{
    InstructorForm& form = setup_.form();
    form.email = emailBox_->text();
    form.confirmEmail = confirmEmailBox_->text();
    form.password = passwordBox_->text();
    form.confirmPassword = confirmPasswordBox_->text();
    form.firstName = firstNameBox_->text();
    form.middleName = middleNameBox_->text();
    form.lastName = lastNameBox_->text();
    form.zipCode = zipBox_->text();
    // Emptied first because the loop appends; without this, each Lookup or Submit would add the
    // list's names again.
    form.institutions.clear();
    for (int i = 0; i < institutionList_->count(); ++i)
        form.institutions << institutionList_->itemText(i);
    // The index is -1 when no institution is selected, and it refers to the names just copied, so
    // the two must stay in step.
    form.selectedInstitution = institutionList_->currentIndex();
    form.webVoting = webVotingBox_->isChecked();
    form.remoteVoting = remoteVotingBox_->isChecked();
}

void EnableNimbuvoWindow::showForm()
{
    const InstructorForm& form = setup_.form();
    emailBox_->setText(form.email);
    confirmEmailBox_->setText(form.confirmEmail);
    passwordBox_->setText(form.password);
    confirmPasswordBox_->setText(form.confirmPassword);
    firstNameBox_->setText(form.firstName);
    middleNameBox_->setText(form.middleName);
    lastNameBox_->setText(form.lastName);
    zipBox_->setText(form.zipCode);
    showInstitutions();
    webVotingBox_->setChecked(form.webVoting);
    remoteVotingBox_->setChecked(form.remoteVoting);
    // Visibility goes one way, from form to window. readForm() still reads the box's checked state
    // while it is hidden.
    remoteVotingBox_->setVisible(form.remoteVisible);
}

// Refreshes the institution list alone, so that a lookup can update it without rewriting the other
// fields.
void EnableNimbuvoWindow::showInstitutions()
{
    const InstructorForm& form = setup_.form();
    institutionList_->clear();
    institutionList_->addItems(form.institutions);
    // Has to follow addItems(): filling an empty, non-editable combo box selects row 0 by itself.
    // Setting the index last restores the form's choice, and -1 leaves nothing selected.
    institutionList_->setCurrentIndex(form.selectedInstitution);
}

void EnableNimbuvoWindow::focusField(SetupField field)
{
    // None yields a null widget, and the focus then stays where it is.
    if (QWidget* widget = fieldWidget(field))
        widget->setFocus();
}

// Copies the form first so that the lookup sees the zip code as typed now. The list is redrawn
// before the focus moves, since the institution list may be the field named.
void EnableNimbuvoWindow::onLookupClicked()
{
    readForm();
    const SetupField focus = setup_.lookup();
    showInstitutions();
    focusField(focus);
}

// An outcome that does not close keeps the window open with the typed values untouched and puts
// the focus on the field the setup names.
void EnableNimbuvoWindow::onSubmitClicked()
{
    readForm();
    const InstructorSetup::SubmitOutcome outcome = setup_.submit();
    if (outcome.closes) {
        // Set before done(), so that a close event arising from it is passed on and not ignored.
        closing_ = true;
        done(QDialog::Accepted);
        return;
    }
    focusField(outcome.focus);
}

// Does not call readForm(), so edits made since the last Lookup or Submit never reach the setup's
// form.
void EnableNimbuvoWindow::onCancelClicked()
{
    closing_ = true;
    done(QDialog::Rejected);
}

void EnableNimbuvoWindow::reject()
{
    // Escape answers Cancel; the window never closes any other way than by Cancel or a
    // finished Submit.
    if (cancelButton_->isEnabled())
        onCancelClicked();
}

// A close request from the window system, such as Alt+F4, is ignored until Cancel or a finished
// Submit has set closing_.
void EnableNimbuvoWindow::closeEvent(QCloseEvent* event)
{
    if (closing_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace polling
