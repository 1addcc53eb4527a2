#pragma once

#include "foundation/Text.h"

namespace polling::record_text {

using foundation::CompareKey;
using foundation::TrimBlanks;

} // namespace polling::record_text
