// The web service's replies: the Base64 INI documents that ServiceReply reads, and the
// satellite checks of WebServiceClient reading whatever a server answers. Any body reads
// without harm; a document sent as Base64 is read back as it was sent.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/Encodings.h"
#include "foundation/ServiceRequests.h"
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
