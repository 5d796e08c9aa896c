#pragma once

#include "core/platform/settingsstore.h"
#include "core/platform/text.h"

#include <string>

namespace lumarind {

/// Readers shared by the two programs' settings records. Both keep their values at the
/// root of their own store.
namespace settingsvalues {

/// A number stored in 32 bits and kept in 16: only the low half counts.
inline uint16_t readWord(const SettingsStore &store, const char *name, uint16_t fallback)
{
    return static_cast<uint16_t>(store.readDword("", name).value_or(fallback));
}

/// A stored path of at most maxLength characters; a longer value cannot be a path the
/// program stored, and cutting it would name another file, so it reads as none.
inline std::string readPath(const SettingsStore &store, const char *name, size_t maxLength)
{
    std::optional<Text> path = store.readString("", name);
    return path && path->size() <= maxLength ? toUtf8(*path) : std::string();
}

} // namespace settingsvalues
} // namespace lumarind
