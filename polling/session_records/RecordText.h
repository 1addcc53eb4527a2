#pragma once

#include "foundation/Text.h"

namespace polling::record_text {

using foundation::compareKey;
using foundation::trimBlanks;

} // namespace polling::record_text
