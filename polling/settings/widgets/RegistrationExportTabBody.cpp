/*
 * Builds the Registration and Export tab's controls once and from then on keeps them in step with
 * the tab's model. The constructor creates and connects the widgets, then fills them through
 * refresh(). A click on an option passes its index to the model and refreshes both groups and the
 * code box from it, so the controls show what the model settled on. The refreshing_ flag separates
 * toggles caused by that refresh from real clicks. Text edits go straight to the model without a
 * refresh.
 */
#include "polling/settings/widgets/RegistrationExportTabBody.h"

#include "polling/settings/RegistrationExportTab.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <array>

namespace polling {

namespace {

// What the two layouts of the tab do not share.
struct BodyLayout {
    // Body font size in points; the small note under "General" uses 0.8 of it, so 9 points for
    // 11.25 and 6 for 7.5.
    double points;
    // Indexed by the option index the model uses, not by position on screen, which
    // kDisplayNamesOrder decides.
    std::array<QString, RegistrationExportTab::kDisplayNamesCount> displayNamesCaptions;
    QString latestBlackboardCaption;
    QString hintName;
    // One per section, from the top.
    std::array<QString, 3> helpButtonNames;
};

// Both tables are built on the first call and live until the program ends, so callers may keep the
// reference. Any layout other than LargeFonts gets the normal table.
const BodyLayout& bodyLayout(SettingsLayout layout)
{
    static const BodyLayout normal{
        11.25,
        {QStringLiteral("Last Name, First Name"), QStringLiteral("Student ID"),
         QStringLiteral("Last Name, First Initial, Student ID")},
        QStringLiteral("Version 8 and above"),
        QStringLiteral("LblLink"),
        {QStringLiteral("cmdRegistrationHelp"), QStringLiteral("CmdWebRegistrationHelp"), QStringLiteral("cmdCMSHelp")},
    };
    static const BodyLayout largeFonts{
        7.5,
        {QStringLiteral("Last name, First Name"), QStringLiteral("Student ID Only"),
         QStringLiteral("Last Name, First Initial, Student ID")},
        QStringLiteral("Version 8"),
        QStringLiteral("Label11"),
        {QStringLiteral("cmdFrequencyCodeHelp"), QStringLiteral("lvButtons_H1"), QStringLiteral("lvButtons_H2")},
    };
    return layout == SettingsLayout::LargeFonts ? largeFonts : normal;
}

// Captions of the shown systems; the hidden options have none.
QString cmsCaption(int index, const BodyLayout& texts)
{
    // Indexes 4 and 9 fall through to the empty default and also appear in neither column below. A
    // system that is to be shown needs both a caption here and a place in one of the columns.
    switch (index) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("ANGEL");
    case 2: return QStringLiteral("Vista (formerly WebCT Vista)");
    case 3: return QStringLiteral("Desire2Learn");
    case 5: return QStringLiteral("Moodle");
    case 6: return QStringLiteral("Version 6 - 7.2");
    case 7: return QStringLiteral("Sakai");
    case 8: return QStringLiteral("Campus Edition (formerly WebCT CE)");
    case 10: return QStringLiteral("Version 7.3");
    case 11: return texts.latestBlackboardCaption;
    default: return {};
    }
}

// The systems of each column, from the top: the left one without a heading, the right one
// under "Blackboard".
constexpr std::array<int, 5> kLeftCmsColumn{0, 1, 3, 5, 7};
// Listed by option index: 6, 10 and 11 are the version captions that belong under the heading,
// followed by 8 and 2.
constexpr std::array<int, 5> kRightCmsColumn{6, 10, 11, 8, 2};
// The roster display options, from the top.
constexpr std::array<int, 3> kDisplayNamesOrder{2, 0, 1};

// Gives object names such as "OptCMS(3)" for control "OptCMS" and index 3.
QString indexedName(const char* control, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(control)).arg(index);
}

// Starts from the application font on every call, so bold or size set for one font does not carry
// over into the next.
QFont sansFont(double points, bool bold = false)
{
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// build() has to run first because refresh() uses the groups and the code box without checking
// them for null. The toggle handlers are already connected by then, and refreshing_ keeps this
// first fill from reaching the model as clicks.
RegistrationExportTabBody::RegistrationExportTabBody(RegistrationExportTab& model, SettingsLayout layout,
                                                     std::function<void()> openHelp, QWidget* parent)
    : SettingsTabBody(parent), model_(model), layout_(layout), openHelp_(std::move(openHelp))
{
    build();
    refresh();
}

RegistrationExportTabBody::~RegistrationExportTabBody() = default;

void RegistrationExportTabBody::build()
{
    const BodyLayout& texts = bodyLayout(layout_);
    // Set before anything is measured or created: em comes from this font, and the child labels
    // inherit it, so the heights computed for them match what they draw.
    setFont(sansFont(texts.points));
    const QFont headingFont = sansFont(texts.points, true);
    const QFont noteFont = sansFont(texts.points * 0.8);
    const int em = fontMetrics().height();
    const int helpSide = em + em / 2;
    // The explanations wrap at this width; a wrapped label gets the height its lines need, so
    // that the window sized to the body cuts nothing off.
    const int textWidth = em * 28;
    // The height is fixed from the label's font at this moment. A label given another font
    // afterwards would keep the old height.
    auto fixedText = [this](const QString& text, int width) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setFixedSize(width, label->heightForWidth(width));
        return label;
    };

    auto* page = new QVBoxLayout(this);
    page->setSpacing(em / 3);
    // Holds the body at the size its layout asks for, so it neither stretches nor shrinks with its
    // parent.
    page->setSizeConstraint(QLayout::SetFixedSize);

    // A section: its heading and explanation on the left, its "?" button on the right.
    int section = 0;
    // Sections must be added from the top down, because the running counter picks the help
    // button's name. There are three names, so a fourth call would read past the end of the array.
    auto addSection = [&](const QString& heading, const QString& explanation) {
        auto* row = new QGridLayout;
        row->setHorizontalSpacing(em);
        row->setVerticalSpacing(em / 6);
        auto* headingLabel = new QLabel(heading, this);
        headingLabel->setFont(headingFont);
        auto* help = new QPushButton(QStringLiteral("?"), this);
        help->setObjectName(texts.helpButtonNames[section++]);
        help->setFixedSize(helpSide, helpSide);
        // Captures this alone, since the surrounding locals are gone by the time a click arrives.
        // An empty openHelp_ makes the button do nothing.
        connect(help, &QPushButton::clicked, this, [this] {
            if (openHelp_)
                openHelp_();
        });
        row->addWidget(headingLabel, 0, 0);
        row->addWidget(fixedText(explanation, textWidth), 1, 0);
        row->addWidget(help, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);
        row->setColumnStretch(0, 1);
        // The counter has already moved on, so it is 1 during the first section and the extra gap
        // appears from the second section onwards.
        if (section > 1)
            page->addSpacing(em / 2);
        page->addLayout(row);
    };
    // The width of a radio button's indicator plus the gap before its caption. Used as a margin,
    // it lines text up with the captions of the options.
    const int indent = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
        + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    // The returned box has no parent yet; the caller passes it to page->addLayout(), which takes
    // ownership.
    auto indented = [&](QLayout* inner) {
        auto* box = new QHBoxLayout;
        box->addSpacing(indent);
        box->addLayout(inner);
        return box;
    };

    // In-class registration: how the roll call lists each student.
    addSection(QStringLiteral("In-Class (Roll Call) Registration"),
               QStringLiteral("Specify how your roster information is displayed for in-class registration."));
    displayNames_ = new QButtonGroup(this);
    auto* displayColumn = new QVBoxLayout;
    for (const int index : kDisplayNamesOrder) {
        auto* option = new QRadioButton(texts.displayNamesCaptions[index], this);
        option->setObjectName(indexedName("OptDisplayNames", index));
        // The button's id is the model's option index, so the group reports the right option
        // although the list runs 2, 0, 1.
        displayNames_->addButton(option, index);
        displayColumn->addWidget(option);
    }
    page->addLayout(indented(displayColumn));

    // Web registration: the campus service's security code.
    addSection(QStringLiteral("Web Registration"),
               QStringLiteral("A security code is only necessary for campus-hosted web registration."));
    auto* codeGrid = new QGridLayout;
    codeGrid->setHorizontalSpacing(em / 2);
    auto* codeLabel = new QLabel(QStringLiteral("Security Code:"), this);
    // What remains of the text width, so that the row ends level with the explanations. With em
    // 20, indent 20 and a label 100 wide, the text width is 560 and the box gets 560 - 20 - 100 -
    // 10 = 430.
    const int boxWidth = textWidth - indent - codeLabel->sizeHint().width() - em / 2;
    webSecurity_ = new QLineEdit(this);
    webSecurity_->setObjectName(QStringLiteral("TxtWebSecurity"));
    webSecurity_->setMaxLength(kWebSecurityMaxLength);
    webSecurity_->setFixedWidth(boxWidth);
    codeLabel->setBuddy(webSecurity_);
    // The hint is only a hint: clicking it does nothing in either layout.
    QLabel* hint = fixedText(
        QStringLiteral("Leave this code blank unless directed otherwise by your campus administrator."), boxWidth);
    hint->setObjectName(texts.hintName);
    codeGrid->addWidget(codeLabel, 0, 0);
    codeGrid->addWidget(webSecurity_, 0, 1);
    codeGrid->addWidget(hint, 1, 1);
    codeGrid->setColumnStretch(2, 1);
    page->addLayout(indented(codeGrid));
    // textEdited fires for the user's edits but not for setText(), so refresh() cannot echo the
    // model's text back into it and no refreshing_ check is needed.
    connect(webSecurity_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setWebSecurityText(text); });

    // The course-management system, in two columns; "Blackboard" heads the right one, level
    // with the first system of the left one.
    addSection(QStringLiteral("Course Management System"),
               QStringLiteral("Select your Course Management System to set up Zantavox for importing your CMS course "
                              "roster and exporting your Zantavox session data in your CMS format."));
    cms_ = new QButtonGroup(this);
    std::array<QRadioButton*, RegistrationExportTab::kCmsCount> cmsOptions{};
    // Every index gets a button, hidden ones included, so refresh() can check whichever the model
    // names. Checking a hidden one clears the visible choice through the group's exclusivity.
    for (int index = 0; index < RegistrationExportTab::kCmsCount; ++index) {
        auto* option = new QRadioButton(cmsCaption(index, texts), this);
        option->setObjectName(indexedName("OptCMS", index));
        cms_->addButton(option, index);
        cmsOptions[index] = option;
        // The hidden options stay out of every layout and are never shown.
        if (!RegistrationExportTab::cmsOptions()[index].shown)
            option->setVisible(false);
    }
    auto* columns = new QGridLayout;
    columns->setHorizontalSpacing(em * 2);
    columns->setVerticalSpacing(em / 3);
    auto* generalNote = new QLabel(QStringLiteral("no CMS specified"), this);
    generalNote->setFont(noteFont);
    generalNote->setContentsMargins(indent, 0, 0, 0);
    generalNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* blackboard = new QLabel(QStringLiteral("Blackboard"), this);
    blackboard->setFont(headingFont);
    columns->addWidget(cmsOptions[kLeftCmsColumn[0]], 0, 0);
    columns->addWidget(generalNote, 1, 0);
    columns->addWidget(blackboard, 0, 1);
    // The note takes grid row 1, so the remaining left systems start at row 2: entry 1 goes to row
    // 2 and entry 4 to row 5. The right column starts at row 1 under its heading, and its entry 4
    // ends in row 5 too.
    for (std::size_t row = 1; row < kLeftCmsColumn.size(); ++row)
        columns->addWidget(cmsOptions[kLeftCmsColumn[row]], static_cast<int>(row) + 1, 0);
    for (std::size_t row = 0; row < kRightCmsColumn.size(); ++row)
        columns->addWidget(cmsOptions[kRightCmsColumn[row]], static_cast<int>(row) + 1, 1);
    // An empty third column takes up spare width, which keeps the two real columns together on the
    // left.
    columns->setColumnStretch(2, 1);
    page->addLayout(indented(columns));

    // Both groups report a change twice, once for the option switched off and once for the one
    // switched on; the handlers act on the second.
    connect(displayNames_, &QButtonGroup::idToggled, this, &RegistrationExportTabBody::onDisplayNamesToggled);
    connect(cms_, &QButtonGroup::idToggled, this, &RegistrationExportTabBody::onCmsToggled);
}

// Copies the model's state into the controls and may be called at any time after build(). It
// changes nothing in the model, because the toggles it causes are ignored while refreshing_ is
// set.
void RegistrationExportTabBody::refresh()
{
    refreshing_ = true;
    // An exclusive group cannot show none chosen; only a model never filled has none.
    auto show = [](QButtonGroup* group, std::optional<int> selected) {
        if (selected) {
            // button() returns null for an id the group does not hold; the group then keeps its
            // present choice.
            if (QAbstractButton* button = group->button(*selected))
                button->setChecked(true);
            return;
        }
        // Exclusivity is lifted just for the loop, since an exclusive group refuses to uncheck its
        // current button. It must be restored, or later clicks could leave several options
        // checked.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    };
    show(displayNames_, model_.displayNamesSelection());
    show(cms_, model_.cmsSelection());
    // Setting equal text again would still move the cursor to the end and drop the selection, so
    // an unchanged box is left alone.
    if (webSecurity_->text() != model_.webSecurityText())
        webSecurity_->setText(model_.webSecurityText());
    refreshing_ = false;
}

// Passes a newly chosen roster display to the model, then shows the model's answer. If the model
// holds another choice afterwards, the buttons follow the model.
void RegistrationExportTabBody::onDisplayNamesToggled(int index, bool checked)
{
    if (refreshing_ || !checked)
        return;
    model_.selectDisplayNames(index);
    refresh();
}

void RegistrationExportTabBody::onCmsToggled(int index, bool checked)
{
    if (refreshing_ || !checked)
        return;
    model_.selectCms(index);
    refresh();
}

QWidget* RegistrationExportTabBody::firstFocus() const
{
    return webSecurity_;
}

} // namespace polling
