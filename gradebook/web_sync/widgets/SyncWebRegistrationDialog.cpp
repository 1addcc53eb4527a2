/*
 * Builds a borderless form from fixed twip positions and passes the user's answer to conflict_.
 * The setters write the remotes and students into labels, and the Accept and Reset handlers read
 * those same labels and the combo box back as arguments, so the labels are the dialog's storage as
 * well as its display. The setters therefore have to run before the user can click: a label left
 * alone still holds its design text, which a click would hand on.
 */
#include "gradebook/web_sync/widgets/SyncWebRegistrationDialog.h"

#include "foundation/widgets/WindowHelpers.h"
#include "gradebook/course_data/widgets/WindowHelpers.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

namespace gradebook {

namespace {

// Places and sizes in twips.
constexpr int kFormWidth = 6240;
// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel and the form of 6240 by 3300
// measures 416 by 220 pixels.
constexpr int kFormHeight = 3300;
constexpr int kButtonLeft = 240;
constexpr int kButtonWidth = 1320;
constexpr int kButtonHeight = 420;
constexpr int kRemoteLeft = 1800;
constexpr int kRemoteWidth = 1440;
constexpr int kStudentLeft = 3360;
constexpr int kStudentWidth = 2640;
constexpr int kRowHeight = 330;
constexpr int kTopRow = 1080;
// The row constants are the tops of the buttons. Labels beside a button sit 45 twips lower, half
// the difference between the heights 420 and 330, which centres them on it.
constexpr int kAcceptRow = 1560;
constexpr int kResetRow = 2100;
constexpr int kIgnoreRow = 2640;

const QString kDesignRemote = QStringLiteral("000F89");
const QString kDesignStudent = QStringLiteral("Student ID");

} // namespace

// registerRemote takes just two texts, so conflict_ works on the table, message boxes and flag
// given here, and the caller must keep these alive as long as the dialog. The roster is read once,
// to fill the list; later changes to it do not show.
SyncWebRegistrationDialog::SyncWebRegistrationDialog(RegistrationTable& registrations, const RosterTable& roster,
                                                     platform::MessageBoxes& messages, bool& needToUpdate,
                                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), conflict_(registrations, messages, needToUpdate)
{
    setObjectName(QStringLiteral("frmSyncWebRegistration"));
    setWindowTitle(QStringLiteral("Assign Clicker"));
    setModal(true);
    setFixedSize(twipsToPixels(*this, kFormWidth), twipsToPixels(*this, kFormHeight));

    explanation_ = addLabel(QStringLiteral("lblMultiMatch"), QStringLiteral("Label1"), 240, 180, 5400, 780);
    explanation_->setWordWrap(true);
    explanation_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    explanation_->setFont(QFont(QStringLiteral("Verdana"), 12));

    topRemote_ = addLabel(QStringLiteral("lblClicker(0)"), kDesignRemote, kRemoteLeft, kTopRow, kRemoteWidth, kRowHeight);
    topStudent_ = addLabel(QStringLiteral("lblStudentID(0)"), kDesignStudent, kStudentLeft, kTopRow, kStudentWidth,
                           kRowHeight);
    offeredRemote_ = addLabel(QStringLiteral("lblClicker(1)"), kDesignRemote, kRemoteLeft, kAcceptRow + 45,
                              kRemoteWidth, kRowHeight);
    offeredStudent_ = addLabel(QStringLiteral("lblStudentID(1)"), kDesignStudent, kStudentLeft, kAcceptRow + 45,
                               kStudentWidth, kRowHeight);
    resetRemote_ = addLabel(QStringLiteral("lblClicker(2)"), kDesignRemote, kRemoteLeft, kResetRow + 45, kRemoteWidth,
                            kRowHeight);

    students_ = new QComboBox(this);
    students_->setObjectName(QStringLiteral("cmbStudent"));
    students_->setEditable(true);
    // Without this, pressing Enter in the edit field would add the typed text to the list as if it
    // were a roster student.
    students_->setInsertPolicy(QComboBox::NoInsert);
    const QStringList items = RegistrationConflict::rosterItems(roster);
    // The item data is the one-based place in the list: of three students the first carries 1 and
    // the last 3.
    for (qsizetype k = 0; k < items.size(); ++k)
        students_->addItem(items.at(k), static_cast<int>(k + 1));
    // Adding the first item to an empty combo box makes it current. Clearing index and text keeps
    // Reset from registering that student when the user has chosen nobody.
    students_->setCurrentIndex(-1);
    students_->setEditText(QString());
    place(*students_, kStudentLeft, kResetRow + 45, kStudentWidth, kRowHeight);
    foundation::setFirstFocus(*students_);

    QPushButton* accept = addButton(QStringLiteral("cmdAccept"), QStringLiteral("Accept"), kAcceptRow);
    QPushButton* reset = addButton(QStringLiteral("cmdReset"), QStringLiteral("Reset"), kResetRow);
    QPushButton* ignore = addButton(QStringLiteral("cmdIgnore"), QStringLiteral("Ignore"), kIgnoreRow);

    corner_ = new QFrame(this);
    corner_->setObjectName(QStringLiteral("Shape1"));
    // The square starts at 5820 and ends at 6060 twips, 180 short of the right edge.
    place(*corner_, kFormWidth - 420, 120, 240, 240);

    connect(accept, &QPushButton::clicked, this, [this] {
        if (conflict_.registerRemote(offeredRemote_->text(), offeredStudent_->text()))
            hide();
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        // currentText() is whatever the edit field holds, so a typed ID and a chosen item take the
        // same path.
        if (conflict_.registerRemote(resetRemote_->text(), students_->currentText()))
            hide();
    });
    // Hiding sets no result code, so a caller using exec() cannot tell Ignore from a registration
    // by its return value.
    connect(ignore, &QPushButton::clicked, this, &QWidget::hide);

    // Comes before the two palettes below are read, so that each changes one colour on top of the
    // form's own.
    setFormColors(*this);
    QPalette corner = corner_->palette();
    corner.setColor(QPalette::Window, QColor(210, 210, 210));
    corner_->setPalette(corner);
    QPalette blue = explanation_->palette();
    blue.setColor(QPalette::WindowText, QColor(51, 153, 255));
    explanation_->setPalette(blue);
}

void SyncWebRegistrationDialog::place(QWidget& widget, int left, int top, int width, int height) const
{
    widget.setGeometry(twipsToPixels(*this, left), twipsToPixels(*this, top), twipsToPixels(*this, width),
                       twipsToPixels(*this, height));
}

QLabel* SyncWebRegistrationDialog::addLabel(const QString& name, const QString& text, int left, int top, int width,
                                            int height)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    // The texts come from replies and the roster: never markup.
    label->setTextFormat(Qt::PlainText);
    place(*label, left, top, width, height);
    return label;
}

QPushButton* SyncWebRegistrationDialog::addButton(const QString& name, const QString& text, int top)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default, and Enter in the student field would otherwise
    // press one of them.
    button->setAutoDefault(false);
    place(*button, kButtonLeft, top, kButtonWidth, kButtonHeight);
    return button;
}

void SyncWebRegistrationDialog::setExplanation(const QString& text)
{
    explanation_->setText(text);
}

void SyncWebRegistrationDialog::setTopPair(const QString& remote, const QString& student)
{
    topRemote_->setText(remote);
    topStudent_->setText(student);
}

// These two texts are exactly what Accept registers.
void SyncWebRegistrationDialog::setOfferedPair(const QString& remote, const QString& student)
{
    offeredRemote_->setText(remote);
    offeredStudent_->setText(student);
}

void SyncWebRegistrationDialog::setResetRemote(const QString& remote)
{
    resetRemote_->setText(remote);
}

// Labels pass on presses they do not use, so the form can be dragged by them too; the buttons and
// the combo box keep theirs.
void SyncWebRegistrationDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragForm(*this);
    QDialog::mousePressEvent(event);
}

// Centres anew at each show, so a place the user dragged the form to is not kept. Adding the
// area's own origin keeps it on the right screen of several: 416 by 220 on 1920 by 1040 at the
// origin lands at (752, 410).
void SyncWebRegistrationDialog::showEvent(QShowEvent* event)
{
    if (const QScreen* where = screen()) {
        const QRect area = where->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    QDialog::showEvent(event);
}

} // namespace gradebook
