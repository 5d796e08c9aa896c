#pragma once

#include "core/richnote/singlenotefile.h"
#include "core/session/documentsession.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace lumarind {

class LinksPane;
class NotePane;

/// Between the main frame and the note and links panes: shows the selected item in them,
/// stores their edits into the item through the session (so that Undo takes them back),
/// routes the panes' commands and carries out Import Note and Export Note.
///
/// Edits are stored only when there are any: selecting items without typing never changes
/// the document.
class NoteController final : public QObject, private DocumentObserver {
    Q_OBJECT
public:
    /// The session must outlive the controller.
    NoteController(DocumentSession &session, NotePane &notes, LinksPane &links, QWidget *window);
    ~NoteController() override;

    /// Shows node's note and links (empties and disables both panes for anything but an
    /// item). The item shown already keeps the editor as it is unless the item's own note
    /// or links changed meanwhile (Undo, Clear Note).
    void showItem(TreeNode *node);
    /// Stores the note editor's edits into node when there are any.
    void commitNote(TreeNode *node);
    /// Stores the links list into node.
    void commitLinks(TreeNode *node);
    void commit(TreeNode *node)
    {
        commitNote(node);
        commitLinks(node);
    }
    /// The document was replaced or is about to be: nothing is shown any more.
    void forget();
    void setNoteKind(NoteKind kind);

    /// Runs a command of the panes; false when it is not theirs.
    bool runCommand(int id);
    /// Sets the enabled state of the panes' commands among the frame's actions.
    void updateActions(const QHash<int, QAction *> &actions) const;

    /// Import Note and Export Note without their dialogs. False (after telling the user)
    /// when the file cannot be read or written, or holds no note.
    bool importNoteFrom(const QString &path, NoteFileFormat format);
    bool exportNoteTo(const QString &path, NoteFileFormat format);
    /// Where failures are told; a message box unless replaced (tests).
    void setErrorReporter(std::function<void(const QString &)> report) { m_report = std::move(report); }

signals:
    /// An edit was stored into the document.
    void documentEdited();
    /// An item link was opened: the tree shows and selects the target.
    void revealRequested(NoteItem &target);
    /// Modify Links on a hidden links pane.
    void linksPaneWanted();

private:
    bool inDocument(const TreeNode *node) const;
    NoteItem *shownItem() const;
    void importNote();
    void exportNote();
    void showError(const QString &text) const;
    // DocumentObserver: the panes follow an undo, a redo or a command that changes the shown
    // item's note or links, and the document's kind of notes.
    void documentChanged(const DocumentChange &change) override;
    /// Shows the shown item's note and links again where they differ from what was loaded;
    /// a note being edited stays.
    void reloadShown();

    DocumentSession &m_session;
    NotePane &m_notes;
    LinksPane &m_links;
    QWidget *m_window;           // Not owned.
    TreeNode *m_shown = nullptr; // Not owned.
    ItemHandle m_shownHandle = 0;
    std::vector<uint8_t> m_loadedNote;
    std::vector<Text> m_loadedLinks;
    std::function<void(const QString &)> m_report;
};

} // namespace lumarind
