#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace foundation {
class Logs;
class ServiceReply;
} // namespace foundation

namespace polling {

class CourseConfig;
class Registrations;
class SessionModel;
class VoteGrid;

// One web or satellite vote of a vote reply, read and checked.
struct WebVote {
    QString voterId; // trimmed: a web voter's ID (12 characters, or fewer than 8) or a remote's text form
    qint32 remoteId = 0; // the remote's ID; 0 for a web voter
    qint16 changes = 0;  // 0..31999
    qint16 answer = 0;   // 1..5 for A..E; 0 for any other letter
    bool operator==(const WebVote&) const = default;
};

// What became of one record of a vote reply.
enum class RecordVerdict {
    Taken,
    Blank,
    TooFewFields,
    NoVoter,
    NoAnswer,
    NotAQuestion,  // the question field is not a whole number
    OtherQuestion,
    BadRemoteId,   // a remote's text form (8 characters or more, not 12) with wrong check digits
};

struct RecordReading {
    RecordVerdict verdict = RecordVerdict::Blank;
    WebVote vote;
};

// One record "voter,changes,letter,question[,...]" for the running question `question`. A voter
// ID of exactly 12 characters is a web voter's; another of 8 or more is a remote's text form.
[[nodiscard]] RecordReading readVoteRecord(QStringView record, int question);
// The votes of a reply for web session `webSessionId` and the running question: none unless
// its Status is TRUE and its ID names the session (blanks and letter case aside). Each record
// that is not blank and not taken gets a debug line with its reason.
[[nodiscard]] std::vector<WebVote> readVoteReply(const foundation::ServiceReply& reply, const QString& webSessionId,
                                                 int question, foundation::Logs* logs = nullptr);

// Records web and satellite votes into the session model as the receiver's votes are: one slot
// per voter, the running question's counts, the voter count and the grid's cell. A voter is
// counted once per question whichever road its votes come by.
class VoteMerge {
public:
    struct Services {
        SessionModel& model;
        const CourseConfig& course;
        Registrations& registrations;
        VoteGrid& grid;
        foundation::Logs* logs = nullptr;
    };
    struct Hooks {
        // The command bar's vote count: its new caption.
        std::function<void(const QString&)> showVoteCount;
    };
    enum class Outcome { Merged, OtherQuestion, Unregistered, SlotsFull };

    explicit VoteMerge(Services services);
    Q_DISABLE_COPY_MOVE(VoteMerge)

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // One vote for question q, into the model only.
    Outcome mergeRemoteVote(const WebVote& vote, int q);
    // A whole reply: every vote into the model, then the grid captioned once (its one event
    // run) and each merged voter's cell coloured. Returns the votes merged.
    int mergeReply(const std::vector<WebVote>& votes);
    // The votes of a question that is no longer the running one, which a stop could not fetch:
    // into that question's slots and counts as they would have gone while it ran. The running
    // question's voter count and the grid, which show the running question, are left alone.
    // Returns the votes merged.
    int mergeIntoEarlierQuestion(const std::vector<WebVote>& votes, int q);

private:
    [[nodiscard]] bool refusesUnregistered(const QString& voterId) const;
    // Records the vote for question q; the voter count of the running question only when q is it.
    Outcome recordVote(const WebVote& vote, int q, bool running);
    void colourRemoteVoteCell(const QString& caption, qint16 code);

    Services s_;
    Hooks hooks_;
};

} // namespace polling
