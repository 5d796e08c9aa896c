/*
 * Wraps a NoteDocument with its tree editor and undo history, so that every edit becomes one
 * recorded step and every change reaches the registered observers. Each command opens a
 * Transaction, which creates a step only when none is open, attaches it to the editor as recorder
 * and makes the editor keep removed nodes; commit moves those nodes into the step, pushes it onto
 * the history and tells the observers what changed. Undo and redo replay steps through the editor.
 * The document's modified flag is always recomputed from the history after such changes.
 * Whole-document replacement is bracketed by beginReplace and endReplace, which clear the history
 * and send documentReset instead of a change. Expansion changes bypass the history and are
 * reported straight to observers through the reused m_change buffer.
 */
#include "core/session/documentsession.h"

#include "core/model/treewalk.h"

namespace lumarind {

// m_editor is bound to m_document here, so the document member must be constructed before the
// editor.
DocumentSession::DocumentSession(const Locale &locale, HistoryLimits limits, TreeDisplay display)
    : m_editor(m_document, locale, display), m_history(limits)
{}

DocumentSession::~DocumentSession()
{
    // The editor refers to the tree and the steps hold nodes: both go before the document.
    m_editor.forgetTree();
    m_history.clear();
}

void DocumentSession::addObserver(DocumentObserver &observer)
{
    // Registering the same observer twice has no effect, so each observer is told only once per
    // change.
    if (std::find(m_observers.begin(), m_observers.end(), &observer) == m_observers.end())
        m_observers.push_back(&observer);
}

void DocumentSession::removeObserver(DocumentObserver &observer)
{
    std::erase(m_observers, &observer);
}

DocumentSession::Transaction::Transaction(DocumentSession &session)
    : m_session(session), m_outer(!session.m_step)
{
    if (!m_outer)
        return;
    TreeEditorCommands &editor = session.m_editor;
    // The step starts from the current selection, so that undo can bring the selection back.
    session.m_step = session.m_history.newStep(session.m_document, editor.selection());
    // Removed nodes are kept alive rather than destroyed, because the step needs them to put them
    // back on undo.
    editor.setKeepRemoved(true);
    editor.setRecorder(session.m_step.get());
}

void DocumentSession::Transaction::commit()
{
    // Commit works only once and only for the outer transaction; later calls and inner
    // transactions return at once.
    if (!m_open || !m_outer)
        return;
    m_open = false;
    TreeEditorCommands &editor = m_session.m_editor;
    // The recorder is detached before the step is moved out, so the editor never refers to a step
    // that has already been pushed or given back.
    editor.setRecorder(nullptr);
    editor.setKeepRemoved(false);
    std::unique_ptr<EditStep> step = std::move(m_session.m_step);
    for (auto &removed : editor.takeRemoved())
        step->keep(std::move(removed));
    // finish fails when the step recorded nothing; such a step is handed back to the history, not
    // pushed, and observers hear nothing.
    if (!step->finish(editor.selection())) {
        m_session.m_history.giveBack(std::move(step));
        // A core function the edit used may have marked the document: the history decides.
        m_session.updateModified();
        return;
    }
    EditStep &recorded = *step;
    m_session.m_history.push(std::move(step));
    m_session.updateModified();
    // The history may drop the oldest steps, never the newest.
    if (!m_session.m_observers.empty())
        m_session.tell(recorded.change(true, m_session.m_change));
}

void DocumentSession::tell(const DocumentChange &change)
{
    // An empty change, such as an expansion of group nodes only, reaches no observer.
    if (change.empty())
        return;
    for (DocumentObserver *observer : m_observers)
        observer->documentChanged(change);
}

bool DocumentSession::undo()
{
    EditStep *step = m_history.stepBack();
    if (!step)
        return false;
    // false plays the step backwards; the flag is recomputed before observers are told, so they
    // see the restored modified state.
    step->apply(false, &m_editor);
    updateModified();
    if (!m_observers.empty())
        tell(step->change(false, m_change));
    return true;
}

bool DocumentSession::redo()
{
    EditStep *step = m_history.stepForward();
    if (!step)
        return false;
    step->apply(true, &m_editor);
    updateModified();
    if (!m_observers.empty())
        tell(step->change(true, m_change));
    return true;
}

void DocumentSession::updateModified()
{
    // The one place that writes the flag while a session shows the document.
    m_document.setModified(isModified());
}

void DocumentSession::markSaved()
{
    m_history.markSaved();
    updateModified();
}

void DocumentSession::beginReplace()
{
    m_editor.forgetTree();
    m_history.clear();
}

// The history is cleared a second time so that the replaced tree starts with no steps at all.
void DocumentSession::endReplace()
{
    m_history.clear();
    // A new document built from a text file starts modified: no undo makes it unmodified.
    if (m_document.isModified())
        m_history.markUnsaved();
    updateModified();
    m_editor.documentReplaced();
    // Observers get documentReset, not documentChanged, because no change list describes a whole
    // new tree.
    for (DocumentObserver *observer : m_observers)
        observer->documentReset();
}

NoteItem *DocumentSession::addItem(InsertLevel level, Text name)
{
    // The item is created for the insert level and named before the transaction, which opens only
    // in insertItem.
    std::unique_ptr<NoteItem> item = m_editor.newItem(level);
    item->setName(std::move(name));
    return insertItem(std::move(item), level);
}

// Undoes the newest step and then drops every redo step, so the withdrawn edit cannot come back;
// the flag is read again because the history changed.
bool DocumentSession::withdrawLastStep()
{
    if (!undo())
        return false;
    m_history.dropRedo();
    updateModified();
    return true;
}

NoteItem *DocumentSession::insertItem(std::unique_ptr<NoteItem> item, InsertLevel level)
{
    Transaction edit(*this);
    return edit.editor().insertItem(std::move(item), level);
}

NoteItem *DocumentSession::insertItem(std::unique_ptr<NoteItem> item, InsertLevel level,
                                      const ItemDialogValues &values)
{
    // A missing item or an empty name fails before any step is opened.
    if (!item || values.name.empty())
        return nullptr;
    // The values go in inside the step, so that a category the item brings into the
    // document's list leaves with it on undo.
    Transaction edit(*this);
    AttributeCommands::applyItemDialog(m_document, *item, values);
    return edit.editor().insertItem(std::move(item), level);
}

bool DocumentSession::rename(TreeNode &node, Text name)
{
    Transaction edit(*this);
    return edit.editor().rename(node, std::move(name));
}

bool DocumentSession::deleteItem(NoteItem &item, EditPrompts &prompts)
{
    Transaction edit(*this);
    return edit.editor().deleteItem(item, prompts);
}

void DocumentSession::removeItems(const std::vector<const TreeNode *> &nodes)
{
    Transaction edit(*this);
    edit.editor().removeItems(nodes);
}

bool DocumentSession::moveUp(NoteItem &item)
{
    Transaction edit(*this);
    return edit.editor().moveUp(item);
}

bool DocumentSession::moveDown(NoteItem &item)
{
    Transaction edit(*this);
    return edit.editor().moveDown(item);
}

bool DocumentSession::upALevel(NoteItem &item)
{
    Transaction edit(*this);
    return edit.editor().upALevel(item);
}

bool DocumentSession::downALevel(NoteItem &item)
{
    Transaction edit(*this);
    return edit.editor().downALevel(item);
}

NoteItem *DocumentSession::createCopy(NoteItem &item)
{
    Transaction edit(*this);
    return edit.editor().createCopy(item);
}

NoteItem *DocumentSession::paste(TreeNode &target, EditPrompts &prompts)
{
    Transaction edit(*this);
    return edit.editor().paste(target, prompts);
}

bool DocumentSession::dragMove(NoteItem &item, TreeNode &target, DropPlace place)
{
    Transaction edit(*this);
    return edit.editor().dragMove(item, target, place);
}

bool DocumentSession::orderChildrenBy(TreeNode &node, uint16_t key)
{
    Transaction edit(*this);
    return edit.editor().orderChildrenBy(node, key);
}

bool DocumentSession::setAscending(TreeNode &node, bool ascending)
{
    Transaction edit(*this);
    return edit.editor().setAscending(node, ascending);
}

bool DocumentSession::setPriority(NoteItem &item, uint16_t priority)
{
    Transaction edit(*this);
    return edit.editor().setPriority(item, priority);
}

NoteItem::StatusClick DocumentSession::statusClick(NoteItem &item)
{
    Transaction edit(*this);
    return edit.editor().statusClick(item);
}

void DocumentSession::choosePercent(NoteItem &item, uint16_t percent)
{
    Transaction edit(*this);
    edit.editor().choosePercent(item, percent);
}

bool DocumentSession::setIcon(TreeNode &node, uint16_t icon)
{
    Transaction edit(*this);
    // The node's fixed attributes are touched before AttributeCommands changes them, so that the
    // step holds their earlier values; the same order holds for colour, show icon and italic.
    edit.touchAspects(node, AspectFixedAttributes);
    return AttributeCommands::setIcon(node, icon);
}

bool DocumentSession::setColour(TreeNode &node, uint16_t colour)
{
    Transaction edit(*this);
    edit.touchAspects(node, AspectFixedAttributes);
    return AttributeCommands::setColour(node, colour);
}

bool DocumentSession::toggleShowIcon(TreeNode &node)
{
    Transaction edit(*this);
    edit.touchAspects(node, AspectFixedAttributes);
    return AttributeCommands::toggleShowIcon(node);
}

bool DocumentSession::toggleItalic(TreeNode &node)
{
    Transaction edit(*this);
    edit.touchAspects(node, AspectFixedAttributes);
    return AttributeCommands::toggleItalic(node);
}

bool DocumentSession::applyAttributes(TreeNode &node, const AttributeMask &mask)
{
    Transaction edit(*this);
    // The node and its direct children are touched, not deeper descendants.
    edit.touchNode(node);
    for (const auto &child : node.children())
        edit.touchNode(*child);
    return AttributeCommands::applyAttributes(m_document, node, mask);
}

bool DocumentSession::applyItemDialog(NoteItem &item, const ItemDialogValues &values)
{
    Transaction edit(*this);
    edit.touchNode(item);
    // The parent's child list is recorded as well, so the step covers any reordering among the
    // siblings.
    if (item.parent())
        edit.touchChildren(*item.parent());
    if (!AttributeCommands::applyItemDialog(m_document, item, values))
        return false;
    // The editor is told only when the dialog changed something; a false result leaves the step
    // with only what was touched.
    edit.editor().itemModified(item);
    return true;
}

bool DocumentSession::clearNote(TreeNode &node)
{
    Transaction edit(*this);
    return edit.editor().clearNote(node);
}

bool DocumentSession::setNote(NoteItem &item, std::vector<uint8_t> note)
{
    Transaction edit(*this);
    edit.touchNodeAlone(item, AspectNote);
    // An empty vector clears the note instead of storing an empty one; the call always reports
    // success.
    if (note.empty())
        item.clearNote();
    else
        item.setNote(std::move(note));
    return true;
}

bool DocumentSession::setLinks(NoteItem &item, std::vector<Text> links)
{
    Transaction edit(*this);
    edit.touchNodeAlone(item, AspectLinks);
    // Links are assigned only when the item already has some or new ones arrive, so an item
    // without links is left untouched.
    if (item.hasLinks() || !links.empty())
        item.links() = std::move(links);
    return true;
}

NoteImportStatus DocumentSession::mergeImport(NoteImportStatus status, ImportedNoteFile &imported,
                                              TreeNode *under)
{
    // A failed read returns its status before a step is opened, so nothing is recorded.
    if (!status)
        return status;
    TreeNode &parent = under ? *under : m_document.root();
    Transaction edit(*this);
    edit.touchChildren(parent);
    TreeNode *const changed[] = {&parent};
    // Children from index kept onward are exactly those the merge appends, as the comment below
    // relies on.
    const size_t kept = parent.childCount();
    // prepareRestore and finishRestore bracket the merge for the parent, with each new child
    // reported in between.
    m_editor.prepareRestore(changed);
    mergeImported(imported, m_document, parent);
    // The imported items come after the children that were there.
    for (size_t i = kept; i < parent.childCount(); ++i)
        m_editor.restoreArrived(*parent.childAt(i));
    m_editor.finishRestore(changed);
    return status;
}

NoteImportStatus DocumentSession::importNoteFile(const std::string &path, TreeNode *under,
                                                 ImportPrompt &prompt, NoteKindRule kindRule)
{
    ImportedNoteFile imported;
    return mergeImport(readNoteFileImport(path, m_document, under, prompt, kindRule, imported), imported,
                       under);
}

NoteImportStatus DocumentSession::importNoteFileFromBytes(std::string_view bytes, TreeNode *under,
                                                          ImportPrompt &prompt, NoteKindRule kindRule)
{
    ImportedNoteFile imported;
    return mergeImport(readNoteFileImportFromBytes(bytes, m_document, under, prompt, kindRule, imported),
                       imported, under);
}

void DocumentSession::mergeNoteFile(ImportedNoteFile &imported, TreeNode *under)
{
    // The status is discarded; this merges a file that was already read elsewhere.
    static_cast<void>(mergeImport({}, imported, under));
}

ItemExportResult DocumentSession::runItemExport(const ItemExportRun &run, const std::string &targetPath,
                                                TreeNode *selected)
{
    std::vector<const TreeNode *> toDelete;
    // Without an explicit node the export starts from the editor's selection; nodes are deleted
    // only when the result reports success.
    ItemExportResult count =
        exportItems(m_document, run, targetPath, selected ? selected : m_editor.selection(), toDelete);
    if (count)
        deleteExported(toDelete);
    return count;
}

void DocumentSession::deleteExported(const std::vector<const TreeNode *> &toDelete)
{
    // Nothing to delete opens no step.
    if (toDelete.empty())
        return;
    // The current item is saved before the removal so it can be made current again afterwards.
    TreeNode *current = m_document.currentItem();
    Transaction edit(*this);
    edit.editor().removeItems(toDelete);
    // The editor makes the list title current; an item that is still there stays.
    if (current && isInDocument(*current))
        m_document.setCurrentItem(current);
}

bool DocumentSession::isInDocument(const TreeNode &node) const
{
    // A node removed from the tree, such as one kept by a step, ends at a different top than the
    // document root.
    const TreeNode *top = &node;
    while (top->parent())
        top = top->parent();
    return top == &m_document.root();
}

TextImportStatus DocumentSession::importTextAsNewFile(const std::string &textPath, NoteKind noteKind)
{
    // The editor and history let go of the old tree before the import replaces it; the same
    // bracket is used by both overloads and by the outline import.
    beginReplace();
    TextImportStatus result = lumarind::importTextAsNewFile(textPath, noteKind, m_document);
    endReplace();
    return result;
}

TextImportStatus DocumentSession::importTextAsNewFile(const std::string &textPath, NoteKind noteKind,
                                                      TextImportStatus parsedResult, ListTitle &parsed)
{
    beginReplace();
    TextImportStatus result =
        lumarind::importTextAsNewFile(textPath, noteKind, std::move(parsedResult), parsed, m_document);
    endReplace();
    return result;
}

OutlineImportResult DocumentSession::importOutlineAsNewFile(const std::string &path,
                                                            OutlineImportResult parsedResult,
                                                            NoteDocument &parsed)
{
    beginReplace();
    OutlineImportResult result =
        lumarind::importOutlineAsNewFile(path, std::move(parsedResult), parsed, m_document);
    endReplace();
    return result;
}

Result<size_t, NoteConversionFailure> DocumentSession::convertNotes(NoteKind to)
{
    Transaction edit(*this);
    // Every item with a non-empty note is touched before conversion, so undo can restore each one;
    // items without a note are skipped.
    forEachPreOrder(m_document.root(), [&](TreeNode *node) {
        if (const NoteItem *item = asItem(node); item && item->noteLength() != 0)
            edit.touchNode(*node, AspectNote);
    });
    return NoteConversion::convertDocument(m_document, to);
}

void DocumentSession::notifyExpansion(std::span<TreeNode *const> nodes)
{
    // The shared buffer is emptied first, because it may still hold the last command's change.
    m_change.children.clear();
    m_change.nodes.clear();
    for (TreeNode *node : nodes)
        if (node->kind() != NodeKind::GroupNode)
            m_change.nodes.push_back({node, AspectExpanded});
    tell({{}, m_change.nodes, std::nullopt});
}

bool DocumentSession::expand(TreeNode &node)
{
    // A node that was already in the requested state changes nothing and tells no one.
    if (!m_editor.rows().expand(node))
        return false;
    TreeNode *const changed[] = {&node};
    notifyExpansion(changed);
    return true;
}

bool DocumentSession::collapse(TreeNode &node)
{
    if (!m_editor.rows().collapse(node))
        return false;
    TreeNode *const changed[] = {&node};
    notifyExpansion(changed);
    return true;
}

void DocumentSession::expandAll()
{
    std::vector<TreeNode *> collapsed;
    // The nodes are collected only when someone listens and the default view shows them; otherwise
    // the list stays empty and the notification below is dropped as empty.
    if (!m_observers.empty() && m_editor.isDefaultView())
        forEachPreOrder(m_document.root(), [&](TreeNode *node) {
            // Only nodes with children that are not yet expanded will change, so only those are
            // reported.
            if (node->hasChildren() && !node->expandedFlag())
                collapsed.push_back(node);
        });
    m_editor.expandAll();
    notifyExpansion(collapsed);
}

void DocumentSession::collapseAll()
{
    std::vector<TreeNode *> expanded;
    if (!m_observers.empty() && m_editor.isDefaultView())
        forEachPreOrder(m_document.root(), [&](TreeNode *node) {
            // Every expanded node is reported, including one whose expanded flag is set without
            // children.
            if (node->expandedFlag())
                expanded.push_back(node);
        });
    m_editor.collapseAll();
    notifyExpansion(expanded);
}

} // namespace lumarind
