#pragma once

#include "core/model/notedocument.h"
#include "core/platform/text.h"

#include <functional>
#include <optional>
#include <string>

namespace lumarind {

/// Icon of a message box: failures stop, refusals exclamation, questions question,
/// results information.
enum class MessageIcon { Stop, Exclamation, Question, Information };

/// The three buttons of the external-change dialog (it has no cancel).
enum class ExternalChangeChoice { Reload, SaveAs, Overwrite };

/// Modes of the password dialog: verify a file's password on opening, or set/change it.
enum class PasswordMode { Verify = 0, Set = 1 };

/// The password dialog's edits accept at most this many characters.
constexpr size_t kPasswordMaxLength = 15;

/// What the password dialog held when OK was pressed.
struct PasswordEntry {
    Text password;
    Text newPassword;
    Text confirmPassword;
};

/// How the password dialog opens: its message and which fields are enabled, and the rules
/// that its OK must pass.
struct PasswordDialogSetup {
    PasswordMode mode = PasswordMode::Verify;
    Text message;
    bool passwordEnabled = true;
    bool newFieldsEnabled = false;
    /// The message that refuses what was typed, or nullopt when the dialog may close with it.
    /// Empty: every entry closes the dialog.
    std::function<std::optional<Text>(const PasswordEntry &)> refusal = nullptr;
};

/// A program's messages and short questions, in its own message boxes under its caption.
/// The flows of the core and the shared windows ask through it; tests script the answers.
class MessagePort {
public:
    virtual ~MessagePort() = default;

    /// Yes/No question; true = Yes.
    virtual bool askYesNo(const Text &message, MessageIcon icon) = 0;
    /// Yes/No question with No as the default button, for a Yes that does more; true = Yes.
    virtual bool askYesNoDefaultNo(const Text &message, MessageIcon icon) { return askYesNo(message, icon); }
    /// OK/Cancel question with Cancel as the default button; true = OK.
    virtual bool askOkCancel(const Text &message, MessageIcon icon) = 0;
    virtual void showMessage(const Text &message, MessageIcon icon) = 0;
};

/// Decisions that need the user, asked by the document lifecycle. The programs implement it
/// with dialogs; tests script the answers.
class LifecycleUi : public MessagePort {
public:
    /// Save file dialog for note files (asks before replacing); nullopt = cancelled.
    virtual std::optional<std::string> chooseSavePath() = 0;
    /// Open file dialog for existing note files; nullopt = cancelled.
    virtual std::optional<std::string> chooseOpenPath() = 0;
    /// The "Note Type..." dialog opened with preset selected; nullopt = cancelled.
    virtual std::optional<NoteKind> chooseNoteKind(NoteKind preset) = 0;
    /// The external-change dialog; one of the three buttons must be chosen.
    virtual ExternalChangeChoice askExternalChange() = 0;
    /// The password dialog: the fields at an OK that setup.refusal lets pass, or nullopt for
    /// Cancel. An OK that it refuses shows its message (stop icon), and the dialog stays open
    /// with what was typed. A dialog that leaves the rules to its caller returns every OK, and
    /// the caller shows the message and asks again.
    virtual std::optional<PasswordEntry> askPassword(const PasswordDialogSetup &setup) = 0;
    virtual void setWaitCursor(bool on) = 0;
};

/// The editing session over the document, as the lifecycle sees it: told before and after
/// the document's content is replaced (New, Open, Reload) and when it has been saved.
class DocumentEditing {
public:
    virtual ~DocumentEditing() = default;

    /// The tree is about to go: nothing may refer to it any more.
    virtual void beginReplace() = 0;
    /// The new content is in place.
    virtual void endReplace() = 0;
    /// The document was written: its current state is the unmodified one.
    virtual void markSaved() = 0;
};

/// The desktop main frame as the lifecycle sees it.
class LifecycleFrame {
public:
    virtual ~LifecycleFrame() = default;

    /// The node selected in the tree, or nullptr when nothing is selected.
    virtual TreeNode *selectedNode() = 0;
    /// The note pane and the links pane store their pending edits into the item.
    virtual void storePendingEdits(NoteItem &item) = 0;
    /// Forgets a pending Move/Copy mark, clears the tree control, the note pane and the links
    /// list and drops any grouped-view tree (it refers to items about to be destroyed).
    virtual void resetFrame() = 0;
    virtual void setTitle(const Text &title) = 0;
    virtual void setReloadEnabled(bool enabled) = 0;
    /// Tells the note pane whether notes are rich or plain and re-applies its font.
    virtual void setNoteKind(NoteKind kind) = 0;
    /// Re-runs the View command of the mode: rebuilds the shown tree and selects the current item.
    virtual void rerunView(uint16_t viewMode) = 0;
    virtual void focusTree() = 0;
    /// Adds the path as the newest recent file and rebuilds the menu.
    virtual void addRecentFile(const std::string &path) = 0;
    /// Removes an entry from the recent files (its file is gone).
    virtual void removeRecentFile(const std::string &path) = 0;
    /// Writes the recent-files list to the settings store now.
    virtual void storeRecentFiles() = 0;
};

/// The handheld's two screens as its lifecycle sees them.
class DeviceScreens {
public:
    virtual ~DeviceScreens() = default;

    /// The entry selected on the document screen, or nullptr.
    virtual TreeNode *selectedNode() = 0;
    /// The note pane stores its text into the item when it was changed.
    virtual void storePendingEdits(NoteItem &item) = 0;
    /// Creates the document screen over the open document.
    virtual void showDocumentScreen() = 0;
    /// Destroys the document screen (the file list stays).
    virtual void closeDocumentScreen() = 0;
    /// Refreshes the file list and selects the given file in it (empty: none).
    virtual void refreshFileList(const std::string &selectPath) = 0;
    /// Lowers the input panel (after a cancelled password prompt).
    virtual void lowerInputPanel() = 0;
};

} // namespace lumarind
