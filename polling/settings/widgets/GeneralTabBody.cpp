/*
 * Builds the General tab's controls and keeps them in step with its model. What the user types or
 * clicks goes to the model, and refresh() shows the model's state again. build() has to run first,
 * because refresh() uses the widgets it creates. One event filter serves the remote box, the two
 * links and the controls in validating_. Focus in the remote box makes its check due, and the
 * check runs when a validating control is entered or pressed, or when validateFocus() is called.
 * It stays due until the model accepts the text.
 */
#include "polling/settings/widgets/GeneralTabBody.h"

#include "foundation/BalloonTip.h"
#include "foundation/widgets/BalloonToolTip.h"
#include "foundation/widgets/SelectOnFocus.h"
#include "foundation/widgets/TypedKey.h"
#include "foundation/widgets/WindowHelpers.h"
#include "polling/settings/GeneralTab.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace polling {

namespace {

// What differs between the two layouts.
struct GeneralTabLook {
    // Both looks below are filled by position, so a field added or moved here must be added or
    // moved in each of them. Two swapped strings would still compile.
    double pointSize;
    QString remoteLabel;
    QString resetLabel;
    QString alertLabel;
    QString alertUntilClosed;
    QString satelliteTip;
};

const GeneralTabLook& lookOf(SettingsLayout layout)
{
    // Each look is built on the first call and lives until the program ends, so the returned
    // reference stays valid. At 96 DPI 11.25 points are 15 pixels; 7.5 points reach the same 15
    // pixels at 144 DPI.
    static const GeneralTabLook normal{
        11.25,
        QStringLiteral("Instructor's Remote ID:"),
        QStringLiteral("Reset Zantavox toolbar to its start position."),
        QStringLiteral("When the frequency code is not set to default value AA, show an alert message:"),
        QStringLiteral("until manually closed"),
        QStringLiteral("sign up for Orbela"),
    };
    static const GeneralTabLook large{
        7.5,
        QStringLiteral("Instructor Remote ID:"),
        QStringLiteral("Reset Zantavox toolbar to its original position."),
        QStringLiteral("When frequency code is changed, show an alert message:"),
        QStringLiteral("Until manually closed"),
        QStringLiteral("sign up for Orbela."),
    };
    return layout == SettingsLayout::LargeFonts ? large : normal;
}

// The balloon tips of the frame's buttons, in the order they are attached.
struct FrameTip {
    // The button's object name, by which attachFrameTips() looks it up in the frame. If a button
    // is renamed there, it silently gets no tip.
    const char* button;
    const char* title;
    int icon;
    const char* text;
};
constexpr FrameTip kFrameTips[] = {
    {"CmdCourse", "Set For Course", foundation::kTipIconInformation, "Save your changes Permanently"},
    {"CmdSession", "Set For This Session", foundation::kTipIconInformation,
     "Changes are saved for this session only. Upon exiting the settings are restored to the previously used "
     "settings."},
    {"CmdCancel", "Cancel", foundation::kTipIconWarning, "Changes made (if any) will be completely lost "},
    {"CmdGeneral", "General", foundation::kTipIconInformation,
     "Click to View General (Settings and Preferences) Screen"},
    {"CmdQP", "Question / Polling", foundation::kTipIconInformation,
     "Click to View Question / Polling (Settings and Preferences) Screen"},
    {"CmdScores", "Scores", foundation::kTipIconInformation, "Click to View Scores (Settings and Preferences) Screen"},
    {"CmdRE", "Registration / Export", foundation::kTipIconInformation,
     "Click to View Registration / Export (Settings and Preferences) Screen"},
};

// Indexed by the letter's position in both frequency rows, so it needs at least
// GeneralTab::kOfferedLetters entries.
const QStringList kLetterCaptions = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D")};

// The body's widest line of text: the wrapped texts wrap within it.
const QString kWidestLine = QStringLiteral("The Zantavox toolbar floats on the screen above your presentation material");

// A text that wraps within the given width at least, and keeps the height it needs there: a
// layout that asks a wrapped label for its size alone would cut its last line off.
QLabel* wrapped(const QString& text, const QFont& font)
{
    // The label has no parent yet and so cannot inherit the body's font. The font is set
    // explicitly, and before the height is measured, since the number of wrapped lines depends on
    // it.
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setWordWrap(true);
    const int width = QFontMetrics(font).horizontalAdvance(kWidestLine);
    label->setMinimumWidth(width);
    label->setMinimumHeight(label->heightForWidth(width));
    return label;
}

} // namespace

// The model and the clock are kept as references and must outlive the body. The help callback may
// be empty.
GeneralTabBody::GeneralTabBody(GeneralTab& model, SettingsLayout layout, std::function<void()> openHelp,
                               const platform::Clock& clock, QWidget* parent)
    : SettingsTabBody(parent), model_(model), layout_(layout), openHelp_(std::move(openHelp)), clock_(clock)
{
    setObjectName(QStringLiteral("GeneralTabBody"));
    build();
    refresh();
}

GeneralTabBody::~GeneralTabBody() = default;

// Makes one radio button whose group id is also the option index handed to the model and compared
// in showSelection(). The button joins validating_, so choosing it first runs a remote check that
// is due. It gets its parent when the caller puts it into a layout.
QRadioButton* GeneralTabBody::option(const QString& name, const QString& text, QButtonGroup& group, int id)
{
    auto* button = new QRadioButton(text);
    button->setObjectName(name);
    group.addButton(button, id);
    validating_.append(button);
    return button;
}

QPushButton* GeneralTabBody::helpButton(const QString& name)
{
    auto* button = new QPushButton(QStringLiteral("?"));
    button->setObjectName(name);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("??")) + 16);
    // Calling an empty std::function would throw, so without a callback the button does nothing.
    connect(button, &QPushButton::clicked, this, [this] {
        if (openHelp_)
            openHelp_();
    });
    // As a validating control, the button does not open the help while the remote box holds text
    // the model refuses.
    validating_.append(button);
    return button;
}

// A label that acts as a hyperlink. It has no click signal, so hover and click arrive through
// eventFilter(). It stays out of validating_, so opening a page does not run the remote check.
QLabel* GeneralTabBody::link(const QString& name, const QString& text, const QString& tip)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setToolTip(tip);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    setUnderline(*label, true);
    label->installEventFilter(this);
    return label;
}

void GeneralTabBody::build()
{
    // The font is set on the body before any child exists. Children inherit it when they join the
    // layout, while wrapped() needs it passed in because it measures earlier.
    const GeneralTabLook& look = lookOf(layout_);
    QFont bodyFont = font();
    bodyFont.setPointSizeF(look.pointSize);
    setFont(bodyFont);

    auto* column = new QVBoxLayout(this);

    // Course name and the instructor's remote.
    auto* identity = new QGridLayout;
    courseName_ = new QLineEdit;
    courseName_->setObjectName(QStringLiteral("txtCourseName"));
    courseName_->setMaxLength(GeneralTab::kCourseNameLength);
    // textEdited reports the user's edits but not setText(), so refresh() can write to the box
    // without calling the model back.
    connect(courseName_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setCourseName(text); });
    validating_.append(courseName_);
    identity->addWidget(new QLabel(QStringLiteral("Course Name:")), 0, 0);
    identity->addWidget(courseName_, 0, 1, 1, 3);

    instructorRemote_ = new QLineEdit;
    instructorRemote_->setObjectName(QStringLiteral("txtInstructorRemote"));
    instructorRemote_->setMaxLength(GeneralTab::kInstructorRemoteLength);
    instructorRemote_->setFixedWidth(instructorRemote_->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWW")));
    connect(instructorRemote_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A paste from the menu goes through the key filter too.
        const QString kept = GeneralTab::filterInstructorRemoteText(text);
        if (kept != text) {
            // The cursor moves back by the number of characters dropped: with 6 characters cut to
            // 4 and the cursor at 5, it goes to 3. It has to be read before setText(), which moves
            // it to the end. When only the case changed, the lengths are equal and it stays where
            // it was.
            const int cursor = instructorRemote_->cursorPosition() - (text.size() - kept.size());
            instructorRemote_->setText(kept);
            instructorRemote_->setCursorPosition(qMax(0, cursor));
        }
        model_.setInstructorRemoteText(kept);
    });
    identity->addWidget(new QLabel(look.remoteLabel), 1, 0);
    identity->addWidget(instructorRemote_, 1, 1);
    identity->addWidget(new QLabel(QStringLiteral("(8 character code printed on back of remote)")), 1, 2);
    identity->addWidget(helpButton(QStringLiteral("cmdGenHelp")), 1, 3, Qt::AlignRight);
    identity->setColumnStretch(2, 1);
    column->addLayout(identity);

    // The command bar.
    auto* toolbar = new QGroupBox(QStringLiteral("Toolbar"));
    auto* toolbarColumn = new QVBoxLayout(toolbar);
    toolbarColumn->addWidget(
        wrapped(kWidestLine, bodyFont));
    barSize_ = new QButtonGroup(this);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Toolbar Size:")));
    sizeRow->addWidget(option(QStringLiteral("optMenu(0)"), QStringLiteral("Small"), *barSize_, 0));
    sizeRow->addWidget(option(QStringLiteral("optMenu(1)"), QStringLiteral("Large"), *barSize_, 1));
    sizeRow->addStretch(1);
    toolbarColumn->addLayout(sizeRow);
    // idClicked comes from user clicks only, not from setChecked(), so the refresh() in this
    // handler and in the other groups' handlers cannot set off another click.
    connect(barSize_, &QButtonGroup::idClicked, this, [this](int id) {
        model_.selectCommandBarSize(id);
        refresh();
    });
    auto* resetRow = new QHBoxLayout;
    // Neither this button nor the set-up button is added to validating_, so pressing them leaves a
    // due remote check waiting.
    resetButton_ = new QPushButton(QStringLiteral("&Reset"));
    resetButton_->setObjectName(QStringLiteral("cmdReset"));
    connect(resetButton_, &QPushButton::clicked, this, [this] {
        model_.resetCommandBarPosition();
        refresh();
    });
    resetRow->addWidget(resetButton_);
    resetRow->addWidget(new QLabel(look.resetLabel), 1);
    resetRow->addWidget(helpButton(QStringLiteral("cmdToolbarHelp")));
    toolbarColumn->addLayout(resetRow);
    column->addWidget(toolbar);

    // The frequency code and its alert.
    auto* frequency = new QGroupBox(QStringLiteral("Frequency Code"));
    auto* frequencyColumn = new QVBoxLayout(frequency);
    frequencyColumn->addWidget(
        wrapped(QStringLiteral("The two-letter frequency code helps prevent accidental interference between "
                               "different bases in close proximity. Students must set their Zantavox remote to "
                               "match this code."),
                bodyFont));
    auto* letters = new QGridLayout;
    frequency1_ = new QButtonGroup(this);
    frequency2_ = new QButtonGroup(this);
    letters->addWidget(new QLabel(QStringLiteral("Subfrequency Code 1")), 0, 0);
    letters->addWidget(new QLabel(QStringLiteral("Subfrequency Code 2")), 1, 0);
    // Column 0 holds the row captions, so letter i goes into column i + 1: C, with index 2, stands
    // in column 3. The column after the last letter takes the spare width and keeps the letters
    // together on the left.
    for (int i = 0; i < GeneralTab::kOfferedLetters; ++i) {
        letters->addWidget(option(QStringLiteral("optFreq1(%1)").arg(i), kLetterCaptions.at(i), *frequency1_, i), 0,
                           i + 1);
        letters->addWidget(option(QStringLiteral("optFreq2(%1)").arg(i), kLetterCaptions.at(i), *frequency2_, i), 1,
                           i + 1);
    }
    letters->setColumnStretch(GeneralTab::kOfferedLetters + 1, 1);
    frequencyColumn->addLayout(letters);
    connect(frequency1_, &QButtonGroup::idClicked, this, [this](int id) {
        model_.selectFrequency1(id);
        refresh();
    });
    connect(frequency2_, &QButtonGroup::idClicked, this, [this](int id) {
        model_.selectFrequency2(id);
        refresh();
    });

    frequencyColumn->addWidget(wrapped(look.alertLabel, bodyFont));
    frequencyAlert_ = new QButtonGroup(this);
    // The position in this list is the option index the model receives, so the order matters, and
    // the list must have at least GeneralTab::kAlertOptions entries.
    const QStringList alertCaptions = {look.alertUntilClosed, QStringLiteral("for 5 Seconds"),
                                       QStringLiteral("for 15 Seconds"), QStringLiteral("for 30 Seconds"),
                                       QStringLiteral("Not at all")};
    auto* alerts = new QGridLayout;
    // Three options to a row: 0 to 2 fill the first row, while option 4 goes to row 1, column 1.
    // The help button then sits in column 3 of the second row.
    for (int i = 0; i < GeneralTab::kAlertOptions; ++i)
        alerts->addWidget(option(QStringLiteral("OptFreq(%1)").arg(i), alertCaptions.at(i), *frequencyAlert_, i),
                          i / 3, i % 3);
    alerts->addWidget(helpButton(QStringLiteral("cmdFrequencyCodeHelp")), 1, 3, Qt::AlignRight);
    alerts->setColumnStretch(3, 1);
    frequencyColumn->addLayout(alerts);
    connect(frequencyAlert_, &QButtonGroup::idClicked, this, [this](int id) {
        model_.selectFrequencyAlert(id);
        refresh();
    });
    column->addWidget(frequency);

    // Web voting and the satellite link.
    auto* web = new QGroupBox(QStringLiteral("Nimbuvo and Orbela"));
    auto* webColumn = new QVBoxLayout(web);
    webVotingLink_ = link(QStringLiteral("Label21"), QStringLiteral("Nimbuvo"), QStringLiteral("sign up for Nimbuvo."));
    satelliteLink_ = link(QStringLiteral("Label22"), QStringLiteral("Orbela"), look.satelliteTip);
    // The links stand for the product words that open the two sentences.
    const auto sentence = [](QLabel* linkLabel, const QString& rest) {
        // The link and the rest of the sentence are separate labels set without spacing. The space
        // between them is the one that opens the rest text.
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(linkLabel, 0, Qt::AlignTop);
        row->addWidget(new QLabel(rest), 1);
        return row;
    };
    webColumn->addLayout(sentence(webVotingLink_, QStringLiteral(" enables your students to vote using a web-based clicker.")));
    webColumn->addLayout(sentence(
        satelliteLink_, QStringLiteral(" allows you to poll students from multiple classrooms using satellite bases.")));
    auto* setupRow = new QHBoxLayout;
    setupButton_ = new QPushButton(QStringLiteral("Nimbuvo/Orbela Setup"));
    setupButton_->setObjectName(QStringLiteral("cmdMobileSetup"));
    connect(setupButton_, &QPushButton::clicked, this, [this] {
        model_.openWebVotingSetup();
        // Back from the modal dialog the tab is active again.
        activated();
    });
    setupRow->addWidget(setupButton_);
    setupRow->addStretch(1);
    setupRow->addWidget(helpButton(QStringLiteral("cmdHelpConnect")));
    webColumn->addLayout(setupRow);
    column->addWidget(web);
    column->addStretch(1);

    instructorRemote_->installEventFilter(this);
    courseName_->installEventFilter(this);
    // The filters go in last, when validating_ is complete. A control added to the list after this
    // loop would not be watched, and its focus or press would not run the check.
    for (QWidget* control : std::as_const(validating_))
        control->installEventFilter(this);
    // Both boxes select their whole text when they get the focus.
    foundation::selectTextOnFocus(*instructorRemote_);
    foundation::selectTextOnFocus(*courseName_);
}

// Checks the button whose id is selected and clears the others. With no selection, or with an id
// the group does not have, all end up clear.
void GeneralTabBody::showSelection(QButtonGroup& group, std::optional<int> selected)
{
    // An exclusive group cannot show "none" while it is exclusive.
    group.setExclusive(false);
    const QList<QAbstractButton*> buttons = group.buttons();
    // An exclusive group refuses to uncheck its checked button, which is why exclusivity is off
    // during this loop. setChecked() does not raise idClicked, so the model is not called.
    for (QAbstractButton* button : buttons)
        button->setChecked(selected && group.id(button) == *selected);
    group.setExclusive(true);
}

void GeneralTabBody::refresh()
{
    // Text is written only when it differs. setText() would otherwise move the cursor to the end
    // and drop the selection each time an option is clicked.
    if (courseName_->text() != model_.courseName())
        courseName_->setText(model_.courseName());
    if (instructorRemote_->text() != model_.instructorRemoteText())
        instructorRemote_->setText(model_.instructorRemoteText());
    showSelection(*barSize_, model_.commandBarSize());
    showSelection(*frequency1_, model_.frequency1());
    showSelection(*frequency2_, model_.frequency2());
    showSelection(*frequencyAlert_, model_.frequencyAlert());
    setupButton_->setEnabled(model_.setupEnabled());
}

void GeneralTabBody::activated()
{
    // The model goes first, because refresh() then reads the set-up button's enabled state from
    // it.
    model_.activate();
    refresh();
    // Tips are attached once. As long as the list is empty, because the body is not yet inside a
    // frame or no button was found, the next activation tries again.
    if (frameTips_.isEmpty())
        attachFrameTips();
}

void GeneralTabBody::attachFrameTips()
{
    // window() returns the body itself while it has no enclosing window, and then there are no
    // frame buttons to search for.
    QWidget* frame = window();
    if (frame == this)
        return;
    for (const FrameTip& entry : kFrameTips) {
        auto* button = frame->findChild<QWidget*>(QString::fromLatin1(entry.button));
        if (!button)
            continue;
        auto* tip = new foundation::BalloonToolTip(clock_, this);
        foundation::setUpBalloonTip(*tip, *button, QString::fromLatin1(entry.text), QString::fromLatin1(entry.title),
                                    entry.icon);
        frameTips_.append(tip);
    }
}

bool GeneralTabBody::validateFocus()
{
    // With no check due the answer is true at once. Otherwise the check runs now, and a refusal
    // has already put the focus back in the remote box.
    return !remoteCheckDue_ || runRemoteCheck();
}

bool GeneralTabBody::runRemoteCheck()
{
    // Only an accepted text clears the flag. After a refusal it stays set, so the next control
    // entered or pressed runs the check again, even if the focus never left the box and no new
    // FocusIn arrives.
    if (model_.checkInstructorRemote()) {
        remoteCheckDue_ = false;
        return true;
    }
    instructorRemote_->setFocus(Qt::OtherFocusReason);
    foundation::selectAllText(*instructorRemote_);
    return false;
}

// Returns true when the key has been dealt with here and must not reach the line edit, false to
// let the edit handle it as usual.
bool GeneralTabBody::filterRemoteKey(QKeyEvent& key)
{
    // A code of 0 is no typed character for this filter, so the key goes on to the line edit
    // untouched.
    const int code = foundation::typedKey(key);
    if (code == 0)
        return false;
    const int kept = GeneralTab::filterInstructorRemoteKey(code);
    // The model's filter refuses this character, so the key is swallowed and the text stays as it
    // is.
    if (kept == 0)
        return true;
    if (kept == code)
        return false;
    // A small letter goes in as its capital.
    instructorRemote_->insert(QString(QChar(kept)));
    model_.setInstructorRemoteText(instructorRemote_->text());
    return true;
}

void GeneralTabBody::setUnderline(QLabel& label, bool underline)
{
    QFont linkFont = label.font();
    linkFont.setUnderline(underline);
    label.setFont(linkFont);
}

// Removes the underline while the pointer is over the link and opens the page on release of the
// left button. Hover events return false so that the label still gets them.
bool GeneralTabBody::handleLinkEvent(QLabel& label, QEvent& event)
{
    switch (event.type()) {
    case QEvent::Enter:
        label.setCursor(Qt::PointingHandCursor);
        setUnderline(label, false);
        return false;
    case QEvent::Leave:
        label.unsetCursor();
        setUnderline(label, true);
        return false;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent&>(event).button() != Qt::LeftButton)
            return false;
        label.unsetCursor();
        // In the large-font layout the underline returns with the click. In the normal one it
        // stays off until the pointer leaves the label.
        if (layout_ == SettingsLayout::LargeFonts)
            setUnderline(label, true);
        model_.openSignUpPage(&label == webVotingLink_ ? SignUpPage::WebVoting : SignUpPage::Satellite);
        return true;
    default:
        return false;
    }
}

bool GeneralTabBody::eventFilter(QObject* watched, QEvent* event)
{
    // The links are handled before the focus guard, since they are not in validating_ and would be
    // passed over there.
    if (watched == webVotingLink_ || watched == satelliteLink_)
        return handleLinkEvent(*static_cast<QLabel*>(watched), *event);

    if (watched == instructorRemote_) {
        if (event->type() == QEvent::FocusIn) {
            // Set on any entry, even if the text is not changed afterwards, so leaving the box for
            // a validating control always tests it.
            remoteCheckDue_ = true;
        } else if (event->type() == QEvent::KeyPress) {
            return filterRemoteKey(*static_cast<QKeyEvent*>(event));
        }
        return false;
    }

    // The focus guard: a control that causes validation runs the remote box's check when it
    // takes the focus. A click runs it at the press, so that a refused check also keeps the
    // click from acting; the focus a click gives comes before its press and is left to it.
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || !validating_.contains(control))
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // A refusal moves the focus back to the remote box from inside this event. For a click the
        // check is skipped here, or it would run twice for one press.
        if (remoteCheckDue_ && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            (void)runRemoteCheck();
        return false;
    case QEvent::MouseButtonPress:
    // The second press of a double click arrives as this type, so it needs the same guard or it
    // would get through after a refused first press.
    case QEvent::MouseButtonDblClick:
        if (remoteCheckDue_ && !runRemoteCheck()) {
            swallowRelease_ = true;
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // One flag is enough for all controls, because a release goes to the widget that took the
        // press. Clearing it here lets the next click work normally.
        if (swallowRelease_) {
            swallowRelease_ = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

QWidget* GeneralTabBody::firstFocus() const
{
    return courseName_;
}

} // namespace polling
