#pragma once

#include "core/platform/settingsstore.h"
#include "core/platform/text.h"

#include <optional>
#include <string>
#include <vector>

namespace lumarind {

/// The desktop's recent-files list. Stored under the subkey "Recent Document List":
/// "DocumentCount" (the list size) and "Document1" ... "DocumentN", Document1 the newest.
class RecentFiles {
public:
    static constexpr size_t kMaxPath = 260;
    static constexpr uint32_t kMinEntries = 2, kMaxEntries = 16, kInitialEntries = 5;
    /// Command of the newest entry in the menu; the others follow.
    static constexpr int kFirstCommand = 57616;

    /// Adds a path as the newest entry: an entry equal to it without regard to case goes,
    /// and when the list is full the oldest goes. Paths longer than 260 characters are not
    /// kept (a cut path would name another file); returns false for them.
    bool add(const std::string &path);
    /// Removes every entry equal to path without regard to case.
    void remove(const std::string &path);

    /// Entries oldest first.
    const std::vector<std::string> &entries() const { return m_entries; }
    uint32_t maxEntries() const { return m_maxEntries; }
    /// The list size, clamped to 2-16; the oldest entries go when it shrinks.
    void setMaxEntries(uint32_t count);

    /// Menu texts newest first, "&1 /path"; a single "(empty)" (shown disabled) when empty.
    std::vector<Text> menuTexts() const;
    /// The path of a menu command, or nullopt outside the list (the frame only beeps).
    std::optional<std::string> pathForCommand(int command) const;

    /// Reads the list: the size from DocumentCount (5 when absent), then the entries.
    void load(const SettingsStore &store);
    /// Writes the size and the entries and deletes the values beyond them, up to the
    /// largest list size, so that no removed entry comes back at the next load.
    Status<SettingsError> save(SettingsStore &store) const;

private:
    std::vector<std::string> m_entries; // oldest first
    uint32_t m_maxEntries = kInitialEntries;
};

} // namespace lumarind
