/*
 * Builds the controls of a scoring dialog at a layout's named places and ties them to a model that
 * holds the session. Input goes into the model through the rules of the text boxes and the signals
 * of the other controls; commands that go through run() first settle the box being edited. Output
 * comes back through applyView(), which copies the model's view into the controls with signals
 * blocked on those that take input, so that the copy is not taken for a user's change. The model
 * shows and hides the window through onStateChanged(), and fills the picture cache through its
 * other hook.
 */
#include "gradebook/windows/widgets/SetScoresDialog.h"

#include "gradebook/windows/widgets/HistogramWindow.h"
#include "gradebook/windows/widgets/LeaveValidator.h"
#include "gradebook/windows/widgets/SetScoresLayout.h"

#include "foundation/ContextHelp.h"
#include "foundation/widgets/HelpKey.h"
#include "foundation/widgets/WindowHelpers.h"

#include "platform/Screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace gradebook {

namespace {

// The smallest size a button's caption is drawn at to fit its button.
constexpr double kSmallestCaptionPoints = 6;

// A caption wider than its button in the layout's font (the 120-DPI layout's places are a fifth
// smaller) would run over the button's frame: it is drawn a little smaller, so that it keeps
// the margin the style leaves between a caption and the frame.
void fitCaption(QPushButton& button)
{
    // The style is asked for the room of this very button, so the button must have its final size
    // and caption before the call; makeButton() places it first for that reason.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QStyle* style = button.style();
    const int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width() -
                     style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
    QFont font = button.font();
    // Steps down a quarter point at a time and stops at the first size that fits. The limit is
    // tested on the next size: from 6.25 a step to 6 is still taken, from 6 none is, so a caption
    // too long even at 6 points stays too wide.
    while (QFontMetrics(font, &button).horizontalAdvance(button.text()) > room &&
           font.pointSizeF() - 0.25 >= kSmallestCaptionPoints)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    // A button whose caption fits gets no font of its own and goes on inheriting the dialog's.
    if (font.pointSizeF() != button.font().pointSizeF())
        button.setFont(font);
}


const QColor kLinkGreen(0x00, 0x80, 0x00);
const QColor kLinkDark(0x02, 0x00, 0x00); // &H000002: red 2, near black
const QColor kBandBlue(0x00, 0x00, 0x80);

// Sets the colour for all colour groups of the palette, the disabled one included, so a disabled
// link keeps the colour given here instead of turning grey.
void setTextColour(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget.setPalette(palette);
}

// The stand-in fonts run wider than the design's: a wrapped caption whose last line would hold
// its closing " :" alone is made just narrow enough that the word before the colon goes down with
// it.
void keepClosingColonWithItsWord(QLabel& label)
{
    const QString text = label.text();
    if (!label.wordWrap() || !text.endsWith(QStringLiteral(" :")))
        return;
    // Example: the words take 100 pixels, the whole text 106 and the label has 103. The colon
    // alone would wrap, so the label becomes 99 wide, one pixel too narrow for the words, and the
    // last word wraps too. If everything fits, or the words alone are already too wide, the width
    // stays.
    const QFontMetrics metrics(label.font());
    const int withoutColon = metrics.horizontalAdvance(text.chopped(2));
    const int room = label.contentsRect().width();
    if (withoutColon <= room && metrics.horizontalAdvance(text) > room)
        label.resize(withoutColon - 1, label.height());
}

} // namespace

// The model's hooks capture this dialog while it is still being constructed. The picture hook uses
// pictures_, which must therefore stay declared before model_ in the class, as members are
// initialised in the order of declaration. The layout is kept by reference and has to outlive the
// dialog.
SetScoresDialog::SetScoresDialog(GradebookState& state, GradebookServices& services, CourseGridView& grid,
                                 MainLayout layout, const QIcon& icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      state_(state), services_(services), layout_(setScoresLayout(layout)), icon_(icon),
      model_(state, services.messages, services.progress, grid,
             SetScoresModel::Hooks{[this](int question, const QString& path) { return pictures_.load(question, path); },
                                   [this] { onStateChanged(); }})
{
    setObjectName(layout_.formName);
    setWindowTitle(QStringLiteral("Markolin - Set Scores"));
    setWindowIcon(icon_);
    setModal(false);
    build();
    installHelpKey(*this, layout_.formName, services_.help);
}

// The histogram window is created without a parent, so Qt does not delete it along with the
// dialog. The QPointer is null when the window was never opened or is already gone.
SetScoresDialog::~SetScoresDialog()
{
    if (histogram_ != nullptr)
        delete histogram_.data();
}

// Looks the place up by object name, so the name must be set before this is called. The layout is
// in twips, 1440 to the inch, and is converted with the screen's logical DPI: 1440 twips are 96
// pixels at 96 DPI and 120 at 120 DPI.
void SetScoresDialog::place(QWidget& widget)
{
    const int dpi = services_.screen.logicalDpi();
    const ControlPlace where = layout_.place(widget.objectName());
    widget.setGeometry(platform::twipsToPixels(where.left, dpi), platform::twipsToPixels(where.top, dpi),
                       platform::twipsToPixels(where.width, dpi), platform::twipsToPixels(where.height, dpi));
}

// Plain text keeps QLabel from guessing at rich text, so that characters such as "<" in a
// session's data are shown as they are.
QLabel* SetScoresDialog::addLabel(const QString& name, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    place(*label);
    return label;
}

// Creates the controls once, from the constructor. Qt's default Tab order is the order of
// creation, so moving a block here also moves its controls in the Tab order. The texts and states
// that depend on the session are left to applyView().
void SetScoresDialog::build()
{
    const int dpi = services_.screen.logicalDpi();
    setFixedSize(platform::twipsToPixels(layout_.width, dpi), platform::twipsToPixels(layout_.height, dpi));
    // The font has to be on the dialog before the children are made: they inherit it, and both
    // fitCaption() and keepClosingColonWithItsWord() measure with it during the build.
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(layout_.fontPoints);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    QFont bold = font;
    bold.setBold(true);
    for (const auto& [name, text] : {std::pair{QStringLiteral("lblSummaryBand"), QStringLiteral("  Session Summary")},
                                     std::pair{QStringLiteral("lblParticipationBand"),
                                               QStringLiteral("  Participation and Attendance Points (Per Session)")},
                                     std::pair{QStringLiteral("lblPerformanceBand"),
                                               QStringLiteral("  Performance Points (Per Question)")}}) {
        QLabel* band = addLabel(name, text);
        band->setFont(bold);
        // A label paints no background by default; without this the white band text would stand on
        // the white dialog.
        band->setAutoFillBackground(true);
        QPalette bandPalette = band->palette();
        bandPalette.setColor(QPalette::Window, kBandBlue);
        bandPalette.setColor(QPalette::WindowText, Qt::white);
        band->setPalette(bandPalette);
    }

    const std::array<std::pair<QString, QString>, 9> captions = {{
        {QStringLiteral("lblCourseCaption"), QStringLiteral("Course Title :")},
        {QStringLiteral("lblDateCaption"), QStringLiteral("Session Date :")},
        {QStringLiteral("lblTimeCaption"), QStringLiteral("Session Time:")},
        {QStringLiteral("lblStudentsCaption"), QStringLiteral("Number of Students :")},
        {QStringLiteral("lblAverageCaption"), QStringLiteral("Class Average :")},
        {QStringLiteral("lblQuestionsCaption"), QStringLiteral("Total Question(s) :")},
        {QStringLiteral("lblDeletedCaption"), QStringLiteral("Question(s) Deleted :")},
        {QStringLiteral("lblUndeletedCaption"), QStringLiteral("Undeleted Question(s) :")},
        {QStringLiteral("lblTotalPointsCaption"), QStringLiteral("Total Points Available :")},
    }};
    for (const auto& [name, text] : captions)
        addLabel(name, text);

    courseTitle_ = new QLineEdit(this);
    courseTitle_->setObjectName(layout_.courseTitleName);
    courseTitle_->setReadOnly(true);
    // Shows the title only; without focus it is no stop for Tab, and going to it cannot count as
    // leaving a box.
    courseTitle_->setFocusPolicy(Qt::NoFocus);
    place(*courseTitle_);
    sessionDate_ = addLabel(QStringLiteral("lblSession"), QString());
    sessionTime_ = addLabel(QStringLiteral("lblTime"), QString());
    students_ = addLabel(QStringLiteral("lblStudents"), QString());
    average_ = addLabel(QStringLiteral("lblAverage"), QString());
    totalQuestions_ = addLabel(QStringLiteral("lblTotQuestions"), QString());
    deletedQuestions_ = addLabel(QStringLiteral("lblDeleteNo"), QString());
    undeletedQuestions_ = addLabel(QStringLiteral("lblNonDeleted"), QString());
    totalPoints_ = addLabel(QStringLiteral("lblTotalPoints"), QString());
    for (QLabel* value : {sessionDate_, sessionTime_, students_, average_, totalQuestions_, deletedQuestions_,
                          undeletedQuestions_, totalPoints_})
        value->setFont(bold);

    validator_ = new LeaveValidator(this);
    // A maxLength of 0 leaves QLineEdit's own limit in place, as for the question title.
    const auto makeBox = [this](const QString& name, int maxLength) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        place(*box);
        return box;
    };

    addLabel(QStringLiteral("lblPointsAwardedCaption"), QStringLiteral("Points Awarded :"));
    pointsAwarded_ = makeBox(QStringLiteral("txtPointsAwarded"), 5);
    QLabel* minCaption = addLabel(QStringLiteral("lblMinResponsesCaption"),
                                  QStringLiteral("Minimum number of required responses (to qualify for points) :"));
    minCaption->setWordWrap(true);
    minResponses_ = makeBox(QStringLiteral("txtMinResponses"), 3);

    capCheck_ = new QCheckBox(this);
    capCheck_->setObjectName(QStringLiteral("chkTruncPerf"));
    place(*capCheck_);
    addLabel(QStringLiteral("lblNotToExceed"), QStringLiteral("Not to Exceed"));
    capPoints_ = makeBox(QStringLiteral("txtPerfMaxPoints"), layout_.capMaxLength);
    addLabel(QStringLiteral("lblPointsWord"), QStringLiteral("points."));
    QLabel* totalCaption =
        addLabel(QStringLiteral("lblTotalPerfCaption"), QStringLiteral("Total Performance points for this Session :"));
    // Word wrap must be on before the next call, which returns at once for a label that does not
    // wrap.
    totalCaption->setWordWrap(true);
    keepClosingColonWithItsWord(*totalCaption);
    totalPerformance_ = addLabel(QStringLiteral("lblTotalPerfPoints"), QString());
    totalPerformance_->setFont(bold);

    addLabel(QStringLiteral("lblQuestionTitleCaption"), QStringLiteral("Question Title :"));
    questionTitle_ = makeBox(QStringLiteral("txtQuestionName"), 0);
    addLabel(QStringLiteral("lblPreviousMark"), QStringLiteral("<"));
    addLabel(QStringLiteral("lblLinkBar"), QStringLiteral("|"));
    addLabel(QStringLiteral("lblNextMark"), QStringLiteral(">"));
    QFont linkFont = font;
    linkFont.setUnderline(true);
    previousLink_ = addLabel(QStringLiteral("lblPrevious"), QStringLiteral("Previous"));
    nextLink_ = addLabel(QStringLiteral("lblNext"), QStringLiteral("Next"));
    // The links are plain labels without a clicked signal: eventFilter() turns a mouse release on
    // them into a command.
    for (QLabel* link : {previousLink_, nextLink_}) {
        link->setFont(linkFont);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
        setTextColour(*link, kLinkGreen);
    }

    addLabel(QStringLiteral("lblDeleteCaption"), QStringLiteral("Delete This Question?"));
    // The two options exclude each other because they are auto-exclusive and share the dialog as
    // parent; another pair placed directly in the dialog would join the same group.
    excludeYes_ = new QRadioButton(QStringLiteral("Yes"), this);
    excludeYes_->setObjectName(QStringLiteral("OptYes"));
    place(*excludeYes_);
    excludeNo_ = new QRadioButton(QStringLiteral("No"), this);
    excludeNo_->setObjectName(QStringLiteral("OptNo"));
    place(*excludeNo_);

    addLabel(QStringLiteral("lblCorrectCaption"), QStringLiteral("Correct Answer :"));
    correct_ = new QComboBox(this);
    correct_->setObjectName(QStringLiteral("cmbCorrect"));
    // The position in this list is the value exchanged with the model: 0 for "---", 1 for A up to
    // 5 for E. correctChosen() gets it and the view's correctIndex is set from it, so the order
    // must not change.
    correct_->addItems({QStringLiteral("---"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                        QStringLiteral("D"), QStringLiteral("E")});
    place(*correct_);

    questionLabel_ = addLabel(QStringLiteral("lblQuestionDelete"), QString());
    questionLabel_->setFont(bold);
    setTextColour(*questionLabel_, Qt::red);
    questionLabel_->hide();

    addLabel(QStringLiteral("lblPointsRowCaption"), QStringLiteral("Points :"));
    addLabel(QStringLiteral("lblCountRowCaption"), QStringLiteral("Vote Count :"));
    addLabel(QStringLiteral("lblPercentRowCaption"), QStringLiteral("% of Votes  :"));
    // One column for each answer A to E. The headings and the percentages share one name series:
    // for i = 2 the heading "C" is lblPer(7), the percentage lblPer(2), and the box and count are
    // txtPoints(2) and lblNum(2). The layout is asked for these exact names.
    for (int i = 0; i < 5; ++i) {
        const auto slot = static_cast<size_t>(i);
        QLabel* head = addLabel(QStringLiteral("lblPer(%1)").arg(i + 5), QString(QChar(u'A' + i)));
        head->setAlignment(Qt::AlignCenter);
        head->setFont(bold);
        points_[slot] = makeBox(QStringLiteral("txtPoints(%1)").arg(i), 5);
        points_[slot]->setAlignment(Qt::AlignCenter);
        points_[slot]->setFont(bold);
        counts_[slot] = addLabel(QStringLiteral("lblNum(%1)").arg(i), QString());
        percents_[slot] = addLabel(QStringLiteral("lblPer(%1)").arg(i), QString());
        counts_[slot]->setAlignment(Qt::AlignCenter);
        percents_[slot]->setAlignment(Qt::AlignCenter);
    }

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setScaledContents(true);
    picture_->setFrameShape(QFrame::Box);
    place(*picture_);
    picture_->hide();

    const auto makeButton = [this](const QString& name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        // In a dialog, Enter pressed in a text box would otherwise click an auto-default button,
        // and a value could be acted on while still being typed.
        button->setAutoDefault(false);
        place(*button);
        fitCaption(*button);
        return button;
    };
    screenshotButton_ = makeButton(QStringLiteral("cmdViewScreenShot"), QStringLiteral("VIEW SCREENSHOT / IMAGE"));
    histogramButton_ = makeButton(QStringLiteral("CmdHistogram"), layout_.histogramCaption);
    setButton_ = makeButton(QStringLiteral("cmdSet"), QStringLiteral("Set and Close"));
    cancelButton_ = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    helpButton_ = makeButton(QStringLiteral("cmdHelp"), QStringLiteral("?"));
    // Cancel leaves the box being edited without its check: it takes no focus, so leaving a
    // box for it is no leave.
    cancelButton_->setFocusPolicy(Qt::NoFocus);
    helpButton_->setFocusPolicy(Qt::NoFocus);

    // Leaving a box.
    validator_->watch(*pointsAwarded_, [this](const QString& text) { return model_.leavePointsAwarded(text); });
    validator_->watch(*minResponses_, [this](const QString& text) { return model_.leaveMinResponses(text); });
    // The view is applied even when the box is refused, so the controls follow whatever the model
    // made of the text.
    validator_->watch(*capPoints_, [this](const QString& text) {
        FieldLeave leave = model_.leaveCapPoints(text);
        applyView();
        return leave;
    });
    validator_->watch(*questionTitle_, [this](const QString& text) { return model_.leaveTitle(text); });
    for (int i = 0; i < 5; ++i) {
        validator_->watch(*points_[static_cast<size_t>(i)], [this, i](const QString& text) {
            FieldLeave leave = model_.leavePoints(i, text);
            // applyView() sets all five points boxes from the model, this one included, so it is
            // held back when the box keeps the focus.
            if (!leave.keepFocus)
                applyView();
            return leave;
        });
    }

    // The clicked signal comes from the user only, not from setChecked(). focusCap stays false
    // when run() turns the command away, and the focus is moved after run() because its final
    // applyView() is what enables the box; a disabled box cannot take the focus.
    connect(capCheck_, &QCheckBox::clicked, this, [this](bool checked) {
        bool focusCap = false;
        run([this, checked, &focusCap] { focusCap = model_.capClicked(checked); });
        // Once the view has enabled the box.
        if (focusCap && isVisible())
            capPoints_->setFocus(Qt::OtherFocusReason);
    });
    // The activated signal is sent for a user's choice, even of the item already shown, and not
    // for setCurrentIndex() in applyView().
    connect(correct_, &QComboBox::activated, this, [this](int index) { run([this, index] { model_.correctChosen(index); }); });
    // The click has already checked Yes. When the model does not exclude the question, the focus
    // moves to No, and the applyView() at the end of run() sets the options back to what the model
    // holds.
    connect(excludeYes_, &QRadioButton::clicked, this, [this] {
        run([this] {
            if (!model_.excludeQuestion())
                excludeNo_->setFocus(Qt::OtherFocusReason);
        });
    });
    connect(excludeNo_, &QRadioButton::clicked, this, [this] { run([this] { model_.restoreQuestion(); }); });
    connect(screenshotButton_, &QPushButton::clicked, this, [this] { run([this] { model_.toggleScreenshot(); }); });
    connect(histogramButton_, &QPushButton::clicked, this, [this] { run([this] { showHistogram(); }); });
    connect(setButton_, &QPushButton::clicked, this, [this] { setAndClose(); });
    // Does not go through run(), which would run the pending rule first: a value that its box
    // refuses must not hold up Cancel.
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (!state_.busy.isBusy())
            model_.cancel();
    });
    connect(helpButton_, &QPushButton::clicked, this, [this] {
        if (!state_.busy.isBusy())
            (void)services_.help.showContextHelp(layout_.formName);
    });
}

// The pending rule runs before the handler so that the command works on the value just typed. When
// the rule keeps the focus, the handler is skipped and the controls are put back. The handler is
// called before run() returns, so callers may capture their locals by reference, as the cap check
// box does.
template <typename Handler>
void SetScoresDialog::run(Handler handler)
{
    if (state_.busy.isBusy()) {
        applyView(); // a click on a check box or an option has changed it: put it back
        return;
    }
    if (!validator_->validatePending()) {
        applyView();
        return;
    }
    handler();
    applyView();
}

// The base class is deliberately not called: the window disappears only when the model changes its
// state and onStateChanged() hides it. During a long operation Escape does nothing.
void SetScoresDialog::reject()
{
    // Hiding the dialog by itself would leave it set up and out of sight.
    if (!state_.busy.isBusy())
        model_.cancel();
}

// Kept apart from run() because the outcome is needed after the view has been applied. A refusal
// that leaves the dialog visible puts the focus in the minimum responses box; if the dialog has
// been hidden, the focus is left alone.
void SetScoresDialog::setAndClose()
{
    if (state_.busy.isBusy() || !validator_->validatePending())
        return;
    const SetOutcome outcome = model_.setAndClose();
    applyView();
    if (outcome == SetOutcome::Refused && model_.state() == SetScoresState::Visible)
        minResponses_->setFocus(Qt::OtherFocusReason);
}

// Clicking a label moves no focus, so no leave has happened yet; run() settles the box being
// edited before the question changes under it.
void SetScoresDialog::navigate(bool forward)
{
    run([this, forward] {
        if (forward)
            model_.next();
        else
            model_.previous();
    });
}

// Without a chart path nothing opens. The window is created on first use and reused afterwards; if
// it has been destroyed meanwhile, the QPointer is null and a new one is made.
void SetScoresDialog::showHistogram()
{
    const std::optional<QString> chart = model_.chartPath();
    if (!chart)
        return;
    if (histogram_ == nullptr)
        histogram_ = new HistogramWindow(services_.screen, icon_);
    (void)histogram_->showPicture(*chart);
}

// The order matters. The typed value is settled first, while its session is still loaded. The
// cache is emptied before the model opens the other session, because it is keyed by question
// number alone: a held picture of question 3 would be returned for the new session's question 3.
bool SetScoresDialog::openSession(int sessionIndex, const QString& logFile)
{
    if (!settleTypedValue())
        return false;
    // The numbers of the questions name other pictures now; the session shown, if it stays,
    // reads its own again.
    pictures_.clear();
    // Only a successful opening replaces the session, so only then is the box being edited
    // forgotten; after a failure its rule still has to run when it is left.
    const bool opened = model_.openSession(sessionIndex, logFile);
    if (opened)
        validator_->forget();
    applyView();
    // Each session opens on its first field, the points awarded, selected so that typing
    // replaces them.
    if (opened)
        foundation::setFirstFocus(*pointsAwarded_);
    return opened;
}

// The state is tested first, so a hidden dialog runs no rule and never holds up its caller. On
// success the view is not applied here; both callers do that after their own step.
bool SetScoresDialog::settleTypedValue()
{
    // A value typed into a box is a change from its keystroke on, whether or not the box was
    // left: a click on another window (the main window's Set Scores of another session) leaves
    // the caret where it was, and the question before the session goes must count that value.
    // A value its box refuses keeps the dialog, as a refused Tab does.
    if (model_.state() != SetScoresState::Visible || validator_->validatePending())
        return true;
    applyView();
    return false;
}

// The typed value goes in before the model is asked, so that it counts among the unsaved edits.
// The caller may go on only on true; false also covers a box that refused its value, in which case
// the model is not asked at all.
bool SetScoresDialog::confirmLeave()
{
    if (!settleTypedValue())
        return false;
    const bool leave = model_.confirmLeave();
    applyView();
    return leave;
}

// Called by the model through the hook given in the constructor. Every state other than Visible
// hides the window.
void SetScoresDialog::onStateChanged()
{
    if (model_.state() == SetScoresState::Visible) {
        foundation::setTopMost(*this);
        show();
        raise();
        return;
    }
    hide();
}

// Copies the model's view into the controls and can be called at any time, as it changes nothing
// in the model. Text in a box that the model has not taken yet is replaced by the model's text.
void SetScoresDialog::applyView()
{
    const SetScoresView& view = model_.view();
    const auto setText = [](QLineEdit* box, const QString& text) {
        const QSignalBlocker block(box);
        // Setting even the same text would move the caret to the end and drop the selection, so an
        // unchanged box is left alone.
        if (box->text() != text)
            box->setText(text);
    };
    setText(courseTitle_, view.courseTitle);
    courseTitle_->setVisible(view.courseTitleVisible);
    courseTitle_->setEnabled(view.titleEnabled);
    sessionDate_->setText(view.sessionDate);
    sessionTime_->setText(view.sessionTime);
    students_->setText(view.students);
    average_->setText(view.average);
    totalQuestions_->setText(view.totalQuestions);
    deletedQuestions_->setText(view.deletedQuestions);
    undeletedQuestions_->setText(view.undeletedQuestions);
    totalPoints_->setText(view.totalPoints);
    setText(pointsAwarded_, view.pointsAwarded);
    pointsAwarded_->setVisible(view.pointsAwardedVisible);
    setText(minResponses_, view.minResponses);
    {
        const QSignalBlocker block(capCheck_);
        capCheck_->setChecked(view.capChecked);
    }
    capCheck_->setEnabled(view.capEnabled);
    setText(capPoints_, view.capText);
    capPoints_->setEnabled(view.capTextEnabled);
    totalPerformance_->setText(view.totalPerformancePoints);

    setText(questionTitle_, view.questionTitle);
    questionTitle_->setEnabled(view.titleEnabled);
    {
        // Both are blocked because checking one option unchecks the other, which would send a
        // signal of its own.
        const QSignalBlocker blockYes(excludeYes_);
        const QSignalBlocker blockNo(excludeNo_);
        (view.excluded ? excludeYes_ : excludeNo_)->setChecked(true);
    }
    questionLabel_->setText(view.questionLabel);
    questionLabel_->setVisible(view.questionLabelVisible);
    {
        const QSignalBlocker block(correct_);
        correct_->setCurrentIndex(view.correctIndex);
    }
    correct_->setEnabled(view.correctEnabled);
    for (size_t i = 0; i < 5; ++i) {
        setText(points_[i], view.points[i]);
        // A disabled box takes no focus; one that is only read-only can still be entered and its
        // text selected.
        points_[i]->setEnabled(view.pointsEnabled);
        points_[i]->setReadOnly(view.pointsReadOnly);
        counts_[i]->setText(view.counts[i]);
        percents_[i]->setText(view.percents[i]);
    }
    previousLink_->setEnabled(view.navigationEnabled);
    nextLink_->setEnabled(view.navigationEnabled);
    setTextColour(*previousLink_, view.previousDark ? kLinkDark : kLinkGreen);
    setTextColour(*nextLink_, view.nextDark ? kLinkDark : kLinkGreen);

    screenshotButton_->setEnabled(view.screenshotEnabled);
    screenshotButton_->setText(view.screenshotCaption);
    histogramButton_->setEnabled(view.histogramEnabled);
    // The cache gives a null image for a question whose picture was not loaded or did not decode,
    // so the picture is hidden then even if the view asks for it.
    const QImage image = pictures_.picture(model_.currentQuestion());
    if (view.screenshotShown && !image.isNull()) {
        picture_->setPixmap(QPixmap::fromImage(image));
        picture_->show();
        // The buttons were created after the picture and so lie above it until it is raised.
        picture_->raise();
    } else {
        picture_->hide();
    }
}

// The filter sees an event before the label does, even when the label is disabled, hence the
// isEnabled() test. Only the left button navigates, but a release of any button on a link is
// consumed. Other events go on to QDialog.
bool SetScoresDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == previousLink_ || watched == nextLink_) && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && static_cast<QWidget*>(watched)->isEnabled())
            navigate(watched == nextLink_);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace gradebook
