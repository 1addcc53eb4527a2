#include "polling/courses/widgets/CourseListWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace polling {

CourseListWindow::CourseListWindow(platform::MessageBoxes& boxes, const QString& dataRoot,
                                   foundation::OpenCourse& course, std::function<void()> courseChosen,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      list_(boxes, dataRoot, course, {[this] { hide(); }, std::move(courseChosen)})
{
    setObjectName(QStringLiteral("frmCourseList"));
    setWindowTitle(QStringLiteral("Welcome to Zantavox"));

    auto* heading = new QLabel(QStringLiteral("Choose your course:"), this);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    heading->setFont(headingFont);

    courses_ = new QListWidget(this);
    courses_->setObjectName(QStringLiteral("lstCourses"));
    courses_->setSelectionMode(QAbstractItemView::SingleSelection);
    courses_->setMinimumSize(320, 240);

    chooseButton_ = new QPushButton(QStringLiteral("&Choose"), this);
    chooseButton_->setObjectName(QStringLiteral("cmdSetAndStart"));
    chooseButton_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(chooseButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(courses_);
    layout->addLayout(buttons);

    connect(courses_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = courses_->selectedItems();
        list_.setSelectedIndex(selected.isEmpty() ? -1 : courses_->row(selected.first()));
    });
    connect(chooseButton_, &QPushButton::clicked, this, [this] { list_.choose(); });

    fillCourseList();
}

void CourseListWindow::fillCourseList()
{
    list_.fillCourseList();
    const QSignalBlocker blocker(courses_);
    courses_->clear();
    // Items are plain text: a folder name is never read as markup.
    courses_->addItems(list_.items());
    if (list_.selectedIndex() >= 0)
        courses_->setCurrentRow(list_.selectedIndex());
}

} // namespace polling
