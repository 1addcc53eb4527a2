// The web service's replies: the Base64 INI documents that ServiceReply reads, the satellite
// checks of WebServiceClient reading whatever a server answers, and the judgement of a
// satellite's vote that both its roads (the web link and the program's own requests) share. Any body reads without harm; a document sent as Base64 is read back as it
// was sent and counts as Base64, a line end or blanks after it changing nothing; a body that
// breaks off is no answer; a vote is taken only on a whole 2xx answer whose body is Base64 text
// and whose Status says TRUE where it stands; a poll message and a vote fetch are answered by the
// same reading, the fetch only with its votes section not saying FALSE.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/Encodings.h"
#include "foundation/ServiceRequests.h"
#include "foundation/VoteAnswer.h"
#include "foundation/WebServiceClient.h"
#include "platform/Http.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Scratch scratch;
    static const bool configured = (fuzz::writeWebVotingConfig(scratch, true), true);
    (void)configured;
    const QByteArray bytes = fuzz::bytesOf(data, size);

    // A document sent as Base64 reads back as it was sent; a blank one means no reply.
    const QString text = foundation::fromAnsi(bytes);
    const foundation::ServiceReply sent = foundation::ServiceReply::fromBody(foundation::encodeBase64(text));
    const bool blank = text.count(u' ') == text.size();
    fuzz::checkEqual(blank ? QString() : text, sent.text(), "a Base64 reply does not decode to the document sent");
    fuzz::check(sent.arrived() == !text.trimmed().isEmpty(), "arrived() does not follow the document");
    fuzz::check(sent.base64Body() == !blank, "a document sent as Base64 is not taken as Base64");
    // A line end or blanks after the Base64 text change nothing: one reading of a body everywhere.
    for (const char* tail : {"\n", "\r\n", " ", "\r\n \t\n"}) {
        const foundation::ServiceReply ended =
            foundation::ServiceReply::fromBody(foundation::encodeBase64(text) + QString::fromLatin1(tail));
        fuzz::checkEqual(sent.text(), ended.text(), "a body's trailing line end changes its reply");
        fuzz::check(ended.base64Body() == sent.base64Body(), "a body's trailing line end changes whether it is Base64");
    }
    for (const char* section : {"Session", "Polling"}) {
        const QString name = QString::fromLatin1(section);
        const QString value = sent.value(name, QStringLiteral("Status"));
        fuzz::check(sent.succeeded(name) == (value.trimmed().toUpper() == u"TRUE"), "succeeded() does not read Status");
        fuzz::check(sent.valueOrEmpty(name, QStringLiteral("Status")) == (value == u"NULL" ? QString() : value),
                    "valueOrEmpty() is not value() without NULL");
    }

    // Any body, as the raw response text.
    const foundation::ServiceReply raw = foundation::ServiceReply::fromBody(text);
    (void)raw.value(QStringLiteral("Session"), QStringLiteral("SessionID"));
    fuzz::check(raw.base64Body() == foundation::isBase64Text(text), "base64Body() does not read the body");

    // A satellite's vote, answered with the input as the scripted reply (its first byte the
    // status, 0x7F a body that breaks off).
    {
        fuzz::ScriptedHttp voteHttp;
        voteHttp.replies = {bytes};
        fuzz::StillClock voteClock;
        foundation::WebServiceClient voteClient(voteHttp, voteClock, scratch.path());
        const foundation::ServiceReply reply = voteClient.send(
            foundation::acceptVotesRequest(QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("1A2B3C4D"), 2));
        const foundation::VoteAnswer answer = foundation::voteAnswer(voteClient, reply);
        const bool breaksOff = bytes.startsWith(fuzz::ScriptedHttp::kBreaksOff);
        if (breaksOff) {
            fuzz::check(!reply.arrived() && !voteClient.lastAnswered() && voteClient.lastStatus() == 0,
                        "a body that broke off was read as an answer");
            fuzz::check(answer == foundation::VoteAnswer::NoAnswer, "a body that broke off is not told as no answer");
        }
        if (answer == foundation::VoteAnswer::Taken) {
            fuzz::check(!breaksOff && voteClient.lastAnswered() && voteClient.lastStatus() == 200,
                        "a vote taken without a whole 2xx answer");
            fuzz::check(foundation::isBase64Text(foundation::fromAnsi(bytes.mid(1))), "a vote taken on a body that is no Base64");
            fuzz::check(reply.arrived(), "a vote taken on an empty reply");
            const QString status = reply.value(QStringLiteral("Vote"), QStringLiteral("Status"));
            fuzz::check(status == u"NULL" || status.trimmed().toUpper() == u"TRUE", "a vote taken on a reply saying no");
        }
        // Every request is answered by the same reading: a poll message by the service's own reply
        // whatever its Status, a vote fetch only by one with its votes section not saying FALSE.
        const bool answered = foundation::serviceAnswered(voteClient, reply);
        fuzz::check(answered == (answer == foundation::VoteAnswer::Taken || answer == foundation::VoteAnswer::Refused),
                    "a poll message and a vote read one body differently");
        if (answered)
            fuzz::check(voteClient.lastAnswered() && reply.base64Body() && reply.arrived(),
                        "a poll message answered without the service's whole Base64 reply");
        const bool votes = foundation::votesAnswered(voteClient, reply);
        if (votes)
            fuzz::check(answered && reply.hasSection(QStringLiteral("Vote"))
                            && reply.value(QStringLiteral("Vote"), QStringLiteral("Status")).trimmed().toUpper() != u"FALSE",
                        "a vote fetch answered without its votes");
        if (breaksOff)
            fuzz::check(!answered && !votes, "a body that broke off answered a request");
    }
    // The service's own reply takes the vote; one saying FALSE does not.
    for (const bool yes : {true, false}) {
        fuzz::ScriptedHttp voteHttp;
        const QString document = QStringLiteral("[Vote]\r\nStatus=") + (yes ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) +
                                 QStringLiteral("\r\nNote=") + text.left(64).remove(u'\r').remove(u'\n') +
                                 QStringLiteral("\r\n");
        voteHttp.replies = {QByteArray(1, '\0') + foundation::toAnsi(foundation::encodeBase64(document))};
        fuzz::StillClock voteClock;
        foundation::WebServiceClient voteClient(voteHttp, voteClock, scratch.path());
        const foundation::ServiceReply reply = voteClient.send(
            foundation::acceptVotesRequest(QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("1A2B3C4D"), 2));
        fuzz::check(foundation::voteAnswer(voteClient, reply) ==
                        (yes ? foundation::VoteAnswer::Taken : foundation::VoteAnswer::Refused),
                    "the service's own reply is not judged by its Status");
    }

    // The satellite checks on replies split at 0xFF bytes, one per request.
    fuzz::ScriptedHttp http;
    http.replies = bytes.split('\xff');
    fuzz::StillClock clock;
    foundation::WebServiceClient client(http, clock, scratch.path());
    foundation::SatelliteState state;
    state.satelliteMode = true;
    state.hostCourseId = QStringLiteral("C1");
    state.hostCourseName = QStringLiteral("Bio 101");
    const foundation::PollCheck check = client.checkStartPolling(state);
    fuzz::check(check.polling == !state.hostPollIndex.trimmed().isEmpty(), "polling without a poll index");
    fuzz::check(state.hostSessionId == state.hostSessionId.trimmed(), "a session ID with blanks around it");
    if (check.polling)
        fuzz::check(check.timerMode.has_value(), "a poll without a timer mode");
    (void)client.send(foundation::votesRequest(QStringLiteral("a@b"), QStringLiteral("pw"), QStringLiteral("S1")));
    return 0;
}
