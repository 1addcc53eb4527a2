/*
 * Shows the course folders with the buttons that act on them, and leaves the decisions to list_,
 * which holds the items, the selection and the rules for the buttons. A selection made in the
 * widget is written to list_ at once, so a command finds the right course there. Add, Edit and
 * Delete go through runAndShow, which runs the command and then has showItems rebuild the widgets
 * from list_. The same rebuild ends the constructor and fillCourseList, so list_ must be loaded or
 * refreshed before showItems is called.
 */
#include "polling/courses/widgets/CourseListWindow.h"

#include "foundation/widgets/DialogKeys.h"
#include "foundation/widgets/HelpKey.h"
#include "polling/courses/widgets/AddCourseDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace polling {

namespace {

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(150);
    return b;
}

} // namespace

// The members initialise in the order of their declaration: boxes_ takes its reference before
// services is moved into list_, and each hook is moved out of hooks once. The lambdas given to
// list_ capture this and one of them reads list_ itself, so they may run only when list_ has been
// built.
CourseListWindow::CourseListWindow(CourseList::Services services, const QString& dataRoot,
                                   foundation::OpenCourse& course, foundation::ContextHelp& help, Hooks hooks,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      boxes_(services.boxes), help_(help), joinButtonState_(std::move(hooks.joinButtonState)),
      joinClicked_(std::move(hooks.joinClicked)),
      list_(std::move(services), dataRoot, course,
            {.hideList = [this] { hide(); },
             .courseChosen = std::move(hooks.courseChosen),
             .askCourseName =
                 [this](const AddCourseForm::Texts& texts, const CourseNameParts& parts) {
                     return AddCourseDialog::ask(boxes_, list_.classesFolder(), &help_, texts, parts, this);
                 },
             .exitProgram = std::move(hooks.exitProgram)})
{
    setObjectName(QStringLiteral("frmCourseList"));
    setWindowTitle(QStringLiteral("Welcome to Zantavox"));

    auto* heading = new QLabel(QStringLiteral("Choose your course:"), this);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    heading->setFont(headingFont);
    auto* legend = new QLabel(QStringLiteral("(*) = Nimbuvo enabled course"), this);
    legend->setTextFormat(Qt::PlainText);

    courses_ = new QListWidget(this);
    courses_->setObjectName(QStringLiteral("lstCourses"));
    courses_->setSelectionMode(QAbstractItemView::SingleSelection);
    courses_->setMinimumSize(340, 260);

    addButton_ = button(QStringLiteral("&Add Course"), "CmdNewCourse", this);
    editButton_ = button(QStringLiteral("Ed&it"), "cmdRename", this);
    deleteButton_ = button(QStringLiteral("&Delete"), "cmdDelete", this);
    joinButton_ = button(QStringLiteral("&Join a Host Course..."), "cmdLink", this);
    // Disabled until the join rules say otherwise.
    joinButton_->setEnabled(false);
    chooseButton_ = button(QStringLiteral("&Choose"), "cmdSetAndStart", this);
    chooseButton_->setDefault(true);
    exitButton_ = button(QStringLiteral("&Exit"), "cmdExit", this);

    auto* side = new QVBoxLayout;
    side->addWidget(addButton_);
    side->addWidget(editButton_);
    side->addWidget(deleteButton_);
    side->addSpacing(12);
    side->addWidget(joinButton_);
    side->addStretch();
    side->addWidget(chooseButton_);
    side->addWidget(exitButton_);

    auto* grid = new QGridLayout(this);
    grid->addWidget(heading, 0, 0);
    grid->addWidget(courses_, 1, 0);
    grid->addWidget(legend, 2, 0);
    grid->addLayout(side, 1, 1);
    // The layout holds the window at its size hint, so the window shrinks or grows by itself when
    // the Join button is hidden or shown.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // An index of -1 tells list_ that no course is selected. The placeholder row gives -1 too, so
    // it can't be taken for the course at row 0; with real courses the third row gives 2.
    connect(courses_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = courses_->selectedItems();
        list_.setSelectedIndex(selected.isEmpty() || list_.showsPlaceholder() ? -1 : courses_->row(selected.first()));
    });
    connect(chooseButton_, &QPushButton::clicked, this, [this] { list_.choose(); });
    connect(addButton_, &QPushButton::clicked, this, [this] { runAndShow(&CourseList::addCourse); });
    connect(editButton_, &QPushButton::clicked, this, [this] { runAndShow(&CourseList::editCourse); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { runAndShow(&CourseList::deleteCourse); });
    connect(joinButton_, &QPushButton::clicked, this, [this] {
        if (joinClicked_)
            joinClicked_(list_);
    });
    connect(exitButton_, &QPushButton::clicked, this, [this] { list_.exitProgram(); });

    foundation::installHelpKey(*this, QStringLiteral("frmCourseList"), help_);
    // Enter chooses, as the default button's look promises. Escape is no way out: the list's
    // only other way out is Exit, which ends the program.
    foundation::installDialogKeys(*this, {.accept = chooseButton_, .cancel = nullptr});
    list_.load();
    showItems();
}

// For callers whose action may have changed the folders: list_ is refreshed first, because
// showItems draws only what list_ holds.
void CourseListWindow::fillCourseList()
{
    list_.refreshCourseList();
    showItems();
}

// Takes any CourseList method without arguments or result. The redraw follows whatever the command
// did, so a command that changed nothing just shows the same list again.
void CourseListWindow::runAndShow(void (CourseList::*command)())
{
    (list_.*command)();
    showItems();
}

// Rebuilds the widgets from list_, in one direction only. The blocker is needed because clear()
// and setCurrentRow() would otherwise emit itemSelectionChanged, whose handler would write -1 into
// list_ before its selected index is read further down.
void CourseListWindow::showItems()
{
    const QSignalBlocker blocker(courses_);
    courses_->clear();
    QPalette palette = courses_->palette();
    if (list_.showsPlaceholder()) {
        // The placeholder is a hint, not a course: grey and never selectable.
        auto* placeholder = new QListWidgetItem(CourseList::kPlaceholderText, courses_);
        placeholder->setFlags(Qt::NoItemFlags);
        palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
    } else {
        // Items are plain text: a folder name is never read as markup.
        courses_->addItems(list_.items());
        palette.setColor(QPalette::Text, Qt::black);
    }
    courses_->setPalette(palette);
    // After clear() the widget has no current row, so for -1 nothing needs to be done.
    if (list_.selectedIndex() >= 0)
        courses_->setCurrentRow(list_.selectedIndex());
    // One condition serves the three buttons that need a course. Add Course is left out and stays
    // usable with an empty list.
    const bool enabled = list_.courseButtonsEnabled();
    editButton_->setEnabled(enabled);
    deleteButton_->setEnabled(enabled);
    chooseButton_->setEnabled(enabled);
    // The hook is asked again at each redraw, so its answer may depend on what the list now holds.
    // Without a hook the button keeps the disabled state from the constructor.
    if (joinButtonState_) {
        const JoinButton join = joinButtonState_();
        joinButton_->setVisible(join.visible);
        joinButton_->setEnabled(join.enabled);
    }
}

void CourseListWindow::closeEvent(QCloseEvent* event)
{
    // Only the title bar's close box ends the program; a close from code is an unload.
    if (event->spontaneous())
        list_.exitProgram();
    // The base class accepts the event, so the window closes in both cases.
    QWidget::closeEvent(event);
}

} // namespace polling
