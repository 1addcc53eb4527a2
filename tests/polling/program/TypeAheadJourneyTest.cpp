// Keys typed at once after a focus change, in the real polling program on a virtual X display:
// the course list's Edit, then Tab to the course number and "102" as a fast typist types them,
// 12 ms apart. The course is renamed to the typed number, never to what is left of it once the
// box selected its text over the first key (Physics-02-A, as the issue saw it on a busy computer).
#include "tests/polling/program/ZantavoxProcessFixture.h"

namespace {

using namespace zantavoxprocess;

class TypeAheadJourneyTest : public ZantavoxProcessTest {};

TEST_F(TypeAheadJourneyTest, TheCourseNumberTypedAtOnceAfterTabRenamesTheCourse)
{
    const QDir classes(QDir(root_.path()).filePath(QStringLiteral("Classes")));
    ASSERT_TRUE(classes.mkpath(kCourse + QStringLiteral("/SessionData")));
    startProgram();
    auto list = driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
    ASSERT_TRUE(list.has_value());
    selectFirstCourse(*list);
    driver_.key("i", true); // Edit
    auto edit = driver_.waitForTitle(QStringLiteral("Edit Course"), kPatienceMs);
    ASSERT_TRUE(edit.has_value());
    ASSERT_TRUE(driver_.takeFirstFocus(*edit, kPatienceMs));
    // The dialog opens on the course's name; the number comes next. 12 ms between keys, as the
    // issue's fast typist: on a busy computer the program meets the later keys in another batch
    // of input than the Tab, after whatever the Tab left for later.
    driver_.typeAhead({QStringLiteral("Tab"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2")}, 12);
    shot(QStringLiteral("typeahead-edit-course"));
    {
        const std::set<unsigned long> before = windowIds();
        driver_.key("Return");
        std::optional<XTestDriver::TopWindow> report = waitForNewWindow(before);
        ASSERT_TRUE(report.has_value());
        driver_.focus(*report);
        driver_.key("Return"); // OK
        ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == report->id; }, kPatienceMs));
    }
    EXPECT_EQ(classes.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{kRenamedCourse});
}

} // namespace
