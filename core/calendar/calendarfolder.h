#pragma once

#include "core/calendar/calendarentry.h"
#include "core/platform/locale.h"
#include "core/platform/result.h"
#include "core/platform/settingsstore.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace lumarind {

/// Why an entry could not be written.
enum class CalendarError {
    FolderUnusable, ///< the folder does not exist and cannot be made, or is no folder
    WriteFailed,    ///< the entry's file could not be written
};

/// One item whose entry was not written, and why.
struct CalendarFailure {
    const NoteItem *item = nullptr;
    CalendarError error = CalendarError::WriteFailed;
};

/// What one Create Task or Create Appointment wrote: the files in the order of the items,
/// and the items that got none.
struct CalendarOutcome {
    std::vector<std::string> written;
    std::vector<CalendarFailure> failures;
};

/// The calendar folder in the vdir layout: each task or appointment is one ".ics" file named
/// after its UID, which calendar programs and synchronisation tools read and sync to a
/// calendar server. The folder is made when the first entry is written.
class CalendarFolder {
public:
    /// Environment variable that overrides the setting.
    static constexpr const char *kEnvironmentName = "LUMARIND_CALENDAR";
    /// Name of the setting in the handheld program's store.
    static constexpr const char *kSettingName = "CalendarFolder";

    explicit CalendarFolder(std::string path) : m_path(std::move(path)) {}

    /// The folder to use: the environment variable when set and not empty, else the setting
    /// when not empty, else defaultPath().
    static std::string locate(const SettingsStore &store);
    /// As above with the environment value given (nullptr = not set).
    static std::string locate(const SettingsStore &store, const char *environmentValue);
    /// As locate(), for a caller without a settings store (the command line).
    static std::string locate(const char *environmentValue);
    /// "lumarind/calendar" under the user's data folder ($XDG_DATA_HOME, else
    /// ~/.local/share).
    static std::string defaultPath();

    const std::string &path() const { return m_path; }

    /// Writes one entry made from item as a new file, atomically (the file appears complete
    /// or not at all). Returns its path.
    Result<std::string, CalendarError> write(const NoteItem &item, NoteKind noteKind, CalendarEntryKind kind);
    /// Writes one entry per item, in order, calling afterWrite (when given) with the path of
    /// each entry as soon as it is written; a failure does not stop the others.
    CalendarOutcome writeAll(std::span<const NoteItem *const> items, NoteKind noteKind,
                             CalendarEntryKind kind,
                             const std::function<void(const std::string &)> &afterWrite = {});

    /// The CATEGORIES of the folder's ".ics" files, each name once, in the order of the file
    /// names. A missing or unreadable folder gives none; a file that cannot be read or parsed
    /// is skipped.
    std::vector<Text> categories() const;

private:
    Status<CalendarError> makeFolder();
    std::string m_path;
};

/// The items one command makes entries for: each direct child in child order when eachChild
/// is asked for and the item has children, otherwise the item itself.
std::vector<const NoteItem *> calendarTargets(const NoteItem &item, bool eachChild);

/// The category list of a form: the document's categories in their order, then each
/// calendar category that no document category equals under the locale's case-significant
/// comparison (so one that differs only in case is offered as well).
std::vector<Text> mergeCategories(const std::vector<Text> &documentCategories,
                                  const std::vector<Text> &calendarCategories, const Locale &locale);

} // namespace lumarind
