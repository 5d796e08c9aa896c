#pragma once

#include "core/exchange/importprompt.h"
#include "core/exchange/itemexport.h"
#include "core/exchange/notefileimport.h"
#include "core/exchange/outlineimport.h"
#include "core/exchange/textimport.h"
#include "core/lifecycle/lifecycleports.h"
#include "core/model/notedocument.h"
#include "core/platform/locale.h"
#include "core/richnote/noteconversion.h"
#include "core/session/documentobserver.h"
#include "core/session/edithistory.h"
#include "core/tree/attributecommands.h"
#include "core/tree/treeeditorcommands.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumarind {

/// The one path by which a document changes while a program shows it. The session owns the
/// document, the TreeEditor that shows it, the undo history and the observers: every command
/// that changes the document is recorded as one step of the history, observers hear of each
/// change as it happens, and the modified flag follows the history (back at the state last
/// saved, the document is unmodified again).
///
/// View-only commands (views, filters, selection) are no steps; the editor offers them
/// directly. Expanding and collapsing are no steps either, but observers hear of them.
class DocumentSession final : public DocumentEditing {
public:
    /// display: whether a program shows the tree (see TreeDisplay).
    explicit DocumentSession(const Locale &locale = Locale::current(), HistoryLimits limits = {},
                             TreeDisplay display = TreeDisplay::Shown);
    ~DocumentSession() override;
    DocumentSession(const DocumentSession &) = delete;
    DocumentSession &operator=(const DocumentSession &) = delete;

    NoteDocument &document() { return m_document; }
    const NoteDocument &document() const { return m_document; }
    /// For views, selection and find; its editing commands open only inside a Transaction.
    TreeEditor &editor() { return m_editor; }
    const TreeEditor &editor() const { return m_editor; }

    void addObserver(DocumentObserver &observer);
    void removeObserver(DocumentObserver &observer);

    /// One edit of the document, open while the object lives: every change made through it
    /// goes into one step of the history, and when it ends (or commits) the observers hear
    /// the step's change once. The editor's commands name by themselves what they are about
    /// to change; a change made to the document directly is named first (touch...):
    ///
    ///     DocumentSession::Transaction edit(session);
    ///     edit.editor().setPriority(item, 3);
    ///     edit.touchNodeAlone(item);
    ///     AttributeCommands::setColour(item, 5);
    ///
    /// A transaction opened while another is open joins it: the outer one commits both. An
    /// edit that changed nothing leaves no step.
    class Transaction {
    public:
        explicit Transaction(DocumentSession &session);
        ~Transaction() { commit(); }
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

        /// The children of parent are about to change (and with them the progress and the
        /// expanded state of it and its ancestors).
        void touchChildren(TreeNode &parent) { m_session.m_step->touchChildren(parent); }
        /// The aspects of a node are about to change, and what follows in its ancestors;
        /// extra adds the note (AspectNote) and the links (AspectLinks).
        void touchNode(TreeNode &node, uint32_t extra = 0) { m_session.m_step->touchNode(node, extra); }
        /// As touchNode, for a change that nothing in the ancestors follows from (a name,
        /// priority, icon, colour, style, note or links).
        void touchNodeAlone(TreeNode &node, uint32_t extra = 0)
        {
            m_session.m_step->touchNodeAlone(node, extra);
        }
        /// Only the given aspects of a node (NodeAspect bits) are about to change, and nothing
        /// in its ancestors follows: the narrowest record, for a change of one field.
        void touchAspects(TreeNode &node, uint32_t aspects) { m_session.m_step->touchAspects(node, aspects); }
        TreeEditorCommands &editor() { return m_session.m_editor; }
        NoteDocument &document() { return m_session.m_document; }
        /// Ends the edit now rather than at the end of the scope (nothing when it joined an
        /// outer one, or was committed before).
        void commit();

    private:
        DocumentSession &m_session;
        bool m_outer;
        bool m_open = true;
    };

    // History.
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    bool undo();
    bool redo();
    const EditHistory &history() const { return m_history; }
    void setHistoryLimits(HistoryLimits limits) { m_history.setLimits(limits); }
    /// The document was just saved: this state is the unmodified one from now on.
    void markSaved() override;
    /// Whether the document differs from its saved state: the history is not at the point
    /// where it was saved (or loaded). The document's own flag follows this after every
    /// change, undo, redo, save and replacement; nothing else writes it.
    bool isModified() const { return !m_history.isAtSavedState(); }

    // Replacing the document (New, Open, Reload, a text file imported as a new file). The
    // lifecycle calls these through its DocumentEditing port; others call them around
    // their own replacement.
    /// Before the tree is replaced: the editor forgets it.
    void beginReplace() override;
    /// After: the history starts anew, the editor shows the new tree, observers reset.
    void endReplace() override;

    // Tree edits (see TreeEditor for each command's rules).
    /// A new item with the selected item's attributes, named name (nameless when empty).
    NoteItem *addItem(InsertLevel level, Text name = {});
    /// Takes the last step back for good: undone, with nothing left to redo (an item added
    /// to be named in place and dismissed, or named and added again under its name).
    bool withdrawLastStep();
    NoteItem *insertItem(std::unique_ptr<NoteItem> item, InsertLevel level);
    /// The item dialog's OK on a new item: stores the values in it and inserts it, as one
    /// step. nullptr (and nothing changed) when the name is empty.
    NoteItem *insertItem(std::unique_ptr<NoteItem> item, InsertLevel level, const ItemDialogValues &values);
    bool rename(TreeNode &node, Text name);
    bool deleteItem(NoteItem &item, EditPrompts &prompts);
    void removeItems(const std::vector<const TreeNode *> &nodes);
    bool moveUp(NoteItem &item);
    bool moveDown(NoteItem &item);
    bool upALevel(NoteItem &item);
    bool downALevel(NoteItem &item);
    NoteItem *createCopy(NoteItem &item);
    NoteItem *paste(TreeNode &target, EditPrompts &prompts);
    bool dragMove(NoteItem &item, TreeNode &target, DropPlace place = DropPlace::Into);
    bool orderChildrenBy(TreeNode &node, uint16_t key);
    bool setAscending(TreeNode &node, bool ascending);
    bool setPriority(NoteItem &item, uint16_t priority);
    NoteItem::StatusClick statusClick(NoteItem &item);
    void choosePercent(NoteItem &item, uint16_t percent);

    // Attributes, note and links.
    bool setIcon(TreeNode &node, uint16_t icon);
    bool setColour(TreeNode &node, uint16_t colour);
    bool toggleShowIcon(TreeNode &node);
    bool toggleItalic(TreeNode &node);
    bool applyAttributes(TreeNode &node, const AttributeMask &mask);
    /// The item dialog's OK: stores the values, then shows the item where it now belongs.
    bool applyItemDialog(NoteItem &item, const ItemDialogValues &values);
    bool clearNote(TreeNode &node);
    /// The note pane commits an edited note (bytes as NoteItem::setNote takes them).
    bool setNote(NoteItem &item, std::vector<uint8_t> note);
    /// The note pane commits an edited list of links.
    bool setLinks(NoteItem &item, std::vector<Text> links);

    // Exchange.
    /// Merges a note file under a node (the list title when nullptr); see importNoteFile.
    NoteImportStatus importNoteFile(const std::string &path, TreeNode *under, ImportPrompt &prompt,
                                    NoteKindRule kindRule = NoteKindRule::Refuse);
    /// The same from the bytes of a note file already read.
    NoteImportStatus importNoteFileFromBytes(std::string_view bytes, TreeNode *under, ImportPrompt &prompt,
                                             NoteKindRule kindRule = NoteKindRule::Refuse);
    /// Merges a note file read with readNoteFileImport (off the user-interface thread, say)
    /// under a node (the list title when nullptr): one step.
    void mergeNoteFile(ImportedNoteFile &imported, TreeNode *under);
    /// The items export (see runItemExport) from the selected node, the editor's selection
    /// when nullptr. The deletion after it is one step; a current item that stays in the
    /// tree stays current.
    ItemExportResult runItemExport(const ItemExportRun &run, const std::string &targetPath,
                                   TreeNode *selected = nullptr);
    /// The deletion half of the items export, for a program that wrote the file with
    /// exportItems itself (off its user-interface thread): one step.
    void deleteExported(const std::vector<const TreeNode *> &toDelete);
    /// Replaces the document with one built from an indented text file (see
    /// importTextAsNewFile); no step, the history starts anew.
    TextImportStatus importTextAsNewFile(const std::string &textPath, NoteKind noteKind);
    /// The same from a file parsed beforehand (see importTextAsNewFile in core/exchange).
    TextImportStatus importTextAsNewFile(const std::string &textPath, NoteKind noteKind,
                                         TextImportStatus parsedResult, ListTitle &parsed);
    /// Replaces the document with one parsed from an OPML or Markdown file beforehand (see
    /// importOutlineAsNewFile in core/exchange); no step, the history starts anew.
    OutlineImportResult importOutlineAsNewFile(const std::string &path, OutlineImportResult parsedResult,
                                               NoteDocument &parsed);
    /// Convert Notes: every note to the other kind, as one step.
    Result<size_t, NoteConversionFailure> convertNotes(NoteKind to);

    // Expanding and collapsing: no steps, but observers hear of them.
    bool expand(TreeNode &node);
    bool collapse(TreeNode &node);
    void expandAll();
    void collapseAll();

private:
    void tell(const DocumentChange &change);
    NoteImportStatus mergeImport(NoteImportStatus status, ImportedNoteFile &imported, TreeNode *under);
    /// Sets the document's modified flag from the history.
    void updateModified();
    void notifyExpansion(std::span<TreeNode *const> nodes);
    bool isInDocument(const TreeNode &node) const;

    NoteDocument m_document;
    TreeEditorCommands m_editor;
    EditHistory m_history;
    std::vector<DocumentObserver *> m_observers; // Not owned.
    std::unique_ptr<EditStep> m_step;            // the open transaction's
    ChangeBuffers m_change;
};

} // namespace lumarind
