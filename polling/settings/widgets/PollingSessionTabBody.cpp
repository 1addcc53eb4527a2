/*
 * Lays out the four sections of the polling session tab and shows the model's state in them. A
 * click on an option or a new entry in the timer list only tells the model, and refresh() then
 * sets the controls from its answer. The model also calls back through a hook when counting down
 * is selected, so that the timer list can take the focus. The constructor installs that hook last
 * and the destructor removes it. Pixel sizes come from one of two tables, scaled to the desktop's
 * DPI.
 */
#include "polling/settings/widgets/PollingSessionTabBody.h"

#include "polling/settings/PollingSessionTab.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <optional>

namespace polling {

namespace {

// What differs between the two layouts. The controls, their names and their handlers do not.
// Sizes are pixels at 96 DPI: the fonts, given in points, grow with the desktop's DPI, and the
// room for their texts grows with them.
struct BodyLayout {
    // In points, so Qt scales it with the DPI itself and bodyLayout() leaves it alone. The fields
    // below are pixels and are scaled there.
    double fontPoints;
    int width;           // the descriptions wrap to it
    int voteIndent;      // the vote displays sit below the grid options, indented
    int sectionSpacing;
    int helpButtonSize;
};

// Filled by position: font points, width, vote indent, section spacing, help button size.
constexpr BodyLayout kNormalLayout{11.25, 640, 28, 12, 26};
constexpr BodyLayout kLargeFontLayout{7.5, 440, 20, 6, 20};

BodyLayout bodyLayout(SettingsLayout layout, int desktopDpi)
{
    BodyLayout sizes = layout == SettingsLayout::LargeFonts ? kLargeFontLayout : kNormalLayout;
    // At 120 DPI the large-font width of 440 becomes 550, its indent of 20 becomes 25, and its
    // spacing of 6 comes to 7.5 and rounds to 8. At 96 DPI nothing changes.
    const auto atDesktopDpi = [desktopDpi](int pixels) { return qRound(pixels * desktopDpi / 96.0); };
    sizes.width = atDesktopDpi(sizes.width);
    sizes.voteIndent = atDesktopDpi(sizes.voteIndent);
    sizes.sectionSpacing = atDesktopDpi(sizes.sectionSpacing);
    sizes.helpButtonSize = atDesktopDpi(sizes.helpButtonSize);
    return sizes;
}

// The "?" buttons, one per section, in both layouts.
constexpr const char* kQuestionHelp = "cmdGenHelp";
constexpr const char* kTimerHelp = "lvButtons_H1";
constexpr const char* kGridHelp = "lvButtons_H2";
constexpr const char* kChartHelp = "lvButtons_H3";

// Not scaled with the DPI: chartPicture() draws at fixed pixel positions that fit this size.
constexpr QSize kChartPictureSize{82, 56};

QFont bodyFont(double points)
{
    QFont font(QStringLiteral("Sans Serif"));
    // The hint lets Qt choose another sans-serif face where no family of this name is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

// A small three-bar chart: each bar in its own colour, or all in one.
QPixmap chartPicture(bool colourPerBar)
{
    QPixmap picture(kChartPictureSize);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(0, 0, kChartPictureSize.width() - 1, kChartPictureSize.height() - 1);
    // Bars grow upwards from here. In the 56-pixel picture this is y 48, so the tallest bar, at
    // 40, starts at y 8, inside the frame.
    const int baseLine = kChartPictureSize.height() - 8;
    painter.setPen(Qt::black);
    painter.drawLine(8, baseLine, kChartPictureSize.width() - 8, baseLine);
    const std::array<int, 3> heights{26, 40, 16};
    const std::array<QColor, 3> colours{QColor(220, 40, 40), QColor(40, 160, 60), QColor(40, 80, 210)};
    for (int bar = 0; bar < 3; ++bar) {
        // Bars are 14 wide and start every 20 pixels, at x 14, 34 and 54, which leaves 6 between
        // them and keeps the last one within the base line's end at 74.
        const QRect rect(14 + bar * 20, baseLine - heights[bar], 14, heights[bar]);
        painter.fillRect(rect, colourPerBar ? colours[bar] : colours[2]);
        // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so the outline is shrunk by one to stay on the filled bar.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    return picture;
}

// An empty selection equals neither index, so both buttons end up clear. That works only with
// auto-exclusion off, as makeOptions() sets it. setChecked() does not emit clicked, so the model
// is not called.
void showOptions(const std::array<QRadioButton*, 2>& buttons, std::optional<int> selected)
{
    for (int i = 0; i < 2; ++i)
        buttons[i]->setChecked(selected == i);
}

} // namespace

// The model is kept as a reference and must outlive the body, whose destructor still calls it.
PollingSessionTabBody::PollingSessionTabBody(PollingSessionTab& model, SettingsLayout layout,
                                             std::function<void()> openHelp, QWidget* parent)
    : SettingsTabBody(parent)
    , model_(model)
    , layout_(layout)
    , openHelp_(std::move(openHelp))
{
    const BodyLayout geometry = bodyLayout(layout_, logicalDpiX());
    setObjectName(QStringLiteral("PollingSessionTabBody"));
    setFont(bodyFont(geometry.fontPoints));
    setFixedWidth(geometry.width);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(geometry.sectionSpacing);

    // Question Information
    QWidget* section = buildSection(
        QStringLiteral("Question Information"),
        QStringLiteral("Question information displayed in the Zantavox toolbar allows you to enter a question title "
                       "and designate the correct answer (not visible to students)."),
        kQuestionHelp);
    // The order of the two captions fixes the index the model receives: 0 shows the question
    // information, 1 does not. The buttons move from the body to the section when they are added
    // to its layout.
    questionBox_ = makeOptions("optQbox", QStringLiteral("Show question information before each question"),
                               QStringLiteral("Do not show question information"), [this](int i) { model_.selectQuestionBox(i); });
    section->layout()->addWidget(questionBox_[0]);
    section->layout()->addWidget(questionBox_[1]);
    column->addWidget(section);

    // Polling Timer
    section = buildSection(QStringLiteral("Polling Timer"),
                           QStringLiteral("The timer counts while the question is active. Counting up keeps the polling "
                                          "open until manually stopped while counting down automatically closes "
                                          "polling when the timer reaches zero."),
                           kTimerHelp);
    timer_ = makeOptions("optTimer", QStringLiteral("Count up from 0 seconds"), QStringLiteral("Count down from"),
                         [this](int i) { model_.selectTimer(i); });
    timerList_ = new QComboBox(this);
    timerList_->setObjectName(QStringLiteral("CmbTimer"));
    timerList_->setEditable(false);
    timerList_->addItems(PollingSessionTab::timerListEntries());
    // Connected after the list is filled. The first entry added to an empty combo box makes itself
    // current and emits this signal, which would overwrite the model's stored time with index 0.
    connect(timerList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.setTimerListIndex(index);
        refresh();
    });
    auto* countDownRow = new QHBoxLayout;
    countDownRow->addWidget(timer_[1]);
    countDownRow->addWidget(timerList_);
    countDownRow->addWidget(new QLabel(QStringLiteral("(min:sec)"), this));
    countDownRow->addStretch();
    section->layout()->addWidget(timer_[0]);
    // QLayout itself has no addLayout(). The cast holds because buildSection() gives each section
    // a QVBoxLayout, and it must change if that does.
    static_cast<QVBoxLayout*>(section->layout())->addLayout(countDownRow);
    column->addWidget(section);

    // Response Grid
    section = buildSection(
        QStringLiteral("Response Grid"),
        QStringLiteral("A response grid provides additional confirmation that a student's answer has been received."),
        kGridHelp);
    // Here index 0 is the option that hides the grid, the reverse of the question box above, so
    // the captions must not be swapped for uniformity.
    gridDisplay_ = makeOptions("optGridDisplay", QStringLiteral("Do not show response grid"),
                               QStringLiteral("Show response grid"), [this](int i) { model_.selectGridDisplay(i); });
    voteDisplay_ = makeOptions("optVoteDisplay", QStringLiteral("Confirm response was received"),
                               QStringLiteral("Confirm response was received and show response choice"),
                               [this](int i) { model_.selectVoteDisplay(i); });
    section->layout()->addWidget(gridDisplay_[0]);
    section->layout()->addWidget(gridDisplay_[1]);
    for (QRadioButton* vote : voteDisplay_) {
        auto* indented = new QHBoxLayout;
        indented->addSpacing(geometry.voteIndent);
        indented->addWidget(vote);
        static_cast<QVBoxLayout*>(section->layout())->addLayout(indented);
    }
    column->addWidget(section);

    // Results Chart
    section = buildSection(QStringLiteral("Results Chart"), QString(), kChartHelp);
    chartType_ = makeOptions("optChartType", QStringLiteral("Color histogram"), QStringLiteral("Histogram"),
                             [this](int i) { model_.selectChartType(i); });
    auto* chartRow = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto* choice = new QVBoxLayout;
        choice->addWidget(chartType_[i]);
        auto* picture = new QLabel(this);
        // The picture follows the model's constant while the caption follows its position in
        // makeOptions(). The colour caption must therefore stand at index kColourHistogram for the
        // two to agree.
        picture->setPixmap(chartPicture(i == PollingSessionTab::kColourHistogram));
        picture->setFixedSize(kChartPictureSize);
        auto* indented = new QHBoxLayout;
        indented->addSpacing(geometry.voteIndent);
        indented->addWidget(picture);
        indented->addStretch();
        choice->addLayout(indented);
        chartRow->addLayout(choice);
    }
    chartRow->addStretch();
    static_cast<QVBoxLayout*>(section->layout())->addLayout(chartRow);
    column->addWidget(section);
    column->addStretch();

    // Installed once all controls exist, because the hook calls refresh(), which touches every one
    // of them.
    model_.setCountDownSelectedHook([this] { onCountDownSelected(); });
    refresh();
}

PollingSessionTabBody::~PollingSessionTabBody()
{
    // The hook captures this body. If it stayed in a model that lives on, the next call would
    // reach a destroyed widget.
    model_.setCountDownSelectedHook({});
}

QWidget* PollingSessionTabBody::buildSection(const QString& heading, const QString& description,
                                             const char* helpButtonName)
{
    const BodyLayout geometry = bodyLayout(layout_, logicalDpiX());
    auto* section = new QWidget(this);
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);

    auto* headingRow = new QHBoxLayout;
    auto* title = new QLabel(heading, section);
    // Starts from the body's font, so the constructor has to set that font before it builds the
    // first section.
    QFont bold = font();
    bold.setBold(true);
    title->setFont(bold);
    auto* rule = new QFrame(section);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* help = new QPushButton(QStringLiteral("?"), section);
    help->setObjectName(QString::fromLatin1(helpButtonName));
    help->setFixedSize(geometry.helpButtonSize, geometry.helpButtonSize);
    connect(help, &QPushButton::clicked, this, [this] {
        if (openHelp_)
            openHelp_();
    });
    headingRow->addWidget(title);
    headingRow->addWidget(rule, 1);
    headingRow->addWidget(help);
    rows->addLayout(headingRow);

    // The chart section passes no text. Leaving the label out avoids an empty row with its
    // spacing.
    if (!description.isEmpty()) {
        auto* text = new QLabel(description, section);
        text->setWordWrap(true);
        rows->addWidget(text);
    }
    return section;
}

PollingSessionTabBody::OptionPair PollingSessionTabBody::makeOptions(const char* groupName, const QString& caption0,
                                                                     const QString& caption1,
                                                                     const std::function<void(int)>& select)
{
    OptionPair buttons{new QRadioButton(caption0, this), new QRadioButton(caption1, this)};
    for (int i = 0; i < 2; ++i) {
        buttons[i]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(groupName)).arg(i));
        // The model decides what is selected (the vote displays may both be clear); a click only
        // asks it, and the buttons then show its answer.
        buttons[i]->setAutoExclusive(false);
        // select is captured by copy: the parameter refers to a temporary that is gone once
        // makeOptions() returns. With auto-exclusion off, a click on the checked button unchecks
        // it, and refresh() checks it again if the model still has it selected.
        connect(buttons[i], &QRadioButton::clicked, this, [this, select, i] {
            select(i);
            refresh();
        });
    }
    return buttons;
}

QSize PollingSessionTabBody::sizeHint() const
{
    return minimumSizeHint();
}

QSize PollingSessionTabBody::minimumSizeHint() const
{
    const int width = bodyLayout(layout_, logicalDpiX()).width;
    // The wrapped descriptions make the height depend on the width, so it is asked for at exactly
    // the width the body is fixed to. sizeHint() gives the same size, leaving nothing to shrink.
    return {width, layout()->totalHeightForWidth(width)};
}

// The refresh() of the click handler may follow this one. Showing the state twice does no harm,
// since refresh() only reads the model.
void PollingSessionTabBody::onCountDownSelected()
{
    // The list must be enabled before it can take the focus; a fill while hidden moves nothing.
    refresh();
    if (isVisible())
        timerList_->setFocus(Qt::OtherFocusReason);
}

void PollingSessionTabBody::refresh()
{
    showOptions(questionBox_, model_.questionBoxOption());
    showOptions(timer_, model_.timerOption());
    {
        // Unlike clicked, currentIndexChanged also fires when the program sets the index.
        // Unblocked, it would write to the model and enter refresh() again from within itself.
        const QSignalBlocker quiet(timerList_);
        timerList_->setCurrentIndex(model_.timerListIndex());
    }
    // The index is set even when the list is disabled, so the stored time stays readable while
    // another timer option is selected.
    timerList_->setEnabled(model_.timerListEnabled());
    showOptions(gridDisplay_, model_.gridDisplayOption());
    showOptions(voteDisplay_, model_.voteDisplayOption());
    for (QRadioButton* vote : voteDisplay_)
        vote->setEnabled(model_.voteDisplayEnabled());
    showOptions(chartType_, model_.chartTypeOption());
}

} // namespace polling
