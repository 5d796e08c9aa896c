#pragma once

#include "core/lifecycle/documentio.h"

#include <string>
#include <vector>

namespace lumarind {

/// Result of the save check that runs before a document is saved, replaced or closed.
enum class SaveCheckResult : uint32_t {
    Cancelled = 0,         ///< the caller must not go on
    Done = 1,              ///< saved, reloaded, nothing to save, or the user chose not to save
    SavedUnderNewName = 2, ///< saved under a name chosen during the check (recent files changed)
};

/// Outcome of choosing a recent-files entry.
enum class RecentOpenResult { Cancelled, Missing, Opened, Failed };

/// The desktop's create, open, reload, save and replace flows over its one NoteDocument.
/// Decisions go through the UI port, effects on the window through the frame port; the
/// controller keeps no state of its own between commands.
class DocumentLifecycle {
public:
    DocumentLifecycle(NoteDocument &document, LifecycleUi &ui, LifecycleFrame &frame);

    /// Folder that relative file links are kept against (the partner folder); used when
    /// old files with absolute links are read.
    void setLinkBase(Text folder) { m_linkBase = std::move(folder); }
    /// The editing session over the document (not owned; none by default): the lifecycle
    /// tells it of every replacement and save.
    void setEditing(DocumentEditing *editing) { m_editing = editing; }

    /// The frame's first document: an empty untitled rich-text one, Reload disabled.
    void showUntitled();
    /// Start-up: with no path on the command line the default file is opened when set
    /// (recent files untouched); otherwise the command-line path, made absolute against the
    /// current folder, is opened like a hand-off. True when a file opened.
    bool startUp(const std::string &commandLinePath, const std::string &defaultFile);

    /// Stores the panes' edits, then saves: under newPath when given (Save As), otherwise
    /// as the document's state asks (untitled prompt, external-change dialog). A failed
    /// write is reported and answers Cancelled, so that callers that honour the result keep
    /// the unsaved document.
    SaveCheckResult saveCheck();
    SaveCheckResult saveCheck(const std::string &newPath);

    /// Loads path into the document and refreshes the frame; false leaves an untitled
    /// rich-text document (load failure or cancelled password).
    [[nodiscard]] bool openIntoFrame(const std::string &path);

    void openCommand();
    void newDocumentCommand();
    /// Rereads the file, dropping unsaved changes (after an OK/Cancel warning).
    void reload();
    void save() { saveCheck(); }
    void saveAs();
    void setPassword();
    /// Opens the first dropped file when its name ends in ".lrx" (exact case). True when opened.
    bool dropOpen(const std::vector<std::string> &files);
    /// Opens an absolute path handed over by a second instance (see HandOff); returns the
    /// answer to the sender, 1.
    int copyDataOpen(const std::string &absolutePath);
    /// Opens a chosen recent file after the save check. A missing file's entry is removed;
    /// an opened one becomes the newest entry and the list is stored at once.
    RecentOpenResult openRecentFile(const std::string &path);
    /// The close flow: runs the save check (which cannot stop the closing) and returns the
    /// path to remember as the file to open at the next start (empty for none).
    std::string closeDocument();

    /// True when the titled document's file was changed by someone else since it was loaded
    /// or saved (the save check would ask the external-change question).
    bool changedOnDisk() const { return !m_document.isUntitled() && m_io.changedOnDisk(m_document.path()); }

    const LifecycleTexts &texts() const { return m_texts; }

private:
    void takeCurrentNode();
    [[nodiscard]] bool saveUnderNewName(const std::string &path);
    /// The Save As file dialog, then a save under the chosen name; false when cancelled or
    /// the save failed.
    [[nodiscard]] bool saveAsChosenName();
    void finishOpen(bool ok);
    void beginReplace();
    void endReplace();
    [[nodiscard]] bool write(const std::string &path);

    NoteDocument &m_document;
    LifecycleUi &m_ui;
    LifecycleFrame &m_frame;
    const LifecycleTexts m_texts;
    DocumentIo m_io;
    Text m_linkBase;
    DocumentEditing *m_editing = nullptr; // Not owned.
};

} // namespace lumarind
