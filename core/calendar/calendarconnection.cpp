/*
 * Connects the calendar commands to a CalendarFolder. open reads the folder's location and the
 * display setting from the settings store. create asks through CalendarPorts whether to make one
 * entry per child, writes the entries and reports any failures. categoryChoices adds the folder's
 * categories to a form's list.
 */
#include "core/calendar/calendarconnection.h"

#include "core/calendar/calendartexts.h"
#include "core/settings/settingsvalues.h"

namespace lumarind {

CalendarConnection CalendarConnection::open(const SettingsStore &store)
{
    // A missing value reads as 1, so new entries are shown unless the setting is stored as 0.
    const bool display = store.readDword(settingsvalues::kRootKey, kDisplaySettingName).value_or(1) != 0;
    return CalendarConnection(CalendarFolder(CalendarFolder::locate(store)), display);
}

CalendarOutcome CalendarConnection::create(const NoteItem &selected, NoteKind noteKind,
                                           CalendarEntryKind kind, CalendarPorts &ports)
{
    bool eachChild = false;
    if (selected.hasChildren())
        eachChild = ports.askYesNo(calendartexts::translated(kind == CalendarEntryKind::Task
                                                                 ? calendartexts::kTaskForEachChild
                                                                 : calendartexts::kAppointmentForEachChild));
    // When the answer is No, or the item has no item children, the selected item alone is the
    // target.
    const std::vector<const NoteItem *> targets = calendarTargets(selected, eachChild);
    // Each entry is shown as soon as it is written, before the next is made.
    CalendarOutcome outcome = m_folder.writeAll(targets, noteKind, kind, [&](const std::string &path) {
        if (m_displayNew)
            ports.display(path);
    });
    if (!outcome.failures.empty())
        ports.showFailure(calendartexts::describe(outcome.failures, kind));
    return outcome;
}

std::vector<Text> CalendarConnection::categoryChoices(const std::vector<Text> &documentCategories,
                                                      bool useCalendarCategories, const Locale &locale) const
{
    if (!useCalendarCategories)
        return documentCategories;
    return mergeCategories(documentCategories, m_folder.categories(), locale);
}

} // namespace lumarind
