/*
 * These tests drive the join window through its own child widgets, with the service, message boxes
 * and satellite state supplied by the base fixture, and check what the window shows, remembers and
 * reports. A typical run types a zip code, looks up universities, lists the courses of one and
 * joins the selected row. Windows are built on first use, so a test can drop one and get a freshly
 * opened window over the same remembered settings. Modal runs block the test, so their steps must
 * be queued before the blocking call. The last fixture connects a course list window, the join
 * rules and this window through hooks.
 */
#include "polling/web_voting/widgets/OrbelaLinkWindow.h"

#include "foundation/ContextHelp.h"
#include "foundation/OpenCourse.h"
#include "polling/courses/widgets/CourseListWindow.h"
#include "polling/web_voting/HostCourseJoinRules.h"
#include "tests/polling/web_voting/JoinFixture.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RenderShots.h"
#include "tests/support/TitleBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using polling::OrbelaLinkWindow;

// A modal call hands back only its answer, so its window has to be found among the application's
// top-level widgets. Hidden join windows are passed over, and null means that none is up.
OrbelaLinkWindow* shownJoinWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<OrbelaLinkWindow*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Runs `whileShown` with the join window once it is up (the modal loop runs meanwhile).
void whenShown(const std::function<void(OrbelaLinkWindow&)>& whileShown, bool& ran)
{
    // The zero timer fires only when an event loop next runs, so this must be called before the
    // blocking call. The steps are copied into the callback, but `ran` is held by reference and
    // must outlive it.
    QTimer::singleShot(0, [&ran, whileShown] {
        OrbelaLinkWindow* window = shownJoinWindow();
        // A fatal assertion returns from this lambda only, not from the test. `ran` then stays
        // false, which is how the caller notices.
        ASSERT_NE(window, nullptr);
        // Set before the steps run, so it says that they were reached, not that their checks
        // passed.
        ran = true;
        whileShown(*window);
        // The test never leaves a modal loop running.
        if (window->isVisible())
            window->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
    });
}

class OrbelaLinkWindowTest : public jointest::JoinFixture {
protected:
    // Both courses share one university and one zip code, so a lookup gives a single university
    // that lists two courses. The markup in its name would show up if a widget treated it as rich
    // text.
    void SetUp() override
    {
        JoinFixture::SetUp();
        service->addCourse(webtest::kEmail, QStringLiteral("Bio 101"), QStringLiteral("North <b>Uni</b>"),
                           QStringLiteral("AB12"));
        service->addCourse(webtest::kEmail, QStringLiteral("Chem 2"), QStringLiteral("North <b>Uni</b>"),
                           QStringLiteral("AB12"));
    }

    // Builds the window on the first call and returns the same one afterwards. After
    // `window_.reset()` the next call builds a new one, which is how the tests reopen the window.
    OrbelaLinkWindow& window()
    {
        if (!window_)
            window_ = std::make_unique<OrbelaLinkWindow>(polling::HostCourseJoin::Services{*client, boxes, satellite});
        return *window_;
    }

    // Looks a widget up by object name and type, building the window if needed. The check is
    // non-fatal because GoogleTest's fatal assertions work only in functions returning void; the
    // failure names the widget and null is still returned.
    template <class T = QWidget>
    T* child(const char* name)
    {
        T* found = window().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Zip code, Lookup, the university, Course List.
    void listTheCourses()
    {
        child<QLineEdit>("txtZip")->setFocus();
        // Sends key presses instead of calling setText(), so the box goes through its editing path
        // as it does for a user.
        QTest_type(child<QLineEdit>("txtZip"), QStringLiteral("AB12"));
        child<QPushButton>("cmdFetch")->click();
        // Index 1 is the first university found, as the entry at index 0 is not one of the
        // service's names. Choosing it must come before the Course List click, which lists that
        // university's courses.
        child<QComboBox>("cmbUnivName")->setCurrentIndex(1);
        child<QPushButton>("cmdGetCourseList")->click();
    }

    // Sends one key press per character. The key code is 0 because a line edit inserts the event's
    // text, and sendEvent() delivers at once, so the box is filled when this returns.
    static void QTest_type(QLineEdit* box, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }

    // As a member of the derived fixture, it is destroyed before the base fixture's members that
    // it was built from.
    std::unique_ptr<OrbelaLinkWindow> window_;
};

// `name` becomes the test's suffix, so it may hold only letters, digits and underscores and must
// differ from row to row.
struct ControlRow {
    const char* name;
    const char* objectName;
    QString text;
};

class JoinWindowControls : public OrbelaLinkWindowTest, public ::testing::WithParamInterface<ControlRow> {};

TEST_P(JoinWindowControls, CarryTheirCaptions)
{
    // QAbstractButton is the common base of push buttons and check boxes, so one test body covers
    // both kinds.
    auto* b = child<QAbstractButton>(GetParam().objectName);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), GetParam().text);
    EXPECT_TRUE(b->isEnabled());
}

// text() returns the ampersands too, so these rows also fix the access keys: L, S, A, J and C,
// with no two alike.
INSTANTIATE_TEST_SUITE_P(Captions, JoinWindowControls,
                         ::testing::Values(ControlRow{"Lookup", "cmdFetch", QStringLiteral("&Lookup")},
                                           ControlRow{"CourseList", "cmdGetCourseList", QStringLiteral("Cour&se List")},
                                           ControlRow{"Save", "chkSave", QStringLiteral("S&ave settings")},
                                           ControlRow{"Join", "cmdLink", QStringLiteral("&Join")},
                                           ControlRow{"Cancel", "cmdExit", QStringLiteral("&Cancel")}),
                         [](const ::testing::TestParamInfo<ControlRow>& row) { return std::string(row.param.name); });

// Checks the state of a first opening, before any settings are remembered: empty lists, the save
// box ticked and no request sent.
TEST_F(OrbelaLinkWindowTest, OpensEmptyWithoutACloseButton)
{
    window().show();
    EXPECT_EQ(window().objectName(), QStringLiteral("frmOrbelaLink"));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Join a host course"));
    testsupport::expectTitleBar(window(), testsupport::Bar::TitleOnly, testsupport::Border::Fixed);
    EXPECT_FALSE(window().windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window().windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(child<QLineEdit>("txtZip")->maxLength(), 20);
    EXPECT_TRUE(child<QCheckBox>("chkSave")->isChecked());
    EXPECT_EQ(child<QComboBox>("cmbUnivName")->count(), 0);
    EXPECT_EQ(child<QListWidget>("lstCourse")->count(), 0);
    QStringList labels;
    for (const QLabel* label : window().findChildren<QLabel*>()) {
        labels << label->text();
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    // The comparison depends on order, so it fixes the sequence in which findChildren() returns
    // the labels as well as their texts.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Zip Code"), QStringLiteral("University Name"),
                                   QStringLiteral("Choose your host course:")}));
    EXPECT_EQ(service->requestCount(), 0);
    testsupport::saveRender(window(), QStringLiteral("join-host-course-empty.png"));
}

// The window manager's close is refused; Escape answers Cancel, so the hidden window never
// reads as a join.
TEST_F(OrbelaLinkWindowTest, CloseIsRefusedAndEscapeCancels)
{
    window().show();
    // close() returns false when the window ignores the close event. The refusal must leave the
    // join uncancelled, since only Escape or Cancel gives that answer.
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(window().hostCourseJoin().cancelled());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the window and handled before sendEvent() returns, so no focus or event
    // loop is needed.
    QApplication::sendEvent(&window(), &escape);
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(window().hostCourseJoin().cancelled());
}

// Follows one join from end to end: the listed texts, the chosen row, the satellite's host course
// and the remembered row.
TEST_F(OrbelaLinkWindowTest, LookupCourseListAndJoin)
{
    window().show();
    listTheCourses();
    // Names from the service show as they are, never as markup.
    EXPECT_EQ(child<QComboBox>("cmbUnivName")->itemText(1), QStringLiteral("North <b>Uni</b>"));
    auto* courses = child<QListWidget>("lstCourse");
    ASSERT_EQ(courses->count(), 2);
    // The list shows the instructor's address in lower case, whatever the case it was registered
    // in.
    const QString instructor = webtest::kEmail.toLower();
    EXPECT_EQ(courses->item(0)->text(), QStringLiteral("Bio 101  (") + instructor + QStringLiteral(" )"));
    // Picks the second row, so a join that took the first course regardless would fail the name
    // check below.
    courses->setCurrentRow(1);
    testsupport::saveRender(window(), QStringLiteral("join-host-course-listed.png"));

    child<QPushButton>("cmdLink")->click();

    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(window().hostCourseJoin().cancelled());
    EXPECT_EQ(satellite.hostCourseName, QStringLiteral("Chem 2"));
    EXPECT_EQ(satellite.hostCourseId, service->courseIdOf(webtest::kEmail, QStringLiteral("Chem 2")));
    // The remembered value is the zero-based row: Chem 2 is in row 1, so "1" is stored.
    EXPECT_EQ(remembered(QStringLiteral("LastIndex")), QStringLiteral("1"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(OrbelaLinkWindowTest, ReopeningRestoresTheRememberedCourse)
{
    window().show();
    listTheCourses();
    child<QListWidget>("lstCourse")->setCurrentRow(1);
    child<QPushButton>("cmdLink")->click();
    // Destroys the joined window, so the next window() call has to rebuild its state from the
    // remembered settings.
    window_.reset();
    // The reopening sends the remembered name in capitals, as the service lists it here.
    service->addCourse(webtest::kEmail, QStringLiteral("Geo"), QStringLiteral("NORTH <B>UNI</B>"), QStringLiteral("AB12"));
    // With two courses under the capital spelling, the remembered row 1 exists in the new list as
    // well.
    service->addCourse(webtest::kEmail, QStringLiteral("Art"), QStringLiteral("NORTH <B>UNI</B>"), QStringLiteral("AB12"));

    window().show();
    EXPECT_EQ(child<QLineEdit>("txtZip")->text(), QStringLiteral("AB12"));
    // Both spellings are now on offer: the mixed-case one at index 1 and the capital one at index
    // 2, which matches the remembered name as it is sent.
    EXPECT_EQ(child<QComboBox>("cmbUnivName")->currentIndex(), 2);
    EXPECT_EQ(child<QListWidget>("lstCourse")->count(), 2);
    // The row is restored by position, so row 1 is current although the list now comes from the
    // capital spelling's courses.
    EXPECT_EQ(child<QListWidget>("lstCourse")->currentRow(), 1);
}

// The zip code is typed first, a remembered one replaced by typing.
TEST_F(OrbelaLinkWindowTest, TypingAfterItOpensGoesIntoTheZipCode)
{
    window().show();
    listTheCourses();
    child<QListWidget>("lstCourse")->setCurrentRow(1);
    child<QPushButton>("cmdLink")->click();
    window_.reset();

    // Builds the second window without showing it, so the next check sees the focus chosen before
    // the window is up.
    auto* zip = child<QLineEdit>("txtZip");
    EXPECT_EQ(window().focusWidget(), zip);
    EXPECT_EQ(testsupport::showAndActivate(window()), zip);
    // The whole remembered code is selected, which is why typing replaces it; otherwise the result
    // would mix AB12 and CD34.
    EXPECT_EQ(zip->selectedText(), QStringLiteral("AB12"));
    testsupport::typeIntoWindow(window(), QStringLiteral("CD34"));
    EXPECT_EQ(zip->text(), QStringLiteral("CD34"));
}

// One case of a click that must be answered with a message and leave the window open.
struct RefusalRow {
    const char* name;
    bool listCourses;
    // Has two uses. With listed courses it is the row to make current, -1 meaning none. Without
    // them only its sign counts: negative clicks Lookup, anything else clicks Join.
    int selected;
    QString text;
    QString title;
};

class JoinWindowRefusals : public OrbelaLinkWindowTest, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(JoinWindowRefusals, KeepTheWindowOpen)
{
    const RefusalRow& row = GetParam();
    window().show();
    if (row.listCourses) {
        listTheCourses();
        child<QListWidget>("lstCourse")->setCurrentRow(row.selected);
        // Leaves no row selected, so Join is clicked with a filled list but no choice.
        child<QListWidget>("lstCourse")->clearSelection();
        child<QPushButton>("cmdLink")->click();
    } else {
        child<QPushButton>(row.selected < 0 ? "cmdFetch" : "cmdLink")->click();
    }
    // Must be fatal, because calling first() on an empty list is undefined.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first(),
              (platform::MessageRequest{row.text, row.title, platform::MsgButtons::Ok, platform::MsgIcon::Information}));
    EXPECT_TRUE(window().isVisible());
    // A refused click must not leave a host course behind.
    EXPECT_TRUE(satellite.hostCourseId.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinWindowRefusals,
    ::testing::Values(
        RefusalRow{"LookupWithoutZip", false, -1, QStringLiteral("Please enter your zip code"), QStringLiteral("Join Host")},
        RefusalRow{"JoinWithoutCourses", false, 0, QStringLiteral("Please choose a course and then try again"),
                   QStringLiteral("Zantavox")},
        RefusalRow{"JoinWithoutSelection", true, -1, QStringLiteral("Please select a course"), QStringLiteral("Zantavox")}),
    [](const ::testing::TestParamInfo<RefusalRow>& row) { return std::string(row.param.name); });

TEST_F(OrbelaLinkWindowTest, AskReportsJoinAndCancel)
{
    // The same steps run twice and differ only in the last click, so the answer can depend on
    // nothing but Join or Cancel.
    for (const bool joins : {true, false}) {
        bool ran = false;
        whenShown(
            [&](OrbelaLinkWindow& shown) {
                EXPECT_TRUE(shown.isModal());
                shown.findChild<QLineEdit*>(QStringLiteral("txtZip"))->setText(QStringLiteral("AB12"));
                // setText() does not emit textEdited() as typing does, so the zip code is also
                // given to the join object directly.
                shown.hostCourseJoin().setZipCode(QStringLiteral("AB12"));
                shown.findChild<QPushButton*>(QStringLiteral("cmdFetch"))->click();
                shown.findChild<QComboBox*>(QStringLiteral("cmbUnivName"))->setCurrentIndex(1);
                shown.findChild<QPushButton*>(QStringLiteral("cmdGetCourseList"))->click();
                shown.findChild<QListWidget*>(QStringLiteral("lstCourse"))->setCurrentRow(0);
                shown.findChild<QPushButton*>(QString::fromLatin1(joins ? "cmdLink" : "cmdExit"))->click();
            },
            ran);
        // Blocks until the queued steps click Join or Cancel, and `joins` is the answer expected
        // from that click.
        EXPECT_EQ(OrbelaLinkWindow::ask({*client, boxes, satellite}), joins);
        EXPECT_TRUE(ran);
    }
}

// The course list's Join a Host Course wired to the join rules and this window.
class CourseListJoinTest : public OrbelaLinkWindowTest {
protected:
    // Builds two objects that call each other: the list asks the rules for its button state and
    // for the join, and the rules open the join window over the list. The hooks capture `this` and
    // look up `rules` and `list` when called, so neither has to exist when the other's hooks are
    // made.
    void SetUp() override
    {
        OrbelaLinkWindowTest::SetUp();
        help = std::make_unique<foundation::ContextHelp>(desktop, foundation::helpFoldersFor(program.path()));
        // Creates the only local course in the data folder, the one that the join is expected to
        // open.
        ASSERT_TRUE(QDir(dataRoot.path()).mkpath(QStringLiteral("Classes/Local Bio")));
        const QString wexlink = QDir(program.path()).filePath(QStringLiteral("wexlink"));
        testsupport::writeFile(wexlink, "#!/bin/sh\n");
        // Replaces the file's permissions with read, write and execute for its owner, making it an
        // executable in the program folder.
        QFile::setPermissions(wexlink, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        (void)foundation::writeIniString(QStringLiteral("RemoteBase"), QStringLiteral("ShowRemoteOption"),
                                         QStringLiteral("TRUE"), client->configFile());
        // Made before the list, so that the list's button hook finds valid rules even if it is
        // called during construction.
        rules = std::make_unique<polling::HostCourseJoinRules>(
            polling::HostCourseJoinRules::Services{.boxes = boxes, .satellite = satellite, .client = *client,
                                                   .programFolder = program.path()},
            polling::HostCourseJoinRules::Hooks{
                .showJoinWindow = [this] { return OrbelaLinkWindow::ask({*client, boxes, satellite}, list.get()); }});
        list = std::make_unique<polling::CourseListWindow>(
            polling::CourseList::Services{.boxes = boxes, .satellite = &satellite}, dataRoot.path(), openCourse, *help,
            polling::CourseListWindow::Hooks{
                .courseChosen = [this] { ++chosen; },
                .exitProgram = [] {},
                .joinButtonState =
                    [this] {
                        // Copies the rules' answer into the list window's own type, keeping
                        // visible and enabled apart.
                        const polling::JoinButtonState state = rules->joinButtonState();
                        return polling::CourseListWindow::JoinButton{state.visible, state.enabled};
                    },
                .joinClicked = [this](polling::CourseList& courses) { rules->join(courses); }});
    }
    void TearDown() override
    {
        // The list goes first, while the rules behind its hooks and the base fixture's objects
        // still exist.
        list.reset();
        OrbelaLinkWindowTest::TearDown();
    }

    QTemporaryDir dataRoot;
    QTemporaryDir program;
    testsupport::RecordingDesktop desktop;
    std::unique_ptr<foundation::ContextHelp> help;
    foundation::OpenCourse openCourse;
    std::unique_ptr<polling::HostCourseJoinRules> rules;
    std::unique_ptr<polling::CourseListWindow> list;
    // A count rather than a flag, so that a second report of the same choice would be noticed.
    int chosen = 0;
};

TEST_F(CourseListJoinTest, JoinOpensTheLocalCourseAsASatelliteOfTheHostCourse)
{
    list->show();
    auto* join = list->findChild<QPushButton*>(QStringLiteral("cmdLink"));
    ASSERT_NE(join, nullptr);
    EXPECT_TRUE(join->isVisible());
    EXPECT_TRUE(join->isEnabled());
    testsupport::saveRender(*list, QStringLiteral("course-list-join.png"));

    bool ran = false;
    whenShown(
        [&](OrbelaLinkWindow& shown) {
            shown.hostCourseJoin().setZipCode(QStringLiteral("AB12"));
            shown.findChild<QPushButton*>(QStringLiteral("cmdFetch"))->click();
            shown.findChild<QComboBox*>(QStringLiteral("cmbUnivName"))->setCurrentIndex(1);
            shown.findChild<QPushButton*>(QStringLiteral("cmdGetCourseList"))->click();
            shown.findChild<QListWidget*>(QStringLiteral("lstCourse"))->setCurrentRow(0);
            shown.findChild<QPushButton*>(QStringLiteral("cmdLink"))->click();
        },
        ran);
    // The join window opens inside this click, which returns only after the steps queued above
    // have closed it.
    join->click();

    EXPECT_TRUE(ran);
    EXPECT_TRUE(satellite.satelliteMode);
    EXPECT_EQ(satellite.hostCourseName, QStringLiteral("Bio 101"));
    EXPECT_EQ(chosen, 1);
    // The test selects no row in the course list; Local Bio is the only course there. The opened
    // folder is the local one, while the host course lives in the satellite state.
    EXPECT_EQ(openCourse.folder, QDir(dataRoot.path()).filePath(QStringLiteral("Classes/Local Bio")));
    EXPECT_FALSE(list->isVisible());
}

TEST_F(CourseListJoinTest, TheButtonHidesWithoutTheSatelliteOption)
{
    (void)foundation::writeIniString(QStringLiteral("RemoteBase"), QStringLiteral("ShowRemoteOption"),
                                     QStringLiteral("FALSE"), client->configFile());
    // The list was built while the option was still TRUE, so it is refilled after the change and
    // before it is shown.
    list->fillCourseList();
    list->show();
    EXPECT_FALSE(list->findChild<QPushButton*>(QStringLiteral("cmdLink"))->isVisible());
}

} // namespace
