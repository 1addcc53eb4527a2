/*
 * Lets the user pick a host course by zip code, university and course, with the widgets acting as
 * a view of join_. Edits and selections go straight into join_ through the signal handlers; Lookup
 * and Course List run a step of join_, and showState() then copies its lists and choices back into
 * the widgets. Leaving goes through the hide callback handed to join_ at construction: hiding a
 * modal dialog ends its exec(), and ask() then takes the answer from join_ rather than from the
 * dialog's result code.
 */
#include "polling/web_voting/widgets/OrbelaLinkWindow.h"

#include "foundation/widgets/WindowHelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace polling {

namespace {

QFont tahoma(qreal points)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    return font;
}

QLabel* label(const QString& text, qreal points, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(tahoma(points));
    return l;
}

QPushButton* button(const QString& caption, const char* name, qreal points, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(tahoma(points));
    // Push buttons in a QDialog are auto-default unless told otherwise, so without this Enter in
    // the zip box would press one of them.
    b->setAutoDefault(false);
    b->setMinimumWidth(110);
    return b;
}

} // namespace

// join_ is initialised before zip_ points at a widget, so its callbacks must not run until the
// body has created the controls. That is why join_.load() comes near the end.
OrbelaLinkWindow::OrbelaLinkWindow(HostCourseJoin::Services services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      join_(services, {.focusZip = [this] { zip_->setFocus(); }, .hide = [this] { hide(); }})
{
    setObjectName(QStringLiteral("frmOrbelaLink"));
    setWindowTitle(QStringLiteral("Join a host course"));
    setFont(tahoma(11.25));

    zip_ = new QLineEdit(this);
    zip_->setObjectName(QStringLiteral("txtZip"));
    zip_->setMaxLength(HostCourseJoin::kZipLength);
    auto* lookupButton = button(QStringLiteral("&Lookup"), "cmdFetch", 9, this);
    universities_ = new QComboBox(this);
    universities_->setObjectName(QStringLiteral("cmbUnivName"));
    universities_->setEditable(false);
    universities_->setMinimumWidth(320);
    // The box's size hint does not follow its entries, so a long university name cannot widen the
    // window, whose size the layout fixes.
    universities_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* courseListButton = button(QStringLiteral("Cour&se List"), "cmdGetCourseList", 9, this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    courses_ = new QListWidget(this);
    courses_->setObjectName(QStringLiteral("lstCourse"));
    courses_->setSelectionMode(QAbstractItemView::SingleSelection);
    courses_->setMinimumSize(440, 180);
    saveSettings_ = new QCheckBox(QStringLiteral("S&ave settings"), this);
    saveSettings_->setObjectName(QStringLiteral("chkSave"));
    joinButton_ = button(QStringLiteral("&Join"), "cmdLink", 11.25, this);
    cancelButton_ = button(QStringLiteral("&Cancel"), "cmdExit", 11.25, this);

    auto* top = new QGridLayout;
    top->addWidget(label(QStringLiteral("Zip Code"), 9.75, this), 0, 0);
    top->addWidget(zip_, 1, 0);
    top->addWidget(lookupButton, 1, 1);
    top->addWidget(label(QStringLiteral("University Name"), 11.25, this), 2, 0);
    top->addWidget(universities_, 3, 0);
    top->addWidget(courseListButton, 3, 1);
    top->setColumnStretch(0, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(saveSettings_);
    bottom->addStretch();
    bottom->addWidget(joinButton_);
    bottom->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addWidget(line);
    layout->addWidget(label(QStringLiteral("Choose your host course:"), 9.75, this));
    layout->addWidget(courses_);
    layout->addLayout(bottom);
    // Holds the window at the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textEdited reports typing but not setText(). The signals connected below also fire on
    // changes made by code, which is why showState() blocks them.
    connect(zip_, &QLineEdit::textEdited, this, [this](const QString& text) { join_.setZipCode(text); });
    connect(universities_, &QComboBox::currentIndexChanged, this,
            [this](int index) { join_.setUniversityIndex(index); });
    connect(courses_, &QListWidget::currentRowChanged, this, [this](int row) { join_.setCourseIndex(row); });
    connect(saveSettings_, &QCheckBox::toggled, this, [this](bool on) { join_.setSaveSettings(on); });
    connect(lookupButton, &QPushButton::clicked, this, [this] {
        join_.lookup();
        showState();
    });
    connect(courseListButton, &QPushButton::clicked, this, [this] {
        join_.fetchCourseList();
        showState();
    });
    connect(joinButton_, &QPushButton::clicked, this, [this] { join_.join(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { join_.cancel(); });

    join_.load();
    showState();
    // A saved zip code is selected, so that typing another replaces it.
    foundation::setFirstFocus(*zip_);
}

// Blocks until the window is hidden. The window is local, so the answer has to be read from join_
// before it goes out of scope.
bool OrbelaLinkWindow::ask(HostCourseJoin::Services services, QWidget* parent)
{
    OrbelaLinkWindow window(services, parent);
    window.exec();
    return !window.join_.cancelled();
}

void OrbelaLinkWindow::showState()
{
    // Refilling would otherwise write back into join_ before its choices are read. With university
    // 2 chosen, clear() would report index -1 and addItems() index 0, so join_ would be told of
    // choices that nobody made.
    const QSignalBlocker zipBlocker(zip_);
    const QSignalBlocker universityBlocker(universities_);
    const QSignalBlocker courseBlocker(courses_);
    const QSignalBlocker saveBlocker(saveSettings_);
    zip_->setText(join_.zipCode());
    universities_->clear();
    // Names from the service are items, never markup.
    universities_->addItems(join_.universities());
    // A filled combo box selects its first entry by itself. Setting join_'s index replaces that,
    // and -1 leaves the box blank.
    universities_->setCurrentIndex(join_.universityIndex());
    courses_->clear();
    courses_->addItems(join_.courseItems());
    courses_->setCurrentRow(join_.courseIndex());
    // A negative index means that no course is chosen, so no row may look selected.
    if (join_.courseIndex() < 0)
        courses_->clearSelection();
    saveSettings_->setChecked(join_.saveSettings());
}

void OrbelaLinkWindow::closeEvent(QCloseEvent* event)
{
    // Without a close box the window leaves only through Join or Cancel.
    event->ignore();
}

// Escape can do no more than a click on the button could: while Cancel is disabled it does
// nothing.
void OrbelaLinkWindow::reject()
{
    // Escape answers Cancel, never a bare hide: a window hidden without Cancel would read as a
    // join.
    if (cancelButton_->isEnabled())
        join_.cancel();
}

} // namespace polling
