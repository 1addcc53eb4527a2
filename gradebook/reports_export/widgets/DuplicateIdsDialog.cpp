/*
 * Builds a modal dialog that lists the student IDs it is given and offers one OK button. The
 * constructor does nearly all the work: it makes the labels, the list and the button, lays them
 * out and centres the result on the primary screen. A click on OK runs the caller's callback and
 * then accept(), which ends a running exec(). The IDs are held only as list rows, so listedIds()
 * reads them back from there.
 */
#include "gradebook/reports_export/widgets/DuplicateIdsDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace gradebook {

const QString DuplicateIdsDialog::kCaption = QStringLiteral("Duplicate Student IDs in Course Roster");
const QString DuplicateIdsDialog::kHeadline =
    QStringLiteral("Your Zantavox course roster contains more than one student with the same Student ID.");
const QString DuplicateIdsDialog::kExplanation = QStringLiteral(
    "Each student in your course roster must have a unique Student ID. To fix this issue, open your course folder "
    "within the Zantavox Classes folder. Open the roster.txt file and change the Student IDs so that they are each "
    "unique.");
const QString DuplicateIdsDialog::kListCaption = QStringLiteral("The duplicate Student ID(s) are:");

namespace {

// Plain text format keeps Qt from reading markup into the text. The parent owns the label.
QLabel* wrappedLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

DuplicateIdsDialog::DuplicateIdsDialog(const QStringList& duplicateIds, std::function<void()> endProgram,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), endProgram_(std::move(endProgram))
{
    setObjectName(QStringLiteral("frmDupes"));
    setWindowTitle(kCaption);
    setModal(true);
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(9.75);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(212, 208, 200)); // the light grey of a plain form
    setPalette(colours);
    setAutoFillBackground(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    QLabel* headline = wrappedLabel(kHeadline, "Label1", this);
    QFont bold = font;
    bold.setBold(true);
    headline->setFont(bold);
    QLabel* explanation = wrappedLabel(kExplanation, "Label2", this);
    QLabel* listCaption = wrappedLabel(kListCaption, "Label3", this);

    idList_ = new QListWidget(this);
    idList_->setObjectName(QStringLiteral("lstDupes"));
    // Sorting is on before the IDs go in, so they stand in text order whatever order the caller
    // gave: "10" comes before "9".
    idList_->setSortingEnabled(true);
    idList_->addItems(duplicateIds);
    idList_->setMinimumHeight(120);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("cmdOK"));
    okButton_->setDefault(true);
    okButton_->setMinimumWidth(90);
    connect(okButton_, &QPushButton::clicked, this, &DuplicateIdsDialog::onOkClicked);

    auto* texts = new QVBoxLayout;
    texts->addWidget(headline);
    texts->addWidget(explanation);
    texts->addWidget(listCaption);
    texts->addWidget(idList_);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for. The fixed width of the two wrapped labels
    // settles how many lines they take.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    headline->setFixedWidth(400);
    explanation->setFixedWidth(400);

    // The size must be settled before width() and height() serve to centre the window: in an area
    // 1920 wide from x = 0, a dialog 500 wide goes to x = (1920 - 500) / 2 = 710.
    adjustSize();
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

QStringList DuplicateIdsDialog::listedIds() const
{
    QStringList ids;
    for (int i = 0; i < idList_->count(); ++i)
        ids.append(idList_->item(i)->text());
    return ids;
}

void DuplicateIdsDialog::onOkClicked()
{
    // The callback runs while the dialog is still open and must leave it alive, since accept()
    // follows. An empty one is skipped, as calling it would throw.
    if (endProgram_)
        endProgram_();
    accept();
}

} // namespace gradebook
