/*
 * Drives the registration and export settings tab with simulated mouse clicks and key presses and
 * compares it with its model in both layouts. Stored strings travel through the model's fill and
 * the body's refresh into the widgets; clicks and typing travel back into the model, and readBack
 * turns its state into stored strings again. Options are addressed by group and index, and these
 * indices do not follow the order on the screen. The window is already shown when a test starts,
 * because the visibility checks and clicks depend on it.
 */
#include "polling/settings/widgets/RegistrationExportTabBody.h"

#include "polling/model/PollState.h"
#include "polling/session_records/CourseSettings.h"
#include "polling/settings/RegistrationExportTab.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WindowWaits.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using polling::CourseSettings;
using polling::PollState;
using polling::RegistrationExportTab;
using polling::RegistrationExportTabBody;
using polling::SettingsLayout;
using polling::SettingsReadContext;
using testsupport::click;
using testsupport::pressKey;

namespace {

// What a test expects of one layout.
struct LayoutRow {
    // Becomes the suffix of the test's name, so it has to be unique among the rows and free of
    // blanks and punctuation.
    const char* name;
    SettingsLayout layout;
    // Object names, not captions. The two layouts name their help buttons differently, so a lookup
    // has to go through the row.
    std::array<const char*, 3> helpButtons;
    const char* hint;
    // Ordered by option index, not by place on the screen, where option 2 comes first.
    std::array<const char*, 3> displayNamesCaptions;
    // The caption of OptCMS(11), the one system caption tested here that differs between the
    // layouts.
    const char* latestBlackboardCaption;
    // Differs per row so that the two layouts do not write to the same picture.
    const char* renderName;
};

const LayoutRow kLayouts[] = {
    {"Normal", SettingsLayout::Normal, {"cmdRegistrationHelp", "CmdWebRegistrationHelp", "cmdCMSHelp"}, "LblLink",
     {"Last Name, First Name", "Student ID", "Last Name, First Initial, Student ID"}, "Version 8 and above", "registration-export-body.png"},
    {"LargeFonts", SettingsLayout::LargeFonts, {"cmdFrequencyCodeHelp", "lvButtons_H1", "lvButtons_H2"}, "Label11",
     {"Last name, First Name", "Student ID Only", "Last Name, First Initial, Student ID"}, "Version 8", "registration-export-body-large.png"},
};

// Builds the object name of one option, for example OptCMS(11) from "OptCMS" and 11.
QString optionName(const char* group, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(group)).arg(index);
}

void typeText(QWidget* widget, const QString& text)
{
    // The key code comes from the upper-case character, because Qt's codes for Latin letters equal
    // their capitals: 'n' is sent as 0x4E, Qt::Key_N. The text keeps the original case, and that
    // is what a line edit inserts. Digits and blanks are unchanged by toUpper(); characters
    // outside Latin-1 would not map to key codes this way.
    for (const QChar c : text)
        pressKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// The clicks here land on the middle of what the widget draws: an option's circle and caption,
// not the room its layout gives it.
constexpr testsupport::ClickOptions kOnDrawnPart{.at = testsupport::ClickAt::DrawnPart};

// Takes the strings exactly as they would be stored, untrimmed and in any case, so a test can feed
// the model untidy input. Other settings keep their defaults, which lets the result be compared as
// a whole with a read-back.
CourseSettings storedWith(const QString& classRegistration, const QString& cms, const QString& webCode)
{
    CourseSettings settings;
    settings.registrationAndExport.classRegistration = classRegistration;
    settings.registrationAndExport.cms = cms;
    settings.registrationAndExport.webCode = webCode;
    return settings;
}

class RegistrationExportBody : public ::testing::TestWithParam<LayoutRow> {
protected:
    void SetUp() override
    {
        // The body exists and is shown before any fill, so a test that never calls fill() sees the
        // initial state.
        body_ = std::make_unique<RegistrationExportTabBody>(model_, GetParam().layout, [this] { ++helpOpened_; });
        body_->adjustSize();
        body_->show();
        // A fatal failure here keeps googletest from running the test body, so no test clicks into
        // a window that never appeared.
        ASSERT_TRUE(testsupport::waitForExposed(*body_));
    }

    // Fills the model and shows it, as the frame does before the tab is shown.
    void fill(const CourseSettings& stored)
    {
        model_.fill(stored);
        body_->refresh();
    }

    // Starts from an empty CourseSettings each time, so the result holds only what the model
    // writes and nothing left over from the fill. The PollState is required by the call and then
    // dropped.
    [[nodiscard]] CourseSettings readBack() const
    {
        CourseSettings back;
        PollState bar;
        model_.readBack(back, bar, SettingsReadContext{});
        return back;
    }

    [[nodiscard]] QRadioButton* option(const char* group, int index) const
    {
        return body_->findChild<QRadioButton*>(optionName(group, index));
    }

    [[nodiscard]] QLineEdit* codeBox() const { return body_->findChild<QLineEdit*>(QStringLiteral("TxtWebSecurity")); }

    // The visible options of a group that show as chosen.
    [[nodiscard]] std::vector<int> visibleChecked(const char* group, int count) const
    {
        // A hidden option can be checked too, and it is left out here on purpose: with the tag
        // "WEB CT", option 4 is checked but hidden and the result is empty. Indices come out in
        // ascending order, so more than one entry means the group has lost its exclusivity.
        std::vector<int> checked;
        for (int i = 0; i < count; ++i) {
            QRadioButton* button = option(group, i);
            if (button && button->isVisible() && button->isChecked())
                checked.push_back(i);
        }
        return checked;
    }

    // Has to stay above body_: members are destroyed in reverse order, so the body goes before the
    // model it was built on.
    RegistrationExportTab model_;
    int helpOpened_ = 0;
    std::unique_ptr<RegistrationExportTabBody> body_;
};

TEST_P(RegistrationExportBody, CarriesTheControlNamesAndShowsNoHiddenSystem)
{
    for (int i = 0; i < RegistrationExportTab::kDisplayNamesCount; ++i) {
        ASSERT_NE(option("OptDisplayNames", i), nullptr) << i;
        EXPECT_TRUE(option("OptDisplayNames", i)->isVisible()) << i;
    }
    for (int i = 0; i < RegistrationExportTab::kCmsCount; ++i) {
        ASSERT_NE(option("OptCMS", i), nullptr) << i;
        // Hidden systems must still exist as buttons, because a stored tag may select one; only
        // their visibility follows the model's table, which is indexed like the buttons.
        EXPECT_EQ(option("OptCMS", i)->isVisible(), RegistrationExportTab::cmsOptions()[i].shown) << i;
    }
    ASSERT_NE(codeBox(), nullptr);
    EXPECT_EQ(codeBox()->maxLength(), 100);
    EXPECT_NE(body_->findChild<QLabel*>(QString::fromLatin1(GetParam().hint)), nullptr);
    for (const char* help : GetParam().helpButtons)
        EXPECT_NE(body_->findChild<QPushButton*>(QString::fromLatin1(help)), nullptr) << help;
}

TEST_P(RegistrationExportBody, ShowsTheCaptionsOfItsLayout)
{
    for (int i = 0; i < RegistrationExportTab::kDisplayNamesCount; ++i)
        EXPECT_EQ(option("OptDisplayNames", i)->text(), QString::fromLatin1(GetParam().displayNamesCaptions[i]));
    EXPECT_EQ(option("OptCMS", 11)->text(), QString::fromLatin1(GetParam().latestBlackboardCaption));
    EXPECT_EQ(option("OptCMS", 8)->text(), QStringLiteral("Campus Edition (formerly WebCT CE)"));
    EXPECT_EQ(option("OptCMS", 2)->text(), QStringLiteral("Vista (formerly WebCT Vista)"));
}

TEST_P(RegistrationExportBody, PlacesTheOptionsInTheirOrderAndColumns)
{
    // Both lambdas map to the body's coordinates, so positions stay comparable even if the options
    // sit in different parent widgets.
    auto top = [this](const char* group, int index) { return option(group, index)->mapTo(body_.get(), QPoint()).y(); };
    auto left = [this](int index) { return option("OptCMS", index)->mapTo(body_.get(), QPoint()).x(); };
    // On the screen the name options read 2, 0, 1 from top to bottom, with the code box below
    // them.
    EXPECT_LT(top("OptDisplayNames", 2), top("OptDisplayNames", 0));
    EXPECT_LT(top("OptDisplayNames", 0), top("OptDisplayNames", 1));
    EXPECT_LT(top("OptDisplayNames", 1), codeBox()->mapTo(body_.get(), QPoint()).y());
    // Listed from top to bottom as shown. Indices 4 and 9 are in neither column, and 4 is the
    // hidden option for the old WebCT tag.
    const std::array<int, 5> leftColumn{0, 1, 3, 5, 7};
    const std::array<int, 5> rightColumn{6, 10, 11, 8, 2};
    for (std::size_t i = 0; i < leftColumn.size(); ++i) {
        EXPECT_EQ(left(leftColumn[i]), left(leftColumn[0]));
        EXPECT_EQ(left(rightColumn[i]), left(rightColumn[0]));
        EXPECT_EQ(top("OptCMS", leftColumn[i]) > codeBox()->mapTo(body_.get(), QPoint()).y(), true);
        // The first row has no predecessor, and i - 1 would wrap around for the unsigned index.
        if (i > 0) {
            EXPECT_LT(top("OptCMS", leftColumn[i - 1]), top("OptCMS", leftColumn[i]));
            EXPECT_LT(top("OptCMS", rightColumn[i - 1]), top("OptCMS", rightColumn[i]));
        }
    }
    EXPECT_LT(left(leftColumn[0]), left(rightColumn[0]));
}

TEST_P(RegistrationExportBody, CutsOffNoText)
{
    for (QRadioButton* button : body_->findChildren<QRadioButton*>()) {
        // Hidden options are skipped, since the layout need not give them any room.
        if (button->isVisible()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
            EXPECT_GE(button->height(), button->sizeHint().height()) << button->objectName().toStdString();
        }
    }
    for (QLabel* label : body_->findChildren<QLabel*>()) {
        // A wrapping label may be narrower than its size hint as long as it is tall enough for its
        // width; a single-line label needs the full width.
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        } else {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    for (QPushButton* help : body_->findChildren<QPushButton*>())
        EXPECT_GE(help->width(), help->fontMetrics().horizontalAdvance(help->text())) << help->objectName().toStdString();
    EXPECT_GE(codeBox()->height(), codeBox()->sizeHint().height());
    // Everything lies inside the body, and no two controls cover each other.
    std::vector<QWidget*> shown;
    for (QWidget* child : body_->findChildren<QWidget*>()) {
        if (child->isVisible())
            shown.push_back(child);
    }
    // Compares each visible descendant with every other one in body coordinates. findChildren()
    // searches recursively, so a visible container would intersect its own children and fail: the
    // visible widgets have to lie side by side, not nested. Rectangles that merely touch, such as
    // x 0 to 9 and 10 to 19, do not intersect.
    for (QWidget* child : shown) {
        const QRect place(child->mapTo(body_.get(), QPoint()), child->size());
        EXPECT_TRUE(body_->rect().contains(place)) << child->objectName().toStdString();
        for (QWidget* other : shown) {
            const QRect otherPlace(other->mapTo(body_.get(), QPoint()), other->size());
            // Without this test a widget would be compared with itself and always overlap.
            if (other != child) {
                EXPECT_FALSE(place.intersects(otherPlace))
                    << child->objectName().toStdString() << " / " << other->objectName().toStdString();
            }
        }
    }
}

TEST_P(RegistrationExportBody, EveryHelpButtonOpensTheWindowsHelp)
{
    int expected = 0;
    for (const char* name : GetParam().helpButtons) {
        click(body_->findChild<QPushButton*>(QString::fromLatin1(name)), kOnDrawnPart);
        EXPECT_EQ(helpOpened_, ++expected) << name;
    }
}

TEST_P(RegistrationExportBody, AFillShowsTheStoredChoices)
{
    // The input is untidy on purpose: " 1 " must still select option 1, lower-case "blackboard"
    // must find system 6, and the code loses its outer blanks but keeps its case, "K7x".
    fill(storedWith(" 1 ", "blackboard", "  K7x  "));
    EXPECT_EQ(visibleChecked("OptDisplayNames", 3), std::vector<int>{1});
    EXPECT_EQ(visibleChecked("OptCMS", 12), std::vector<int>{6});
    EXPECT_EQ(codeBox()->text(), QStringLiteral("K7x"));
    testsupport::saveRender(*body_, QString::fromLatin1(GetParam().renderName));
}

TEST_P(RegistrationExportBody, TheOldWebCtTagShowsNoSystemAndIsStoredAgain)
{
    fill(storedWith("2", "WEB CT", ""));
    EXPECT_TRUE(visibleChecked("OptCMS", 12).empty());
    // The hidden option does hold the selection. That is how the old tag survives a read-back
    // although the instructor sees no system chosen.
    EXPECT_TRUE(option("OptCMS", 4)->isChecked());
    EXPECT_EQ(readBack().registrationAndExport.cms, QStringLiteral("WEB CT"));

    // Choosing a visible system has to release the hidden one; otherwise "WEB CT" would be stored
    // again instead of "BB73".
    click(option("OptCMS", 10), kOnDrawnPart);
    EXPECT_EQ(model_.cmsSelection(), std::optional<int>(10));
    EXPECT_EQ(visibleChecked("OptCMS", 12), std::vector<int>{10});
    EXPECT_EQ(readBack().registrationAndExport.cms, QStringLiteral("BB73"));
}

TEST_P(RegistrationExportBody, ClicksSelectInTheModel)
{
    fill(storedWith("2", "GENERAL", ""));
    click(option("OptDisplayNames", 0), kOnDrawnPart);
    click(option("OptCMS", 8), kOnDrawnPart);
    EXPECT_EQ(model_.displayNamesSelection(), std::optional<int>(0));
    EXPECT_EQ(model_.cmsSelection(), std::optional<int>(8));
    EXPECT_EQ(visibleChecked("OptDisplayNames", 3), std::vector<int>{0});
    EXPECT_EQ(visibleChecked("OptCMS", 12), std::vector<int>{8});
    // The two groups are stored differently: the name option as its index, "0", the system as a
    // tag, here "WEB CT CE 4.1" for option 8.
    const CourseSettings back = readBack();
    EXPECT_EQ(back.registrationAndExport.classRegistration, QStringLiteral("0"));
    EXPECT_EQ(back.registrationAndExport.cms, QStringLiteral("WEB CT CE 4.1"));
}

TEST_P(RegistrationExportBody, ATypedCodeIsStoredWithoutOuterBlanks)
{
    fill(storedWith("2", "GENERAL", "old"));
    codeBox()->setFocus();
    // With everything selected, the first key replaces "old" instead of being added to it.
    codeBox()->selectAll();
    typeText(codeBox(), QStringLiteral("  new code  "));
    // The model takes the text as typed and trims only when reading back. Trimming on each key
    // would swallow the blank in "new code" at the moment it is the last character.
    EXPECT_EQ(model_.webSecurityText(), QStringLiteral("  new code  "));
    EXPECT_EQ(readBack().registrationAndExport.webCode, QStringLiteral("new code"));

    codeBox()->selectAll();
    typeText(codeBox(), QStringLiteral("   "));
    // A code of blanks alone trims to nothing. QString compares null and empty as equal, so either
    // result passes.
    EXPECT_EQ(readBack().registrationAndExport.webCode, QString());
}

TEST_P(RegistrationExportBody, TypingStopsAtTheBoxsLimit)
{
    fill(storedWith("2", "GENERAL", ""));
    codeBox()->setFocus();
    // Sends 120 keys; the line edit ignores those after the hundredth, and the model must end up
    // with the same 100 characters.
    typeText(codeBox(), QString(120, u'x'));
    EXPECT_EQ(model_.webSecurityText(), QString(100, u'x'));
}

// The limit is on typing: a longer code already stored is kept until the instructor edits it.
TEST_P(RegistrationExportBody, ALongerStoredCodeIsKeptWhenNotEdited)
{
    // At 120 characters this is over the box's limit of 100, and QLineEdit also shortens text set
    // by the program. The full code survives only if the model keeps its own copy and takes the
    // box's text on an edit, not on a refresh or on a click elsewhere in the tab.
    const QString stored(120, u'c');
    fill(storedWith("2", "GENERAL", stored));
    click(option("OptCMS", 5), kOnDrawnPart);
    EXPECT_EQ(readBack().registrationAndExport.webCode, stored);
}

// The hint under the code is text only, in both layouts.
TEST_P(RegistrationExportBody, ClickingTheHintChangesNothing)
{
    fill(storedWith("1", "D2L", "abc"));
    click(body_->findChild<QLabel*>(QString::fromLatin1(GetParam().hint)), kOnDrawnPart);
    EXPECT_EQ(model_.displayNamesSelection(), std::optional<int>(1));
    // Compares the whole settings object, so a change to any field written back would show, not
    // just to the three filled here.
    EXPECT_EQ(readBack(), storedWith("1", "D2L", "abc"));
}

TEST_P(RegistrationExportBody, ARefillReplacesTheEdits)
{
    const CourseSettings stored = storedWith("0", "SAKAI", "abc");
    fill(stored);
    click(option("OptDisplayNames", 2), kOnDrawnPart);
    click(option("OptCMS", 1), kOnDrawnPart);
    codeBox()->selectAll();
    typeText(codeBox(), QStringLiteral("xyz"));
    // Fills with the same values as before the edits. A fill that skipped unchanged input would
    // leave option 2, system 1 and "xyz" in place.
    fill(stored);
    EXPECT_EQ(visibleChecked("OptDisplayNames", 3), std::vector<int>{0});
    EXPECT_EQ(visibleChecked("OptCMS", 12), std::vector<int>{7});
    EXPECT_EQ(codeBox()->text(), QStringLiteral("abc"));
    EXPECT_TRUE(body_->validateFocus());
}

TEST_P(RegistrationExportBody, BeforeAnyFillNothingIsChosen)
{
    // Relies on SetUp alone. Neither group falls back to a default option, so an unfilled tab
    // cannot be mistaken for a stored choice.
    EXPECT_TRUE(visibleChecked("OptDisplayNames", 3).empty());
    EXPECT_TRUE(visibleChecked("OptCMS", 12).empty());
    EXPECT_TRUE(codeBox()->text().isEmpty());
}

// Each row of kLayouts becomes one run of every test above, so a further layout needs only a new
// row with its own name.
INSTANTIATE_TEST_SUITE_P(Layouts, RegistrationExportBody, ::testing::ValuesIn(kLayouts),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
