#pragma once

#include "core/platform/base64.h"

namespace lumarind::cli {

// The JSON form carries note bytes in the core's base64.
using lumarind::base64Decode;
using lumarind::base64Encode;

} // namespace lumarind::cli
