// Remote IDs: the text form of any ID parses back to it and is valid; a text that is valid is
// the text form of the ID it parses to (blanks around it and letter case aside).

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/RemoteId.h"
#include "foundation/Text.h"

#include "fuzz/InputBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputBytes in(data, size);
    const qint32 id = in.consumeIntegral<qint32>();
    const std::vector<uint8_t> rest = in.consumeRemainingBytes();
    const QString text = foundation::fromAnsi(fuzz::bytesOf(rest.data(), rest.size()));

    const QString formatted = foundation::formatRemoteId(id);
    if (id >= 0) {
        fuzz::check(foundation::parseRemoteId(formatted) == id, "a formatted ID parses to another");
        fuzz::check(foundation::isValidRemoteId(formatted), "a formatted ID is not valid");
        // Leading blanks are skipped and trimmed; a trailing blank would become a check digit.
        fuzz::check(foundation::isValidRemoteId(QStringLiteral("  ") + formatted.toLower()),
                    "leading blanks or lower case made a formatted ID invalid");
    } else {
        // Written as its 32-bit two's complement, beyond what a signed ID can hold.
        fuzz::check(!foundation::isValidRemoteId(formatted), "a negative ID's text is valid");
    }
    if (id >= 0 && id <= 0xFFFFFF) {
        foundation::RemoteIdBytes bytes{};
        foundation::remoteIdToBytes(formatted.left(formatted.size() - 2), bytes);
        fuzz::check((bytes[0] << 16 | bytes[1] << 8 | bytes[2]) == id, "remoteIdToBytes lost the ID");
        const int check = bytes[0] ^ bytes[1] ^ bytes[2];
        fuzz::checkEqual(QStringLiteral("%1").arg(check, 2, 16, QChar(u'0')).toUpper(), formatted.right(2),
                         "the check digits are not the exclusive or of the bytes");
    }

    // Any text.
    const std::optional<qint32> parsed = foundation::parseRemoteId(text);
    if (foundation::isValidRemoteId(text)) {
        fuzz::check(parsed.has_value(), "a valid text gives no ID");
        fuzz::checkEqual(foundation::compareKey(text), foundation::formatRemoteId(*parsed),
                         "a valid text is not the form of its ID");
    }
    foundation::RemoteIdBytes bytes{1, 2, 3};
    foundation::remoteIdToBytes(text, bytes);
    const QString padded = foundation::padRemoteId(text);
    fuzz::check(padded.size() >= 8 && padded.endsWith(text), "padRemoteId lost the text");
    const int code = foundation::answerLetterToCode(text);
    fuzz::check(code >= 0 && code <= 5, "an answer code out of range");
    return 0;
}
