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
    /// Part of AspectAttributes: those of fixed size alone (icon, priority, colour, progress,
    /// status type, style, duration unit, child order key and direction). A command that
    /// changes only these names them so, and a history then records no more; observers hear
    /// AspectAttributes.
    AspectFixedAttributes = 32,
};

} // namespace lumarind
