// The gradebook's keys where its own rules name none, on a real display: Enter on the course
// chosen in the list opens it, Escape closes the unregistered remotes' window (which has no Close
// button), and Enter in Advanced Search runs its Select.
#include "tests/gradebook/program/MarkolinProcessFixture.h"

namespace {

using namespace markolinprocess;

const QString kRemotesTitle = QStringLiteral("View and Select Unregistered Zantavoxs to be deleted");
const QString kSearchTitle = QStringLiteral("Advanced Settings Options");

// "Advanced Search" in the remotes' window, at 96 DPI: the third of the first row of buttons
// below the ten list rows.
const QPoint kAdvancedSearch(px(5352 + 2496 / 2), px(4290 + 375 / 2));

class MarkolinKeysJourney : public MarkolinProcessTest {
protected:
    std::optional<XTestDriver::TopWindow> openRemotesWindow(const XTestDriver::TopWindow& main)
    {
        const gradebook::MainWindowLayout& layout = gradebook::mainWindowLayout(gradebook::MainLayout::Normal);
        driver_.click(main, centre(layout.viewAll));
        auto remotes = driver_.waitForTitle(kRemotesTitle, kPatienceMs);
        if (remotes && !driver_.takeFirstFocus(*remotes, kPatienceMs))
            return std::nullopt;
        return remotes;
    }

    bool gone(const XTestDriver::TopWindow& window)
    {
        return driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == window.id; }, kPatienceMs);
    }
};

// A course chosen with the arrow keys opens with Enter; the remotes' window of a course without
// unregistered remotes has every button disabled, and Escape closes it.
TEST_F(MarkolinKeysJourney, EnterOpensTheChosenCourseAndEscapeClosesTheEmptyRemotesWindow)
{
    startProgram();
    auto chooser = driver_.waitForTitle(kChooserTitle, kPatienceMs);
    ASSERT_TRUE(chooser.has_value());
    ASSERT_TRUE(driver_.takeFirstFocus(*chooser, kPatienceMs));
    driver_.key("Down");
    driver_.key("Return");
    auto main = waitForMainWindow();
    ASSERT_TRUE(main.has_value()) << "Enter on the chosen course opens it";

    auto remotes = openRemotesWindow(*main);
    ASSERT_TRUE(remotes.has_value());
    driver_.key("Escape");
    EXPECT_TRUE(gone(*remotes)) << "Escape closes the window";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// With a remote nobody registered: Enter in a box of Advanced Search runs Select, which closes it;
// Escape closes it without a search, and then the remotes' window.
TEST_F(MarkolinKeysJourney, EnterRunsTheSearchAndEscapeClosesSearchAndRemotes)
{
    QByteArray log = readFile(coursePath(QStringLiteral("SessionData/L1009010900.csv")));
    ASSERT_TRUE(log.contains("#2B3C4D,\"S002\""));
    log.replace("#2B3C4D,\"S002\"", "#3C4D5E,\"\"");
    QFile extra(coursePath(QStringLiteral("SessionData/L1009040900.csv")));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write(log);
    extra.close();

    startProgram();
    openCourseFromChooser();
    auto main = waitForMainWindow();
    ASSERT_TRUE(main.has_value());
    auto remotes = openRemotesWindow(*main);
    ASSERT_TRUE(remotes.has_value());

    driver_.click(*remotes, kAdvancedSearch);
    auto search = driver_.waitForTitle(kSearchTitle, kPatienceMs);
    ASSERT_TRUE(search.has_value());
    ASSERT_TRUE(driver_.takeFirstFocus(*search, kPatienceMs));
    for (int tab = 0; tab < 6; ++tab) // to "Remote ID ="
        driver_.key("Tab");
    driver_.type(QStringLiteral("3C4D5E"));
    driver_.key("Return");
    EXPECT_TRUE(gone(*search)) << "Enter runs Select, which closes the search";

    driver_.click(*remotes, kAdvancedSearch);
    search = driver_.waitForTitle(kSearchTitle, kPatienceMs);
    ASSERT_TRUE(search.has_value());
    ASSERT_TRUE(driver_.takeFirstFocus(*search, kPatienceMs));
    driver_.key("Escape");
    EXPECT_TRUE(gone(*search)) << "Escape closes the search";

    ASSERT_TRUE(driver_.takeFirstFocus(*remotes, kPatienceMs));
    driver_.key("Escape");
    EXPECT_TRUE(gone(*remotes)) << "Escape closes the remotes' window";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

} // namespace
