/*
 * Shows the course list and passes what the user does to a CourseChooser, which holds the items,
 * the selected index and the open and exit actions. The constructor builds the controls, then has
 * the chooser fill its list and copies it into the widget with showItems. Selection runs both
 * ways: a click sends the row to the chooser, while showSelection copies the chooser's index back
 * with the list's signals blocked. Opening can start from the button, a double-click or Enter, and
 * each ends in chooser_.open().
 */
#include "gradebook/main_window/widgets/CourseChooserWindow.h"

#include "foundation/widgets/HelpKey.h"
#include "platform/Screen.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace gradebook {

namespace {

const QString kWindowName = QStringLiteral("frmCourseList_markolin");

// Tahoma where it is installed, else the desktop's sans-serif face.
QFont tahoma(double points, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    // The point size is fractional because sizes such as 11.25 are used; that one is 15 pixels at
    // 96 dots per inch.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

CourseChooserWindow::CourseChooserWindow(GradebookState& state, platform::MessageBoxes& messages,
                                         const platform::Screen& screen, foundation::ContextHelp& help,
                                         CourseChooser::Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      chooser_(state, messages, screen, std::move(hooks))
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Welcome to Markolin"));
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    setPalette(ground);

    const int dpi = screen.logicalDpi();
    // Positions and sizes below are in twips, 1440 to the inch. At 96 dots per inch a pixel is 15
    // twips, so the window's 7245 by 4545 becomes 483 by 303 pixels.
    const auto px = [dpi](int twips) { return platform::twipsToPixels(twips, dpi); };
    const auto place = [&px](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(px(left), px(top), px(width), px(height));
    };
    // The label takes its size from its text and font, so the font must be set before this is
    // called.
    const auto placeLabel = [&px](QLabel* label, int left, int top) {
        label->adjustSize();
        label->move(px(left), px(top));
    };
    setFixedSize(px(7245), px(4545));

    auto* heading = new QLabel(QStringLiteral("Choose your course:"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(tahoma(11.25, true));
    placeLabel(heading, 165, 345);

    courses_ = new QListWidget(this);
    courses_->setObjectName(QStringLiteral("lstCourses"));
    courses_->setFont(tahoma(11.25));
    courses_->setSelectionMode(QAbstractItemView::SingleSelection);
    place(courses_, 165, 750, 6870, 2490);
    // A double-click anywhere on the list opens, on an empty list too (which then says so), and
    // so does Enter on the list.
    courses_->viewport()->installEventFilter(this);
    courses_->installEventFilter(this);

    auto* legend = new QLabel(QStringLiteral("(*) = Nimbuvo enabled course"), this);
    legend->setObjectName(QStringLiteral("Label2"));
    legend->setTextFormat(Qt::PlainText);
    legend->setFont(tahoma(9.75));
    placeLabel(legend, 4155, 3525);

    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Line1"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(0, px(3870), px(7245), 2);

    openButton_ = new QPushButton(QStringLiteral("&Open Markolin"), this);
    openButton_->setObjectName(QStringLiteral("cmdSetAndStart"));
    openButton_->setDefault(true);
    place(openButton_, 165, 3990, 1875, 390);
    exitButton_ = new QPushButton(QStringLiteral("&Exit"), this);
    exitButton_->setObjectName(QStringLiteral("cmdExit"));
    place(exitButton_, 5205, 3990, 1875, 390);

    connect(courses_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = courses_->selectedItems();
        // The row number serves as the chooser's index because showItems adds one row per item, in
        // the same order. -1 stands for no selection.
        chooser_.setSelectedIndex(selected.isEmpty() ? -1 : courses_->row(selected.first()));
    });
    connect(openButton_, &QPushButton::clicked, this, [this] { chooser_.open(); });
    connect(exitButton_, &QPushButton::clicked, this, [this] { chooser_.exit(); });

    foundation::installHelpKey(*this, kWindowName, help);

    // Centred on the screen.
    const QSize screenSize = screen.size();
    // Relies on setFixedSize above, since width() and height() must already be final.
    move((screenSize.width() - width()) / 2, (screenSize.height() - height()) / 2);

    // The window's load fills the list, once.
    chooser_.fillCourseList();
    showItems();
}

// Runs on showing and again at each activation, so it may run twice for one showing. The chooser
// picks the course first, then the widget follows.
void CourseChooserWindow::activate()
{
    chooser_.selectRememberedCourse();
    showSelection();
}

void CourseChooserWindow::showItems()
{
    // Keeps the rebuild from reporting selection changes to the chooser. The blocker inside
    // showSelection restores the state it found, so signals stay blocked until this function ends.
    const QSignalBlocker blocker(courses_);
    courses_->clear();
    for (const CourseChooser::Item& item : chooser_.items()) {
        auto* row = new QListWidgetItem(item.text, courses_);
        row->setData(Qt::UserRole, item.folderName);
    }
    openButton_->setEnabled(chooser_.openEnabled());
    showSelection();
}

void CourseChooserWindow::showSelection()
{
    // Without this, setCurrentRow would send the index straight back to the chooser through
    // itemSelectionChanged.
    const QSignalBlocker blocker(courses_);
    if (chooser_.selectedIndex() >= 0)
        courses_->setCurrentRow(chooser_.selectedIndex());
    else
        courses_->clearSelection();
}

void CourseChooserWindow::changeEvent(QEvent* event)
{
    // ActivationChange also arrives when the window loses activation, so isActiveWindow() filters
    // out that half.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
    QWidget::changeEvent(event);
}

void CourseChooserWindow::showEvent(QShowEvent* event)
{
    // Showing the window activates it; where the window system gives no activation (offscreen),
    // the remembered course is selected all the same.
    activate();
    QWidget::showEvent(event);
}

void CourseChooserWindow::closeEvent(QCloseEvent* event)
{
    // The close box and the system menu run Exit.
    event->ignore();
    chooser_.exit();
}

bool CourseChooserWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse events of an item view go to its viewport and key events to the view itself, which is
    // why the filter sits on both. Returning true keeps the list from handling the event as well.
    if (watched == courses_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        chooser_.open();
        return true;
    }
    if (watched == courses_ && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, so that bit is masked out. Ctrl+Enter or
        // Shift+Enter does not match and goes on to the list. A plain QWidget lacks QDialog's
        // handling of Enter for a default button, so the key needs this path.
        if ((press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) &&
            (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            chooser_.open();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace gradebook
