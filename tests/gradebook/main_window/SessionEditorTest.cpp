/*
 * Drives the session title dialog's logic without a window: a click on a grid header opens an
 * editor, and a script passed in by the test plays the user. Save and Remove each take two steps:
 * the begin call answers whether to finish, stay or close, and the finish call follows only on
 * Finish. The first tests work on real log files in a course of five sessions, where session 4 is
 * the one usually edited. The later rows check the title rules, the refused keys and the log
 * backup on their own.
 */
#include "gradebook/main_window/SessionEditor.h"

#include "tests/gradebook/main_window/CommandsFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using gradebook::SessionEditor;
using gradebooktest::CommandsFixture;
using Next = gradebook::SessionEditor::Next;

namespace {

const QString kLog = QStringLiteral("L1009281430.csv");
// The backup keeps the log's name with an x in front and lies in the same SessionData folder, so
// loading the course has to pass over it.
const QString kBackup = QStringLiteral("xL1009281430.csv");
const QString kRemoveQuestion = QStringLiteral("Are you sure you want to remove lecture L1009281430.csv");

// Five sessions around the fixture log, which is the fourth.
const QStringList kOtherLogs{QStringLiteral("L1009010900.csv"), QStringLiteral("L1009020900.csv"),
                             QStringLiteral("L1009030900.csv"), QStringLiteral("L1010010900.csv")};

// Returns bytes, not text, so that comparisons also catch a changed line end or encoding.
QByteArray fixtureLog(const QString& name)
{
    return gradebooktest::fixtureBytes(QStringLiteral("gradebook/session_edit/") + name);
}

// The fixture course: the rename fixture as session 4 of 5, registrations for its first voter.
class SessionEdit : public ::testing::Test {
protected:
    SessionEdit()
    {
        fx.registerRemotes("#A1B2C3,\"S001\"\r\n");
        for (const QString& name : kOtherLogs)
            fx.writeLog(name, fixtureLog(kLog));
        fx.writeLog(kLog, fixtureLog(kLog));
        // Loading comes after the files are written, since it turns them into sessions. By name,
        // L100928 falls after L100903 and before L101001, which makes the edited log session 4.
        fx.loadCourse();
    }
    // Clicks header `column` with the grid on `page`; `script` plays the dialog.
    std::optional<QString> clickHeader(int page, int column, std::function<void(SessionEditor&)> script)
    {
        // The page shifts which session a column means: session = page + column + 1. Page 1 with
        // column 2 and page 0 with column 3 are both session 4, while page 1 with column 3 is
        // session 5.
        fx.scrollBar.showPage(page);
        // Values recorded while moving to the page are dropped, so tests see only those that the
        // edit itself causes.
        fx.scrollBar.values.clear();
        // The script has to be in place before the click, because it runs inside editSession.
        fx.sessionEdit = std::move(script);
        return fx.commands.editSession(column);
    }
    // Plays a press on Save. Without a Finish from beginSave, as when Set Scores keeps the dialog
    // open, nothing is written.
    static void save(SessionEditor& editor, const QString& text)
    {
        const SessionEditor::SaveStart start = editor.beginSave(text);
        if (start.next == Next::Finish)
            editor.finishSave();
    }
    // The same two steps for Remove, except that beginRemove can also answer Close, when the user
    // says No to its question.
    static void remove(SessionEditor& editor)
    {
        if (editor.beginRemove() == Next::Finish)
            editor.finishRemove();
    }

    CommandsFixture fx;
};

TEST_F(SessionEdit, TheDialogGetsTheClickedSessionsFileAndTitle)
{
    fx.state.course.sessionTitles[5] = QStringLiteral("Old title");
    QString file;
    QString title;
    (void)clickHeader(1, 3, [&](SessionEditor& editor) {
        file = editor.fileName();
        title = editor.title();
        editor.cancel();
    });
    EXPECT_EQ(file, QStringLiteral("L1010010900.csv"));
    EXPECT_EQ(title, QStringLiteral("Old title"));
    // The click makes the session current in the window's state, and Cancel does not undo that.
    EXPECT_EQ(fx.state.window.currentSessionIndex, 5);
    EXPECT_EQ(fx.state.window.currentSessionFile, QStringLiteral("L1010010900.csv"));
}

TEST_F(SessionEdit, SaveWritesTheTitleIntoTheLog)
{
    // The two blanks inside the title have to survive in the caption, the course data and the
    // file.
    const std::optional<QString> caption =
        clickHeader(1, 2, [](SessionEditor& editor) { save(editor, QStringLiteral("Review  week 3")); });

    EXPECT_EQ(caption, QStringLiteral("Review  week 3"));
    EXPECT_EQ(fx.state.course.sessionTitles[4], QStringLiteral("Review  week 3"));
    EXPECT_EQ(fx.readLog(kLog), fixtureLog(QStringLiteral("L1009281430.renamed.csv")));
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    // Minimum, maximum, then the page it was on; each redraws the visible bar's grid.
    EXPECT_EQ(fx.scrollBar.values, (QList<int>{0, 1, 1}));
    EXPECT_EQ(fx.grid.calls, (QStringList{QStringLiteral("UpdateTable"), QStringLiteral("UpdateTable"),
                                          QStringLiteral("UpdateTable")}));
    EXPECT_EQ(fx.state.course.sessionCount, 5); // no reload
    EXPECT_EQ(fx.setScores.closes, 1);
}

TEST_F(SessionEdit, AnEmptyTitleIsSavedButTheHeaderKeepsItsText)
{
    fx.state.course.sessionTitles[4] = QStringLiteral("Old title");
    const std::optional<QString> caption =
        clickHeader(0, 3, [](SessionEditor& editor) { save(editor, QStringLiteral("   ")); });

    EXPECT_FALSE(caption.has_value());
    EXPECT_EQ(fx.state.course.sessionTitles[4], QStringLiteral("Old title"));
    // The three blanks go unchanged into the quoted field that ends the log's first line, although
    // the title in memory stays as it was. The caption is left unset so that the header is not
    // blanked.
    EXPECT_TRUE(fx.readLog(kLog).startsWith(
        "Scoring,  Performance = -1 , Participation =  1 , Min Reply =  1 , Min Correct =  0 ,\"   \"\r\n"));
}

TEST_F(SessionEdit, CancelChangesNothing)
{
    const std::optional<QString> caption = clickHeader(0, 3, [](SessionEditor& editor) { editor.cancel(); });
    EXPECT_FALSE(caption.has_value());
    EXPECT_EQ(fx.readLog(kLog), fixtureLog(kLog));
    EXPECT_EQ(fx.setScores.confirms, 0);
}

TEST_F(SessionEdit, AFailedWriteKeepsTheOldLogAndSaysSo)
{
    // The editor writes its files through this saver, so replacing it imitates a full disk. It
    // ignores the writer it is handed, and nothing reaches the log.
    fx.saver = [](const QString&, const foundation::DeviceWriter&) {
        return foundation::FileResult::failure(QStringLiteral("disk full"));
    };
    const std::optional<QString> caption =
        clickHeader(0, 3, [](SessionEditor& editor) { save(editor, QStringLiteral("Week 3")); });

    EXPECT_FALSE(caption.has_value());
    EXPECT_EQ(fx.readLog(kLog), fixtureLog(kLog));
    EXPECT_EQ(fx.boxes.texts(), QStringList{QStringLiteral("Error unable to rename lecture L1009281430.csv")});
}

TEST_F(SessionEdit, UnsavedSetScoresEditsCancelledKeepTheDialogOpen)
{
    fx.setScores.mayLeave = false;
    SessionEditor::SaveStart saveStart;
    // Starts as Finish, so the Stay checked below has to come from beginRemove.
    Next removeNext = Next::Finish;
    // Only Remove uses this answer. Its question comes before Set Scores is asked, so without a
    // Yes the refusal would not be reached.
    fx.boxes.answerNext(platform::MsgAnswer::Yes);
    const std::optional<QString> caption = clickHeader(0, 3, [&](SessionEditor& editor) {
        saveStart = editor.beginSave(QStringLiteral("Week 3"));
        removeNext = editor.beginRemove();
    });

    EXPECT_EQ(saveStart.next, Next::Stay);
    EXPECT_EQ(removeNext, Next::Stay);
    EXPECT_FALSE(caption.has_value());
    EXPECT_EQ(fx.readLog(kLog), fixtureLog(kLog));
    EXPECT_EQ(fx.setScores.closes, 0);
}

TEST_F(SessionEdit, RemoveBacksTheLogUpThenReloadsWithoutIt)
{
    fx.boxes.answerNext(platform::MsgAnswer::Yes);
    const std::optional<QString> caption = clickHeader(1, 2, [](SessionEditor& editor) { remove(editor); });

    EXPECT_FALSE(caption.has_value());
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    // No is the default button, so a stray Enter keeps the lecture.
    EXPECT_EQ(fx.boxes.shown()[0], (platform::MessageRequest{kRemoveQuestion, QStringLiteral("Confirm Remove"),
                                                              platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                                                              platform::MsgAnswer::No}));
    EXPECT_EQ(fx.readLog(kBackup), fixtureLog(QStringLiteral("xL1009281430.expected.csv")));
    EXPECT_FALSE(fx.course.exists(QStringLiteral("SessionData/") + kLog));

    // The course came back without the session, and the backup is not one.
    EXPECT_EQ(fx.state.course.sessionCount, 4);
    // sessionFileNames counts from 1 and kOtherLogs from 0, hence k - 1. The former session 5 has
    // moved up to 4.
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(fx.state.course.sessionFileNames[static_cast<size_t>(k)], kOtherLogs[k - 1]);
    // Unlike a save, which only redraws, a removal clears the grid and loads the course again.
    EXPECT_EQ(fx.grid.calls.first(), QStringLiteral("ClearTable"));
    EXPECT_TRUE(fx.grid.busyAtRedraw.first()); // the reload runs under the busy guard
    EXPECT_FALSE(fx.state.busy.isBusy());
    EXPECT_EQ(fx.setScores.closes, 1);
}

TEST_F(SessionEdit, RemovingTheLastSessionOnTheLastPageEndsAtTheNewMaximum)
{
    // Six sessions: the last page is 2. Removing the sixth leaves five, whose last page is 1.
    fx.writeLog(QStringLiteral("L1011010900.csv"), fixtureLog(kLog));
    fx.loadCourse();
    fx.boxes.answerNext(platform::MsgAnswer::Yes);
    (void)clickHeader(2, 3, [](SessionEditor& editor) { remove(editor); });

    EXPECT_EQ(fx.state.course.sessionCount, 5);
    // Only the minimum and maximum are set: the old page 2 lies past the new maximum, so there is
    // no page to go back to. Column 3 of page 1 is session 1 + 3 + 1 = 5, the last one left.
    EXPECT_EQ(fx.scrollBar.values, (QList<int>{0, 1}));
    EXPECT_EQ(fx.state.window.pageNumber, 1);
}

TEST_F(SessionEdit, RemoveAnsweredNoChangesNothing)
{
    fx.boxes.answerNext(platform::MsgAnswer::No);
    // Starts as Stay, so the Close checked below is beginRemove's own answer: a No also ends the
    // dialog.
    Next next = Next::Stay;
    (void)clickHeader(0, 3, [&next](SessionEditor& editor) { next = editor.beginRemove(); });

    EXPECT_EQ(next, Next::Close);
    EXPECT_EQ(fx.readLog(kLog), fixtureLog(kLog));
    EXPECT_FALSE(fx.course.exists(QStringLiteral("SessionData/") + kBackup));
    EXPECT_TRUE(fx.grid.calls.isEmpty());
    // The question comes first, so after a No there is no need to ask Set Scores about its edits.
    EXPECT_EQ(fx.setScores.confirms, 0);
}

TEST_F(SessionEdit, ALogWithoutBackupIsNotDeleted)
{
    fx.saver = [](const QString&, const foundation::DeviceWriter&) {
        return foundation::FileResult::failure(QStringLiteral("disk full"));
    };
    fx.boxes.answerNext(platform::MsgAnswer::Yes);
    (void)clickHeader(0, 3, [](SessionEditor& editor) { remove(editor); });

    // The backup goes through the failing saver too, and the log may be deleted only once its
    // backup exists. Here neither file changes, and the course is not loaded again.
    EXPECT_EQ(fx.readLog(kLog), fixtureLog(kLog));
    EXPECT_FALSE(fx.course.exists(QStringLiteral("SessionData/") + kBackup));
    EXPECT_EQ(fx.boxes.texts(), (QStringList{kRemoveQuestion, QStringLiteral("Error unable to remove lecture L1009281430.csv")}));
    EXPECT_EQ(fx.boxes.shown().at(0).defaultButton, platform::MsgAnswer::No);
    EXPECT_TRUE(fx.grid.calls.isEmpty());
    EXPECT_EQ(fx.state.course.sessionCount, 5);
}

TEST_F(SessionEdit, ButtonsDoNothingWhileBusy)
{
    // Both results start as Finish, so a value left unchanged would fail the checks.
    SessionEditor::SaveStart saveStart{Next::Finish, 0, 0};
    Next removeNext = Next::Finish;
    (void)clickHeader(0, 3, [&](SessionEditor& editor) {
        const gradebook::BusyGuard::Scope busy(fx.state.busy);
        // The title rules refuse a comma with a message, so an empty box list shows that the busy
        // state is looked at first.
        saveStart = editor.beginSave(QStringLiteral("a,b"));
        removeNext = editor.beginRemove();
    });
    EXPECT_EQ(saveStart, SessionEditor::SaveStart{});
    EXPECT_EQ(removeNext, Next::Stay);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

struct TitleCase {
    const char* name;
    const char* cms;        // the course's CMS parameter; null: none
    const char* otherTitle; // session 1's own title
    QString text;
    const char* message;    // null: valid
    // Where the dialog should put its selection, counted from 0: in "a,b,c" the first comma gives
    // start 1 and length 1.
    int selectionStart;
    int selectionLength;
};

class TitleRows : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleRows, AreCheckedInOrder)
{
    const TitleCase& row = GetParam();
    CommandsFixture fx;
    if (row.cms)
        fx.state.parameters.setParameter(QStringLiteral("CMS"), QString::fromLatin1(row.cms));
    // Two sessions set directly in memory are enough here, the second being the one edited.
    fx.state.course.sessionCount = 2;
    fx.state.course.sessionFileNames[1] = QStringLiteral("L1009010900.csv");
    fx.state.course.sessionFileNames[2] = kLog;
    fx.state.course.sessionTitles[1] = QString::fromLatin1(row.otherTitle);
    fx.state.course.sessionTitles[2] = QStringLiteral("Mine");
    // Built by hand rather than through a click, so only the title check runs; the last two
    // members of the first argument can stay empty for it.
    SessionEditor editor({fx.state, fx.boxes, fx.progress, fx.grid, fx.scrollBar, {}, {}}, kLog,
                         QStringLiteral("Mine"));

    const SessionEditor::SaveStart check = editor.validateSessionName(row.text);

    if (!row.message) {
        EXPECT_EQ(check.next, Next::Finish);
        EXPECT_TRUE(fx.boxes.shown().isEmpty());
        return;
    }
    // A refused title keeps the dialog open and selects the offending character or, for a
    // duplicate, the entire text.
    EXPECT_EQ(check, (SessionEditor::SaveStart{Next::Stay, row.selectionStart, row.selectionLength}));
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown()[0], (platform::MessageRequest{QString::fromLatin1(row.message), QString(),
                                                              platform::MsgButtons::Ok, platform::MsgIcon::None}));
}

const char* const kComma = "Session name may not contain a comma";
const char* const kDoubleQuote = "Session name may not contain a double quote";
const char* const kSingleQuote = "Session name may not contain a single quote";
const char* const kD2l =
    "Session name already exists, D2L does not allow duplicate session name(s). Please specify a unique session name";

// The kind of character decides, not its position: in it's, "x" the single quote at 2 comes
// earlier, yet the comma at 4 is reported. Duplicates are refused when CMS is D2L, itself read
// without regard to case or blanks. Titles are compared the same way, so "WEEK 1  " matches " Week
// 1 " and all 8 typed characters are selected. Even the session's own title counts as taken. A
// date is accepted while session 1 has no title.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleRows,
    ::testing::Values(TitleCase{"Plain", nullptr, "Week 1", QStringLiteral("Week 2"), nullptr, 0, 0},
                      TitleCase{"FifteenCharacters", nullptr, "", QStringLiteral("ABCDEFGHIJKLMNO"), nullptr, 0, 0},
                      TitleCase{"SecondCharacterComma", nullptr, "", QStringLiteral("a,b,c"), kComma, 1, 1},
                      TitleCase{"DoubleQuote", nullptr, "", QStringLiteral("ab\"c\""), kDoubleQuote, 2, 1},
                      TitleCase{"PastedSingleQuote", nullptr, "", QStringLiteral("Bob's"), kSingleQuote, 3, 1},
                      TitleCase{"CommaCheckedFirst", nullptr, "", QStringLiteral("it's, \"x\""), kComma, 4, 1},
                      TitleCase{"D2lDuplicateIgnoresCaseAndBlanks", "d2l ", " Week 1 ", QStringLiteral("WEEK 1  "),
                                kD2l, 0, 8},
                      TitleCase{"D2lOwnTitleAgain", "D2L", "", QStringLiteral("mine"), kD2l, 0, 4},
                      TitleCase{"D2lUniqueTitle", "D2L", "Week 1", QStringLiteral("Week 2"), nullptr, 0, 0},
                      TitleCase{"D2lDateIsNoCustomTitle", "D2L", "", QStringLiteral("09/01/2010"), nullptr, 0, 0},
                      TitleCase{"OtherSystemsAllowDuplicates", "BB", "Week 1", QStringLiteral("Week 1"), nullptr, 0, 0}));

struct KeyCase {
    const char* name;
    int key;
    bool refused;
};

class TitleKeyRows : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TitleKeyRows, DropTheSixteenCharacters)
{
    EXPECT_EQ(SessionEditor::isRefusedTitleKey(GetParam().key), GetParam().refused);
}

// Both quotes are refused here and again in the title check, because pasted text does not pass
// through the key filter. The comma differs: its key is let through, and the title check refuses
// it on saving. Backspace has to pass, or typing could not be corrected.
INSTANTIATE_TEST_SUITE_P(
    Keys, TitleKeyRows,
    ::testing::Values(KeyCase{"SingleQuote", '\'', true}, KeyCase{"Ampersand", '&', true},
                      KeyCase{"Exclamation", '!', true}, KeyCase{"Tilde", '~', true}, KeyCase{"Backquote", '`', true},
                      KeyCase{"Bar", '|', true}, KeyCase{"Backslash", '\\', true}, KeyCase{"Caret", '^', true},
                      KeyCase{"Percent", '%', true}, KeyCase{"NumberSign", '#', true}, KeyCase{"At", '@', true},
                      KeyCase{"Question", '?', true}, KeyCase{"Asterisk", '*', true}, KeyCase{"Less", '<', true},
                      KeyCase{"Greater", '>', true}, KeyCase{"DoubleQuote", '"', true}, KeyCase{"Comma", ',', false},
                      KeyCase{"Letter", 'w', false}, KeyCase{"Digit", '3', false}, KeyCase{"Blank", ' ', false},
                      KeyCase{"Slash", '/', false}, KeyCase{"Backspace", 8, false}, KeyCase{"Enter", 13, false},
                      KeyCase{"Accented", 0xE9, false}));

struct BackupCase {
    const char* name;
    QByteArray log;
    QByteArray backup;
};

class BackupRows : public ::testing::TestWithParam<BackupCase> {};

TEST_P(BackupRows, CopyTheLinesEachWithCrLf)
{
    CommandsFixture fx;
    fx.writeLog(kLog, GetParam().log);
    const foundation::FileResult result = gradebook::backupSessionFile(fx.state.context, kLog);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(fx.readLog(kBackup), GetParam().backup);
    // The copy must leave its source as it was, a missing last line end included.
    EXPECT_EQ(fx.readLog(kLog), GetParam().log);
}

// A line ends at CR LF or at a lone CR, and each is written with CR LF. A lone LF is ordinary
// content, so the fourth log has two lines, the first with the LF inside, and the second gains its
// end. An empty log has no line and gives an empty backup, not a bare CR LF. The byte E9 passes
// through unchanged.
INSTANTIATE_TEST_SUITE_P(Logs, BackupRows,
                         ::testing::Values(BackupCase{"LastLineGetsItsEnd", "a\r\nb", "a\r\nb\r\n"},
                                           BackupCase{"EndedLinesStay", "a\r\nb\r\n", "a\r\nb\r\n"},
                                           BackupCase{"LoneCrEndsALine", "a\rb", "a\r\nb\r\n"},
                                           BackupCase{"LoneLfStaysInItsLine", "a\nb\r\nc", "a\nb\r\nc\r\n"},
                                           BackupCase{"EmptyLog", "", ""},
                                           BackupCase{"Windows1252BytesKept", "caf\xE9", "caf\xE9\r\n"}));

TEST(Backup, ReplacesAnEarlierBackupAndFailsWithoutLog)
{
    CommandsFixture fx;
    // Longer than the new backup, so leftovers would show if the old file were written over
    // without being cut. The result has to be just the five bytes of "new" and its CR LF.
    fx.writeLog(kBackup, "old backup, much longer than the new one\r\n");
    fx.writeLog(kLog, "new");
    ASSERT_TRUE(gradebook::backupSessionFile(fx.state.context, kLog).ok);
    EXPECT_EQ(fx.readLog(kBackup), QByteArray("new\r\n"));

    // No log of this name was written. The failure must not leave an empty backup behind.
    EXPECT_FALSE(gradebook::backupSessionFile(fx.state.context, QStringLiteral("L1001010000.csv")).ok);
    EXPECT_FALSE(fx.course.exists(QStringLiteral("SessionData/xL1001010000.csv")));
}

} // namespace
