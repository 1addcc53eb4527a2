/*
 * Lays out the Scoring tab's point boxes and option groups and ties them to the tab's model. Edits
 * in a box go directly to the model; choosing an option updates the model and then redraws
 * everything from it, including whether the maximum box is enabled. refresh() marks its own
 * changes with refreshing_ so that they are not taken for clicks. Key presses in the point boxes
 * first pass through an event filter, which drops those that are not acceptable in a number or
 * would exceed the box's length.
 */
#include "polling/settings/widgets/ScoringTabBody.h"

#include "foundation/ScreenHelpers.h"
#include "foundation/widgets/SelectOnFocus.h"
#include "foundation/widgets/TypedKey.h"
#include "foundation/widgets/WindowHelpers.h"
#include "polling/settings/ScoringTab.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace polling {

namespace {

// What differs between the two layouts of the tab.
struct ScoringLook {
    // The help names become the object names of the two "?" buttons.
    const char* participationHelpName;
    const char* performanceHelpName;
    double points;
    // Typing limit of the maximum points box: 5 characters in the normal layout, 3 with large
    // fonts.
    int maximumPointsLength;
};

constexpr ScoringLook kNormalLook{"cmdRegistrationHelp", "lvButtons_H1", 11.25, 5};
constexpr ScoringLook kLargeFontLook{"cmdFrequencyCodeHelp", "lvButtons_H1", 7.5, 3};

// The points boxes other than the maximum take this many characters in both layouts.
constexpr int kPointsLength = 5;

// The participation requirements by option index, and the order they are listed in.
const std::array<const char*, ScoringTab::kRequirementCount> kRequirementCaptions{
    "Students must respond to all but one question",
    "Students must respond to at least 75% of the questions",
    "Students must respond to at least 50% of the questions",
    "Students must respond to 100% of the questions",
    "Students must respond to at least one question",
};
// Runs from the strictest rule to the loosest: for ten questions they ask for 10, 9, 8, 5 and 1
// answers. Every index must appear exactly once, because the buttons are created from this list
// and a missing one could not be selected.
constexpr std::array<int, ScoringTab::kRequirementCount> kRequirementOrder{3, 0, 1, 2, 4};


QLabel* addLabel(QBoxLayout& layout, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    layout.addWidget(label);
    return label;
}

} // namespace

// Creates the page from top to bottom, then connects the signals, then fills the controls. The
// helper lambdas hold references to locals and are used during construction alone.
ScoringTabBody::ScoringTabBody(ScoringTab& model, SettingsLayout layout, std::function<void()> openHelp,
                               QWidget* parent)
    : SettingsTabBody(parent)
    , model_(model)
    , settingsLayout_(layout)
    , openHelp_(std::move(openHelp))
{
    const ScoringLook& look = layout == SettingsLayout::LargeFonts ? kLargeFontLook : kNormalLook;

    QFont bodyFont = font();
    bodyFont.setStyleHint(QFont::SansSerif);
    bodyFont.setPointSizeF(look.points);
    // Applied before any child exists, so that the labels and boxes inherit this font and agree
    // with the metrics taken from it below.
    setFont(bodyFont);
    QFont headingFont = bodyFont;
    headingFont.setBold(true);
    const QFontMetrics metrics(bodyFont);
    const int indent = metrics.averageCharWidth() * 4;

    auto* page = new QVBoxLayout(this);

    const auto addHeading = [&](const QString& heading, const QString& text, const char* helpName) {
        auto* row = new QHBoxLayout;
        auto* headingLabel = new QLabel(heading, this);
        headingLabel->setFont(headingFont);
        row->addWidget(headingLabel);
        row->addStretch();
        auto* help = new QPushButton(QStringLiteral("?"), this);
        help->setObjectName(QString::fromLatin1(helpName));
        // The button's natural height serves for both sides, which makes it square.
        const int side = help->sizeHint().height();
        help->setFixedSize(side, side);
        // Outlives the constructor, so it captures this and none of the locals around it. Without
        // a help callback the click has no effect.
        connect(help, &QPushButton::clicked, this, [this] {
            if (openHelp_)
                openHelp_();
        });
        row->addWidget(help);
        page->addLayout(row);
        auto* explanation = new QLabel(text, this);
        explanation->setWordWrap(true);
        // Wide enough that the explanations wrap into a few even lines, and never squeezed below
        // the lines they need at that width, whatever size the frame gives the body.
        const int width = metrics.averageCharWidth() * 84;
        explanation->setMinimumSize(width, explanation->heightForWidth(width));
        page->addWidget(explanation);
    };
    // Creates a point box with the behaviour all of them share. A new box also has to be added to
    // pointBoxes_, otherwise the installed filter lets its keys through unchecked.
    const auto makeBox = [&](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        // Room for five digits plus a margin of three average characters, in both layouts, even
        // where the maximum box accepts just three.
        box->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("00000")) + metrics.averageCharWidth() * 3);
        box->installEventFilter(this);
        foundation::selectTextOnFocus(*box);
        return box;
    };
    // Also appends the row to the page, so the order of the calls is the order on screen. The
    // trailing stretch keeps the content at the left.
    const auto indented = [&](QLayout* inner) {
        auto* row = new QHBoxLayout;
        row->addSpacing(indent);
        row->addLayout(inner);
        row->addStretch();
        page->addLayout(row);
    };

    // Participation.
    addHeading(QStringLiteral("Participation (Session-Based) Points"),
               QStringLiteral("Participation points are awarded to students just for responding (regardless of how they "
                              "respond) and are earned for the overall session (not individual questions). "
                              "Participation points are useful for rewarding attendance and encouraging student "
                              "engagement and accountability."),
               look.participationHelpName);
    auto* pointsRow = new QHBoxLayout;
    pointsRow->addWidget(new QLabel(QStringLiteral("Session Participation Points:"), this));
    participationPointsBox_ = makeBox("txtPartPoints");
    pointsRow->addWidget(participationPointsBox_);
    pointsRow->addWidget(new QLabel(QStringLiteral("(Points are awarded all-or-nothing for the session)"), this));
    pointsRow->addStretch();
    page->addLayout(pointsRow);

    addLabel(*page, QStringLiteral("Requirement to Earn Participation Points:"), this);
    requirementGroup_ = new QButtonGroup(this);
    auto* requirements = new QVBoxLayout;
    for (const int index : kRequirementOrder) {
        auto* option = new QRadioButton(QString::fromLatin1(kRequirementCaptions.at(index)), this);
        option->setObjectName(QStringLiteral("optPart(%1)").arg(index));
        // The id is the model's requirement index, not the position in the list: the first option
        // shown has id 3.
        requirementGroup_->addButton(option, index);
        requirements->addWidget(option);
    }
    indented(requirements);

    page->addSpacing(metrics.height() / 2);

    // Performance.
    addHeading(QStringLiteral("Performance (Question-Based) Points"),
               QStringLiteral("Performance points are awarded on a per question basis and are earned in addition to any "
                              "session-based participation points."),
               look.performanceHelpName);
    addLabel(*page, QStringLiteral("Question Performance Points:"), this);
    auto* questionPoints = new QGridLayout;
    questionPoints->addWidget(new QLabel(QStringLiteral("Points for Responding:"), this), 0, 0);
    respondingBox_ = makeBox("txtPerfAnyResponse");
    questionPoints->addWidget(respondingBox_, 0, 1);
    questionPoints->addWidget(new QLabel(QStringLiteral("Points for Correct Response:"), this), 1, 0);
    correctResponseBox_ = makeBox("txtPerfCorrect");
    questionPoints->addWidget(correctResponseBox_, 1, 1);
    // The bracket that joins the two boxes and points to the note.
    auto* bracket = new QLabel(QStringLiteral("}"), this);
    QFont bracketFont = bodyFont;
    // Twice a box's height, to match the two grid rows that the bracket spans.
    bracketFont.setPixelSize(respondingBox_->sizeHint().height() * 2);
    bracket->setFont(bracketFont);
    bracket->setAlignment(Qt::AlignCenter);
    questionPoints->addWidget(bracket, 0, 2, 2, 1);
    questionPoints->addWidget(new QLabel(QStringLiteral("Each question is worth the total of these two point values"), this),
                              0, 3, 2, 1, Qt::AlignVCenter);
    indented(questionPoints);

    addLabel(*page, QStringLiteral("Total Performance Points:"), this);
    limitGroup_ = new QButtonGroup(this);
    auto* limits = new QGridLayout;
    auto* noLimit = new QRadioButton(QStringLiteral("No limit to the total performance points earned in a session"), this);
    noLimit->setObjectName(QStringLiteral("optPerf(0)"));
    // The ids are the model's own constants, so idToggled can hand them to
    // selectPerformanceLimit() without translation.
    limitGroup_->addButton(noLimit, ScoringTab::kNoLimit);
    limits->addWidget(noLimit, 0, 0, 1, 2);
    auto* limit = new QRadioButton(QStringLiteral("Limit total performance points in a session to maximum of:"), this);
    limit->setObjectName(QStringLiteral("optPerf(1)"));
    limitGroup_->addButton(limit, ScoringTab::kLimit);
    limits->addWidget(limit, 1, 0);
    maximumPointsBox_ = makeBox("txtPerfMaxPoints");
    limits->addWidget(maximumPointsBox_, 1, 1);
    indented(limits);
    page->addStretch();

    // Needs all four boxes to exist. The event filter compares against this list, so until now it
    // has passed their events on.
    pointBoxes_ = {participationPointsBox_, respondingBox_, correctResponseBox_, maximumPointsBox_};

    // textEdited reports the user's changes and not setText(), so the texts that refresh() writes
    // do not come back to the model as edits.
    connect(participationPointsBox_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.setParticipationPoints(text); });
    connect(respondingBox_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.setPointsForResponding(text); });
    connect(correctResponseBox_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.setPointsForCorrectResponse(text); });
    connect(maximumPointsBox_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.setMaximumPoints(text); });
    // Switching options emits one signal for the old button and one for the new. Testing checked
    // keeps the new one, and testing refreshing_ leaves out changes made by refresh().
    connect(requirementGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !refreshing_) {
            model_.selectParticipationRequirement(id);
            refresh();
        }
    });
    connect(limitGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !refreshing_) {
            model_.selectPerformanceLimit(id);
            // Shows the model again at once, which also switches the maximum points box on or off
            // to suit the new choice.
            refresh();
        }
    });

    // Comes last because it uses every box and both groups.
    refresh();
}

ScoringTabBody::~ScoringTabBody() = default;

// Shows the model's present state in all controls without altering the model.
void ScoringTabBody::refresh()
{
    // The earlier value is put back at the end instead of false, so a refresh that runs inside
    // another one does not end the outer one's protection.
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    // Rewriting equal text would move the cursor and lose the selection while the user is working
    // in the box.
    const auto showText = [](QLineEdit* box, const QString& text) {
        if (box->text() != text)
            box->setText(text);
    };
    showText(participationPointsBox_, model_.participationPoints());
    showText(respondingBox_, model_.pointsForResponding());
    showText(correctResponseBox_, model_.pointsForCorrectResponse());
    showText(maximumPointsBox_, model_.maximumPoints());
    maximumPointsBox_->setEnabled(model_.maximumPointsEnabled());

    const auto showSelection = [](QButtonGroup* group, std::optional<int> selected) {
        if (selected) {
            // An id without a button yields null, and the group then stays as it is.
            if (QAbstractButton* option = group->button(*selected))
                option->setChecked(true);
            return;
        }
        // An exclusive group cannot be emptied one button at a time.
        group->setExclusive(false);
        for (QAbstractButton* option : group->buttons())
            option->setChecked(false);
        // Restored after the loop, so that clicks again leave a single option checked.
        group->setExclusive(true);
    };
    showSelection(requirementGroup_, model_.participationRequirement());
    showSelection(limitGroup_, model_.performanceLimit());
    refreshing_ = wasRefreshing;
}

// Returning true drops the key before the box sees it. Events other than key presses, and those of
// other objects, go on to the base class.
bool ScoringTabBody::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // The cast alone is not enough: the list decides which line edits are treated as point boxes.
    if (box && std::find(pointBoxes_.begin(), pointBoxes_.end(), box) != pointBoxes_.end()) {
        if (event->type() == QEvent::KeyPress && filterKey(*box, static_cast<const QKeyEvent&>(*event)))
            return true;
    }
    return SettingsTabBody::eventFilter(watched, event);
}

// Returns true if the key is to be dropped. The tests run in order: a key that gives no typed
// character passes, one that the numeric filter turns into 0 is dropped, and the rest must fit the
// length.
bool ScoringTabBody::filterKey(QLineEdit& box, const QKeyEvent& key) const
{
    const int typed = foundation::typedKey(key);
    if (typed == 0)
        return false;
    if (foundation::filterNumericKey(typed, box.text()) == 0)
        return true;
    // The length limit holds for typing only: a longer stored value is shown whole.
    const bool printable = typed >= ' ';
    // Selected text is about to be replaced, so it does not count. With "12345" and a limit of 5,
    // a further digit is dropped; with two of those characters selected, 3 are kept and the digit
    // passes.
    const int kept = static_cast<int>(box.text().size() - box.selectedText().size());
    return printable && kept >= maximumLength(box);
}

// Identifies the box by its address. The look is chosen again from the stored layout because the
// constructor kept its own choice in a local.
int ScoringTabBody::maximumLength(const QLineEdit& box) const
{
    if (&box == maximumPointsBox_)
        return (settingsLayout_ == SettingsLayout::LargeFonts ? kLargeFontLook : kNormalLook).maximumPointsLength;
    return kPointsLength;
}

QWidget* ScoringTabBody::firstFocus() const
{
    return participationPointsBox_;
}

} // namespace polling
