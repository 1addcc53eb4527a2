/*
 * Shows the web-enabled courses as rows with tick boxes and turns the ticked rows into one disable
 * request. load() has to be called before the window is shown to fill the list, and it adds the
 * rows in the order of courses_.items(), so a row number is also an index into that list.
 * onDisableClicked() hands those numbers to courses_.disable() and closes the window if it returns
 * true; otherwise the window stays open with its ticks.
 */
#include "polling/web_voting/widgets/SeeWebCoursesWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace polling {

namespace {

QFont tahoma(qreal points)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    return font;
}

} // namespace

SeeWebCoursesWindow::SeeWebCoursesWindow(WebCourseList::Services services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      courses_(std::move(services))
{
    setObjectName(QStringLiteral("frmSeeWebCourses"));
    setWindowTitle(QStringLiteral("Edit course list"));
    setModal(true);

    auto* explanation = new QLabel(
        QStringLiteral("The following list shows all of the courses that you have enabled for use with Nimbuvo or "
                       "Orbela.  To disable the courses select the checkbox next to the course name(s) and click "
                       "Disable Course(s).  You can re-enable the courses at any time in Settings and Prefernces."),
        this);
    explanation->setObjectName(QStringLiteral("Label3"));
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);

    auto* header = new QLabel(QStringLiteral("  Web-Enabled Course List"), this);
    header->setObjectName(QStringLiteral("Label4"));
    header->setTextFormat(Qt::PlainText);
    QFont headerFont = header->font();
    headerFont.setBold(true);
    header->setFont(headerFont);
    QPalette band = header->palette();
    band.setColor(QPalette::Window, band.color(QPalette::Dark));
    band.setColor(QPalette::WindowText, band.color(QPalette::HighlightedText));
    header->setPalette(band);
    // A child label does not paint its own background by default, so the band colour set above
    // would not show without this.
    header->setAutoFillBackground(true);
    header->setMinimumHeight(header->sizeHint().height() + 6);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstCourses"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumHeight(180);

    disableButton_ = new QPushButton(QStringLiteral("&Disable Course(s)"), this);
    disableButton_->setObjectName(QStringLiteral("cmdDelete"));
    disableButton_->setFont(tahoma(11.25));
    cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("lvButtons_H1"));
    cancelButton_->setFont(tahoma(11.25));
    // This leaves Disable as the one auto-default button, so Enter presses it, even from the list.
    cancelButton_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(disableButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addSpacing(4);
    layout->setSpacing(6);
    auto* framed = new QVBoxLayout;
    framed->setSpacing(0);
    framed->addWidget(header);
    framed->addWidget(list_);
    layout->addLayout(framed);
    layout->addLayout(buttons);
    setFixedWidth(440);
    // Wrapped text gets its height from its width, so the height is worked out for 440 - 22 = 418
    // pixels. It has to be set before the window's height is fixed from the size hint below.
    explanation->setMinimumHeight(explanation->heightForWidth(440 - 22));
    // A fixed border: the user cannot stretch the window, which is as tall as its controls need.
    setFixedHeight(sizeHint().height());

    connect(disableButton_, &QPushButton::clicked, this, &SeeWebCoursesWindow::onDisableClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void SeeWebCoursesWindow::load()
{
    courses_.load();
    list_->clear();
    for (const QString& name : courses_.items()) {
        // Giving list_ as the parent appends the item and makes the list its owner; clear()
        // deletes it on the next load.
        auto* item = new QListWidgetItem(name, list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A row shows a box only once it has a check state, so unticked rows need one too.
        item->setCheckState(Qt::Unchecked);
    }
}

void SeeWebCoursesWindow::onDisableClicked()
{
    // Rows are collected in rising order: with the first and third of three ticked, the list is 0,
    // 2. With nothing ticked an empty list is still passed on, and disable() decides.
    QList<int> ticked;
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->checkState() == Qt::Checked)
            ticked << row;
    }
    if (courses_.disable(ticked))
        accept();
}

} // namespace polling
