#pragma once

#include "core/calendar/calendarfolder.h"

namespace lumarind {

/// What the calendar commands need from the program: the question about the children, the
/// desktop's handler for a new entry, and a message box. The handheld program implements it
/// with dialogs and the desktop services; tests script it.
class CalendarPorts {
public:
    virtual ~CalendarPorts() = default;

    /// Yes/No question with the question icon and No as the default; true = Yes.
    virtual bool askYesNo(const Text &question) = 0;
    /// Shows a new entry with the desktop's handler for calendar files.
    virtual void display(const std::string &path) = 0;
    /// A failure, with the stop icon.
    virtual void showFailure(const Text &message) = 0;
};

/// The handheld program's link to the calendar: made once when the file list window is
/// created, kept for the whole run. It runs Create Task and Create Appointment and fills the
/// category lists of the forms. The tree is never changed.
class CalendarConnection {
public:
    /// The setting that turns showing a new entry off (0); on when absent.
    static constexpr const char *kDisplaySettingName = "CalendarDisplay";

    CalendarConnection(CalendarFolder folder, bool displayNew)
        : m_folder(std::move(folder)), m_displayNew(displayNew)
    {}
    /// Over the folder that the environment or the store names (CalendarFolder::locate), with
    /// the store's display setting.
    static CalendarConnection open(const SettingsStore &store);

    CalendarFolder &folder() { return m_folder; }
    const CalendarFolder &folder() const { return m_folder; }
    bool displaysNewEntries() const { return m_displayNew; }

    /// Create Task / Create Appointment on the selected item: when it has children, asks
    /// whether to make one entry per direct child; writes the entries, shows each one written
    /// (unless turned off), and names the items whose entry could not be written.
    CalendarOutcome create(const NoteItem &selected, NoteKind noteKind, CalendarEntryKind kind,
                           CalendarPorts &ports);

    /// The categories a form offers: the document's, then, when useCalendarCategories, those
    /// of the folder's entries that no document category equals (mergeCategories).
    std::vector<Text> categoryChoices(const std::vector<Text> &documentCategories, bool useCalendarCategories,
                                      const Locale &locale = Locale::current()) const;

private:
    CalendarFolder m_folder;
    bool m_displayNew = true;
};

} // namespace lumarind
