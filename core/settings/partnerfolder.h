#pragma once

#include "core/platform/settingsstore.h"
#include "core/platform/text.h"

namespace lumarind {

/// The desktop folder that the user's synchronisation tool keeps in step with the
/// handheld's documents folder; file links inside it are stored relative to it.
class PartnerFolder {
public:
    /// Environment variable that overrides the setting.
    static constexpr const char *kEnvironmentName = "LUMARIND_PARTNER_FOLDER";
    /// Name of the setting in the desktop's store.
    static constexpr const char *kSettingName = "PartnerFolder";

    /// The cached folder when set; otherwise the environment variable when set and not
    /// empty, else the setting. A folder found becomes the cache; an empty result (no
    /// partner folder, no relative links) is looked up again next time. Trailing slashes
    /// are dropped.
    static Text lookup(Text &cache, const SettingsStore &store);
    /// As above with the environment value given (nullptr = not set).
    static Text lookup(Text &cache, const SettingsStore &store, const char *environmentValue);
};

} // namespace lumarind
