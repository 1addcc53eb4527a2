/*
 * Drives the logic of the student's clickers dialog without a window, against a small course in a
 * temporary folder. Tables first check the plain rules for keys, ids and captions. The dialog
 * tests then follow one path: build the dialog, call activate(), perhaps select a remote, queue
 * the answer to a coming question, and press a button. They judge the result by the returned
 * outcome, the boxes shown, the hide count and the bytes of RemoteID.csv and the logs, compared
 * with stored files. Each test gets a fresh course, so changes do not carry over.
 */
#include "gradebook/windows/StudentClickers.h"

#include "gradebook/course_data/RosterTable.h"

#include "tests/gradebook/windows/StudentClickersFixture.h"

#include <gtest/gtest.h>

namespace {

using gradebook::ClickersOutcome;
using gradebook::StudentClickers;
using gradebook::StudentClickersInput;
using gradebooktest::clickersFixture;
using gradebooktest::kClickersFirstLog;
using gradebooktest::kRemoteIds;
using gradebooktest::kClickersSecondLog;
using platform::MessageRequest;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

// ---- The plain rules ----

struct KeyCase {
    const char* name;
    int key;
    bool passes;
};

class ClickerIdKeys : public ::testing::TestWithParam<KeyCase> {};

// A key that passes comes back unchanged, so 'a' stays lower case here; a refused key comes back
// as 0.
TEST_P(ClickerIdKeys, PassOnlyHexDigitsBackspaceAndEnter)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(gradebook::filterClickerIdKey(c.key), c.passes ? c.key : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ClickerIdKeys,
                         ::testing::Values(KeyCase{"UpperA", 'A', true}, KeyCase{"UpperF", 'F', true},
                                           KeyCase{"LowerA", 'a', true}, KeyCase{"LowerF", 'f', true},
                                           KeyCase{"Zero", '0', true}, KeyCase{"Nine", '9', true},
                                           KeyCase{"Backspace", 8, true}, KeyCase{"Enter", 13, true},
                                           KeyCase{"UpperG", 'G', false}, KeyCase{"LowerG", 'g', false},
                                           KeyCase{"Blank", ' ', false}, KeyCase{"Hash", '#', false},
                                           KeyCase{"Minus", '-', false}, KeyCase{"CtrlV", 22, false},
                                           KeyCase{"Escape", 27, false}),
                         [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

struct IdCase {
    const char* name;
    const char* typed;
    bool valid;
};

class NewClickerIds : public ::testing::TestWithParam<IdCase> {};

TEST_P(NewClickerIds, MustCarryTheirCheckDigits)
{
    EXPECT_EQ(gradebook::isValidNewClickerId(QString::fromLatin1(GetParam().typed)), GetParam().valid);
}

// In the valid rows the last byte is the XOR of the first three: AB ^ 12 ^ CD = 74. Short ids are
// read as if filled with zeros on the left, so A1B2C3D is 0A1B2C3D and passes (0A ^ 1B ^ 2C = 3D),
// while 74 alone fails because 00 ^ 00 ^ 00 is not 74.
INSTANTIATE_TEST_SUITE_P(Table, NewClickerIds,
                         ::testing::Values(IdCase{"Upper", "AB12CD74", true}, IdCase{"Lower", "ab12cd74", true},
                                           IdCase{"LeadingZeros", "001A2B3C", false},
                                           IdCase{"ShortWithZeros", "0A1B2C3D", true},
                                           IdCase{"ShortWithoutZeros", "A1B2C3D", true},
                                           IdCase{"WrongCheckDigits", "AB12CD75", false},
                                           IdCase{"CheckDigitsOnly", "74", false}, IdCase{"Blank", "", false}),
                         [](const ::testing::TestParamInfo<IdCase>& param) { return std::string(param.param.name); });

struct NameCase {
    const char* name;
    const char* last;
    const char* first;
    const char* caption;
};

class NameCaptions : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameCaptions, AreCutToTwentyCharacters)
{
    gradebook::RosterRecord record;
    record.lastName = QString::fromLatin1(GetParam().last);
    record.firstName = QString::fromLatin1(GetParam().first);
    EXPECT_EQ(gradebook::clickerNameCaption(record), QString::fromLatin1(GetParam().caption));
}

// Oppenheimer with the comma and blank takes 13 characters, which leaves 7 for the first name, so
// the cut falls after the blank behind Julius. A last name of 20 letters leaves no room for the
// comma. Without a last name the caption is empty even when a first name is known.
INSTANTIATE_TEST_SUITE_P(
    Table, NameCaptions,
    ::testing::Values(NameCase{"Short", "Curie", "Marie", "Curie, Marie"},
                      NameCase{"CutInTheFirstName", "Oppenheimer", "Julius Robert", "Oppenheimer, Julius "},
                      NameCase{"TwentyLetterLastName", "Abcdefghijklmnopqrst", "Ann", "Abcdefghijklmnopqrst"},
                      NameCase{"LongerLastName", "Abcdefghijklmnopqrstuvw", "Ann", "Abcdefghijklmnopqrst"},
                      NameCase{"NoLastName", "", "Ann", ""}, NameCase{"BlankLastName", "  ", "Ann", ""}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

TEST(ClickerList, SplitsTheCommaListAndJoinsWhatIsBeyondAHundred)
{
    EXPECT_EQ(gradebook::clickerListEntries(QString()), QStringList());
    // The comma that ends the list adds no empty entry.
    EXPECT_EQ(gradebook::clickerListEntries(QStringLiteral("1A2B3C0D,3C4D5E2F,")),
              (QStringList{QStringLiteral("1A2B3C0D"), QStringLiteral("3C4D5E2F")}));
    // 102 ids make 100 entries: the first 99 stand alone and the hundredth joins the remaining
    // three with colons, so none is lost.
    QString many;
    for (int i = 1; i <= 102; ++i)
        many += QStringLiteral("R%1,").arg(i);
    const QStringList entries = gradebook::clickerListEntries(many);
    ASSERT_EQ(entries.size(), 100);
    EXPECT_EQ(entries.at(98), QStringLiteral("R99"));
    EXPECT_EQ(entries.at(99), QStringLiteral("R100:R101:R102"));
}

// ---- Activation ----

class Clickers : public ::testing::Test {
protected:
    // The hook captures this and the dialog is given the fixture's objects, so the result must not
    // outlive the test. A test that needs its own saver has to assign it before calling this,
    // since it is handed over here.
    StudentClickers make(const QString& studentId, const QString& remote, int row = 1)
    {
        return StudentClickers(fx.state, fx.boxes, fx.progress, fx.grid, StudentClickersInput{row, studentId, remote},
                               StudentClickers::Hooks{[this] { ++hides; }, saver});
    }

    gradebooktest::StudentClickersFixture fx;
    // Tells a change from a mere close: it goes up when the hide hook runs, which happens for a
    // valid or confirmed request but not on a refusal, a No or while busy.
    int hides = 0;
    // Empty by default; the dialog then still writes the files of the temporary course, as the
    // tests for adding and unregistering show.
    foundation::WholeFileSaver saver;
};

TEST_F(Clickers, AStudentWithRemotesSeesThemWithTheFirstSelected)
{
    // The fixture writes no roster, so the name has to be put in here; without it the name caption
    // stays empty, as it does for S002 below.
    fx.state.roster.setRosterNames(QStringLiteral("S001"), QStringLiteral("Marie"), QStringLiteral("Curie"));
    StudentClickers clickers = make(QStringLiteral("S001"), QStringLiteral("1A2B3C0D"));
    // The whole view is compared, so a field not set below is expected to have its default value.
    gradebook::StudentClickersView expected;
    expected.studentIdCaption = QStringLiteral("S001");
    expected.nameCaption = QStringLiteral("Curie, Marie");
    expected.listCaption = QStringLiteral("Registered Clickers");
    expected.remotes = QStringList{QStringLiteral("1A2B3C0D"), QStringLiteral("3C4D5E2F")};
    expected.selected = 0;
    expected.listShown = true;
    expected.clickerId = QStringLiteral("1A2B3C0D");
    // Activation selects the first remote but leaves this caption alone; a call of selectRemote()
    // turns it into Unregister Clicker.
    expected.saveCaption = QStringLiteral("Remove Clicker");
    expected.saveShown = true;
    expected.saveEnabled = true;
    expected.newClickerShown = true;
    expected.newClickerEnabled = true;
    expected.addEnabled = true;
    EXPECT_EQ(clickers.activate(), expected);
}

TEST_F(Clickers, AStudentWithoutRemotesCanOnlyAdd)
{
    // The text Unregistered stands in place of a remote here and must not turn up in the list or
    // as the clicker id.
    StudentClickers clickers = make(QStringLiteral("S002"), QStringLiteral("Unregistered"));
    const gradebook::StudentClickersView& view = clickers.activate();
    EXPECT_TRUE(view.remotes.isEmpty());
    EXPECT_EQ(view.selected, -1);
    EXPECT_EQ(view.clickerId, QString());
    EXPECT_EQ(view.saveCaption, QStringLiteral("Add Clicker"));
    EXPECT_FALSE(view.saveShown);
    EXPECT_FALSE(view.removeShown);
    EXPECT_TRUE(view.addEnabled);
    EXPECT_EQ(view.nameCaption, QString()); // not in the roster
}

TEST_F(Clickers, AnUnregisteredRowOffersOnlyTheDeletionOfItsLogs)
{
    // The empty student id marks the row as one that belongs to nobody.
    StudentClickers clickers = make(QString(), QStringLiteral("2C3D4E5F"));
    gradebook::StudentClickersView expected;
    expected.studentIdCaption = QStringLiteral("Unregistered");
    expected.listCaption = QStringLiteral("Unregistered Clicker");
    expected.clickerId = QStringLiteral("2C3D4E5F");
    expected.clickerIdShown = true;
    expected.saveCaption = QStringLiteral("Remove Clicker");
    expected.removeShown = true;
    expected.removeEnabled = true;
    EXPECT_EQ(clickers.activate(), expected);
}

TEST_F(Clickers, SelectingAnEntryOffersToUnregisterItAndKeepsTheFirstRemoteShown)
{
    StudentClickers clickers = make(QStringLiteral("S001"), QStringLiteral("1A2B3C0D"));
    clickers.activate();
    // Moving the selection changes the caption but not the id in the view, which stays that of the
    // remote the dialog was opened with.
    clickers.selectRemote(1);
    EXPECT_EQ(clickers.view().saveCaption, QStringLiteral("Unregister Clicker"));
    EXPECT_EQ(clickers.view().clickerId, QStringLiteral("1A2B3C0D"));
    clickers.selectRemote(-1);
    EXPECT_EQ(clickers.view().saveCaption, QStringLiteral("Add Clicker"));
}

// ---- Add ----

struct RefusalCase {
    const char* name;
    const char* typed;
    MessageRequest message;
};

// Takes its parameter through WithParamInterface because Clickers already derives from Test;
// TestWithParam would bring in a second Test base.
class AddRefusals : public Clickers, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AddRefusals, KeepTheDialogAndChangeNothing)
{
    StudentClickers clickers = make(QStringLiteral("S002"), QStringLiteral("Unregistered"));
    clickers.activate();
    EXPECT_EQ(clickers.addClicker(QString::fromLatin1(GetParam().typed)), ClickersOutcome::RetypeClicker);
    EXPECT_EQ(fx.boxes.shown(), QList<MessageRequest>{GetParam().message});
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(fx.course.read(kRemoteIds), clickersFixture(QStringLiteral("RemoteID.csv")));
    EXPECT_EQ(fx.readLog(kClickersFirstLog), clickersFixture(kClickersFirstLog));
    // Both registrations belong to S001; the count shows that memory, and not just the file, is
    // unchanged.
    EXPECT_EQ(fx.state.registrations.registrationCount(), 2);
}

// Blank text gets a message of its own rather than the one for wrong check digits. Ownership is
// tested without regard to case or leading zeros: 3c4d5e2f and 01A2B3C0D match the 3C4D5E2F and
// 1A2B3C0D of S001. The message quotes the id as it was typed.
INSTANTIATE_TEST_SUITE_P(
    Table, AddRefusals,
    ::testing::Values(
        RefusalCase{"Blank", "  ",
                    MessageRequest{QStringLiteral("New clicker id cannot be blank"),
                                   QStringLiteral("New Clicker Id Required"), MsgButtons::Ok, MsgIcon::Information}},
        RefusalCase{"WrongCheckDigits", "AB12CD75",
                    MessageRequest{QStringLiteral("Invalid Remote ID"), QStringLiteral("Markolin"), MsgButtons::Ok,
                                   MsgIcon::Information}},
        RefusalCase{"OwnedByAnother", "3c4d5e2f",
                    MessageRequest{QStringLiteral("Clicker 3c4d5e2f is already registered to S001. It was not added."),
                                   QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::Exclamation}},
        RefusalCase{"OwnedWithLeadingZeros", "01A2B3C0D",
                    MessageRequest{QStringLiteral("Clicker 01A2B3C0D is already registered to S001. It was not added."),
                                   QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::Exclamation}}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

TEST_F(Clickers, AddStoresTheRemoteAndRewritesTheLogsForIt)
{
    StudentClickers clickers = make(QStringLiteral("S002"), QStringLiteral("Unregistered"));
    clickers.activate();
    // The id is typed in lower case but written in capitals, as the log line checked below shows.
    EXPECT_EQ(clickers.addClicker(QStringLiteral("ab12cd74")), ClickersOutcome::Closed);

    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    EXPECT_EQ(fx.course.read(kRemoteIds), clickersFixture(QStringLiteral("RemoteID.added.csv")));
    EXPECT_EQ(fx.readLog(kClickersFirstLog), clickersFixture(QStringLiteral("L1009211430.added.csv")));
    EXPECT_TRUE(fx.readLog(kClickersSecondLog).contains("\r\n#AB12CD74,\"\", 0 ,A,"));
    // Only the first three messages are compared, so the steps that follow may report more.
    EXPECT_EQ(fx.progress.messages.mid(0, 3),
              (QStringList{QStringLiteral("Saving Remote ID"), QStringLiteral("Updating Remote File with new Information"),
                           QStringLiteral("Updating Lectures...")}));
    // The course was reloaded: the remote's votes now count for S002.
    ASSERT_NE(fx.rowOf(QStringLiteral("S002")), 0);
    // An unregistered remote has a row under its id with a # in front, so that row must be gone
    // once S002 owns the remote.
    EXPECT_EQ(fx.rowOf(QStringLiteral("#AB12CD74")), 0);
    EXPECT_FALSE(fx.state.busy.isBusy());
}

// ---- Unregister ----

TEST_F(Clickers, NoToTheUnregisterQuestionKeepsTheDialog)
{
    StudentClickers clickers = make(QStringLiteral("S001"), QStringLiteral("1A2B3C0D"));
    clickers.activate();
    fx.boxes.answerNext(MsgAnswer::No);
    // A No leaves the dialog open here, while a No to the deletion question further down closes
    // it.
    EXPECT_EQ(clickers.unregisterClicker(), ClickersOutcome::StaysOpen);
    const MessageRequest question{
        QStringLiteral("Are you sure you want to unregister the selected clicker? This may take several minutes"),
        QStringLiteral("Unregister Clicker"), MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::No};
    EXPECT_EQ(fx.boxes.shown(), QList<MessageRequest>{question});
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(fx.course.read(kRemoteIds), clickersFixture(QStringLiteral("RemoteID.csv")));
}

TEST_F(Clickers, UnregisterRemovesTheSelectedRemoteAndRewritesTheLogsForIt)
{
    StudentClickers clickers = make(QStringLiteral("S001"), QStringLiteral("1A2B3C0D"));
    clickers.activate();
    clickers.selectRemote(1); // 3C4D5E2F, not the first remote of the list
    fx.boxes.answerNext(MsgAnswer::Yes);
    EXPECT_EQ(clickers.unregisterClicker(), ClickersOutcome::Closed);

    EXPECT_EQ(hides, 1);
    EXPECT_EQ(fx.boxes.shown().size(), 1);
    // The messages fix the order of the work: the remote leaves memory first, then the remote file
    // is rewritten, then the logs.
    EXPECT_EQ(fx.progress.messages.mid(0, 4),
              (QStringList{QStringLiteral("Deleting Remote Id :- '3C4D5E2F'"),
                           QStringLiteral("Removing Remote ID from Memory"),
                           QStringLiteral("Updating Remote File with new Information"),
                           QStringLiteral("Updating Lectures...")}));
    EXPECT_EQ(fx.course.read(kRemoteIds), clickersFixture(QStringLiteral("RemoteID.unregistered.csv")));
    EXPECT_EQ(fx.readLog(kClickersSecondLog), clickersFixture(QStringLiteral("L1009281430.unregistered.csv")));
    // The first remote's votes still name their student.
    EXPECT_TRUE(fx.readLog(kClickersFirstLog).contains("\r\n#1A2B3C0D, , 1 ,A,"));
    // After the change the freed remote has a row of its own, and S001 keeps its row through the
    // remaining 1A2B3C0D.
    EXPECT_NE(fx.rowOf(QStringLiteral("#3C4D5E2F")), 0);
    EXPECT_NE(fx.rowOf(QStringLiteral("S001")), 0);
}

// ---- Delete Clicker Logs ----

TEST_F(Clickers, NoToTheDeleteQuestionClosesWithoutAChange)
{
    StudentClickers clickers = make(QString(), QStringLiteral("2C3D4E5F"));
    clickers.activate();
    fx.boxes.answerNext(MsgAnswer::No);
    EXPECT_EQ(clickers.deleteClickerLogs(), ClickersOutcome::Closed);
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().at(0),
              (MessageRequest{QStringLiteral("You are about to delete all of the voting data for the selected clicker "
                                             "ID(s).  This data, which includes votes \r\nrecorded when the clicker "
                                             "was loaned, will be permanently deleted and cannot be retrieved. We "
                                             "suggest \r\nthat you ensure that you have never loaned these clickers "
                                             "to any students, and that all of your \r\nstudents are registered "
                                             "before proceeding."),
                              QStringLiteral("Markolin|Confirm delete clicker log(s)"), MsgButtons::YesNo,
                              MsgIcon::Exclamation, MsgAnswer::No}));
    // The outcome is Closed, yet the hide hook has not run: it belongs to the deletion itself,
    // which never started.
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(fx.readLog(kClickersFirstLog), clickersFixture(kClickersFirstLog));
}

TEST_F(Clickers, DeleteDropsTheRemotesLinesFromEveryLogAndSaysSo)
{
    const int row = fx.rowOf(QStringLiteral("#2C3D4E5F"));
    // rowOf() gives 0 when the id is absent, and student rows count from 1, so the test stops
    // before it would read row 0.
    ASSERT_NE(row, 0);
    StudentClickers clickers = make(QString(), fx.state.course.row(row).remote, row);
    clickers.activate();
    fx.boxes.answerNext(MsgAnswer::Yes);
    EXPECT_EQ(clickers.deleteClickerLogs(), ClickersOutcome::Closed);

    EXPECT_EQ(hides, 1);
    ASSERT_EQ(fx.boxes.shown().size(), 2);
    EXPECT_EQ(fx.boxes.shown().at(1),
              (MessageRequest{QStringLiteral("Clicker 2C3D4E5F was deleted from the log files."),
                              QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::None}));
    EXPECT_EQ(fx.readLog(kClickersFirstLog), clickersFixture(QStringLiteral("L1009211430.deleted.csv")));
    EXPECT_FALSE(fx.readLog(kClickersSecondLog).contains("2C3D4E5F"));
    EXPECT_TRUE(fx.progress.messages.contains(
        QStringLiteral("Updating Lectures - 2 Of 2   Deleting clicker log(s) for '2C3D4E5F'")));
    // The remote was never registered, so deleting its votes leaves the registration file alone.
    EXPECT_EQ(fx.course.read(kRemoteIds), clickersFixture(QStringLiteral("RemoteID.csv")));
    EXPECT_EQ(fx.rowOf(QStringLiteral("#2C3D4E5F")), 0);
}

TEST_F(Clickers, ALogThatCannotBeWrittenKeepsItsContentAndNoDeletionIsClaimed)
{
    // Fails just the second log and writes the rest for real. It is assigned before make(), which
    // passes it on.
    saver = [](const QString& path, const foundation::DeviceWriter& writer) {
        if (path.endsWith(kClickersSecondLog))
            return foundation::FileResult::failure(QStringLiteral("disk full"));
        return foundation::saveWholeFile(path, writer);
    };
    StudentClickers clickers = make(QString(), QStringLiteral("2C3D4E5F"));
    clickers.activate();
    fx.boxes.answerNext(MsgAnswer::Yes);
    // A failed log does not undo the other one: the first log has lost the remote's lines while
    // the second keeps its old content, and the dialog closes all the same.
    EXPECT_EQ(clickers.deleteClickerLogs(), ClickersOutcome::Closed);

    EXPECT_EQ(fx.readLog(kClickersSecondLog), clickersFixture(kClickersSecondLog));
    EXPECT_EQ(fx.readLog(kClickersFirstLog), clickersFixture(QStringLiteral("L1009211430.deleted.csv")));
    ASSERT_EQ(fx.boxes.shown().size(), 2);
    EXPECT_EQ(fx.boxes.shown().at(1).text, QStringLiteral("These session logs could not be updated and keep their "
                                                          "earlier content:\r\nL1009281430.csv (disk full)"));
    // Goes through all the texts, so a success message shown beside the failure would be caught
    // too.
    for (const QString& text : fx.boxes.texts())
        EXPECT_FALSE(text.contains(QLatin1String("was deleted")));
}

TEST_F(Clickers, AFailedRemoteIdSaveKeepsTheOldFileAndSaysSo)
{
    // RemoteID.csv is a folder now: no file can replace it.
    QFile::remove(fx.course.path(kRemoteIds));
    // mkdir() fails if the file is still there, so this also checks that the removal worked.
    ASSERT_TRUE(QDir(fx.course.path(QStringLiteral("SessionData"))).mkdir(QStringLiteral("RemoteID.csv")));
    StudentClickers clickers = make(QStringLiteral("S002"), QStringLiteral("Unregistered"));
    clickers.activate();
    // A failed save is told through a box, not through the outcome, which is still Closed.
    EXPECT_EQ(clickers.addClicker(QStringLiteral("AB12CD74")), ClickersOutcome::Closed);
    ASSERT_FALSE(fx.boxes.shown().isEmpty());
    EXPECT_EQ(fx.boxes.shown().at(0),
              (MessageRequest{QStringLiteral("Unable to write remote id file ") + fx.state.context.remoteIdPath() +
                                  QStringLiteral(" new registrations not stored."),
                              QString(), MsgButtons::Ok, MsgIcon::None}));
    EXPECT_TRUE(QFileInfo(fx.course.path(kRemoteIds)).isDir());
}

// ---- Busy guard ----

TEST_F(Clickers, WhileBusyNoButtonDoesAnything)
{
    StudentClickers clickers = make(QStringLiteral("S001"), QStringLiteral("1A2B3C0D"));
    clickers.activate();
    // Held until the end of the test. activate() comes before it, so that only the button calls
    // meet the raised guard.
    gradebook::BusyGuard::Scope busy(fx.state.busy);
    EXPECT_EQ(clickers.addClicker(QStringLiteral("AB12CD74")), ClickersOutcome::Ignored);
    EXPECT_EQ(clickers.unregisterClicker(), ClickersOutcome::Ignored);
    EXPECT_EQ(clickers.deleteClickerLogs(), ClickersOutcome::Ignored);
    EXPECT_EQ(clickers.cancel(), ClickersOutcome::Ignored);
    // No answer was queued and none is needed: a busy state is noticed before a question is asked.
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(fx.course.read(kRemoteIds), clickersFixture(QStringLiteral("RemoteID.csv")));
}

TEST_F(Clickers, AChangeRaisesTheBusyGuardWhileItRuns)
{
    // Stays false if the hook never runs, so the check below also proves that the dialog was
    // hidden.
    bool busyWhileHidden = false;
    // Built by hand because the hook installed by make() only counts and does not look at the
    // guard.
    StudentClickers clickers(fx.state, fx.boxes, fx.progress, fx.grid,
                             StudentClickersInput{1, QStringLiteral("S002"), QStringLiteral("Unregistered")},
                             StudentClickers::Hooks{[&] { busyWhileHidden = fx.state.busy.isBusy(); }, {}});
    clickers.activate();
    EXPECT_EQ(clickers.addClicker(QStringLiteral("AB12CD74")), ClickersOutcome::Closed);
    // The guard must be up by the time the dialog hides and down again when the call returns, or
    // later buttons would be ignored.
    EXPECT_TRUE(busyWhileHidden);
    EXPECT_FALSE(fx.state.busy.isBusy());
}

TEST_F(Clickers, CancelChangesNothing)
{
    StudentClickers clickers = make(QStringLiteral("S001"), QStringLiteral("1A2B3C0D"));
    clickers.activate();
    EXPECT_EQ(clickers.cancel(), ClickersOutcome::Closed);
    EXPECT_EQ(fx.course.read(kRemoteIds), clickersFixture(QStringLiteral("RemoteID.csv")));
    EXPECT_EQ(fx.readLog(kClickersFirstLog), clickersFixture(kClickersFirstLog));
    EXPECT_EQ(fx.readLog(kClickersSecondLog), clickersFixture(kClickersSecondLog));
    // The fixture clears the calls recorded while the course was opened, so an empty list means
    // that the grid was not touched since.
    EXPECT_TRUE(fx.grid.calls.isEmpty());
}

} // namespace
