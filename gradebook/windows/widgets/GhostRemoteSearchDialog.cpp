/*
 * Builds a form of eight edit boxes for searching the list of a GhostRemotesPage, and runs that
 * search. Each box sends its key presses through eventFilter, which drops unsuitable characters
 * and turns Enter into a search. onSelect gathers the box texts with filters(), hands them with
 * the page's list to searchGhostRemotes and hides the dialog, while onClear only empties the
 * boxes. Both do nothing while the page is busy. The dialog keeps references to the page, the help
 * and the screen, so these must outlive it.
 */
#include "gradebook/windows/widgets/GhostRemoteSearchDialog.h"

#include "foundation/widgets/WindowHelpers.h"
#include "gradebook/windows/GhostRemotesPage.h"

#include "gradebook/course_data/widgets/WindowHelpers.h"

#include "foundation/ContextHelp.h"
#include "foundation/widgets/HelpKey.h"
#include "foundation/widgets/TypedKey.h"

#include "platform/Screen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gradebook {

namespace {

// These are twips and go through px() before they reach a widget. A line takes 435 and its box
// 315, which leaves a gap of 120; the remote boxes end at 2400 + 2715 = 5115, level with the
// second number boxes at 4080 + 1035.
constexpr int kFormWidth = 6375;
constexpr int kLineHeight = 435;
constexpr int kBoxHeight = 315;
constexpr int kLabelLeft = 240;
constexpr int kFirstBox = 2400;
constexpr int kAndLabel = 3555;
constexpr int kSecondBox = 4080;
constexpr int kNumberWidth = 1035;
constexpr int kRemoteWidth = 2715;

} // namespace

GhostRemoteSearchDialog::GhostRemoteSearchDialog(GhostRemotesPage& page, foundation::ContextHelp& help,
                                                 const platform::Screen& screen, const QIcon& icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      page_(page), help_(help), screen_(screen)
{
    setObjectName(QStringLiteral("frmFilterGhostRemote"));
    foundation::installHelpKey(*this, objectName(), help_);
    setWindowTitle(QStringLiteral("Advanced Settings Options"));
    setWindowIcon(icon);

    auto label = [this](const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        // Half the height difference centres the text on the box beside it.
        l->move(px(x), px(y) + (px(kBoxHeight) - l->sizeHint().height()) / 2);
        return l;
    };
    QFont headingFont = font();
    headingFont.setBold(true);
    label(QStringLiteral("Search for : "), kLabelLeft, 120)->setFont(headingFont);

    int y = 120 + kLineHeight;
    label(QStringLiteral("Points Average ="), kLabelLeft, y);
    averageEqual_ = addBox(QStringLiteral("TxtAvgEqual"), 6, kFirstBox, y, kNumberWidth);
    y += kLineHeight;
    label(QStringLiteral("Average between"), kLabelLeft, y);
    averageLow_ = addBox(QStringLiteral("txtAvgGrater"), 6, kFirstBox, y, kNumberWidth);
    label(QStringLiteral("and"), kAndLabel, y);
    averageHigh_ = addBox(QStringLiteral("TxtAvgLess"), 6, kSecondBox, y, kNumberWidth);
    y += kLineHeight;
    label(QStringLiteral("Total Points = "), kLabelLeft, y);
    totalEqual_ = addBox(QStringLiteral("txtTotal"), 6, kFirstBox, y, kNumberWidth);
    y += kLineHeight;
    label(QStringLiteral("Total between"), kLabelLeft, y);
    totalLow_ = addBox(QStringLiteral("txtTotalGrater"), 6, kFirstBox, y, kNumberWidth);
    label(QStringLiteral("and"), kAndLabel, y);
    totalHigh_ = addBox(QStringLiteral("txtTotalLess"), 6, kSecondBox, y, kNumberWidth);
    y += kLineHeight;
    label(QStringLiteral("Remote ID ="), kLabelLeft, y);
    remoteId_ = addBox(QStringLiteral("TxtRemoteId"), 12, kFirstBox, y, kRemoteWidth);
    y += kLineHeight;
    label(QStringLiteral("Remote ID Containing"), kLabelLeft, y);
    remoteIdContaining_ = addBox(QStringLiteral("TxtRemoteIdContaining"), 12, kFirstBox, y, kRemoteWidth);
    // The six lines of boxes start at 555 and step by 435 to 2730, so the buttons stand at 2730 +
    // 435 + 120 = 3285 and the form comes out 3900 twips high.
    y += kLineHeight + 120;

    auto* select = new QPushButton(QStringLiteral("Select"), this);
    select->setObjectName(QStringLiteral("CmdSelect"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press one;
    // here Enter belongs to eventFilter.
    select->setAutoDefault(false);
    select->setGeometry(px(kLabelLeft), px(y), px(2655), px(375));
    auto* clear = new QPushButton(QStringLiteral("Clear Above Filter(s)"), this);
    clear->setObjectName(QStringLiteral("lvButtons_H1"));
    clear->setAutoDefault(false);
    clear->setGeometry(px(kLabelLeft + 2655 + 240), px(y), px(2655), px(375));
    auto* helpButton = new QPushButton(QStringLiteral("?"), this);
    helpButton->setObjectName(QStringLiteral("cmdHelp_Old"));
    helpButton->setAutoDefault(false);
    helpButton->setGeometry(px(kFormWidth - 120 - 405), px(120), px(405), px(375));
    setFixedSize(px(kFormWidth), px(y + 375 + 240));

    connect(select, &QPushButton::clicked, this, [this] { onSelect(); });
    connect(clear, &QPushButton::clicked, this, [this] { onClear(); });
    connect(helpButton, &QPushButton::clicked, this, [this] { (void)help_.showContextHelp(objectName()); });

    setFormColors(*this);
    foundation::setFirstFocus(*averageEqual_);
    // Centring reads width() and height(), so it has to follow setFixedSize.
    const QSize screenSize = screen_.size();
    move((screenSize.width() - width()) / 2, (screenSize.height() - height()) / 2);
}

int GhostRemoteSearchDialog::px(int twips) const
{
    return platform::twipsToPixels(twips, screen_.logicalDpi());
}

QLineEdit* GhostRemoteSearchDialog::addBox(const QString& objectName, int maxLength, int x, int y, int width)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(objectName);
    box->setMaxLength(maxLength);
    box->setGeometry(px(x), px(y), px(width), px(kBoxHeight));
    box->installEventFilter(this);
    return box;
}

GhostRemoteFilters GhostRemoteSearchDialog::filters() const
{
    // The values are matched by position, so this order must follow the fields of
    // GhostRemoteFilters; two swapped texts would still compile.
    return {averageEqual_->text(), averageLow_->text(),  averageHigh_->text(), totalEqual_->text(),
            totalLow_->text(),     totalHigh_->text(),   remoteId_->text(),    remoteIdContaining_->text()};
}

void GhostRemoteSearchDialog::onSelect()
{
    if (page_.isBusy())
        return;
    searchGhostRemotes(page_.list(), filters());
    // Hiding also ends a running exec(), so the caller carries on from there with the ticks
    // already set.
    hide();
}

void GhostRemoteSearchDialog::onClear()
{
    if (page_.isBusy())
        return;
    // The boxes are found by type, so one added later is cleared as well. The list is not touched:
    // ticks from an earlier search stay.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->clear();
}

bool GhostRemoteSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        const int typed = foundation::typedKey(*static_cast<QKeyEvent*>(event));
        if (box && typed != 0) {
            const bool remoteBox = box == remoteId_ || box == remoteIdContaining_;
            // The decimal filter also gets the text already in the box, so its answer can depend
            // on it; the hex filter judges the key alone. A result of 0 swallows the key, and one
            // other than 0 or 13 lets the original event go on to the box.
            const int passed = remoteBox ? filterHexKey(typed) : filterDecimalKey(typed, box->text());
            if (passed == 0)
                return true;
            // Enter in a box runs the search, as Select does.
            if (passed == 13) {
                onSelect();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}


} // namespace gradebook
