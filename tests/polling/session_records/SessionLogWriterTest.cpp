#include "tests/polling/session_records/SessionLogFixture.h"

#include "foundation/Paths.h"
#include "foundation/RemoteId.h"
#include "foundation/SaveFile.h"
#include "tests/support/DebugLogTexts.h"
#include "tests/support/FailingDevice.h"

#include <QDir>

using namespace sessionlogtest;
using foundation::FileResult;

namespace {

// GoogleTest builds a new fixture for each test, so the folder, the model and the recorded calls
// start fresh and no test depends on another having run.
class SessionLogWriterTest : public ::testing::Test {
protected:
    // Splitting at the line feed leaves the carriage return on the lines before the last. The log
    // has no line end after its last line, so the size of this list is the number of lines: 10
    // without voters, 11 with one.
    QList<QByteArray> logLines() const { return course.read(kLogFile).split('\n'); }
    // Line n (1-based) of the written log without its line end.
    QByteArray line(int n) const { return logLines().value(n - 1).chopped(logLines().size() > n ? 1 : 0); }

    // Declared before the session parts because they are constructed from it; members are built in
    // declaration order and destroyed in reverse, so the folder outlives what uses it.
    testsupport::TempCourse course;
    SessionParts s{course};
};

TEST_F(SessionLogWriterTest, TheGoldenSessionIsWrittenByteForByte)
{
    // Playing the session writes no log itself; the file compared below comes from the explicit
    // write.
    playGoldenSession(s);
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_EQ(course.read(kLogFile), fixture("L2609140930.csv"));
    // The order matters: late web votes are fetched before the log is written, and the totals are
    // posted after it.
    EXPECT_EQ(s.web.calls, (QStringList{"GetFromServer false", "PostQuestionTotals"}));
    // The exit buttons are disabled for the time of the write and enabled again at its end.
    EXPECT_EQ(s.exitButtons, (QList<bool>{false, true}));
    EXPECT_EQ(s.anonymousEnded, 1);
    EXPECT_TRUE(s.boxes.shown().isEmpty());
    // What the write stores back into the model.
    EXPECT_EQ(s.model.sessionQuestions(1).correctAnswer, 2);
    // Points per answer are worked out during the write: answer 2 is the correct one here, so its
    // choice is worth 1.5, while a wrong letter is worth .5 under the same default settings.
    EXPECT_EQ(s.model.sessionQuestions(1).answerPoints[2], 1.5);
    // Entry 0 of a voter holds the session total, and entries from 1 on hold the single questions.
    EXPECT_EQ(s.model.sessionVoters(1).question(0).points, 2.0);
    EXPECT_EQ(s.model.sessionVoters(2).question(1).points, 1.5);
}

TEST_F(SessionLogWriterTest, TheGoldenLogReadBackIsWrittenAgainUnchanged)
{
    // No session is played here, so what the second write puts out can come only from what the
    // reader restored.
    course.write(kLogFile, fixture("L2609140930.csv"));
    s.reader.loadSessionLog(kLogName);
    EXPECT_EQ(s.model.questionCounter, 2);
    EXPECT_EQ(s.model.voterCount, 2);
    EXPECT_EQ(s.nextTitle, QStringLiteral("Question 3"));
    EXPECT_EQ(s.model.sessionQuestions(2).anonymous, -1);
    // The reader leaves the counter at the number of questions read, 2, while the writer expects
    // it one past the last question, 3. Without this step the second question would not count as
    // polled.
    s.model.questionCounter += 1; // the resume's caller

    // A new name keeps the source log apart from the result, so the comparison cannot pass on the
    // file that was just put there. The session state uses a backslash, which the writer turns
    // into a path below the course folder.
    s.state.sessionLogName = QStringLiteral("SessionData\\L2609141030.csv");
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_EQ(course.read(QStringLiteral("SessionData/L2609141030.csv")), fixture("L2609140930.csv"));
}

TEST_F(SessionLogWriterTest, NothingHappensBeforeTheFirstQuestion)
{
    // One recorded tick shows that the early return leaves the tick statistics alone too; a normal
    // write would empty them.
    s.ticks.record(1, 1, 1);
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_FALSE(course.exists(kLogFile));
    EXPECT_TRUE(s.web.calls.isEmpty());
    EXPECT_TRUE(s.exitButtons.isEmpty());
    EXPECT_EQ(s.anonymousEnded, 0);
    EXPECT_EQ(s.ticks.count, 1);
}

TEST_F(SessionLogWriterTest, AFailedWriteKeepsTheOldLogAndSaysSo)
{
    course.write(kLogFile, "old log");
    // This second writer shares the model, the recorders and the state with the fixture's own and
    // differs in its save function alone. Whatever it does to the model is therefore what the
    // later, successful write starts from.
    polling::SessionLogWriter failing{{s.model, s.config, s.registrations, s.correctAnswers, s.parameters, s.ticks,
                                       s.web, s.boxes, s.openCourse, s.state, &s.logs,
                                       [](const QString& path, const foundation::DeviceWriter& writer) {
                                           // The disk fills up after 200 bytes of the new file.
                                           return foundation::saveWholeFile(path, [&writer](QIODevice& real) {
                                               // The writer first fills the limited device, and its
                                               // bytes reach the real file only after success. Here
                                               // the result is a failure, so nothing is copied and
                                               // the save reports the error, leaving the old file
                                               // in place.
                                               testsupport::FailingDevice device(200);
                                               FileResult result = writer(device);
                                               if (result.ok)
                                                   result = foundation::writeAll(real, device.written());
                                               return result;
                                           });
                                       }}};
    // The hooks belong to the writer object, so this one needs its own to report into the same
    // recorders.
    failing.setHooks({[this](bool enabled) { s.exitButtons << enabled; }, [this] { ++s.anonymousEnded; }});
    playGoldenSession(s);
    EXPECT_FALSE(failing.writeSessionLog());

    EXPECT_EQ(course.read(kLogFile), QByteArray("old log"));
    ASSERT_EQ(s.boxes.shown().size(), 1);
    EXPECT_EQ(s.boxes.shown()[0],
              (platform::MessageRequest{
                  "Unable to open file SessionData\\L2609140930.csv. Session data not updated.\r\n"
                  "Be sure the file is not being used by another program such as excel, and that you have write "
                  "privileges.\r\n"
                  "Zantavox will continue to try and update the log file after every question, and when you exit "
                  "the program.",
                  "Zantavox", platform::MsgButtons::Ok, platform::MsgIcon::None}));
    // The totals are not posted after a failed save, but the steps checked below still run: the
    // buttons come back and anonymous mode ends, or the teacher could not leave the program.
    EXPECT_EQ(s.web.calls, QStringList{"GetFromServer false"});
    EXPECT_EQ(s.exitButtons, (QList<bool>{false, true}));
    EXPECT_EQ(s.anonymousEnded, 1);

    // The model is whole: the next write puts the full log in place.
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_EQ(course.read(kLogFile), fixture("L2609140930.csv"));
}

// A device that fails after N bytes: before anything, after the header, in a voter row.
class WriterDeviceFailure : public SessionLogWriterTest, public ::testing::WithParamInterface<int> {};

// Calls the serialization alone, without the file, web and hook steps around it, so the error seen
// is the device's own text passed through unchanged.
TEST_P(WriterDeviceFailure, ReportsTheDevicesError)
{
    playGoldenSession(s);
    // The full write also stores points and the correct answer in the model. Doing it first makes
    // the later bytes comparable with the golden file.
    EXPECT_TRUE(s.writer.writeSessionLog()); // the model as the golden log holds it
    const int headerSize = static_cast<int>(fixture("L2609140930.csv").indexOf("#1A2B"));
    // Negative parameters count from the first voter line: -1 gives headerSize + 1 - 1, just after
    // the header, and -31 gives headerSize + 30, thirty bytes into the first voter line. Zero is
    // used as it stands and fails on the first byte.
    const int limit = GetParam() < 0 ? headerSize - GetParam() - 1 : GetParam();
    testsupport::FailingDevice device(limit);
    const FileResult result = s.writer.writeLog(device);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QString::fromLatin1(testsupport::FailingDevice::kError));
    EXPECT_EQ(device.written(), fixture("L2609140930.csv").left(limit));
}

INSTANTIATE_TEST_SUITE_P(Limits, WriterDeviceFailure, ::testing::Values(0, -1, -31));

// A session of a large class: its log is several megabytes, more than the writer hands the
// device at once. Times run past a hundred seconds and some answers are never given.
void fillLargeSession(SessionParts& s, int questions = 60, int remotes = 1800)
{
    // The values follow from the slot and question numbers by plain arithmetic, with no random
    // source, so two calls with the same arguments build the same log and the byte comparisons
    // hold.
    const int kQuestions = questions;
    const int kRemotes = remotes;
    for (int q = 1; q <= kQuestions; ++q) {
        // Question numbers divisible by 17 are started as anonymous. The answers below use the
        // same test, so an anonymous question gets code 7 and not a letter.
        s.startQuestion(QStringLiteral("09:30:05"), q % 17 == 0);
        // Correct answers are stored by question title, so the question has to be started before
        // its answer can be marked.
        s.correctAnswers.setCorrectAnswer(s.model.sessionQuestions(q).title, static_cast<qint16>(1 + q % 5));
        s.model.question(q).stopTime = QStringLiteral("09:31:10");
    }
    for (int slot = 1; slot <= kRemotes; ++slot) {
        s.model.setVoterIdentity(slot, 0x100000 + slot * 7);
        polling::SessionVoterRecord& voter = s.model.voter(slot);
        for (int q = 1; q <= kQuestions; ++q) {
            const int seed = slot * 31 + q * 17;
            // Skipping before the entry is requested leaves an unanswered question untouched. For
            // slot 1 and question 4 the seed is 31 + 68 = 99, a multiple of 11, so that voter has
            // no answer there.
            if (seed % 11 == 0)
                continue;
            polling::VoterQuestionEntry& entry = voter.editQuestion(q);
            entry.answer = static_cast<qint16>(q % 17 == 0 ? 7 : 1 + seed % 5);
            entry.attempts = static_cast<qint16>(1 + seed % 4);
            entry.firstResponse = static_cast<qint16>(1 + (seed + 1) % 5);
            entry.firstResponseTime = (seed % 150000) / 1000.0;
            entry.finalAnswerTime = entry.firstResponseTime + (seed % 7) * 1.25;
        }
    }
    // The slots are filled directly and not through votes, so the count has to be set by hand for
    // the writer to include them.
    s.model.voterCount = kRemotes;
}

TEST_F(SessionLogWriterTest, ALargeLogReadBackIsWrittenAgainUnchanged)
{
    fillLargeSession(s);
    ASSERT_TRUE(s.writer.writeSessionLog());
    const QByteArray written = course.read(kLogFile);
    // 5 << 19 is 2,621,440 bytes, or 2.5 MiB. A smaller log would fit into fewer chunks and no
    // longer exercise the repeated hand-over to the device.
    ASSERT_GT(written.size(), 5 << 19);

    // A second set of parts over the same folder has an empty model, so the log file is the only
    // thing that carries the session across.
    SessionParts resumed{course};
    resumed.reader.loadSessionLog(kLogName);
    EXPECT_EQ(resumed.model.voterCount, 1800);
    resumed.model.questionCounter += 1; // the resume's caller
    resumed.state.sessionLogName = QStringLiteral("SessionData\\L2609141030.csv");
    EXPECT_TRUE(resumed.writer.writeSessionLog());
    EXPECT_EQ(course.read(QStringLiteral("SessionData/L2609141030.csv")), written);
}

// The same large log on a device that fails part way: the error is reported, and the device
// holds the log's bytes up to the failure, in order, and nothing after it.
struct LargeFailureRow {
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
    // characters GoogleTest accepts there.
    const char* name;
    qint64 limit; // below zero: counted back from the log's end
};

class LargeLogDeviceFailure : public SessionLogWriterTest, public ::testing::WithParamInterface<LargeFailureRow> {};

TEST_P(LargeLogDeviceFailure, StopsAtTheDevicesError)
{
    fillLargeSession(s);
    ASSERT_TRUE(s.writer.writeSessionLog());
    const QByteArray whole = course.read(kLogFile);
    // For the -7 row this is the log's size less seven bytes, so the failure falls inside the last
    // voter line.
    const qint64 limit = GetParam().limit < 0 ? whole.size() + GetParam().limit : GetParam().limit;
    testsupport::FailingDevice device(limit);
    // The model is unchanged since the first write, so the second run must produce the same bytes
    // up to the limit; a difference would mean that writing alters its own input.
    const FileResult result = s.writer.writeLog(device);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QString::fromLatin1(testsupport::FailingDevice::kError));
    EXPECT_EQ(device.written(), whole.left(limit));
}

// The limits lie half a MiB into successive 1 MiB steps: 0.5, 1.5 and 2.5 MiB. They have to stay
// below the log's size, or the device would not fail; a smaller generated session would need
// smaller limits.
INSTANTIATE_TEST_SUITE_P(Limits, LargeLogDeviceFailure,
                         ::testing::Values(LargeFailureRow{"FirstChunk", 1 << 19}, LargeFailureRow{"SecondChunk", 3 << 19},
                                           LargeFailureRow{"ThirdChunk", 5 << 19},
                                           LargeFailureRow{"NearTheEnd", -7}),
                         [](const ::testing::TestParamInfo<LargeFailureRow>& row) { return std::string(row.param.name); });

// A session as wide as a log gets: its voter lines are built in many pieces at once, more than
// are ever held at a time. They come out whole and in the voters' order, and a failing device
// still gets the bytes up to its failure and nothing after.
struct WideLogRow {
    const char* name;
    qint64 limit; // 0: a device that never fails; below zero: counted back from the log's end
};

class WideLog : public SessionLogWriterTest, public ::testing::WithParamInterface<WideLogRow> {};

TEST_P(WideLog, VoterLinesComeOutInOrder)
{
    constexpr int kRemotes = 700;
    // Uses the model's full number of questions, which makes the lines as long as they can get,
    // and fewer remotes than the other large tests.
    fillLargeSession(s, polling::SessionModel::kQuestions, kRemotes);
    ASSERT_TRUE(s.writer.writeSessionLog());
    const QByteArray whole = course.read(kLogFile);
    const QList<QByteArray> lines = whole.split('\n');
    // 10 header lines and 700 voters give 710 pieces. A line end after the last voter would add an
    // empty one and fail here.
    ASSERT_EQ(lines.size(), 10 + kRemotes);
    for (int slot = 1; slot <= kRemotes; ++slot) {
        // The list counts from 0, so slot 1 is at index 10, right after the ten header lines.
        const QByteArray& voterLine = lines[9 + slot];
        // The remote numbers rise with the slot, so finding the expected one on each line proves
        // both that no voter is missing and that none has changed places.
        const QByteArray head = '#' + foundation::formatRemoteId(0x100000 + slot * 7).toLatin1() + ',';
        ASSERT_TRUE(voterLine.startsWith(head)) << slot;
        // Three commas follow the ID, the name and the total, and six more close the cells of each
        // question. The remotes have no names here, so no comma can come from a quoted text.
        ASSERT_EQ(voterLine.count(','), 3 + 6 * polling::SessionModel::kQuestions) << slot;
    }

    // A limit of 0 becomes the exact size of the log, so the device takes the last byte without
    // failing; -7 stops it seven bytes earlier.
    const qint64 limit = GetParam().limit <= 0 ? whole.size() + GetParam().limit : GetParam().limit;
    testsupport::FailingDevice device(limit);
    const FileResult result = s.writer.writeLog(device);
    EXPECT_EQ(result.ok, GetParam().limit == 0);
    EXPECT_EQ(device.written(), whole.left(limit));
}

INSTANTIATE_TEST_SUITE_P(Limits, WideLog,
                         ::testing::Values(WideLogRow{"Whole", 0}, WideLogRow{"InTheHeader", 9000},
                                           WideLogRow{"InTheFirstPieces", 3 << 20},
                                           WideLogRow{"InALaterPiece", 13 << 20}, WideLogRow{"NearTheEnd", -7}),
                         [](const ::testing::TestParamInfo<WideLogRow>& row) { return std::string(row.param.name); });

// A large log whose every remote is too wide for its check digits, so that each voter line
// writes a debug-log line. On a device that fails part way, the debug log names the voters
// whose lines were begun before the failure showed: the first `logged` of them, in order, the
// same lines as a write that succeeds gives first.
struct FailureLogRow {
    const char* name;
    qint64 limit; // below zero: counted back from the log's end
    // How many voters the debug log must name after the failed write, counted from slot 1. It can
    // exceed the voters whose lines reached the device, because lines are prepared ahead of it.
    int logged;
};

class FailureDebugLog : public SessionLogWriterTest, public ::testing::WithParamInterface<FailureLogRow> {};

TEST_P(FailureDebugLog, NamesTheVotersBegunBeforeTheFailureShowed)
{
    constexpr int kRemotes = 1800;
    fillLargeSession(s, 120, kRemotes);
    // Replaces the six-digit identities with seven-digit ones, starting at 0x1000007 for slot 1.
    // The answers filled in before stay in their slots.
    for (int slot = 1; slot <= kRemotes; ++slot)
        s.model.setVoterIdentity(slot, 0x1000000 + slot * 7);
    ASSERT_TRUE(s.writer.writeSessionLog());
    const QByteArray whole = course.read(kLogFile);
    // Taken before the failing run, this is the reference order: one message per voter, as the
    // size check confirms.
    const QStringList everyVoter = testsupport::debugLogTexts(course);
    ASSERT_EQ(everyVoter.size(), kRemotes);
    EXPECT_EQ(everyVoter.first(), QStringLiteral("Error bad remoteid 10000077"));

    const qint64 limit = GetParam().limit < 0 ? whole.size() + GetParam().limit : GetParam().limit;
    testsupport::FailingDevice device(limit);
    EXPECT_FALSE(s.writer.writeLog(device).ok);
    EXPECT_EQ(device.written(), whole.left(limit));
    // The debug log is appended to, so the first 1800 texts belong to the successful write and are
    // skipped; what remains comes from the failing one.
    const QStringList logged = testsupport::debugLogTexts(course).mid(kRemotes);
    EXPECT_EQ(logged, everyVoter.first(GetParam().logged));
}

// Even a device that takes nothing leaves 656 names, since that many lines are begun before its
// error shows. Each further chunk adds 324: 980, 1304, 1628, and then 1952, which is capped at the
// 1800 voters. The numbers depend on the length of the voter lines and on how far the writer works
// ahead, so changing either means working them out again.
INSTANTIATE_TEST_SUITE_P(Limits, FailureDebugLog,
                         ::testing::Values(FailureLogRow{"AtOnce", 0, 656}, FailureLogRow{"InTheHeader", 300, 656},
                                           FailureLogRow{"InTheFirstChunk", 1 << 19, 656},
                                           FailureLogRow{"AtTheFirstChunksEnd", 1 << 20, 656},
                                           FailureLogRow{"InTheSecondChunk", 3 << 19, 980},
                                           FailureLogRow{"InTheThirdChunk", 5 << 19, 1304},
                                           FailureLogRow{"InTheFourthChunk", 7 << 19, 1628},
                                           FailureLogRow{"InTheLastChunk", 9 << 19, 1800},
                                           FailureLogRow{"NearTheEnd", -7, 1800}),
                         [](const ::testing::TestParamInfo<FailureLogRow>& row) { return std::string(row.param.name); });

struct MinReplyRow {
    const char* name;
    int questions;
    const char* rule;
    // Includes the blank before and after the number, because the comparison is with the exact
    // text of the first line.
    const char* text;
};

// GoogleTest finds this through the row's namespace, so it has to stay beside the type. Without it
// a failure would print the row as raw bytes.
void PrintTo(const MinReplyRow& row, std::ostream* out)
{
    *out << row.name;
}

class MinReply : public SessionLogWriterTest, public ::testing::WithParamInterface<MinReplyRow> {};

TEST_P(MinReply, FollowsTheParticipationRequirement)
{
    // The rule is a text setting, so the rows can hold blanks, fractions and words as a user might
    // type them.
    s.config.settings().scoring.participationRequirement = QString::fromLatin1(GetParam().rule);
    for (int q = 0; q < GetParam().questions; ++q)
        s.startQuestion(QStringLiteral("09:30:00"));
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_TRUE(line(1).contains(QByteArray(", Min Reply = ") + GetParam().text + ", Min Correct =  0 ,"))
        << line(1).toStdString();
}

// With four questions, \" 2.5 \" must round to rule 2 and give 2; rounding up to rule 3 would give
// 4. An unknown number such as 7 and a text that is no number both give 3, the same as rule 0.
INSTANTIATE_TEST_SUITE_P(Rules, MinReply,
                         ::testing::Values(MinReplyRow{"OneQuestionRule1", 1, "1", " 1 "},
                                           MinReplyRow{"Rule2", 4, "2", " 2 "}, MinReplyRow{"Rule0", 4, "0", " 3 "},
                                           MinReplyRow{"Rule3", 4, "3", " 4 "}, MinReplyRow{"Rule4", 4, "4", " 1 "},
                                           MinReplyRow{"Rule7", 4, "7", " 3 "},
                                           MinReplyRow{"OneQuestionRule0", 1, "0", " 1 "},
                                           MinReplyRow{"HalfRoundsToEven", 4, " 2.5 ", " 2 "},
                                           MinReplyRow{"NotANumber", 4, "abc", " 3 "}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SessionLogWriterTest, VoterHeadsForWebVotersLoansAndTermRegistrations)
{
    s.startQuestion(QStringLiteral("09:30:00"));
    // A web voter is entered under remote number 1 with an ID text of its own. The blanks around
    // the text are trimmed before it is written.
    s.model.setVoterIdentity(1, 1, QStringLiteral(" WEB123456789 "));
    s.model.setVoterIdentity(2, 0x1A2B3C);
    s.model.setVoterIdentity(3, 0x0ABCDE);
    s.model.setVoterIdentity(4, 0x123);
    s.model.voterCount = 4;
    // The last two digits of a remote's text are the exclusive or of the number's three bytes: 0A,
    // BC and DE give 68. The leading zero is dropped, which makes ABCDE68.
    ASSERT_TRUE(s.registrations.assignRemote(QStringLiteral("ABCDE68"), QStringLiteral("S7")));
    // A loan of a remote that is also registered for the term is refused; the name stays off.
    EXPECT_FALSE(s.registrations.assignRemoteForSession(QStringLiteral("ABCDE68"), QStringLiteral("S8")));
    ASSERT_TRUE(s.registrations.assignRemoteForSession(QStringLiteral("12322"), QStringLiteral("12322 ")));
    EXPECT_TRUE(s.writer.writeSessionLog());

    // Without a name, blanks fill the ID up to 20 characters: 12 and 8 here, 8 and 12 for the
    // remote below, then 7 and 13, and 5 and 15.
    EXPECT_EQ(line(11), QByteArray("#WEB123456789,,") + QByteArray(8, ' ') + " 0 , , 0 ,0.000, 0 , ,0.000,");
    EXPECT_EQ(line(12), QByteArray("#1A2B3C0D,,") + QByteArray(12, ' ') + " 0 , , 0 ,0.000, 0 , ,0.000,");
    EXPECT_TRUE(line(13).startsWith(QByteArray("#ABCDE68,,") + QByteArray(13, ' ') + " 0 ,"));
    // A "loan" whose student is the remote's own text names nobody.
    EXPECT_TRUE(line(14).startsWith(QByteArray("#12322,,") + QByteArray(15, ' ') + " 0 ,"));
}

// A loan names its student on the line of the remote whose text it holds, typed in any case;
// a text that is no remote's own form (a leading zero) names nobody.
TEST_F(SessionLogWriterTest, ALoanNamesTheRemoteWhoseTextItHolds)
{
    s.startQuestion(QStringLiteral("09:30:00"));
    ASSERT_TRUE(s.registrations.assignRemoteForSession(QStringLiteral(" 1a2b3c0d "), QStringLiteral("Kim")));
    // The remote 0x111 is written as 11110, so the loan for 011110 is accepted but matches no
    // line, and the second voter stays without a name.
    ASSERT_TRUE(s.registrations.assignRemoteForSession(QStringLiteral("011110"), QStringLiteral("Lee")));
    s.vote(2, 0x1A2B3C, 1000);
    s.vote(3, 0x111, 1000);
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_TRUE(line(11).startsWith("#1A2B3C0D,\"Kim\", .5 ,B,")) << line(11).toStdString();
    EXPECT_TRUE(line(12).startsWith(QByteArray("#11110,,") + QByteArray(15, ' ') + " .5 ,C,")) << line(12).toStdString();
}

// A web voter's ID comes from the web service or from a resumed log; written bare, it ends at
// the next comma, so it cannot carry one, nor a line break.
TEST_F(SessionLogWriterTest, AWebVotersIdKeepsItsField)
{
    s.startQuestion(QStringLiteral("09:30:00"));
    s.model.setVoterIdentity(1, 1, QStringLiteral("WEB,12\r\n\"89\""));
    s.model.voterCount = 1;
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_EQ(logLines().size(), 11);
    // The comma, the carriage return and the line feed each become one blank, hence two blanks
    // before the quoted part, and double quotes become single ones.
    EXPECT_TRUE(line(11).startsWith("#WEB 12  '89',,")) << line(11).toStdString();
}

TEST_F(SessionLogWriterTest, TotalsRoundHalvesToTheEvenHundredth)
{
    // Both point values have exact binary forms, so the sums are true halves and not rounding
    // noise: 2 x 1.0625 = 2.125 goes down to 2.12, and 2 x 1.1875 = 2.375 goes up to 2.38.
    s.config.settings().scoring.performanceAnyChoice = QStringLiteral("1.0625");
    s.config.settings().scoring.performanceCorrectChoice = QStringLiteral("0");
    s.startQuestion(QStringLiteral("09:30:00"));
    s.vote(1, 0x111, 1000);
    s.startQuestion(QStringLiteral("09:31:00"));
    s.vote(1, 0x111, 1000);
    EXPECT_TRUE(s.writer.writeSessionLog());
    // Rounding applies to the written total alone; the model keeps 2.125, and the question's own
    // cell shows 1.0625 in full.
    EXPECT_EQ(s.model.sessionVoters(1).question(0).points, 2.125);
    EXPECT_TRUE(line(11).contains(" 2.12 ,A, 1.0625 ,")) << line(11).toStdString();

    s.config.settings().scoring.performanceAnyChoice = QStringLiteral("1.1875");
    // Nothing but the setting has changed, so the new total shows that points are worked out again
    // from the current settings at every write.
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_TRUE(line(11).contains(" 2.38 ,")) << line(11).toStdString();
}

TEST_F(SessionLogWriterTest, AnAnonymousAnswerReadBackEarnsParticipationPoints)
{
    s.config.settings().scoring.participationPoints = QStringLiteral("3 points");
    s.startQuestion(QStringLiteral("09:30:00"), true);
    s.model.setVoterIdentity(1, 0x111);
    s.model.voterCount = 1;
    // The initializer runs answer, first response, attempts, final time, first time, points. The
    // stored quarter point stays in the question's cell but is not added to the total, which is
    // the 3 participation points alone.
    s.model.voter(1).editQuestion(1) = {polling::AnswerCode::Anonymous, polling::AnswerCode::Anonymous, 1, 2, 2, 0.25};
    s.model.question(1).counts = {0, 4, 0, 0, 0, 0, 0};
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_EQ(s.model.sessionVoters(1).question(0).points, 3.0);
    EXPECT_EQ(s.model.sessionVoters(1).question(1).points, 0.25);
    EXPECT_EQ(s.model.sessionQuestions(1).counts[1], 4); // counts of answers that are gone stay
    EXPECT_EQ(line(11), QByteArray("#11110,,") + QByteArray(15, ' ') + " 3 ,X, .25 ,2.000, 1 ,X,2.000,");
}

struct GroupRow {
    const char* name;
    // The order differs from that of the cells: the first response is second here but fifth in the
    // file, and the attempts come after the final time there. The sixth member, the points, has no
    // name in the list above but becomes the second cell.
    polling::VoterQuestionEntry entry; // answer, first response, attempts, final time, first time
    const char* cells;                 // the question's six cells and their commas
};

void PrintTo(const GroupRow& row, std::ostream* out)
{
    *out << row.name;
}

class QuestionGroup : public SessionLogWriterTest, public ::testing::WithParamInterface<GroupRow> {};

// Each letter earns 1.5 points; C is correct and earns 2 more.
TEST_P(QuestionGroup, WritesTheSixCellsOfTheVotersAnswer)
{
    s.config.settings().scoring.performanceAnyChoice = QStringLiteral("1.5");
    s.config.settings().scoring.performanceCorrectChoice = QStringLiteral("2");
    s.startQuestion(QStringLiteral("09:30:00"));
    // Marking answer 3 makes C worth 1.5 + 2 = 3.5, while the other letters stay at 1.5.
    s.correctAnswers.setCorrectAnswer(s.model.question(1).title, 3);
    s.model.setVoterIdentity(1, 0x111);
    s.model.voterCount = 1;
    s.model.voter(1).editQuestion(1) = GetParam().entry;
    EXPECT_TRUE(s.writer.writeSessionLog());
    // Compares the end of the line, so the rows need not repeat the ID, the padding and the total.
    // This works because the session has one question.
    EXPECT_TRUE(line(11).endsWith(GetParam().cells)) << line(11).toStdString();
}

namespace AnswerCode = polling::AnswerCode;
// Times have three decimals: 9.9996 becomes 10.000, and a negative zero loses its sign. A code
// without a letter leaves its cell blank; the sixth key keeps its stored .25, while codes 9 and -1
// get 0. The rows with equal and unequal, long and short times make sure that the first time is
// not mistaken for the final one.
INSTANTIATE_TEST_SUITE_P(
    Cells, QuestionGroup,
    ::testing::Values(GroupRow{"AnsweredOnce", {AnswerCode::A, AnswerCode::A, 1, 2.5, 2.5, 0}, "A, 1.5 ,2.500, 1 ,A,2.500,"},
                      GroupRow{"CorrectAfterAChange", {qint16{3}, qint16{2}, 2, 12.345, 0.1, 0},
                               "C, 3.5 ,12.345, 2 ,B,0.100,"},
                      GroupRow{"SameTimeRoundedUp", {AnswerCode::E, AnswerCode::E, 1, 9.9996, 9.9996, 0},
                               "E, 1.5 ,10.000, 1 ,E,10.000,"},
                      GroupRow{"NegativeZeroAndZero", {qint16{2}, qint16{2}, 1, -0.0, 0.0, 0},
                               "B, 1.5 ,0.000, 1 ,B,0.000,"},
                      GroupRow{"SameLongTime", {qint16{4}, qint16{4}, 1, 123456.75, 123456.75, 0},
                               "D, 1.5 ,123456.750, 1 ,D,123456.750,"},
                      GroupRow{"LongFinalTimeShortFirst", {qint16{2}, AnswerCode::A, 2, 150.25, 3.5, 0},
                               "B, 1.5 ,150.250, 2 ,A,3.500,"},
                      GroupRow{"ShortFinalTimeLongFirst", {AnswerCode::A, AnswerCode::A, 2, 3.5, 250.125, 0},
                               "A, 1.5 ,3.500, 2 ,A,250.125,"},
                      GroupRow{"NoAnswer", {AnswerCode::None, AnswerCode::None, 0, 0, 0, 0}, " , 0 ,0.000, 0 , ,0.000,"},
                      GroupRow{"ManyAttempts", {AnswerCode::A, qint16{3}, 250, 61.5, 3.25, 0},
                               "A, 1.5 ,61.500, 250 ,C,3.250,"},
                      GroupRow{"SixthKeyKeepsItsPoints", {AnswerCode::SixthKey, AnswerCode::SixthKey, 1, 1.5, 1.5, 0.25},
                               " , .25 ,1.500, 1 , ,1.500,"},
                      GroupRow{"CodesOutsideTheLetters", {qint16{9}, qint16{-1}, 1, 2, 4, 0}, " , 0 ,2.000, 1 , ,4.000,"}),
    [](const auto& row) { return std::string(row.param.name); });

// Points written into Config.csv by hand beyond the largest a typed score may be count as no
// number, as the settings tab stores them: their sum for a correct answer would be infinite.
TEST_F(SessionLogWriterTest, PointsSettingsBeyondTheLargestTypedValueCountAsNone)
{
    // This value is dropped as if nothing had been typed, so the correct answer C earns just the
    // 99999 from the second setting.
    s.config.settings().scoring.performanceAnyChoice = QStringLiteral("1e308");
    s.config.settings().scoring.performanceCorrectChoice = QStringLiteral("99999");
    s.startQuestion(QStringLiteral("09:30:00"));
    s.correctAnswers.setCorrectAnswer(s.model.question(1).title, 3);
    s.model.setVoterIdentity(1, 0x111);
    s.model.voterCount = 1;
    s.model.voter(1).editQuestion(1) = {qint16{3}, qint16{3}, 1, 2.5, 2.5, 0};
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_TRUE(line(11).endsWith("C, 99999 ,2.500, 1 ,C,2.500,")) << line(11).toStdString();
}

// Answer points with a long text are written whole, as short ones are.
TEST_F(SessionLogWriterTest, LongPointsTextsAreWrittenWhole)
{
    // Numbers below one are written without their leading zero, and none of the 13 decimals may be
    // cut, unlike in the total, which is rounded to hundredths.
    s.config.settings().scoring.performanceAnyChoice = QStringLiteral("0.1234567891234");
    s.config.settings().scoring.performanceCorrectChoice = QStringLiteral("0");
    s.startQuestion(QStringLiteral("09:30:00"));
    s.model.setVoterIdentity(1, 0x111);
    s.model.voterCount = 1;
    s.model.voter(1).editQuestion(1) = {qint16{2}, AnswerCode::A, 2, 2.5, 1.25, 0};
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_TRUE(line(11).endsWith("B, .1234567891234 ,2.500, 2 ,A,1.250,")) << line(11).toStdString();
}

TEST_F(SessionLogWriterTest, QuotesAndLineBreaksInTitlesAndNamesCannotBreakTheLayout)
{
    // The start time is written bare and limited to 15 characters, so the text ends in the middle
    // of a word at \"o'cloc\".
    s.startQuestion(QStringLiteral("12:00:00 o'clock in the afternoon"));
    // Question 0 stands for the session itself. Its title is written in quotes, so the comma may
    // stay, but inner double quotes would end the field early and become single ones.
    s.model.question(0).title = QStringLiteral("Lab, \"week\" 2");
    s.model.question(1).title = QStringLiteral("Say \"hi\"\r\nnow");
    ASSERT_TRUE(s.registrations.assignRemoteForSession(QStringLiteral("11110"), QStringLiteral("O\"Neil\nJr")));
    s.vote(2, 0x111, 1000);
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_TRUE(line(1).endsWith(",\"Lab, 'week' 2\""));
    EXPECT_TRUE(line(2).startsWith("Question, ,,\"Say 'hi'  now\",Score   ,"));
    EXPECT_EQ(line(3), "Start Time,,,12:00:00 o'cloc,,,,,");
    EXPECT_TRUE(line(11).startsWith("#11110,\"O'Neil Jr\", .5 ,B,"));
    EXPECT_EQ(logLines().size(), 11);
}

TEST_F(SessionLogWriterTest, TabsAndOtherControlCharactersInTitlesAndNamesBecomeBlanks)
{
    s.startQuestion(QStringLiteral("09:30:00"));
    // The literal is split because a hexadecimal escape takes in all hex digits that follow;
    // joined, the 2 would become part of the control character.
    s.model.question(0).title = QStringLiteral("Lab\tweek\x01" "2");
    s.model.question(1).title = QStringLiteral("Say\thi\x1b");
    ASSERT_TRUE(s.registrations.assignRemoteForSession(QStringLiteral("11110"), QStringLiteral("O\tNeil\x7f")));
    s.vote(2, 0x111, 1000);
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_TRUE(line(1).endsWith(",\"Lab week 2\"")) << line(1).toStdString();
    EXPECT_TRUE(line(2).startsWith("Question, ,,\"Say hi \",Score   ,")) << line(2).toStdString();
    EXPECT_TRUE(line(11).startsWith("#11110,\"O Neil \", .5 ,B,")) << line(11).toStdString();
}

// The scoring settings stand inside the first line as typed: they can neither add a line nor
// move the session title out of its field.
TEST_F(SessionLogWriterTest, TypedScoringSettingsKeepTheFirstLineWhole)
{
    s.config.settings().scoring.performanceMaxPoints = QStringLiteral("2,\r\n3");
    s.config.settings().scoring.participationPoints = QStringLiteral("1,\"5\"");
    s.startQuestion(QStringLiteral("09:30:00"));
    s.model.question(0).title = QStringLiteral("Lab 2");
    s.vote(2, 0x111, 1000);
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_TRUE(line(1).startsWith("Scoring,  Performance = 2   3, Participation = 1 '5', Min Reply = "))
        << line(1).toStdString();
    EXPECT_EQ(logLines().size(), 11);

    // Clearing the title first makes sure that the one found after loading was read from the file
    // and is not left over in the model.
    s.model.question(0).title.clear();
    s.reader.loadSessionLog(kLogName);
    EXPECT_EQ(s.model.sessionQuestions(0).title, QStringLiteral("Lab 2"));
    EXPECT_EQ(s.model.voterCount, 1);
}

TEST_F(SessionLogWriterTest, AFileWithoutVotersEndsAfterResponseE)
{
    s.startQuestion(QStringLiteral("09:30:00"));
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_EQ(logLines().size(), 10);
    // The 26 characters are the whole last line, which shows that no line end follows it; a line
    // end is written only when another line comes.
    EXPECT_EQ(course.read(kLogFile).right(26), QByteArray("Response E,,, 0 , .5 ,,,,,"));
}

TEST_F(SessionLogWriterTest, TheTimingFileIsWrittenOnlyForAnUpperCaseTrue)
{
    s.startQuestion(QStringLiteral("09:30:00"));
    const QString timing = QStringLiteral("SessionData/L2609140930_Q1.txt");
    // Entries are written as seconds since this base: 34200.5 becomes .5 and 34201.25 becomes
    // 1.25. The base survives a write, so the entries recorded after the first one still count
    // from it.
    s.ticks.reset(34200.0);
    s.ticks.record(34200.5, 3, 2);
    s.parameters.setParameter(QStringLiteral("WriteTimingInfo"), QStringLiteral("true"));
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_FALSE(course.exists(timing));
    // The entries are dropped even when no timing file is wanted, so they cannot show up in the
    // file of a later write.
    EXPECT_EQ(s.ticks.count, 0);

    s.ticks.record(34200.5, 3, 2);
    s.ticks.record(34201.25, 14, 14);
    // The setting counts as on when it contains TRUE anywhere, in upper case, so the letters
    // around it do no harm.
    s.parameters.setParameter(QStringLiteral("WriteTimingInfo"), QStringLiteral("xTRUEx"));
    EXPECT_TRUE(s.writer.writeSessionLog());
    const QByteArray expected = " .5  ,   3    ,    2 \r\n 1.25  ,   14    ,    14 \r\n";
    EXPECT_EQ(course.read(timing), expected);

    // The second write of the poll has no entries left; the poll's lines stay.
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_EQ(course.read(timing), expected);
}

TEST_F(SessionLogWriterTest, AnUnwritableTimingFileOnlyGoesToTheDebugLog)
{
    s.startQuestion(QStringLiteral("09:30:00"));
    // A directory under the file's own name makes opening it fail on every platform, without
    // changing permissions.
    QDir(course.folder()).mkpath(QStringLiteral("SessionData/L2609140930_Q1.txt")); // a folder in the way
    s.ticks.record(34200.5, 1, 1);
    s.parameters.setParameter(QStringLiteral("WriteTimingInfo"), QStringLiteral("TRUE"));
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_TRUE(course.read(QStringLiteral("SessionData/L2609140930.log"))
                    .contains("Unable to write timing file " + s.writer.timingFilePath().toLatin1()
                              + " timing information not stored."));
    EXPECT_TRUE(course.exists(kLogFile));
    EXPECT_TRUE(s.boxes.shown().isEmpty());
}

TEST_F(SessionLogWriterTest, ATimingFileNameDropsAtMostTheFourCharactersALogNameHas)
{
    s.startQuestion(QStringLiteral("09:30:00"));
    // A name shorter than four characters must end as an empty stem and not cut at a negative
    // length: \"abc\" leaves nothing, like \".csv\", and the file is then called just _Q1.txt.
    const std::pair<const char*, const char*> rows[] = {
        {"SessionData\\L2609140930.csv", "SessionData/L2609140930"},
        {"L.csv", "L"},
        {".csv", ""},
        {"abc", ""},
        {"", ""},
    };
    for (const auto& [logName, stem] : rows) {
        s.state.sessionLogName = QString::fromLatin1(logName);
        EXPECT_EQ(s.writer.timingFilePath(),
                  foundation::joinPath(course.folder(), QString::fromLatin1(stem)) + QStringLiteral("_Q1.txt"))
            << logName;
    }
}

TEST_F(SessionLogWriterTest, LateWebVotesAreWrittenAndTheMarkedAnswerWins)
{
    s.startQuestion(QStringLiteral("09:30:00"));
    // Runs in the middle of the write, when the writer asks the web service for votes. The voter
    // does not exist before that, so his line and the count for D prove that fetching comes before
    // counting and writing.
    s.web.onGetFromServer = [this] {
        s.model.setVoterIdentity(1, 1, QStringLiteral("ABCDEFGHIJKL"));
        s.model.voterCount = 1;
        s.model.voter(1).editQuestion(1).answer = 4;
    };
    // The title is typed in capitals on purpose: the lookup ignores case and still finds the first
    // question.
    s.correctAnswers.setCorrectAnswer(QStringLiteral("QUESTION 1"), 4);
    EXPECT_TRUE(s.writer.writeSessionLog());
    EXPECT_EQ(line(5), "Correct Answer,,,4,,,,,");
    // One vote for D, worth .5 for answering and 1 more for being correct under the default
    // settings.
    EXPECT_EQ(line(9), "Response D,,, 1 , 1.5 ,,,,,");
    EXPECT_TRUE(line(11).startsWith(QByteArray("#ABCDEFGHIJKL,,") + QByteArray(8, ' ') + " 1.5 ,D, 1.5 ,"));
}

} // namespace

namespace {

TEST_F(SessionLogWriterTest, ARewriteForThePolledQuestionsLeavesOutTheOneStartingAndAsksNothingOfTheWeb)
{
    playGoldenSession(s);
    // A third question is being started, its tick statistics running, its anonymous mode on.
    s.startQuestion(QStringLiteral("09:34:00"));
    s.ticks.record(1, 1, 1);
    s.parameters.setParameter(QStringLiteral("WriteTimingInfo"), QStringLiteral("TRUE"));

    // Writes the first two questions as if the third had not been started. The question counter is
    // lowered for this and has to return to 4, or the running poll would continue under the wrong
    // number.
    EXPECT_TRUE(s.writer.rewriteSessionLog(2));
    // The log of the two polled questions, as their stops wrote it; the count stands again.
    EXPECT_EQ(course.read(kLogFile), fixture("L2609140930.csv"));
    EXPECT_EQ(s.model.questionCounter, 4);
    EXPECT_TRUE(s.web.calls.isEmpty());
    EXPECT_TRUE(s.exitButtons.isEmpty());
    EXPECT_EQ(s.anonymousEnded, 0);
    // The tick belongs to the question now starting, so the rewrite must neither store nor drop
    // it, even though timing output is switched on.
    EXPECT_EQ(s.ticks.count, 1);
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/L2609140930_Q3.txt")));
    // Never more questions than were set up, nor none.
    EXPECT_TRUE(s.writer.rewriteSessionLog(4));
    EXPECT_TRUE(s.writer.rewriteSessionLog(0));
    EXPECT_EQ(course.read(kLogFile), fixture("L2609140930.csv"));
}

} // namespace
