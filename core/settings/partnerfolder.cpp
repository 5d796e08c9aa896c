/*
 * Finds the partner folder and caches it: the environment value first, then the stored setting.
 */
#include "core/settings/partnerfolder.h"

#include "core/settings/settingsvalues.h"

#include <cstdlib>

namespace lumarind {

Text PartnerFolder::lookup(Text &cache, const SettingsStore &store)
{
    return lookup(cache, store, std::getenv(kEnvironmentName));
}

Text PartnerFolder::lookup(Text &cache, const SettingsStore &store, const char *environmentValue)
{
    if (!cache.empty())
        return cache;
    Text folder;
    if (environmentValue && *environmentValue)
        folder = fromUtf8(environmentValue);
    else
        folder = store.readString(settingsvalues::kRootKey, kSettingName).value_or(Text());
    // Trailing slashes go but a lone "/" stays, so "/a/b//" becomes "/a/b".
    while (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    // An empty result leaves the cache empty, so the next call looks it up again.
    cache = folder;
    return folder;
}

} // namespace lumarind
