#include "core/session/editstep.h"

#include "core/model/treewalk.h"
#include "core/tree/treeeditor.h"

#include <algorithm>
#include <unordered_set>

namespace lumarind {

namespace {

constexpr int Before = 0, After = 1;

template<typename Event> void tell(std::span<DocumentObserver *const> observers, Event &&event)
{
    for (DocumentObserver *observer : observers)
        event(*observer);
}

size_t textBytes(const Text &text)
{
    return text.capacity() > 7 ? text.capacity() * sizeof(char16_t) : 0;
}

} // namespace

EditStep::EditStep(NoteDocument &document) : m_document(document)
{
    m_state[Before] = captureDocument();
}

void EditStep::touchChildren(TreeNode &parent)
{
    bool known = false;
    if (m_lists.size() <= kScanLimit)
        known = std::any_of(m_lists.begin(), m_lists.end(),
                            [&](const ChildList &list) { return list.parent == &parent; });
    else
        known = m_listIndex.contains(&parent);
    if (!known) {
        ChildList list{&parent, {}};
        list.states[Before].reserve(parent.children().size());
        for (const auto &child : parent.children())
            list.states[Before].push_back(child.get());
        m_lists.push_back(std::move(list));
        if (m_lists.size() == kScanLimit + 1)
            for (const ChildList &listed : m_lists)
                m_listIndex.insert(listed.parent);
        else if (m_lists.size() > kScanLimit)
            m_listIndex.insert(&parent);
    }
    touchNode(parent);
}

void EditStep::touchNode(TreeNode &node, uint32_t extra)
{
    // The node itself in full; its ancestors only for what follows from below them.
    uint32_t wanted = kWhole | (extra & (AspectNote | AspectLinks));
    for (TreeNode *n = &node; n; n = n->parent()) {
        NodeRecord *record = findRecord(n);
        if (!record) {
            addRecord(n, wanted);
        } else if ((record->captured & wanted) != wanted) {
            record->captured |= wanted;
            record->states[Before] = capture(*n, record->captured);
        } else if (n != &node) {
            break; // recorded before, and so are its ancestors
        }
        wanted = 0;
    }
}

EditStep::NodeRecord *EditStep::findRecord(const TreeNode *node)
{
    // Most commands touch a handful of nodes: a scan beats a hash map until there are many.
    if (m_nodes.size() <= kScanLimit) {
        for (NodeRecord &record : m_nodes)
            if (record.node == node)
                return &record;
        return nullptr;
    }
    auto it = m_nodeIndex.find(node);
    return it == m_nodeIndex.end() ? nullptr : &m_nodes[it->second];
}

void EditStep::addRecord(TreeNode *node, uint32_t captured)
{
    m_nodes.push_back({node, captured, {capture(*node, captured), {}}});
    if (m_nodes.size() == kScanLimit + 1)
        for (size_t i = 0; i < m_nodes.size(); ++i)
            m_nodeIndex.emplace(m_nodes[i].node, i);
    else if (m_nodes.size() > kScanLimit)
        m_nodeIndex.emplace(node, m_nodes.size() - 1);
}

void EditStep::keep(std::unique_ptr<TreeNode> removed)
{
    if (removed)
        m_detached.push_back(std::move(removed));
}

bool EditStep::finish()
{
    for (ChildList &list : m_lists) {
        list.states[After].reserve(list.parent->children().size());
        for (const auto &child : list.parent->children())
            list.states[After].push_back(child.get());
    }
    std::erase_if(m_lists, [](const ChildList &list) { return list.states[Before] == list.states[After]; });
    for (NodeRecord &record : m_nodes)
        record.states[After] = capture(*record.node, record.captured);
    std::erase_if(m_nodes,
                  [](const NodeRecord &record) { return record.states[Before] == record.states[After]; });
    m_state[After] = captureDocument();
    const auto &categories = m_document.categories();
    m_addedCategories.assign(categories.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                      m_state[Before].categoryCount, categories.size())),
                             categories.end());
    m_nodeIndex = {};
    m_listIndex = {};
    m_lists.shrink_to_fit();
    m_nodes.shrink_to_fit();
    m_bytes = estimateBytes();
    return !isEmpty() || !m_detached.empty();
}

EditStep::Aspects EditStep::capture(const TreeNode &node, uint32_t captured) const
{
    Aspects a;
    a.expanded = node.expandedFlag();
    const NoteItem *item = asItem(&node);
    if (!(captured & kWhole)) {
        if (item)
            a.attributes.percentComplete = item->attributes().percentComplete;
        return a;
    }
    a.name = node.name();
    a.icon = node.icon();
    a.childOrderKey = node.childOrderKey();
    a.ascending = node.ascending();
    if (item) {
        a.attributes = item->attributes();
        if (captured & AspectNote)
            a.note = item->note();
        if (captured & AspectLinks)
            a.links = item->links();
    }
    return a;
}

void EditStep::restore(TreeNode &node, const Aspects &state, uint32_t captured) const
{
    node.setExpandedFlag(state.expanded);
    NoteItem *item = asItem(&node);
    if (!(captured & kWhole)) {
        if (item)
            item->attributes().percentComplete = state.attributes.percentComplete;
        return;
    }
    node.setName(state.name);
    node.setIcon(state.icon);
    node.setChildOrderKey(state.childOrderKey);
    node.setAscending(state.ascending);
    if (item) {
        item->attributes() = state.attributes;
        if (captured & AspectNote) {
            if (state.note.empty())
                item->clearNote();
            else
                item->setNote(std::span<const uint8_t>(state.note));
        }
        if ((captured & AspectLinks) && (item->hasLinks() || !state.links.empty()))
            item->links() = state.links;
    }
}

uint32_t EditStep::difference(const Aspects &a, const Aspects &b)
{
    uint32_t bits = 0;
    if (a.name != b.name)
        bits |= AspectName;
    if (a.attributes != b.attributes || a.icon != b.icon || a.childOrderKey != b.childOrderKey ||
        a.ascending != b.ascending)
        bits |= AspectAttributes;
    if (a.note != b.note)
        bits |= AspectNote;
    if (a.links != b.links)
        bits |= AspectLinks;
    if (a.expanded != b.expanded)
        bits |= AspectExpanded;
    return bits;
}

EditStep::DocumentState EditStep::captureDocument() const
{
    return {m_document.currentItem(), m_document.categories().size(), m_document.viewOrderKey(),
            m_document.viewAscending(), m_document.noteKind()};
}

bool EditStep::isInTree(const TreeNode &node) const
{
    const TreeNode *top = &node;
    while (top->parent())
        top = top->parent();
    return top == &m_document.root();
}

void EditStep::apply(bool toAfter, TreeEditor *editor, std::span<DocumentObserver *const> observers)
{
    const int target = toAfter ? After : Before;
    std::vector<TreeNode *> changed;
    if (editor) {
        changed.reserve(m_lists.size() + m_nodes.size());
        for (const ChildList &list : m_lists)
            changed.push_back(list.parent);
        for (const NodeRecord &record : m_nodes)
            changed.push_back(record.node);
        editor->prepareRestore(changed);
    }
    restructure(target, editor, observers);
    restoreAspects(target, observers);
    restoreDocument(target);
    if (editor)
        editor->finishRestore(changed);
}

void EditStep::rewindSilently()
{
    restructure(Before, nullptr, {});
    for (const NodeRecord &record : m_nodes)
        restore(*record.node, record.states[Before], record.captured);
}

void EditStep::restructure(int target, TreeEditor *editor, std::span<DocumentObserver *const> observers)
{
    if (m_lists.empty())
        return;
    std::unordered_set<const TreeNode *> placed;
    for (const ChildList &list : m_lists)
        placed.insert(list.states[target].begin(), list.states[target].end());

    // Nodes that leave the tree go first, from the back so that positions stay put.
    std::vector<std::unique_ptr<TreeNode>> pool = std::move(m_detached);
    m_detached.clear();
    for (const ChildList &list : m_lists) {
        TreeNode &parent = *list.parent;
        for (size_t i = parent.children().size(); i-- > 0;) {
            TreeNode *child = parent.children()[i].get();
            if (placed.contains(child))
                continue;
            if (editor)
                editor->forgetRemoved(*child, &parent);
            tell(observers, [&](DocumentObserver &o) { o.nodesAboutToBeRemoved(parent, i, 1); });
            pool.push_back(parent.removeChild(child));
            tell(observers, [&](DocumentObserver &o) { o.nodesRemoved(parent, i, 1); });
        }
    }

    // Then every parent gets its children in order, moving nodes that are elsewhere in the
    // tree and inserting those that were out of it. A parent's finished front part never
    // holds a node that another parent still wants, so each node moves at most once.
    std::unordered_map<const TreeNode *, size_t> inPool;
    for (size_t i = 0; i < pool.size(); ++i)
        inPool.emplace(pool[i].get(), i);
    for (const ChildList &list : m_lists) {
        TreeNode &parent = *list.parent;
        const std::vector<TreeNode *> &wanted = list.states[target];
        for (size_t i = 0; i < wanted.size(); ++i) {
            TreeNode *node = wanted[i];
            if (i < parent.children().size() && parent.children()[i].get() == node)
                continue;
            if (TreeNode *from = node->parent(); from && !isSelfOrDescendant(&parent, node)) {
                const size_t fromIndex = from->indexOfChild(node);
                tell(observers,
                     [&](DocumentObserver &o) { o.nodeAboutToBeMoved(*node, *from, fromIndex, parent, i); });
                parent.insertChild(from->removeChild(node), i);
                tell(observers,
                     [&](DocumentObserver &o) { o.nodeMoved(*node, *from, fromIndex, parent, i); });
                continue;
            }
            if (TreeNode *from = node->parent()) {
                // Its new parent lies below it for now: out first, in below.
                const size_t fromIndex = from->indexOfChild(node);
                tell(observers, [&](DocumentObserver &o) { o.nodesAboutToBeRemoved(*from, fromIndex, 1); });
                inPool.emplace(node, pool.size());
                pool.push_back(from->removeChild(node));
                tell(observers, [&](DocumentObserver &o) { o.nodesRemoved(*from, fromIndex, 1); });
            }
            auto found = inPool.find(node);
            if (found == inPool.end())
                continue; // cannot happen while the history is linear
            tell(observers, [&](DocumentObserver &o) { o.nodesAboutToBeInserted(parent, i, 1); });
            parent.insertChild(std::move(pool[found->second]), i);
            inPool.erase(found);
            tell(observers, [&](DocumentObserver &o) { o.nodesInserted(parent, i, 1); });
        }
    }
    for (auto &node : pool)
        if (node)
            m_detached.push_back(std::move(node));
}

void EditStep::restoreAspects(int target, std::span<DocumentObserver *const> observers)
{
    for (const NodeRecord &record : m_nodes)
        restore(*record.node, record.states[target], record.captured);
    if (observers.empty())
        return;
    for (const NodeRecord &record : m_nodes) {
        const uint32_t bits = difference(record.states[Before], record.states[After]);
        if (bits && isInTree(*record.node))
            tell(observers, [&](DocumentObserver &o) { o.nodeChanged(*record.node, bits); });
    }
}

void EditStep::restoreDocument(int target)
{
    const DocumentState &state = m_state[target];
    m_document.setCurrentItem(state.currentItem);
    m_document.setViewOrderKey(state.viewOrderKey);
    m_document.setViewAscending(state.viewAscending);
    m_document.setNoteKind(state.noteKind);
    m_document.truncateCategories(m_state[Before].categoryCount);
    if (target == After)
        for (const Text &category : m_addedCategories)
            m_document.addCategory(category);
}

size_t EditStep::estimateBytes() const
{
    size_t bytes = sizeof(EditStep) + m_lists.capacity() * sizeof(ChildList) +
                   m_nodes.capacity() * sizeof(NodeRecord) + m_detached.capacity() * sizeof(void *);
    for (const ChildList &list : m_lists)
        bytes += (list.states[Before].capacity() + list.states[After].capacity()) * sizeof(TreeNode *);
    for (const NodeRecord &record : m_nodes)
        for (const Aspects &a : record.states) {
            bytes +=
                textBytes(a.name) + textBytes(a.attributes.category) + textBytes(a.attributes.durationText);
            bytes += a.note.capacity();
            for (const Text &link : a.links)
                bytes += sizeof(Text) + textBytes(link);
        }
    for (const Text &category : m_addedCategories)
        bytes += sizeof(Text) + textBytes(category);
    for (const auto &root : m_detached) {
        auto count = [&](const TreeNode *node) {
            bytes += sizeof(NoteItem) + textBytes(node->name());
            if (const NoteItem *item = asItem(node))
                bytes += item->note().capacity() + item->links().size() * sizeof(Text);
        };
        count(root.get());
        forEachPreOrder(*root, [&](TreeNode *node) { count(node); });
    }
    return bytes;
}

} // namespace lumarind
