#include "core/session/documentsession.h"

#include "core/model/treewalk.h"

namespace lumarind {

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
    if (std::find(m_observers.begin(), m_observers.end(), &observer) == m_observers.end())
        m_observers.push_back(&observer);
}

void DocumentSession::removeObserver(DocumentObserver &observer)
{
    std::erase(m_observers, &observer);
}

template<typename Touch, typename Run> auto DocumentSession::record(Touch &&touch, Run &&run)
{
    std::unique_ptr<EditStep> step = m_history.newStep(m_document, m_editor.selection());
    touch(*step);
    m_editor.setKeepRemoved(true);
    m_editor.setBeforeChildrenChange([&step](TreeNode &parent) { step->touchChildren(parent); });
    auto result = run();
    m_editor.setBeforeChildrenChange({});
    m_editor.setKeepRemoved(false);
    for (auto &removed : m_editor.takeRemoved())
        step->keep(std::move(removed));
    if (step->finish(m_editor.selection())) {
        if (!m_observers.empty()) {
            // Played again, change by change, so that observers see each one as it happens.
            step->rewindSilently();
            step->apply(true, nullptr, m_observers);
        }
        m_history.push(std::move(step));
    } else {
        m_history.giveBack(std::move(step));
    }
    // A core function the command used may have marked the document: the history decides.
    updateModified();
    return result;
}

bool DocumentSession::undo()
{
    EditStep *step = m_history.stepBack();
    if (!step)
        return false;
    step->apply(false, &m_editor, m_observers);
    updateModified();
    return true;
}

bool DocumentSession::redo()
{
    EditStep *step = m_history.stepForward();
    if (!step)
        return false;
    step->apply(true, &m_editor, m_observers);
    updateModified();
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

void DocumentSession::endReplace()
{
    m_history.clear();
    // A new document built from a text file starts modified: no undo makes it unmodified.
    if (m_document.isModified())
        m_history.markUnsaved();
    updateModified();
    m_editor.documentReplaced();
    for (DocumentObserver *observer : m_observers)
        observer->documentReset();
}

NoteItem *DocumentSession::addItem(InsertLevel level, Text name)
{
    std::unique_ptr<NoteItem> item = m_editor.newItem(level);
    item->setName(std::move(name));
    return insertItem(std::move(item), level);
}

bool DocumentSession::withdrawLastStep()
{
    if (!undo())
        return false;
    m_history.dropRedo();
    updateModified();
    return true;
}

TreeNode &DocumentSession::insertParent(InsertLevel level)
{
    NoteItem *selected = asItem(m_editor.selection());
    if (selected && level == InsertLevel::Same)
        return *selected->parent();
    if (selected && (level == InsertLevel::Child || level == InsertLevel::LastChild))
        return *selected;
    return m_document.root();
}

NoteItem *DocumentSession::insertItem(std::unique_ptr<NoteItem> item, InsertLevel level)
{
    TreeNode &parent = insertParent(level);
    return record([&](EditStep &step) { step.touchChildren(parent); },
                  [&] { return m_editor.insertItem(std::move(item), level); });
}

NoteItem *DocumentSession::insertItem(std::unique_ptr<NoteItem> item, InsertLevel level,
                                      const ItemDialogValues &values)
{
    if (!item || values.name.empty())
        return nullptr;
    TreeNode &parent = insertParent(level);
    // The values go in inside the step, so that a category the item brings into the
    // document's list leaves with it on undo.
    return record([&](EditStep &step) { step.touchChildren(parent); },
                  [&]() -> NoteItem * {
                      AttributeCommands::applyItemDialog(m_document, *item, values);
                      return m_editor.insertItem(std::move(item), level);
                  });
}

bool DocumentSession::rename(TreeNode &node, Text name)
{
    return record(
        [&](EditStep &step) {
            step.touchNodeAlone(node.kind() == NodeKind::ListTitle ? m_document.root() : node);
            // The siblings move only under a parent ordered by name.
            if (node.parent() && node.kind() != NodeKind::ListTitle &&
                node.parent()->childOrderKey() == OrderByName)
                step.touchChildren(*node.parent());
        },
        [&] { return m_editor.rename(node, std::move(name)); });
}

bool DocumentSession::deleteItem(NoteItem &item, EditPrompts &prompts)
{
    return record(
        [&](EditStep &step) {
            if (item.parent())
                step.touchChildren(*item.parent());
        },
        [&] { return m_editor.deleteItem(item, prompts); });
}

void DocumentSession::removeItems(const std::vector<const TreeNode *> &nodes)
{
    // The editor names the parents it changes as it goes.
    record([](EditStep &) {},
           [&] {
               m_editor.removeItems(nodes);
               return true;
           });
}

bool DocumentSession::moveUp(NoteItem &item)
{
    return record(
        [&](EditStep &step) {
            if (item.parent())
                step.touchChildren(*item.parent());
        },
        [&] { return m_editor.moveUp(item); });
}

bool DocumentSession::moveDown(NoteItem &item)
{
    return record(
        [&](EditStep &step) {
            if (item.parent())
                step.touchChildren(*item.parent());
        },
        [&] { return m_editor.moveDown(item); });
}

bool DocumentSession::upALevel(NoteItem &item)
{
    return record(
        [&](EditStep &step) {
            if (TreeNode *parent = item.parent()) {
                step.touchChildren(*parent);
                if (parent->parent())
                    step.touchChildren(*parent->parent());
            }
        },
        [&] { return m_editor.upALevel(item); });
}

bool DocumentSession::downALevel(NoteItem &item)
{
    return record(
        [&](EditStep &step) {
            if (TreeNode *parent = item.parent()) {
                step.touchChildren(*parent);
                if (size_t index = parent->indexOfChild(&item); index > 0 && index < parent->childCount())
                    step.touchChildren(*parent->childAt(index - 1));
            }
        },
        [&] { return m_editor.downALevel(item); });
}

NoteItem *DocumentSession::createCopy(NoteItem &item)
{
    return record(
        [&](EditStep &step) {
            if (item.parent())
                step.touchChildren(*item.parent());
        },
        [&] { return m_editor.createCopy(item); });
}

NoteItem *DocumentSession::paste(TreeNode &target, EditPrompts &prompts)
{
    return record(
        [&](EditStep &step) {
            if (target.kind() == NodeKind::GroupNode)
                return;
            step.touchChildren(target);
            if (NoteItem *marked = m_editor.mark().item()) {
                step.touchNode(*marked);
                if (marked->parent())
                    step.touchChildren(*marked->parent());
            }
        },
        [&] { return m_editor.paste(target, prompts); });
}

bool DocumentSession::dragMove(NoteItem &item, TreeNode &target, DropPlace place)
{
    return record(
        [&](EditStep &step) {
            if (!m_editor.canDragMove(item, target, place))
                return;
            step.touchNode(item);
            step.touchChildren(*item.parent());
            step.touchChildren(place == DropPlace::Into ? target : *target.parent());
        },
        [&] { return m_editor.dragMove(item, target, place); });
}

bool DocumentSession::orderChildrenBy(TreeNode &node, uint16_t key)
{
    return record(
        [&](EditStep &step) {
            if (node.kind() != NodeKind::GroupNode)
                step.touchChildren(node);
        },
        [&] { return m_editor.orderChildrenBy(node, key); });
}

bool DocumentSession::setAscending(TreeNode &node, bool ascending)
{
    return record(
        [&](EditStep &step) {
            if (node.kind() != NodeKind::GroupNode)
                step.touchChildren(node);
        },
        [&] { return m_editor.setAscending(node, ascending); });
}

bool DocumentSession::setPriority(NoteItem &item, uint16_t priority)
{
    return record(
        [&](EditStep &step) {
            step.touchNodeAlone(item);
            if (item.parent() && item.parent()->childOrderKey() == OrderByPriority)
                step.touchChildren(*item.parent());
        },
        [&] { return m_editor.setPriority(item, priority); });
}

NoteItem::StatusClick DocumentSession::statusClick(NoteItem &item)
{
    return record([&](EditStep &step) { step.touchNode(item); }, [&] { return m_editor.statusClick(item); });
}

void DocumentSession::choosePercent(NoteItem &item, uint16_t percent)
{
    record([&](EditStep &step) { step.touchNode(item); },
           [&] {
               m_editor.choosePercent(item, percent);
               return true;
           });
}

bool DocumentSession::setIcon(TreeNode &node, uint16_t icon)
{
    return record([&](EditStep &step) { step.touchNodeAlone(node); },
                  [&] { return AttributeCommands::setIcon(node, icon); });
}

bool DocumentSession::setColour(TreeNode &node, uint16_t colour)
{
    return record([&](EditStep &step) { step.touchNodeAlone(node); },
                  [&] { return AttributeCommands::setColour(node, colour); });
}

bool DocumentSession::toggleShowIcon(TreeNode &node)
{
    return record([&](EditStep &step) { step.touchNodeAlone(node); },
                  [&] { return AttributeCommands::toggleShowIcon(node); });
}

bool DocumentSession::toggleItalic(TreeNode &node)
{
    return record([&](EditStep &step) { step.touchNodeAlone(node); },
                  [&] { return AttributeCommands::toggleItalic(node); });
}

bool DocumentSession::applyAttributes(TreeNode &node, const AttributeMask &mask)
{
    return record(
        [&](EditStep &step) {
            step.touchNode(node);
            for (const auto &child : node.children())
                step.touchNode(*child);
        },
        [&] { return AttributeCommands::applyAttributes(m_document, node, mask); });
}

bool DocumentSession::applyItemDialog(NoteItem &item, const ItemDialogValues &values)
{
    return record(
        [&](EditStep &step) {
            step.touchNode(item);
            if (item.parent())
                step.touchChildren(*item.parent());
        },
        [&] {
            if (!AttributeCommands::applyItemDialog(m_document, item, values))
                return false;
            m_editor.itemModified(item);
            return true;
        });
}

bool DocumentSession::clearNote(TreeNode &node)
{
    return record([&](EditStep &step) { step.touchNodeAlone(node, AspectNote); },
                  [&] { return m_editor.clearNote(node); });
}

bool DocumentSession::setNote(NoteItem &item, std::vector<uint8_t> note)
{
    return record([&](EditStep &step) { step.touchNodeAlone(item, AspectNote); },
                  [&] {
                      if (note.empty())
                          item.clearNote();
                      else
                          item.setNote(std::move(note));
                      return true;
                  });
}

bool DocumentSession::setLinks(NoteItem &item, std::vector<Text> links)
{
    return record([&](EditStep &step) { step.touchNodeAlone(item, AspectLinks); },
                  [&] {
                      if (item.hasLinks() || !links.empty())
                          item.links() = std::move(links);
                      return true;
                  });
}

NoteImportStatus DocumentSession::mergeImport(NoteImportStatus status, ImportedNoteFile &imported,
                                              TreeNode *under)
{
    if (!status)
        return status;
    TreeNode &parent = under ? *under : m_document.root();
    record([&](EditStep &step) { step.touchChildren(parent); },
           [&] {
               TreeNode *const changed[] = {&parent};
               const size_t kept = parent.childCount();
               m_editor.prepareRestore(changed);
               mergeImported(imported, m_document, parent);
               // The imported items come after the children that were there.
               for (size_t i = kept; i < parent.childCount(); ++i)
                   m_editor.restoreArrived(*parent.childAt(i));
               m_editor.finishRestore(changed);
               return true;
           });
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
    static_cast<void>(mergeImport({}, imported, under));
}

ItemExportResult DocumentSession::runItemExport(const ItemExportRun &run, const std::string &targetPath,
                                                TreeNode *selected)
{
    std::vector<const TreeNode *> toDelete;
    ItemExportResult count =
        exportItems(m_document, run, targetPath, selected ? selected : m_editor.selection(), toDelete);
    if (count)
        deleteExported(toDelete);
    return count;
}

void DocumentSession::deleteExported(const std::vector<const TreeNode *> &toDelete)
{
    if (toDelete.empty())
        return;
    TreeNode *current = m_document.currentItem();
    record([](EditStep &) {},
           [&] {
               m_editor.removeItems(toDelete);
               // The editor makes the list title current; an item that is still there stays.
               if (current && isInDocument(*current))
                   m_document.setCurrentItem(current);
               return true;
           });
}

bool DocumentSession::isInDocument(const TreeNode &node) const
{
    const TreeNode *top = &node;
    while (top->parent())
        top = top->parent();
    return top == &m_document.root();
}

TextImportStatus DocumentSession::importTextAsNewFile(const std::string &textPath, NoteKind noteKind)
{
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

Result<size_t, NoteConversionFailure> DocumentSession::convertNotes(NoteKind to)
{
    return record(
        [&](EditStep &step) {
            forEachPreOrder(m_document.root(), [&](TreeNode *node) {
                if (const NoteItem *item = asItem(node); item && item->noteLength() != 0)
                    step.touchNode(*node, AspectNote);
            });
        },
        [&] { return NoteConversion::convertDocument(m_document, to); });
}

void DocumentSession::notifyExpansion(TreeNode &node)
{
    if (node.kind() == NodeKind::GroupNode)
        return;
    for (DocumentObserver *observer : m_observers)
        observer->nodeChanged(node, AspectExpanded);
}

bool DocumentSession::expand(TreeNode &node)
{
    if (!m_editor.rows().expand(node))
        return false;
    notifyExpansion(node);
    return true;
}

bool DocumentSession::collapse(TreeNode &node)
{
    if (!m_editor.rows().collapse(node))
        return false;
    notifyExpansion(node);
    return true;
}

void DocumentSession::expandAll()
{
    std::vector<TreeNode *> collapsed;
    if (!m_observers.empty() && m_editor.isDefaultView())
        forEachPreOrder(m_document.root(), [&](TreeNode *node) {
            if (node->hasChildren() && !node->expandedFlag())
                collapsed.push_back(node);
        });
    m_editor.expandAll();
    for (TreeNode *node : collapsed)
        notifyExpansion(*node);
}

void DocumentSession::collapseAll()
{
    std::vector<TreeNode *> expanded;
    if (!m_observers.empty() && m_editor.isDefaultView())
        forEachPreOrder(m_document.root(), [&](TreeNode *node) {
            if (node->expandedFlag())
                expanded.push_back(node);
        });
    m_editor.collapseAll();
    for (TreeNode *node : expanded)
        notifyExpansion(*node);
}

} // namespace lumarind
