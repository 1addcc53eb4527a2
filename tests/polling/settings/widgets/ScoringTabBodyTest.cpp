/*
 * Runs the scoring tab's widget body over a real ScoringTab model, with no dialog around it, once
 * in each layout. A test fills the model from course settings and refreshes the body, clicks or
 * types into child widgets looked up by object name, and then checks the widgets or the values
 * that the model writes back. Model and body belong to a fixture base that two parameterised
 * suites share: one takes a layout, the other a layout and a row of keystrokes. The body is null
 * until build has run, so both suites call it in SetUp before any lookup.
 */
#include "polling/settings/widgets/ScoringTabBody.h"

#include "polling/model/PollState.h"
#include "polling/session_records/CourseSettings.h"
#include "polling/settings/ScoringTab.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WindowWaits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <tuple>

namespace {

using polling::CourseSettings;
using polling::ScoringTab;
using polling::ScoringTabBody;
using polling::SettingsLayout;
using testsupport::pressKey;

// The result serves as test name suffix and as picture file name. The two layouts therefore need
// different names, made of letters, digits and underscores only, or gtest refuses the suffix and
// one picture overwrites the other.
QString scoringTabBodyLayoutName(SettingsLayout layout)
{
    return layout == SettingsLayout::LargeFonts ? QStringLiteral("frmScore_120DPI") : QStringLiteral("FrmPrefScore");
}

// All five arguments are strings and are assigned by position, so two of them swapped would still
// compile.
CourseSettings courseWith(const QString& participation, const QString& requirement, const QString& anyChoice,
                          const QString& correctChoice, const QString& maximum)
{
    CourseSettings settings;
    settings.scoring = {participation, requirement, anyChoice, correctChoice, maximum};
    return settings;
}

// The baseline of most tests: requirement "1" checks optPart(1), and a maximum of "-1" means no
// cap, which checks optPerf(0) and leaves the maximum box disabled and empty.
CourseSettings newCourse()
{
    return courseWith(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                      QStringLiteral("-1"));
}

// Types the text one key at a time, as the keyboard would.
void typeInto(QWidget* widget, const QString& text)
{
    // Qt numbers its letter keys by the capital letters, so "a" goes out with the key code of A
    // but with the text "a". Digits, points and signs pass through toUpper unchanged.
    for (const QChar c : text)
        pressKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// A fresh body over a fresh model for each test, in the layout of the row.
class ScoringBodyFixture {
protected:
    void build(SettingsLayout layout)
    {
        layout_ = layout;
        // The body works on this very model_, which is how readBack sees clicks and typing. The
        // callback only counts, so no help page opens.
        body_ = std::make_unique<ScoringTabBody>(model_, layout, [this] { ++helpCalls_; });
    }
    template <typename T>
    T* find(const QString& name) const
    {
        // A missing child is recorded by EXPECT and handed back as null, which does not stop the
        // test. Tests that go on to use many members of the result repeat the check with
        // ASSERT_NE.
        T* widget = body_->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLineEdit* box(const char* name) const { return find<QLineEdit>(QString::fromLatin1(name)); }
    QRadioButton* option(const QString& name) const { return find<QRadioButton>(name); }
    void fill(const CourseSettings& settings)
    {
        // The model has to be filled first, since refresh shows what it holds at that moment.
        model_.fill(settings);
        body_->refresh();
    }
    CourseSettings::ScoringGroup readBack() const
    {
        // Starts from known values, so a field that the model did not write would show up with the
        // baseline text instead of the expected one. The PollState is only there because the call
        // needs one.
        CourseSettings settings = newCourse();
        polling::PollState bar;
        model_.readBack(settings, bar, {});
        return settings.scoring;
    }
    bool showActive()
    {
        body_->show();
        const bool exposed = testsupport::waitForExposed(*body_);
        body_->activateWindow();
        // hasFocus is true only inside the active window, so activation is forced here as well as
        // requested. The return value speaks of exposure alone.
        QApplication::setActiveWindow(body_.get());
        return exposed;
    }

    SettingsLayout layout_ = SettingsLayout::Normal;
    ScoringTab model_;
    int helpCalls_ = 0;
    // Declared last and so destroyed first, while the model and the counter that it uses still
    // exist.
    std::unique_ptr<ScoringTabBody> body_;
};

class ScoringTabBodyTest : public ScoringBodyFixture, public ::testing::TestWithParam<SettingsLayout> {
protected:
    void SetUp() override { build(GetParam()); }
};

TEST_P(ScoringTabBodyTest, BothHelpButtonsOpenTheWindowsHelp)
{
    // The first help button has another object name in each layout; the second has the same in
    // both.
    const QStringList names = GetParam() == SettingsLayout::LargeFonts
                                  ? QStringList{QStringLiteral("cmdFrequencyCodeHelp"), QStringLiteral("lvButtons_H1")}
                                  : QStringList{QStringLiteral("cmdRegistrationHelp"), QStringLiteral("lvButtons_H1")};
    for (int i = 0; i < names.size(); ++i) {
        auto* help = find<QPushButton>(names.at(i));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->text(), QStringLiteral("?"));
        help->click();
        // The counter is not reset between clicks: the first button must bring it to 1 and the
        // second to 2, so a button wired twice fails as well as one not wired.
        EXPECT_EQ(helpCalls_, i + 1) << names.at(i).toStdString();
    }
    EXPECT_EQ(body_->findChildren<QPushButton*>().size(), 2);
}

TEST_P(ScoringTabBodyTest, RequirementsListedHundredPercentFirst)
{
    // The body is not shown in this test, so the layout has to be run by hand before the positions
    // mean anything.
    body_->layout()->activate();
    // The number in the object name is the stored value and not the place on the screen:
    // optPart(3), the 100% rule, stands on top, followed by 0, 1, 2 and 4.
    const QList<int> order{3, 0, 1, 2, 4};
    const QStringList captions{QStringLiteral("Students must respond to 100% of the questions"),
                               QStringLiteral("Students must respond to all but one question"),
                               QStringLiteral("Students must respond to at least 75% of the questions"),
                               QStringLiteral("Students must respond to at least 50% of the questions"),
                               QStringLiteral("Students must respond to at least one question")};
    // Starts below zero so that a first option at the very top, 0, still passes the strict
    // comparison.
    int previousTop = -1;
    for (int i = 0; i < order.size(); ++i) {
        QRadioButton* requirement = option(QStringLiteral("optPart(%1)").arg(order.at(i)));
        ASSERT_NE(requirement, nullptr);
        EXPECT_EQ(requirement->text(), captions.at(i));
        EXPECT_GT(requirement->geometry().top(), previousTop);
        previousTop = requirement->geometry().top();
    }
}

TEST_P(ScoringTabBodyTest, FillShowsTheStoredValuesAndAStoredZeroCap)
{
    // The negative "-3" and the unreadable "abc" are both shown as 0. A maximum of "0" is a real
    // cap, unlike "-1": it checks optPerf(1), enables the box and is read back as "0".
    fill(courseWith(QStringLiteral("2.5"), QStringLiteral("3"), QStringLiteral("-3"), QStringLiteral("abc"),
                    QStringLiteral("0")));

    EXPECT_EQ(box("txtPartPoints")->text(), QStringLiteral("2.5"));
    EXPECT_TRUE(option(QStringLiteral("optPart(3)"))->isChecked());
    EXPECT_EQ(box("txtPerfAnyResponse")->text(), QStringLiteral("0"));
    EXPECT_EQ(box("txtPerfCorrect")->text(), QStringLiteral("0"));
    EXPECT_TRUE(option(QStringLiteral("optPerf(1)"))->isChecked());
    EXPECT_FALSE(option(QStringLiteral("optPerf(0)"))->isChecked());
    EXPECT_TRUE(box("txtPerfMaxPoints")->isEnabled());
    EXPECT_EQ(box("txtPerfMaxPoints")->text(), QStringLiteral("0"));
    EXPECT_EQ(readBack().performanceMaxPoints, QStringLiteral("0"));
}

TEST_P(ScoringTabBodyTest, ARefillWithoutACapGreysAndEmptiesTheMaximum)
{
    // A cap of 10 comes first so that the second fill has a text to remove and an enabled box to
    // grey. The requirement also moves, from 0 to 1, to show that the old option is released.
    fill(courseWith(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                    QStringLiteral("10")));
    ASSERT_TRUE(box("txtPerfMaxPoints")->isEnabled());
    ASSERT_EQ(box("txtPerfMaxPoints")->text(), QStringLiteral("10"));

    fill(newCourse());

    EXPECT_TRUE(option(QStringLiteral("optPerf(0)"))->isChecked());
    EXPECT_FALSE(box("txtPerfMaxPoints")->isEnabled());
    EXPECT_EQ(box("txtPerfMaxPoints")->text(), QString());
    EXPECT_TRUE(option(QStringLiteral("optPart(1)"))->isChecked());
    EXPECT_FALSE(option(QStringLiteral("optPart(0)"))->isChecked());
}

TEST_P(ScoringTabBodyTest, ChoosingNoLimitKeepsTheTypedMaximumGreyedAndStoresNoCap)
{
    fill(newCourse());
    QLineEdit* maximum = box("txtPerfMaxPoints");

    option(QStringLiteral("optPerf(1)"))->click();
    EXPECT_TRUE(maximum->isEnabled());
    // Choosing the limit enables the box but puts no number into it.
    EXPECT_EQ(maximum->text(), QString());
    typeInto(maximum, QStringLiteral("12"));
    EXPECT_EQ(readBack().performanceMaxPoints, QStringLiteral("12"));

    option(QStringLiteral("optPerf(0)"))->click();
    EXPECT_FALSE(maximum->isEnabled());
    // A click on "no limit" keeps the typed 12, where a refill would empty the box. What is stored
    // follows the option and not the text, hence "-1" below.
    EXPECT_EQ(maximum->text(), QStringLiteral("12"));
    EXPECT_EQ(readBack().performanceMaxPoints, QStringLiteral("-1"));
}

TEST_P(ScoringTabBodyTest, ClicksAndTypingReachTheModel)
{
    fill(newCourse());
    option(QStringLiteral("optPart(4)"))->click();
    // With the old "1" selected, the first key replaces it; without this the typed 3 would be
    // added to it.
    box("txtPartPoints")->selectAll();
    typeInto(box("txtPartPoints"), QStringLiteral("3"));
    box("txtPerfAnyResponse")->selectAll();
    typeInto(box("txtPerfAnyResponse"), QStringLiteral(".5"));
    box("txtPerfCorrect")->selectAll();
    typeInto(box("txtPerfCorrect"), QStringLiteral("2"));

    const CourseSettings::ScoringGroup stored = readBack();
    // The texts are stored as typed: ".5" gets no leading zero. The maximum stays "-1" because
    // optPerf(1) was not chosen.
    EXPECT_EQ(stored, (CourseSettings::ScoringGroup{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral(".5"),
                                                    QStringLiteral("2"), QStringLiteral("-1")}));
}

TEST_P(ScoringTabBodyTest, ClipboardKeysDoNothingInThePointBoxes)
{
    fill(newCourse());
    QClipboard* clipboard = QApplication::clipboard();
    for (const char* name : {"txtPartPoints", "txtPerfAnyResponse", "txtPerfCorrect"}) {
        // The clipboard and the box hold different texts, so each key would leave a trace: copy or
        // cut would put 12 on the clipboard, cut would empty the box, and paste would bring 99
        // into it.
        clipboard->setText(QStringLiteral("99"));
        QLineEdit* points = box(name);
        points->setText(QStringLiteral("12"));
        points->selectAll();
        // Control keys arrive with a control character as their text: C is the 3rd letter, X the
        // 24th and V the 22nd.
        pressKey(points, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
        pressKey(points, Qt::Key_X, Qt::ControlModifier, QString(QChar(24)));
        pressKey(points, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
        EXPECT_EQ(points->text(), QStringLiteral("12")) << name;
        EXPECT_EQ(clipboard->text(), QStringLiteral("99")) << name;
    }
}

TEST_P(ScoringTabBodyTest, BoxesTakeFiveCharactersAndTheLargeFontMaximumThree)
{
    fill(newCourse());
    // The maximum box is disabled until this option is chosen and would take no keys.
    option(QStringLiteral("optPerf(1)"))->click();
    const int maximumLength = GetParam() == SettingsLayout::LargeFonts ? 3 : 5;
    for (const char* name : {"txtPartPoints", "txtPerfAnyResponse", "txtPerfCorrect", "txtPerfMaxPoints"}) {
        QLineEdit* points = box(name);
        points->clear();
        typeInto(points, QStringLiteral("1234567"));
        // From the seven typed digits a box keeps the first five, "12345"; the maximum box in
        // large fonts keeps "123".
        const int expected = QLatin1String(name) == QLatin1String("txtPerfMaxPoints") ? maximumLength : 5;
        EXPECT_EQ(points->text(), QStringLiteral("1234567").left(expected)) << name;
    }
}

TEST_P(ScoringTabBodyTest, AStoredMaximumLongerThanTheBoxIsShownWholeAndCanBeShortened)
{
    // Five characters fit the normal box but exceed the three that can be typed into the
    // large-font one. A stored value must not be cut by that limit.
    fill(courseWith(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                    QStringLiteral("12345")));
    QLineEdit* maximum = box("txtPerfMaxPoints");
    EXPECT_EQ(maximum->text(), QStringLiteral("12345"));
    // Puts the cursor behind the last digit with nothing selected, so Backspace removes just the
    // 5. The remaining "1234" is still over the large-font limit and must survive too.
    maximum->end(false);
    pressKey(maximum, Qt::Key_Backspace);
    EXPECT_EQ(maximum->text(), QStringLiteral("1234"));
    EXPECT_EQ(readBack().performanceMaxPoints, QStringLiteral("1234"));
}

TEST_P(ScoringTabBodyTest, FocusSelectsTheWholeTextAndTabMovesOn)
{
    fill(courseWith(QStringLiteral("2.5"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4"),
                    QStringLiteral("10")));
    ASSERT_TRUE(showActive());
    QLineEdit* responding = box("txtPerfAnyResponse");
    responding->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(responding->hasFocus());
    // Lets anything queued by the focus change run before the selection is read.
    QApplication::processEvents();
    EXPECT_EQ(responding->selectedText(), QStringLiteral("3"));

    pressKey(responding, Qt::Key_Tab);
    QApplication::processEvents();
    QLineEdit* correct = box("txtPerfCorrect");
    EXPECT_TRUE(correct->hasFocus());
    // Leaving by Tab must not alter the value, although it was fully selected.
    EXPECT_EQ(responding->text(), QStringLiteral("3"));
    EXPECT_EQ(correct->selectedText(), QStringLiteral("4"));

    // Typing replaces the selected value.
    typeInto(correct, QStringLiteral("7"));
    EXPECT_EQ(correct->text(), QStringLiteral("7"));
}

TEST_P(ScoringTabBodyTest, RendersWithNothingCutOffOrOverlapping)
{
    fill(courseWith(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                    QStringLiteral("10")));
    // The frame may give the body no more than it insists on.
    body_->resize(body_->minimumSizeHint());
    body_->layout()->activate();
    testsupport::saveRender(*body_, scoringTabBodyLayoutName(GetParam()) + QStringLiteral(".png"));
    fill(newCourse());
    testsupport::saveRender(*body_, scoringTabBodyLayoutName(GetParam()) + QStringLiteral("_no_limit.png"));

    // Only direct children are compared, as the inner parts of a control naturally lie within it.
    const QList<QWidget*> controls = body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(controls.isEmpty());
    for (QWidget* control : controls) {
        const QRect at = control->geometry();
        // The height of a wrapped text depends on its width, so it is asked for at the width
        // really given; the plain size hint may be meant for another one.
        const int wanted = control->hasHeightForWidth() ? control->heightForWidth(at.width()) : control->sizeHint().height();
        EXPECT_TRUE(body_->rect().contains(at)) << control->objectName().toStdString();
        EXPECT_GE(at.height(), wanted) << control->objectName().toStdString();
        // Texts get the width they ask for; boxes and "?" buttons have the width chosen for them.
        const bool sizedByItsText = !control->hasHeightForWidth() && control->minimumWidth() == 0;
        if (sizedByItsText) {
            EXPECT_GE(at.width(), control->sizeHint().width()) << control->objectName().toStdString();
        }
        // Neighbours may touch: a control at rows 0 to 19 and one starting at row 20 do not
        // intersect.
        for (QWidget* other : controls)
            EXPECT_TRUE(other == control || !other->geometry().intersects(at))
                << control->objectName().toStdString() << " / " << other->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScoringTabBodyTest,
                         ::testing::Values(SettingsLayout::Normal, SettingsLayout::LargeFonts),
                         [](const ::testing::TestParamInfo<SettingsLayout>& row) {
                             return scoringTabBodyLayoutName(row.param).toStdString();
                         });

// The numeric key filter of the four boxes, in both layouts.
struct KeyRow {
    // Becomes the end of the test name, so it must be unique among the rows and hold only letters,
    // digits and underscores.
    const char* name;
    QString before;
    // Whether the whole text is selected before the keys arrive.
    bool selectAll;
    // Characters typed; "\b" is Backspace, "\r" Enter.
    QString keys;
    QString after;
};

// Every row runs in both layouts, because the parameter pairs a layout with a row.
class ScoringTabBodyKeys : public ScoringBodyFixture,
                           public ::testing::TestWithParam<std::tuple<SettingsLayout, KeyRow>> {
protected:
    void SetUp() override { build(std::get<0>(GetParam())); }
};

TEST_P(ScoringTabBodyKeys, FilterKeepsNumbersOnly)
{
    const KeyRow& row = std::get<1>(GetParam());
    fill(newCourse());
    // Enables the maximum box, so that all four boxes can be put through the same keys.
    option(QStringLiteral("optPerf(1)"))->click();
    for (const char* name : {"txtPartPoints", "txtPerfAnyResponse", "txtPerfCorrect", "txtPerfMaxPoints"}) {
        QLineEdit* points = box(name);
        // A refused Enter goes nowhere, not even to the box's own Enter handling.
        int enters = 0;
        QObject::connect(points, &QLineEdit::returnPressed, points, [&enters] { ++enters; });
        // Setting the text is no key press, so a row can begin with a text that typing would not
        // give, such as " .".
        points->setText(row.before);
        if (row.selectAll)
            points->selectAll();
        for (const QChar c : row.keys) {
            if (c == QLatin1Char('\b'))
                pressKey(points, Qt::Key_Backspace);
            else if (c == QLatin1Char('\r'))
                pressKey(points, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            else
                typeInto(points, QString(c));
        }
        EXPECT_EQ(points->text(), row.after) << name;
        EXPECT_EQ(enters, 0) << name;
        // The lambda refers to a counter that ends with this pass of the loop, while the box lives
        // on, so the connection is cut here.
        QObject::disconnect(points, &QLineEdit::returnPressed, points, nullptr);
    }
}

// The filter judges the whole text, not what a replacement would leave: a point typed over the
// selected "1.5" is refused, while a 7 replaces it. A minus may stand anywhere but only once: "5-"
// is accepted, and "-" followed by the keys "1-" gives "-1". Eleven rows in two layouts make 22
// tests.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScoringTabBodyKeys,
    ::testing::Combine(::testing::Values(SettingsLayout::Normal, SettingsLayout::LargeFonts),
                       ::testing::Values(KeyRow{"Digits", "", false, "307", "307"},
                                         KeyRow{"OnePoint", "", false, "1.2.", "1.2"},
                                         KeyRow{"SecondPointRefusedEvenOverASelection", "1.5", true, ".", "1.5"},
                                         KeyRow{"SelectionReplacedByADigit", "1.5", true, "7", "7"},
                                         KeyRow{"MinusOnceAnywhere", "", false, "5-", "5-"},
                                         KeyRow{"SecondMinusRefused", "-", false, "1-", "-1"},
                                         KeyRow{"LettersDropped", "", false, "a1bZ", "1"},
                                         KeyRow{"BlanksAndSignsDropped", "", false, " +1,", "1"},
                                         KeyRow{"Backspace", "12", false, "\b", "1"},
                                         KeyRow{"EnterRefused", "12", false, "\r", "12"},
                                         KeyRow{"PointRefusedWhenTheTextHoldsOne", " .", false, ".9", " .9"})),
    [](const ::testing::TestParamInfo<std::tuple<SettingsLayout, KeyRow>>& row) {
        // Gives names such as FrmPrefScore_Digits.
        return scoringTabBodyLayoutName(std::get<0>(row.param)).toStdString() + "_" + std::get<1>(row.param).name;
    });

} // namespace
