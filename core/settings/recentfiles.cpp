/*
 * Keeps the recent-files list oldest first in memory and shows and stores it newest first, so "&1"
 * and Document1 are the last element of the vector. add drops a case-insensitive duplicate, then
 * trims from the front to make room before appending. load sets the size first, then replays the
 * stored entries through add from the oldest, which rebuilds the order.
 */
#include "core/settings/recentfiles.h"

#include "core/platform/locale.h"
#include "core/settings/settingstexts.h"
#include "core/settings/settingsvalues.h"

#include <algorithm>

namespace lumarind {

namespace {

const std::string kKey = "Recent Document List";

std::string valueName(size_t number)
{
    return "Document" + std::to_string(number);
}

bool samePath(const std::string &a, const std::string &b)
{
    // Both paths are lowercased with the current locale, so paths that differ only in case count
    // as one entry.
    const Locale &locale = Locale::current();
    return locale.toLower(fromUtf8(a)) == locale.toLower(fromUtf8(b));
}

} // namespace

bool RecentFiles::add(const std::string &path)
{
    if (path.empty() || fromUtf8(path).size() > kMaxPath)
        return false;
    remove(path);
    // Drops from the front until there is room: a full list of 5 loses its oldest before the new
    // path is appended.
    while (!m_entries.empty() && m_entries.size() >= m_maxEntries)
        m_entries.erase(m_entries.begin());
    m_entries.push_back(path);
    return true;
}

void RecentFiles::remove(const std::string &path)
{
    std::erase_if(m_entries, [&](const std::string &entry) { return samePath(entry, path); });
}

void RecentFiles::setMaxEntries(uint32_t count)
{
    m_maxEntries = std::clamp(count, kMinEntries, kMaxEntries);
    if (m_entries.size() > m_maxEntries)
        m_entries.erase(m_entries.begin(), m_entries.end() - m_maxEntries);
}

std::vector<Text> RecentFiles::menuTexts() const
{
    if (m_entries.empty())
        return {settingstexts::translated(settingstexts::kNoRecentFiles)};
    std::vector<Text> texts;
    int number = 1;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it, ++number)
        texts.push_back(u"&" + decimalText(number) + u" " + fromUtf8(*it));
    return texts;
}

std::optional<std::string> RecentFiles::pathForCommand(int command) const
{
    // Offsets count from the newest: kFirstCommand + 0 gives the last element, and anything
    // outside the list gives nullopt.
    const int index = command - kFirstCommand;
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return std::nullopt;
    return m_entries[m_entries.size() - 1 - static_cast<size_t>(index)];
}

void RecentFiles::load(const SettingsStore &store)
{
    m_entries.clear();
    setMaxEntries(store.readDword(kKey, "DocumentCount").value_or(kInitialEntries));
    // Document1 is the newest: read from the oldest kept one down so that add() keeps order.
    for (size_t number = m_maxEntries; number >= 1; --number) {
        const std::string entry = settingsvalues::readPath(store, kKey, valueName(number), kMaxPath);
        if (!entry.empty())
            add(entry);
    }
}

Status<SettingsError> RecentFiles::save(SettingsStore &store) const
{
    SettingsStatus run = store.writeDword(kKey, "DocumentCount", m_maxEntries);
    size_t number = 1;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it, ++number)
        keepFirstFailure(run, store.writeString(kKey, valueName(number), fromUtf8(*it)));
    // Deletes the numbers left up to 16 even when the list is shorter, since an earlier save may
    // have used a larger size.
    for (; number <= kMaxEntries; ++number)
        keepFirstFailure(run, store.deleteValue(kKey, valueName(number)));
    return run;
}

} // namespace lumarind
