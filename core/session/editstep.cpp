#include "core/session/editstep.h"

#include "core/model/treewalk.h"
#include "core/tree/treeeditor.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace lumarind {

namespace {

constexpr int Before = 0, After = 1;

// What a node's own change may reach unless the command names more: everything but the
// note and the links, which are copied only when asked for.
constexpr uint32_t kPlainAspects = AspectName | AspectAttributes | AspectFixedAttributes | AspectExpanded;

size_t textBytes(const Text &text)
{
    return text.capacity() > 7 ? text.capacity() * sizeof(char16_t) : 0;
}

} // namespace

TreeNode *EditStep::rememberedSelection(TreeNode *selection) const
{
    return selection && (selection->isItem() || selection == &m_document.root()) ? selection : nullptr;
}

EditStep::EditStep(NoteDocument &document, TreeNode *selection) : m_document(document)
{
    // Room for a typical command's node or two; parents and ancestors get theirs when
    // the command touches them.
    m_nodes.reserve(2);
    restart(selection);
}

void EditStep::clearRecords()
{
    m_lists.clear();
    m_nodes.clear();
    m_progress.clear();
    m_detached.clear();
    m_addedCategories.clear();
}

void EditStep::release()
{
    clearRecords();
}

void EditStep::restart(TreeNode *selection)
{
    // A step used again was released when it was dropped; finish measures it anew.
    clearRecords();
    m_selection[Before] = rememberedSelection(selection);
    m_selection[After] = nullptr;
    m_state[Before] = captureDocument();
    m_state[After] = {};
}

template<typename Record> Record *EditStep::RecordList<Record>::find(const TreeNode *node)
{
    if (m_size <= kScanLimit) {
        for (Record &record : all())
            if (record.node == node)
                return &record;
        return nullptr;
    }
    auto it = m_index->find(node);
    return it == m_index->end() ? nullptr : &m_records[it->second];
}

template<typename Record> Record &EditStep::RecordList<Record>::add(TreeNode *node)
{
    if (m_size == m_records.size())
        m_records.emplace_back();
    Record &record = m_records[m_size++];
    record.node = node;
    if (m_size == kScanLimit + 1) {
        if (!m_index)
            m_index = std::make_unique<std::unordered_map<const TreeNode *, size_t>>();
        for (size_t i = 0; i < m_size; ++i)
            m_index->emplace(m_records[i].node, i);
    } else if (m_size > kScanLimit) {
        m_index->emplace(node, m_size - 1);
    }
    return record;
}

template<typename Record>
template<typename Predicate>
void EditStep::RecordList<Record>::eraseIf(Predicate predicate)
{
    // Swapped rather than moved, so that the erased records keep their buffers as spares.
    size_t kept = 0;
    for (size_t i = 0; i < m_size; ++i) {
        if (predicate(std::as_const(m_records[i])))
            continue;
        if (kept != i)
            std::swap(m_records[kept], m_records[i]);
        ++kept;
    }
    m_size = kept;
    if (m_index)
        m_index->clear();
    if (m_size > kScanLimit)
        for (size_t i = 0; i < m_size; ++i)
            m_index->emplace(m_records[i].node, i);
}

template<typename Record> void EditStep::RecordList<Record>::done()
{
    constexpr size_t kSpares = 4;
    m_index.reset();
    if (m_records.size() > m_size + kSpares)
        m_records.resize(m_size + kSpares);
    if (m_records.capacity() > 2 * m_records.size() + 4)
        m_records.shrink_to_fit();
}

void EditStep::touchChildren(TreeNode &parent)
{
    if (!m_lists.find(&parent)) {
        ChildList &list = m_lists.add(&parent);
        list.states[Before].clear();
        list.states[After].clear();
        list.states[Before].reserve(parent.children().size());
        for (const auto &child : parent.children())
            list.states[Before].push_back(child.get());
    }
    touchNode(parent);
}

void EditStep::touchNode(TreeNode &node, uint32_t extra)
{
    touchNodeAlone(node, extra);
    // The ancestors change only by what follows from below them.
    if (m_progress.empty())
        m_progress.reserve(12);
    for (TreeNode *n = node.parent(); n && !m_progress.find(n); n = n->parent()) {
        const NoteItem *item = asItem(n);
        ProgressRecord &record = m_progress.add(n);
        record.percent[Before] = item ? item->attributes().percentComplete : 0;
        record.expanded[Before] = n->expandedFlag();
    }
}

void EditStep::touchNodeAlone(TreeNode &node, uint32_t extra)
{
    touchAspects(node, kPlainAspects | (extra & (AspectNote | AspectLinks)));
}

void EditStep::touchAspects(TreeNode &node, uint32_t aspects)
{
    // The attributes as a whole include their fixed part, which is recorded apart.
    if (aspects & AspectAttributes)
        aspects |= AspectFixedAttributes;
    NodeRecord *record = m_nodes.find(&node);
    if (!record) {
        record = &m_nodes.add(&node);
        record->captured = 0;
        // A spare record lets go of the note and links it held before.
        for (Aspects &state : record->states) {
            state.note.clear();
            state.links.clear();
        }
    }
    // Only what was not recorded yet: the rest may have changed since.
    const uint32_t missing = aspects & ~record->captured;
    if (!missing)
        return;
    Aspects &before = record->states[Before];
    capture(before, node, missing);
    record->captured |= missing;
    // A change below the node may have moved its progress or expanded flag since its
    // progress record was made: that record holds the state before the step.
    if ((missing & (AspectFixedAttributes | AspectExpanded)) && !m_progress.empty())
        if (const ProgressRecord *progress = m_progress.find(&node)) {
            if (missing & AspectFixedAttributes)
                before.fixed.percentComplete = progress->percent[Before];
            if (missing & AspectExpanded)
                before.expanded = progress->expanded[Before];
        }
}

void EditStep::keep(std::unique_ptr<TreeNode> removed)
{
    if (removed)
        m_detached.push_back(std::move(removed));
}

bool EditStep::finish(TreeNode *selection)
{
    m_selection[After] = rememberedSelection(selection);
    for (ChildList &list : m_lists.all()) {
        list.states[After].reserve(list.node->children().size());
        for (const auto &child : list.node->children())
            list.states[After].push_back(child.get());
    }
    m_lists.eraseIf([](const ChildList &list) { return list.states[Before] == list.states[After]; });
    for (NodeRecord &record : m_nodes.all())
        capture(record.states[After], *record.node, record.captured);
    for (ProgressRecord &record : m_progress.all()) {
        const NoteItem *item = asItem(record.node);
        record.percent[After] = item ? item->attributes().percentComplete : 0;
        record.expanded[After] = record.node->expandedFlag();
    }
    // A node whose record holds its progress and expanded flag needs no progress record
    // besides; one recorded for its name alone (a rename) still does.
    constexpr uint32_t kProgressAspects = AspectFixedAttributes | AspectExpanded;
    m_progress.eraseIf([&](const ProgressRecord &record) {
        if (record.percent[Before] == record.percent[After] &&
            record.expanded[Before] == record.expanded[After])
            return true;
        const NodeRecord *full = m_nodes.find(record.node);
        return full && (full->captured & kProgressAspects) == kProgressAspects;
    });
    m_nodes.eraseIf([](const NodeRecord &record) {
        return difference(record.states[Before], record.states[After], record.captured) == 0;
    });
    m_state[After] = captureDocument();
    const auto &categories = m_document.categories();
    m_addedCategories.assign(categories.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                      m_state[Before].categoryCount, categories.size())),
                             categories.end());
    m_lists.done();
    m_nodes.done();
    m_progress.done();
    m_bytes = estimateBytes();
    return !isEmpty() || !m_detached.empty();
}

namespace {

// Hands each item attribute of fixed size to take with its place in a record, so that taking
// and giving back name the same fields.
template<typename Attributes, typename Fixed, typename Take>
void pairFixedFields(Attributes &attributes, Fixed &fixed, Take take)
{
    take(fixed.durationUnit, attributes.durationUnit);
    take(fixed.colour, attributes.colour);
    take(fixed.percentComplete, attributes.percentComplete);
    take(fixed.statusType, attributes.statusType);
    take(fixed.priority, attributes.priority);
    take(fixed.showIcon, attributes.showIcon);
    take(fixed.autoUpdate, attributes.autoUpdate);
    take(fixed.italic, attributes.italic);
}

} // namespace

EditStep::FixedAttributes EditStep::fixedOf(const TreeNode &node)
{
    // A new attribute of ItemAttributes is recorded by one of the two parts (the five
    // numbers and three flags fill the last 16 bytes).
    static_assert(sizeof(ItemAttributes) ==
                      2 * sizeof(Text) + 2 * sizeof(CalendarTime) + 8 * sizeof(uint16_t),
                  "record the new attribute in FixedAttributes or beside the texts and dates");
    FixedAttributes fixed{
        .icon = node.icon(), .childOrderKey = node.childOrderKey(), .ascending = node.ascending()};
    if (const NoteItem *item = asItem(&node))
        pairFixedFields(item->attributes(), fixed,
                        [](auto &recorded, const auto &value) { recorded = value; });
    return fixed;
}

void EditStep::setFixed(TreeNode &node, const FixedAttributes &fixed)
{
    node.setIcon(fixed.icon);
    node.setChildOrderKey(fixed.childOrderKey);
    node.setAscending(fixed.ascending);
    if (NoteItem *item = asItem(&node))
        pairFixedFields(item->attributes(), fixed,
                        [](const auto &recorded, auto &value) { value = recorded; });
}

void EditStep::capture(Aspects &a, const TreeNode &node, uint32_t aspects)
{
    // Assigned member by member, so that the buffers of a record used before are reused.
    // Only the aspects asked for: the others cost nothing, which matters for a command on
    // an item whose memory is far from the processor.
    const NoteItem *item = asItem(&node);
    if (aspects & AspectExpanded)
        a.expanded = node.expandedFlag();
    if (aspects & AspectName)
        a.name = node.name();
    if (aspects & AspectFixedAttributes)
        a.fixed = fixedOf(node);
    if (aspects & AspectAttributes) {
        static const ItemAttributes none;
        const ItemAttributes &attributes = item ? item->attributes() : none;
        a.durationText = attributes.durationText;
        a.category = attributes.category;
        a.created = attributes.created;
        a.dueDate = attributes.dueDate;
    }
    if (aspects & AspectNote) {
        if (item)
            a.note = item->note();
        else
            a.note.clear();
    }
    if (aspects & AspectLinks) {
        if (item)
            a.links = item->links();
        else
            a.links.clear();
    }
}

void EditStep::restore(TreeNode &node, const Aspects &state, uint32_t captured) const
{
    if (captured & AspectExpanded)
        node.setExpandedFlag(state.expanded);
    NoteItem *item = asItem(&node);
    if (captured & AspectName)
        node.setName(state.name);
    if (captured & AspectFixedAttributes)
        setFixed(node, state.fixed);
    if (item) {
        if (captured & AspectAttributes) {
            ItemAttributes &attributes = item->attributes();
            attributes.durationText = state.durationText;
            attributes.category = state.category;
            attributes.created = state.created;
            attributes.dueDate = state.dueDate;
        }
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

uint32_t EditStep::difference(const Aspects &a, const Aspects &b, uint32_t captured)
{
    uint32_t bits = 0;
    if ((captured & AspectName) && a.name != b.name)
        bits |= AspectName;
    if ((captured & AspectFixedAttributes) && a.fixed != b.fixed)
        bits |= AspectFixedAttributes;
    if ((captured & AspectAttributes) && (a.durationText != b.durationText || a.category != b.category ||
                                          a.created != b.created || a.dueDate != b.dueDate))
        bits |= AspectAttributes;
    if ((captured & AspectNote) && a.note != b.note)
        bits |= AspectNote;
    if ((captured & AspectLinks) && a.links != b.links)
        bits |= AspectLinks;
    if ((captured & AspectExpanded) && a.expanded != b.expanded)
        bits |= AspectExpanded;
    return bits;
}

uint32_t EditStep::reported(uint32_t bits)
{
    // Observers know the attributes as one aspect.
    return bits & AspectFixedAttributes ? (bits & ~uint32_t(AspectFixedAttributes)) | AspectAttributes : bits;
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

void EditStep::apply(bool toAfter, TreeEditorCommands *editor)
{
    const int target = toAfter ? After : Before;
    // The rows below a node change only with its children or its expanded flag.
    std::vector<TreeNode *> changed;
    if (editor) {
        for (const ChildList &list : m_lists.all())
            changed.push_back(list.node);
        for (const NodeRecord &record : m_nodes.all())
            if (difference(record.states[Before], record.states[After], record.captured & AspectExpanded))
                changed.push_back(record.node);
        for (const ProgressRecord &record : m_progress.all())
            if (record.expanded[Before] != record.expanded[After])
                changed.push_back(record.node);
        editor->prepareRestore(changed);
    }
    restructure(target, editor);
    restoreAspects(target);
    restoreDocument(target);
    if (editor)
        editor->finishRestore(changed, m_selection[target]);
}

void EditStep::restructure(int target, TreeEditorCommands *editor)
{
    const std::span<const ChildList> lists = m_lists.all();
    if (lists.empty())
        return;
    std::unordered_set<const TreeNode *> placed;
    for (const ChildList &list : lists)
        placed.insert(list.states[target].begin(), list.states[target].end());

    // Nodes that leave the tree go first, from the back so that positions stay put.
    std::vector<std::unique_ptr<TreeNode>> pool = std::move(m_detached);
    m_detached.clear();
    for (const ChildList &list : lists) {
        TreeNode &parent = *list.node;
        for (size_t i = parent.children().size(); i-- > 0;) {
            TreeNode *child = parent.children()[i].get();
            if (placed.contains(child))
                continue;
            if (editor)
                editor->forgetRemoved(*child, &parent);
            pool.push_back(parent.removeChild(child));
        }
    }

    // Then every parent gets its children in order, moving nodes that are elsewhere in the
    // tree and inserting those that were out of it. A parent's finished front part never
    // holds a node that another parent still wants, so each node moves at most once.
    std::unordered_map<const TreeNode *, size_t> inPool;
    for (size_t i = 0; i < pool.size(); ++i)
        inPool.emplace(pool[i].get(), i);
    for (const ChildList &list : lists) {
        TreeNode &parent = *list.node;
        const std::vector<TreeNode *> &wanted = list.states[target];
        for (size_t i = 0; i < wanted.size(); ++i) {
            TreeNode *node = wanted[i];
            if (i < parent.children().size() && parent.children()[i].get() == node)
                continue;
            if (TreeNode *from = node->parent(); from && !isSelfOrDescendant(&parent, node)) {
                if (editor)
                    editor->restoreMoving(*node);
                parent.insertChild(from->removeChild(node), i);
                if (editor)
                    editor->restoreArrived(*node);
                continue;
            }
            if (TreeNode *from = node->parent()) {
                // Its new parent lies below it for now: out first, in below.
                if (editor)
                    editor->restoreMoving(*node);
                inPool.emplace(node, pool.size());
                pool.push_back(from->removeChild(node));
            }
            auto found = inPool.find(node);
            if (found == inPool.end())
                continue; // cannot happen while the history is linear
            parent.insertChild(std::move(pool[found->second]), i);
            inPool.erase(found);
            if (editor)
                editor->restoreArrived(*node);
        }
    }
    for (auto &node : pool)
        if (node)
            m_detached.push_back(std::move(node));
}

void EditStep::restoreAspects(int target)
{
    for (const ProgressRecord &record : m_progress.all()) {
        record.node->setExpandedFlag(record.expanded[target]);
        if (NoteItem *item = asItem(record.node))
            item->attributes().percentComplete = record.percent[target];
    }
    for (const NodeRecord &record : m_nodes.all())
        restore(*record.node, record.states[target], record.captured);
}

DocumentChange EditStep::change(bool toAfter, ChangeBuffers &buffers) const
{
    const int target = toAfter ? After : Before;
    const int source = toAfter ? Before : After;
    buffers.children.clear();
    buffers.nodes.clear();
    for (const ChildList &list : m_lists.all())
        if (isInTree(*list.node))
            buffers.children.push_back({list.node, list.states[source], list.states[target]});
    for (const ProgressRecord &record : m_progress.all()) {
        const uint32_t bits =
            (record.percent[Before] != record.percent[After] ? uint32_t(AspectAttributes) : 0u) |
            (record.expanded[Before] != record.expanded[After] ? uint32_t(AspectExpanded) : 0u);
        if (isInTree(*record.node))
            buffers.nodes.push_back({record.node, bits});
    }
    for (const NodeRecord &record : m_nodes.all()) {
        const uint32_t bits = difference(record.states[Before], record.states[After], record.captured);
        if (bits && isInTree(*record.node))
            buffers.nodes.push_back({record.node, reported(bits)});
    }
    DocumentChange change{buffers.children, buffers.nodes, std::nullopt};
    if (m_state[Before].noteKind != m_state[After].noteKind)
        change.noteKind = m_state[target].noteKind;
    return change;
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
                   m_nodes.capacity() * sizeof(NodeRecord) + m_progress.capacity() * sizeof(ProgressRecord) +
                   m_detached.capacity() * sizeof(void *);
    // Spare child lists count with their buffers, which can be large. Spare node records
    // count by their size alone: walking their few small buffers would cost a trip to memory
    // for each when a long-dropped step is used again, and a step holding much is never
    // used again (EditHistory::recycle).
    for (const ChildList &list : m_lists.storage())
        bytes += (list.states[Before].capacity() + list.states[After].capacity()) * sizeof(TreeNode *);
    for (const NodeRecord &record : m_nodes.all())
        for (const Aspects &a : record.states) {
            bytes += textBytes(a.name) + textBytes(a.category) + textBytes(a.durationText);
            bytes += a.note.capacity();
            bytes += a.links.capacity() * sizeof(Text);
            for (const Text &link : a.links)
                bytes += textBytes(link);
        }
    for (const Text &category : m_addedCategories)
        bytes += sizeof(Text) + textBytes(category);
    for (const auto &root : m_detached) {
        auto count = [&](const TreeNode *node) {
            bytes += sizeof(NoteItem) + node->name().size() * sizeof(char16_t);
            if (const NoteItem *item = asItem(node))
                bytes += item->note().capacity() + item->links().size() * sizeof(Text);
        };
        count(root.get());
        forEachPreOrder(*root, [&](TreeNode *node) { count(node); });
    }
    return bytes;
}

} // namespace lumarind
