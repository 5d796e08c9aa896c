#pragma once

#include "core/lifecycle/documentio.h"
#include "core/settings/devicesettings.h"

#include <functional>
#include <string>

namespace lumarind {

/// The handheld's open, save and close rules over its one NoteDocument: a document is open
/// while the document screen shows; it is saved whenever that screen loses activation, on
/// Save, Save As and a hand-off; DefFile remembers it across runs until it is closed with OK.
class DeviceLifecycle {
public:
    DeviceLifecycle(NoteDocument &document, LifecycleUi &ui, DeviceScreens &screens, DeviceSettings &settings,
                    SettingsStore &store);

    /// The editing session that owns the document's history: told when the document is
    /// replaced and when it was saved. None by default.
    void setEditing(DocumentEditing *editing) { m_editing = editing; }
    /// Folder that relative file links are kept against (the documents folder).
    void setLinkBase(Text folder) { m_linkBase = std::move(folder); }
    bool isOpen() const { return m_open; }

    /// Start-up after the settings were loaded: a non-empty command line becomes DefFile;
    /// then DefFile is opened when set. True when a document opened.
    bool startUp(const std::string &commandLine);
    /// Opens a file (from the list or DefFile): reads it, asks for its password, shows the
    /// document screen. On failure the message is shown and the list stays. An open document
    /// is saved and closed first; when it cannot be saved it stays open and nothing is read.
    [[nodiscard]] bool open(const std::string &path);
    /// New on the file list: a file name, the note type (rich preset), then an empty
    /// document under that name (written by the first save). An open document is saved and
    /// closed first, and stays when that save fails.
    void newDocument();
    /// Import... on the file list: the open document is saved and closed first (and stays,
    /// with nothing built, when that save fails); then build replaces the document's content
    /// (a text file imported as a new document, say) and tells its own failure. On success
    /// the document screen shows; on failure the document is reset and the list stays.
    bool openBuilt(const std::function<bool()> &build);
    /// Save, and the auto-save when the document screen loses activation: stores the
    /// selection and the note pane's edits, then writes. False when the write failed.
    [[nodiscard]] bool save();
    /// Saves under a chosen name; the document takes it only when the write succeeded.
    void saveAs();
    void setPassword();
    /// A path from a second instance: the open document is saved and closed, then the
    /// file is opened. When the open document cannot be saved it stays open and the
    /// hand-off answers false.
    bool handOff(const std::string &absolutePath);
    /// OK on the document screen: saves, closes the screen, clears DefFile and shows the
    /// list with the closed file selected. False, with the document left open, when the
    /// save failed.
    bool closeWithOk();
    /// How Convert Notes ended.
    enum class ConversionRun : uint8_t {
        NotSaved,          ///< the save before it failed: nothing was converted, the document stays open
        Converted,         ///< converted, saved and closed to the list
        Failed,            ///< not converted: closed unsaved, the file keeps the first save's content
        ConvertedNotSaved, ///< converted, but the save after it failed: the document stays open
    };
    /// Convert Notes: the document is saved, convert runs (all or nothing, true when done),
    /// then the document closes to the list as with OK. A conversion that failed is dropped
    /// unsaved, so the file on disk is the one saved before it.
    [[nodiscard]] ConversionRun convertNotes(const std::function<bool()> &convert);
    /// The program ends: an open document is saved and remembered in DefFile. False when
    /// the save failed (its message was shown): a program that may stay should, so that the
    /// changes can still be saved under another name.
    [[nodiscard]] bool quit();

private:
    void reset();
    void beginReplace();
    void endReplace();
    /// Writes the document; the editing session learns of a successful save.
    [[nodiscard]] bool write(const std::string &path);
    /// Writes the settings record; a refused write is told to the user.
    void storeSettings();
    /// Saves and closes the open document, if any; false (document kept) when the save failed.
    bool closeOpenDocument();
    void storeEdits();
    /// Closes the saved document to the list, which shows its file selected; DefFile is
    /// forgotten.
    void closeToList();

    NoteDocument &m_document;
    LifecycleUi &m_ui;
    DeviceScreens &m_screens;
    DeviceSettings &m_settings;
    SettingsStore &m_store;
    const LifecycleTexts m_texts;
    DocumentIo m_io;
    Text m_linkBase;
    DocumentEditing *m_editing = nullptr; // Not owned.
    bool m_open = false;
};

} // namespace lumarind
