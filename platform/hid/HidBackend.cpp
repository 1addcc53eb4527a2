/*
 * Picks the HID implementation anew at each call; a variable that is set but empty counts as unset
 * and leads to hidapi.
 */
#include "platform/hid/HidBackend.h"

#include "platform/hid/HidapiEnumerator.h"
#include "platform/sockethid/SocketHidClient.h"

#include <QtGlobal>

namespace platform {

std::unique_ptr<HidEnumerator> makeHidEnumerator()
{
    const QString socketName = qEnvironmentVariable(kReceiverSocketVariable);
    if (!socketName.isEmpty())
        return std::make_unique<SocketHidEnumerator>(socketName);
    return std::make_unique<HidapiEnumerator>();
}

} // namespace platform
