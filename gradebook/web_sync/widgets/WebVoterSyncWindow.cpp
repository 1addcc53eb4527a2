/*
 * Presents a sync pass as a fixed-size dialog and leaves the decisions to pass_. A click on Start,
 * Accept or an Ignore button calls into the pass, which reports back through the callback set in
 * the constructor, and refresh() then redraws the controls from the pass's stage, texts and record
 * count. Cancel and Done tell the pass how the opening ended and hide the window. Keys and outside
 * close requests are turned into clicks, so they follow the same paths as the mouse. The pairs
 * bound on the way collect in binder_, and newPairs() hands them out unless the pass has its exit
 * flag set.
 */
#include "gradebook/web_sync/widgets/WebVoterSyncWindow.h"

#include "gradebook/web_sync/WebSyncServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace gradebook {

const QString WebVoterSyncWindow::kTitle = QStringLiteral("Synchronize Nimbuvo Registrations");

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 440;

// The parent owns the button. With auto-default on, a focused QPushButton would click itself on
// Enter; off, it leaves the choice of button to keyPressEvent().
QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    made->setAutoDefault(false);
    made->setMinimumSize(96, 30);
    return made;
}

// Single selection means at most one row is ever picked, which onAcceptClicked() relies on when it
// takes the first selected item.
QListWidget* choiceList(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A hidden list keeps its place, so the texts above do not jump when a choice comes.
    QSizePolicy policy = list->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    list->setSizePolicy(policy);
    return list;
}

} // namespace

// pass_ is built with binder_, so binder_ has to stay declared before it: members are built in
// declaration order and destroyed in reverse.
WebVoterSyncWindow::WebVoterSyncWindow(WebSyncServices& services, QWidget* parent)
    : ModalSyncWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), binder_(services),
      pass_(services, binder_)
{
    setObjectName(QStringLiteral("frmNimbuvoSync"));
    setWindowTitle(kTitle);
    buildControls();
    // The callback uses the labels, lists and buttons, so it is set after buildControls() has made
    // them. The refresh() that follows shows the starting stage without waiting for a first
    // change.
    pass_.setChanged([this] { refresh(); });
    refresh();

    // The size is fixed before the move because the centring reads width() and height().
    setFixedSize(kWidth, kHeight);
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The area's own left and top are added because a task bar or a second screen can shift
        // its origin. With an area of 1920 by 1040 at 0,0 the window lands at (1920 - 640) / 2 =
        // 640 and (1040 - 440) / 2 = 300.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

WebVoterSyncWindow::~WebVoterSyncWindow() = default;

// Runs once, from the constructor, and must come before the first refresh(), which uses these
// pointers unchecked. The widgets are children of the window, so Qt deletes them with it.
void WebVoterSyncWindow::buildControls()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    auto* title = new QLabel(kTitle, this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    title->setFont(titleFont);

    // The step texts carry IDs and names from the service's reply: never read as markup.
    detailLabel_ = new QLabel(this);
    detailLabel_->setObjectName(QStringLiteral("lblDetail"));
    detailLabel_->setTextFormat(Qt::PlainText);
    detailLabel_->setWordWrap(true);
    detailLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for three lines is kept from the start, so a step text that wraps does not push the
    // lists down.
    detailLabel_->setMinimumHeight(detailLabel_->fontMetrics().lineSpacing() * 3);

    webList_ = choiceList("lstWeb", this);
    QPalette yellow = webList_->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 192));
    webList_->setPalette(yellow);
    rosterList_ = choiceList("lstRoster", this);

    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName(QStringLiteral("lblMsg"));
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setWordWrap(true);
    QPalette blue = messageLabel_->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 192));
    messageLabel_->setPalette(blue);
    QFont small = messageLabel_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    messageLabel_->setFont(small);

    ignoreAllButton_ = button(QStringLiteral("Ignore All"), "cmdIgnoreAll", this);
    ignoreButton_ = button(QStringLiteral("Ignore"), "cmdIgnore", this);
    acceptButton_ = button(QStringLiteral("Accept"), "cmdAccept", this);
    startButton_ = button(QStringLiteral("&Start"), "cmdStart", this);
    doneButton_ = button(QStringLiteral("&Done"), "cmdDone", this);
    cancelButton_ = button(QStringLiteral("&Cancel"), "cmdCancel", this);
    // The choice buttons keep their space while hidden, so the row looks the same in and out of a
    // choice. Start and Done do not: refresh() shows one or the other, and Done takes the place
    // Start gives up.
    for (QPushButton* choice : {ignoreAllButton_, ignoreButton_, acceptButton_}) {
        QSizePolicy policy = choice->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        choice->setSizePolicy(policy);
    }

    connect(startButton_, &QPushButton::clicked, this, [this] { pass_.start(); });
    connect(acceptButton_, &QPushButton::clicked, this, &WebVoterSyncWindow::onAcceptClicked);
    connect(ignoreButton_, &QPushButton::clicked, this, [this] { pass_.ignore(); });
    connect(ignoreAllButton_, &QPushButton::clicked, this, [this] { pass_.ignoreAll(); });
    connect(cancelButton_, &QPushButton::clicked, this, &WebVoterSyncWindow::onCancelClicked);
    connect(doneButton_, &QPushButton::clicked, this, &WebVoterSyncWindow::onDoneClicked);

    auto* lists = new QHBoxLayout;
    lists->setSpacing(12);
    lists->addWidget(webList_, 1);
    lists->addWidget(rosterList_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(ignoreAllButton_);
    buttons->addWidget(ignoreButton_);
    buttons->addWidget(acceptButton_);
    buttons->addStretch(1);
    buttons->addWidget(startButton_);
    buttons->addWidget(doneButton_);
    buttons->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(detailLabel_);
    // The lists carry the stretch, so they take the height that the texts and buttons leave over.
    layout->addLayout(lists, 1);
    layout->addWidget(messageLabel_);
    layout->addLayout(buttons);
}

// Safe to repeat for an unchanged stage: the texts are set again, but the lists are filled just on
// entry to Choosing. Refilling them on each call would drop the row the user has selected.
void WebVoterSyncWindow::refresh()
{
    using Stage = WebVoterPass::Stage;
    const Stage stage = pass_.stage();
    detailLabel_->setText(pass_.detailText());
    messageLabel_->setText(pass_.messageText());

    const bool choosing = stage == Stage::Choosing;
    if (choosing && shownStage_ != Stage::Choosing)
        fillChoice();
    if (!choosing) {
        webList_->clear();
        rosterList_->clear();
    }
    // Updated after the test above, which needs the stage of the previous call to tell an entry
    // into Choosing from a repeat.
    shownStage_ = stage;
    for (QWidget* choice : std::initializer_list<QWidget*>{webList_, rosterList_, ignoreAllButton_, ignoreButton_,
                                                          acceptButton_})
        choice->setVisible(choosing);

    // A pass that finished with at least one updated record can be left by Done alone: Start gives
    // way to it and Cancel is disabled. One that finished with 0 records keeps Start visible but
    // disabled, and Cancel remains the way out.
    const bool finishedWithRecords = stage == Stage::Finished && pass_.recordsUpdated() >= 1;
    startButton_->setVisible(!finishedWithRecords);
    startButton_->setEnabled(stage == Stage::Ready);
    doneButton_->setVisible(finishedWithRecords);
    cancelButton_->setEnabled(!finishedWithRecords);
}

// Rows are added in the order of candidates(), so a row number is also the candidate's index; row
// 2 stands for the third candidate. Sorting the list would break what onAcceptClicked() passes on.
void WebVoterSyncWindow::fillChoice()
{
    webList_->clear();
    webList_->addItem(pass_.webItem());
    rosterList_->clear();
    for (const RosterCandidate& candidate : pass_.candidates())
        rosterList_->addItem(candidate.text);
}

void WebVoterSyncWindow::onAcceptClicked()
{
    const QList<QListWidgetItem*> selected = rosterList_->selectedItems();
    // With no row selected the pass still gets the call, with -1 in place of an index.
    pass_.accept(selected.isEmpty() ? -1 : rosterList_->row(selected.first()));
}

// The pass is told first, so cancelled() and newPairs() can be read as soon as the window is
// hidden. It hides instead of closing because closeEvent() refuses the close and would click
// Cancel again.
void WebVoterSyncWindow::onCancelClicked()
{
    pass_.cancel();
    hide();
}

void WebVoterSyncWindow::onDoneClicked()
{
    pass_.done();
    hide();
}

// Pairs may still be in the binder when the exit flag is set; the caller then gets an empty list,
// in step with cancelled().
std::vector<RegistrationPair> WebVoterSyncWindow::newPairs() const
{
    if (pass_.exitFlag())
        return {};
    return binder_.newPairs();
}

void WebVoterSyncWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the button that leads on from where the window stands; Esc is Cancel
    // while Cancel may be pressed.
    QPushButton* target = nullptr;
    if (event->key() == Qt::Key_Escape) {
        target = cancelButton_;
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (acceptButton_->isVisible())
            target = acceptButton_;
        else if (doneButton_->isVisible())
            target = doneButton_;
        else
            target = startButton_;
    }
    if (target == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The key counts as handled even when its button cannot be pressed, so it does not travel on
    // to the owner. After a finish with 0 records, for example, Enter aims at the disabled Start
    // and nothing happens.
    event->accept();
    if (target->isVisible() && target->isEnabled())
        target->click();
}

void WebVoterSyncWindow::closeEvent(QCloseEvent* event)
{
    // The window has no close box; a close from elsewhere counts as Cancel while Cancel may be
    // pressed, so that it never reads as Done.
    event->ignore();
    // Once Cancel is disabled a close request has no effect, and the window waits for Done.
    if (cancelButton_->isEnabled())
        cancelButton_->click();
}

} // namespace gradebook
