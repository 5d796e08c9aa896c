/*
 * Manages the folder of .ics files that calendar entries go into. locate picks the folder's path
 * from the environment, the settings store or the XDG data folder. write and writeAll make one
 * file per item, named by a fresh random UID, and create the folder when it is missing. categories
 * gathers the categories of the files already there. calendarTargets and mergeCategories choose
 * the items and build the category lists.
 */
#include "core/calendar/calendarfolder.h"

#include "core/platform/filesystem.h"
#include "core/settings/settingsvalues.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace lumarind {

namespace {

// Trailing slashes are removed, but a lone "/" is kept, so "/data//" becomes "/data".
std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Uses HOME when it is set and not empty, then the password database entry for the current user,
// then the current folder.
std::string homeFolder()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

bool isCalendarFile(const std::filesystem::directory_entry &entry)
{
    std::error_code error;
    return entry.path().extension() == ".ics" && entry.is_regular_file(error);
}

} // namespace

std::string CalendarFolder::locate(const SettingsStore &store)
{
    return locate(store, std::getenv(kEnvironmentName));
}

// A non-empty environment value wins, then a non-empty stored setting, then defaultPath.
std::string CalendarFolder::locate(const SettingsStore &store, const char *environmentValue)
{
    if (environmentValue && *environmentValue)
        return withoutTrailingSlashes(environmentValue);
    const Text setting = store.readString(settingsvalues::kRootKey, kSettingName).value_or(Text());
    if (!setting.empty())
        return withoutTrailingSlashes(toUtf8(setting));
    return defaultPath();
}

std::string CalendarFolder::locate(const char *environmentValue)
{
    if (environmentValue && *environmentValue)
        return withoutTrailingSlashes(environmentValue);
    return defaultPath();
}

std::string CalendarFolder::defaultPath()
{
    // A relative XDG_DATA_HOME is ignored, as every XDG-aware program ignores it.
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    const std::string data =
        dataHome && dataHome[0] == '/' ? withoutTrailingSlashes(dataHome) : homeFolder() + "/.local/share";
    return data + "/lumarind/calendar";
}

// Succeeds at once when the path is already a folder. An empty path, or a failed creation, gives
// FolderUnusable.
Status<CalendarError> CalendarFolder::makeFolder()
{
    std::error_code error;
    if (std::filesystem::is_directory(m_path, error))
        return {};
    if (m_path.empty() || !std::filesystem::create_directories(m_path, error) || error)
        return Failure(CalendarError::FolderUnusable);
    return {};
}

Result<std::string, CalendarError> CalendarFolder::write(const NoteItem &item, NoteKind noteKind,
                                                         CalendarEntryKind kind)
{
    if (Status<CalendarError> folder = makeFolder(); !folder)
        return Failure(folder.error());
    std::string uid = newCalendarUid();
    // A UID is random; one that names a file already there is drawn again.
    for (int attempt = 0; fileExists(m_path + "/" + uid + ".ics") && attempt < 8; ++attempt)
        uid = newCalendarUid();
    const std::string path = m_path + "/" + uid + ".ics";
    if (fileExists(path))
        return Failure(CalendarError::WriteFailed);
    const std::string text = calendarEntryText(item, noteKind, kind, uid);
    SaveFile file(path);
    // An empty text means libical could not build the entry. The first failing step stops the
    // rest, and every failure gives WriteFailed.
    if (text.empty() || !file.open() || !file.write(text) || !file.commit())
        return Failure(CalendarError::WriteFailed);
    return path;
}

// Items are written in order, and a failure never stops the loop. Each path is handed to
// afterWrite as soon as it is written, and each failure keeps its item.
CalendarOutcome CalendarFolder::writeAll(std::span<const NoteItem *const> items, NoteKind noteKind,
                                         CalendarEntryKind kind,
                                         const std::function<void(const std::string &)> &afterWrite)
{
    CalendarOutcome outcome;
    for (const NoteItem *item : items) {
        Result<std::string, CalendarError> written = write(*item, noteKind, kind);
        if (written) {
            outcome.written.push_back(std::move(*written));
            if (afterWrite)
                afterWrite(outcome.written.back());
        } else {
            outcome.failures.push_back({item, written.error()});
        }
    }
    return outcome;
}

// A directory read error ends the listing early. Sorting by path makes the category order
// independent of the directory order. Unreadable or unparsable files are skipped, and each name is
// kept once, at its first occurrence.
std::vector<Text> CalendarFolder::categories() const
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator it(m_path, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error))
        if (isCalendarFile(*it))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());

    std::vector<Text> categories;
    for (const std::filesystem::path &file : files) {
        Result<std::string, FileError> text = readWholeFile(file.string());
        if (!text)
            continue;
        const std::optional<std::vector<Text>> found = calendarTextCategories(*text);
        if (!found)
            continue;
        for (const Text &category : *found)
            if (std::find(categories.begin(), categories.end(), category) == categories.end())
                categories.push_back(category);
    }
    return categories;
}

// With eachChild, only direct children that are items are taken. When there are none, or eachChild
// is false, the item itself is the only target.
std::vector<const NoteItem *> calendarTargets(const NoteItem &item, bool eachChild)
{
    std::vector<const NoteItem *> targets;
    if (eachChild)
        for (const std::unique_ptr<TreeNode> &child : item.children())
            if (const NoteItem *childItem = asItem(child.get()))
                targets.push_back(childItem);
    if (targets.empty())
        targets.push_back(&item);
    return targets;
}

// A calendar category is dropped when the locale compares it equal to any document category. Exact
// duplicates among the calendar categories are dropped by the second test.
std::vector<Text> mergeCategories(const std::vector<Text> &documentCategories,
                                  const std::vector<Text> &calendarCategories, const Locale &locale)
{
    std::vector<Text> merged = documentCategories;
    for (const Text &category : calendarCategories) {
        const bool known = std::any_of(documentCategories.begin(), documentCategories.end(),
                                       [&](const Text &own) { return locale.compare(own, category) == 0; });
        if (!known && std::find(merged.begin(), merged.end(), category) == merged.end())
            merged.push_back(category);
    }
    return merged;
}

} // namespace lumarind
