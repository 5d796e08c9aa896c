#pragma once

#include <cstdint>

namespace lumarind {

/// The parts of a node that a change can touch, as bits.
enum NodeAspect : uint32_t {
    AspectName = 1,
    AspectAttributes = 2, ///< icon, item attributes (progress included), child order key and direction
    AspectNote = 4,
    AspectLinks = 8,
    AspectExpanded = 16,
};

} // namespace lumarind
