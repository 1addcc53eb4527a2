/*
 * Builds the frameless remote-ID dialog from twips positions and passes its input to entry_, which
 * checks and carries out the choices. Keys for the ID box are screened in eventFilter, text for
 * the student box in a validator. Each activation empties both boxes, whether it comes from the
 * window system or from a direct call to activate. The buttons end the dialog only by hiding it,
 * so whoever waits for it watches its visibility.
 */
#include "polling/courses/widgets/RemoteIdWindow.h"

#include "foundation/widgets/DialogKeys.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Screen.h"
#include "polling/session_window/widgets/CustomButton.h"
#include "polling/session_window/widgets/FitText.h"
#include "polling/session_window/widgets/TwipsPlacement.h"
#include "foundation/widgets/TypedKey.h"
#include "foundation/widgets/OnScreen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QValidator>

namespace polling {

namespace {

const QColor kStripGrey(0xC0, 0xC0, 0xC0);
constexpr Rgb kButtonGrey{0x80, 0x80, 0x80};
// Measures in twips, 1440 to the inch. At 96 DPI a pixel is 15 twips, so the strip is 17 pixels
// wide and a box 21 high.
constexpr int kStripWidthTwips = 255;
constexpr int kBoxHeightTwips = 315;
constexpr int kButtonTopTwips = 1920;
constexpr int kButtonHeightTwips = 330;
constexpr int kBoxLeftTwips = 1680;
constexpr int kLabelGapTwips = 60; // at least this much white between a label and its box

QFont trebuchet(double points, bool bold)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Typed and pasted text both pass here: what may not be in a student's name is left out, the
// rest goes in.
class StudentTextValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // The text is corrected in place and reported as acceptable, so a paste with some unwanted
    // characters still goes in. Comparing sizes is enough as long as the filter only removes
    // characters.
    State validate(QString& input, int& pos) const override
    {
        const QString kept = RemoteIdEntry::filterStudentText(input);
        if (kept.size() != input.size()) {
            // The cursor moves back by the number of characters removed before it: at 3, with one
            // of those three dropped, it becomes 2. This must be worked out before input is
            // overwritten.
            pos -= static_cast<int>(input.left(pos).size() - RemoteIdEntry::filterStudentText(input.left(pos)).size());
            input = kept;
        }
        return Acceptable;
    }
};

} // namespace

// The DPI is read once here, and the geometry and painting keep to that value for the life of the
// window.
RemoteIdWindow::RemoteIdWindow(RemoteIdEntry::Services services, RemoteIdEntry::Hooks hooks,
                               std::function<bool()> frequencyWarningVisible, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), entry_(services, std::move(hooks)),
      screen_(services.screen), frequencyWarningVisible_(std::move(frequencyWarningVisible)),
      dpi_(services.screen.logicalDpi())
{
    setObjectName(QStringLiteral("frmNewRemoteID"));
    setWindowTitle(QStringLiteral("Zantavox"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFixedSize(platform::twipsToPixels(kWidthTwips, dpi_), platform::twipsToPixels(kHeightTwips, dpi_));
    foundation::moveWholeOnScreen(*this, centredOn(screen_, size()), screen_);

    const QFont labelFont = trebuchet(14.25, true);
    const QFont boxFont = trebuchet(8.25, false);
    auto label = [this, &labelFont](int index, const QString& text, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QStringLiteral("Label1(%1)").arg(index));
        l->setTextFormat(Qt::PlainText);
        l->setFont(labelFont);
        // The room for a label is 1680 - 60 - 75 = 1545 twips, 103 pixels at 96 DPI. A wider text
        // gets a smaller font instead of running under its box.
        shrinkFontToWidth(*l, text, platform::twipsToPixels(kBoxLeftTwips - kLabelGapTwips - 75, dpi_));
        l->move(twipsPoint(75, top, dpi_));
        l->adjustSize();
    };
    label(0, QStringLiteral("Remote :"), 240);
    label(1, QStringLiteral("Student :"), 795);
    label(2, QStringLiteral("Register :"), 1320);

    remoteId_ = new QLineEdit(this);
    remoteId_->setObjectName(QStringLiteral("txtRemoteID"));
    remoteId_->setFont(boxFont);
    remoteId_->setMaxLength(RemoteIdEntry::kRemoteIdLength);
    remoteId_->setGeometry(twipsRect({kBoxLeftTwips, 240, 1575, kBoxHeightTwips}, dpi_));
    remoteId_->installEventFilter(this);

    student_ = new QComboBox(this);
    student_->setObjectName(QStringLiteral("cmbStudent"));
    student_->setFont(boxFont);
    student_->setEditable(true);
    // The list is the roster's: Enter neither adds an item nor completes one.
    student_->setInsertPolicy(QComboBox::NoInsert);
    student_->setCompleter(nullptr);
    student_->lineEdit()->setValidator(new StudentTextValidator(student_->lineEdit()));
    student_->setGeometry(twipsRect({kBoxLeftTwips, 800, 2760, kBoxHeightTwips}, dpi_));
    student_->addItems(entry_.studentItems());
    // Filling an empty combo box selects its first item, so the selection is taken back: the
    // dialog must not open with a student already chosen.
    student_->setCurrentIndex(-1);
    student_->clearEditText();

    register_ = new QComboBox(this);
    register_->setObjectName(QStringLiteral("CmbRegister"));
    register_->setFont(boxFont);
    // The order matters: index 0 is the loan choice here, in chooseRegister and in
    // pressSetAndClose.
    register_->addItems({RemoteIdEntry::kLoanChoice, RemoteIdEntry::kTermChoice});
    register_->setGeometry(twipsRect({kBoxLeftTwips, 1320, 2760, kBoxHeightTwips}, dpi_));

    // Never shown; it mirrors the loan state of the register choice.
    loanFlag_ = new QCheckBox(QStringLiteral("Loan"), this);
    loanFlag_->setObjectName(QStringLiteral("chkLoan"));
    loanFlag_->hide();
    auto chooseRegister = [this](int index) {
        entry_.chooseRegister(index);
        loanFlag_->setChecked(entry_.loan());
    };
    register_->setCurrentIndex(0);
    // Called by hand because activated is emitted for a user's choice and not for setCurrentIndex.
    // Without this call entry_ would not hear of the initial choice.
    chooseRegister(0);
    connect(register_, &QComboBox::activated, this, chooseRegister);

    // The last number of each call is the width. The buttons end at 1575, 3120 and 4455 twips,
    // clear of one another and of the grey strip, which begins at 4815 - 255 = 4560.
    setAndCloseButton_ = addButton(QStringLiteral("cmdOK"), QStringLiteral("Set and Close"), 75, 1500);
    rollCallButton_ = addButton(QStringLiteral("cmdReg"), QStringLiteral("Roll Call"), 1785, 1335);
    cancelButton_ = addButton(QStringLiteral("CmdCancel"), QStringLiteral("Cancel"), 3240, 1215);
    connect(setAndCloseButton_, &CustomButton::clicked, this, &RemoteIdWindow::pressSetAndClose);
    connect(rollCallButton_, &CustomButton::clicked, this, &RemoteIdWindow::pressRollCall);
    connect(cancelButton_, &CustomButton::clicked, this, &RemoteIdWindow::pressCancel);

    foundation::installDialogKeys(*this, {.accept = setAndCloseButton_, .cancel = cancelButton_});
    foundation::setTopMost(*this);
    (void)foundation::fitComboDropDown(student_, screen_);
    foundation::setFirstFocus(*remoteId_);
}

CustomButton* RemoteIdWindow::addButton(const QString& name, const QString& text, int left, int width)
{
    auto* button = new CustomButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setTextColor(kButtonGrey);
    button->setFontName(QStringLiteral("Trebuchet MS"));
    // Text buttons: without the bar's circle the longest caption fits its button.
    button->setShowCircle(false);
    button->setTextAlign(ButtonTextAlign::Centre);
    button->setGeometry(twipsRect({left, kButtonTopTwips, width, kButtonHeightTwips}, dpi_));
    // Tab reaches the dialog's buttons after its boxes; Space or Enter presses the one it is on.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Does nothing while the window is hidden or the frequency warning is up, so an ID typed before
// the warning survives the activation that comes with it. Otherwise coming back to the dialog from
// another window starts the entry afresh.
void RemoteIdWindow::activate()
{
    if (!isVisible() || (frequencyWarningVisible_ && frequencyWarningVisible_()))
        return;
    remoteId_->clear();
    student_->setCurrentIndex(-1);
    student_->clearEditText();
    foundation::setTopMost(*this);
}

// The loan flag is set again from the current index before entry_ decides. Only Closed hides the
// dialog; after InvalidRemote the whole ID is selected, so the next key typed replaces it, and
// after Refused the input stays as it is.
void RemoteIdWindow::pressSetAndClose()
{
    const int choice = register_->currentIndex();
    loanFlag_->setChecked(choice == 0);
    switch (entry_.setAndClose(remoteId_->text(), student_->currentText(), choice)) {
    case RemoteIdEntry::SetResult::Closed:
        hide();
        break;
    case RemoteIdEntry::SetResult::InvalidRemote:
        foundation::selectAllText(*remoteId_);
        remoteId_->setFocus();
        break;
    case RemoteIdEntry::SetResult::Refused:
        break;
    }
}

void RemoteIdWindow::pressCancel()
{
    hide();
}

// If roll call isn't allowed the dialog stays open with its input. Otherwise it is hidden first,
// so that it doesn't stand in front when the roll call starts.
void RemoteIdWindow::pressRollCall()
{
    if (!entry_.rollCallAllowed())
        return;
    hide();
    entry_.startRollCall();
}

QString RemoteIdWindow::remoteIdText() const
{
    return remoteId_->text();
}

void RemoteIdWindow::setRemoteIdText(const QString& text)
{
    remoteId_->setText(text);
}

void RemoteIdWindow::setRollCallButtonVisible(bool visible)
{
    rollCallButton_->setVisible(visible);
}

bool RemoteIdWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        activate();
    return QWidget::event(event);
}

// Returning true swallows the key before the box sees it. A key for which typedKey gives 0 passes
// on to the box, as do events other than key presses.
bool RemoteIdWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != remoteId_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int code = foundation::typedKey(*static_cast<QKeyEvent*>(event));
    return code != 0 && !RemoteIdEntry::acceptsRemoteIdKey(code);
}

void RemoteIdWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        foundation::dragForm(*this);
    QWidget::mousePressEvent(event);
}

void RemoteIdWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The strip runs down the right edge, from pixel 304 to the window's width of 321 at 96 DPI.
    painter.fillRect(twipsRect({kWidthTwips - kStripWidthTwips, 0, kStripWidthTwips, kHeightTwips}, dpi_), kStripGrey);
    painter.setPen(kStripGrey);
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so the
    // rectangle is made smaller to keep the right and bottom lines inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void RemoteIdWindow::closeEvent(QCloseEvent* event)
{
    // No close box: the buttons hide the dialog.
    event->ignore();
}

} // namespace polling
