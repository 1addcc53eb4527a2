/*
 * Exercises the window that lists web courses and disables the ticked ones, against scripted
 * service replies and scripted message box answers. Each test calls open() first: it scripts the
 * course list, then creates, loads and shows the window, and until then `window` is null and
 * list() and click() have nothing to work on. The tests then tick rows, click buttons by object
 * name, and judge the outcome by the requests the service recorded, the boxes shown and whether
 * the window is still visible.
 */
#include "polling/web_voting/widgets/SeeWebCoursesWindow.h"

#include "tests/polling/web_voting/SetupFixture.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WindowWaits.h"
#include "tests/support/TitleBar.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>

namespace {

using platform::MsgAnswer;
using polling::SeeWebCoursesWindow;
using polling::WebCourseList;

struct CoursesWindowFixture : webtest::SetupFixture {
    std::unique_ptr<SeeWebCoursesWindow> window;

    void open(const QString& data)
    {
        // Courses are separated by '|', and each name stands before its "$%". The reply is
        // scripted before load() so that it is there when the window fills its list.
        service->scriptReply(QStringLiteral("courselist"), QStringLiteral("[UnivCourseDetails]\nData=") + data + u'\n');
        window = std::make_unique<SeeWebCoursesWindow>(listServices());
        window->load();
        window->show();
        // ASSERT_TRUE needs a function returning void, and a failure here leaves open() only, not
        // the test that called it.
        ASSERT_TRUE(testsupport::waitForExposed(*window));
    }

    QListWidget* list() const { return window->findChild<QListWidget*>(QStringLiteral("lstCourses")); }

    void click(const char* name)
    {
        window->findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }

    // Takes field 2 of each "delc" request, in sending order, so tests can compare both the names
    // and their sequence. A request without that field adds an empty string instead of going
    // unnoticed.
    QStringList deleted() const
    {
        QStringList names;
        for (const testsupport::FakeRequest& request : service->requests()) {
            if (request.function == u"delc")
                names << request.fields.value(2);
        }
        return names;
    }
};

TEST_F(CoursesWindowFixture, ListsTheCoursesUntickedAsPlainText)
{
    open(QStringLiteral("Bio 101$%C1|Chem &amp; <b>Lab</b>$%C2|Physics 101$%C3"));
    EXPECT_EQ(window->objectName(), QStringLiteral("frmSeeWebCourses"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit course list"));
    testsupport::expectTitleBar(*window, testsupport::Bar::Close, testsupport::Border::Fixed);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    ASSERT_EQ(list()->count(), 3);
    // The entity is decoded once, "&amp;" to "&", while the tags stay as visible characters.
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("Chem & <b>Lab</b>"));
    for (int row = 0; row < list()->count(); ++row)
        EXPECT_EQ(list()->item(row)->checkState(), Qt::Unchecked);
    const auto* explanation = window->findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_NE(explanation, nullptr);
    EXPECT_TRUE(explanation->text().contains(QStringLiteral("Nimbuvo or Orbela.  To disable")));
    for (const QLabel* label : window->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // Ticked only after the loop above has found every row unticked, so that the saved picture
    // shows both states.
    list()->item(2)->setCheckState(Qt::Checked);
    testsupport::saveRender(*window, QStringLiteral("frmSeeWebCourses.png"));
}

// One case: the rows to tick and the answer to give, then the box text, the deleted names and the
// closing to expect.
struct DisableRow {
    const char* name;
    QList<int> ticked;
    MsgAnswer answer;
    QString box;
    QStringList deleted;
    bool closes;
};

struct SeeWebCoursesDisable : CoursesWindowFixture, testing::WithParamInterface<DisableRow> {};

TEST_P(SeeWebCoursesDisable, AsksThenDisablesTheTickedCourses)
{
    const DisableRow& row = GetParam();
    // The second name carries a trailing blank that the expected "Chem" lacks, so the rows also
    // check that it is trimmed before the request goes out.
    open(QStringLiteral("Bio 101$%C1|Chem $%C2"));
    for (int ticked : row.ticked)
        list()->item(ticked)->setCheckState(Qt::Checked);
    // Queued before the click, because click() runs the button's handler before it returns.
    boxes.answerNext(row.answer);
    click("cmdDelete");
    EXPECT_EQ(boxes.texts(), QStringList{row.box});
    EXPECT_EQ(deleted(), row.deleted);
    EXPECT_EQ(window->isVisible(), !row.closes);
    // A window that stays open must keep the ticks, so the user can try again without choosing
    // anew.
    if (!row.closes) {
        for (int ticked : row.ticked)
            EXPECT_EQ(list()->item(ticked)->checkState(), Qt::Checked);
    }
}

// TwoNo, for example, ticks rows 0 and 1 and answers No: the plural question appears, no "delc" is
// sent and the window stays.
INSTANTIATE_TEST_SUITE_P(
    Rows, SeeWebCoursesDisable,
    testing::Values(DisableRow{"NoneTicked", {}, MsgAnswer::Ok, WebCourseList::kNoneTickedText, {}, false},
                    DisableRow{"OneYes", {1}, MsgAnswer::Yes, WebCourseList::kConfirmOneText, {QStringLiteral("Chem")},
                               true},
                    DisableRow{"TwoNo", {0, 1}, MsgAnswer::No, WebCourseList::kConfirmManyText, {}, false},
                    DisableRow{"TwoYes", {0, 1}, MsgAnswer::Yes, WebCourseList::kConfirmManyText,
                               {QStringLiteral("Bio 101"), QStringLiteral("Chem")}, true}),
    [](const testing::TestParamInfo<DisableRow>& row) { return std::string(row.param.name); });

TEST_F(CoursesWindowFixture, CancelAndTheCloseBoxSendNothing)
{
    open(QStringLiteral("Bio 101$%C1"));
    // Counted after open(), so the requests made while loading are left out of the comparison.
    const int sent = service->requestCount();
    list()->item(0)->setCheckState(Qt::Checked);
    click("lvButtons_H1");
    EXPECT_FALSE(window->isVisible());
    // Shown again so that the second way out, closing the window itself, is tried on the same
    // ticked list.
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(service->requestCount(), sent);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
