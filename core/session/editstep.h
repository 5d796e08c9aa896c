#pragma once

#include "core/model/notedocument.h"
#include "core/session/documentobserver.h"
#include "core/tree/treeeditorcommands.h"

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace lumarind {

/// Room for the lists of a DocumentChange, kept from one change to the next.
struct ChangeBuffers {
    std::vector<ChildrenChange> children;
    std::vector<NodeChange> nodes;
};

/// One undoable change of a document, recorded around a command: the child lists of the
/// parents it changed (before and after), the aspects of the nodes it changed (before and
/// after, with the ancestors whose automatic progress may follow), the document's own
/// state, and the nodes that are out of the tree in the state the document is in now.
/// Nodes taken out are kept alive here, never copied, so item handles and links stay valid
/// across undo and redo.
class EditStep final : public TreeChangeRecorder {
public:
    /// Starts recording against the document as it is now; selection is the item (or list
    /// title) selected before the command, selected again when the step is undone.
    explicit EditStep(NoteDocument &document, TreeNode *selection = nullptr);
    EditStep(const EditStep &) = delete;
    EditStep &operator=(const EditStep &) = delete;

    /// Starts recording anew, as a new step would, forgetting what this one held. The
    /// buffers of its records stay, so that a step used again records most commands
    /// without allocating.
    void restart(TreeNode *selection = nullptr);
    /// Lets go of what the step holds (nodes taken out of the tree above all), keeping
    /// only the buffers restart reuses. bytes() stays as finish measured it.
    void release();

    /// Records the children of parent before they change; its aspects and those of its
    /// ancestors are recorded too (their progress and expanded state may follow).
    void touchChildren(TreeNode &parent) override;
    /// Records a node's aspects (and its ancestors') before they change; extra adds the
    /// note and links (AspectNote, AspectLinks), which are copied only when asked for.
    void touchNode(TreeNode &node, uint32_t extra = 0) override;
    /// As touchNode, for a change that nothing in the ancestors follows from (a name,
    /// priority, icon, colour, style, note or links): they are not recorded.
    void touchNodeAlone(TreeNode &node, uint32_t extra = 0) override;
    /// Records only the given aspects of a node (NodeAspect bits) before they change.
    void touchAspects(TreeNode &node, uint32_t aspects) override;
    /// A subtree the command took out of the tree; the step keeps it.
    void keep(std::unique_ptr<TreeNode> removed);
    /// The command is done: records the after state (selection is the one after the command,
    /// selected again on redo) and drops what did not change. False when nothing changed at
    /// all (the step is then worth nothing).
    bool finish(TreeNode *selection = nullptr);

    /// Brings the tree from the before state to the after state (redo) or back (undo).
    /// The editor (if any) forgets nodes that leave the tree and rebuilds its rows after.
    void apply(bool toAfter, TreeEditorCommands *editor);
    /// What the step changes, going to the after state (the command, its redo) or back to
    /// the before state (its undo), with the tree in that state. The spans point into
    /// buffers and into the step: they hold until either changes.
    DocumentChange change(bool toAfter, ChangeBuffers &buffers) const;

    /// Estimated bytes held by the step, kept nodes included.
    size_t bytes() const { return m_bytes; }
    /// Whether the step changed the modified-relevant content at all (see finish).
    bool isEmpty() const
    {
        return m_lists.empty() && m_nodes.empty() && m_progress.empty() && m_state[0] == m_state[1];
    }

private:
    // The attributes of fixed size (AspectFixedAttributes), the node's and the item's.
    struct FixedAttributes {
        uint16_t icon = 0;
        uint16_t childOrderKey = 0;
        uint16_t durationUnit = 0;
        uint16_t colour = 0;
        uint16_t percentComplete = 0;
        uint16_t statusType = 0;
        uint16_t priority = 0;
        bool ascending = true;
        bool showIcon = true;
        bool autoUpdate = false;
        bool italic = false;
        bool operator==(const FixedAttributes &) const = default;
    };
    struct Aspects {
        Text name;
        // AspectAttributes without the fixed part: the texts and dates of an item.
        Text durationText;
        Text category;
        CalendarTime created;
        CalendarTime dueDate;
        FixedAttributes fixed;
        bool expanded = false;
        std::vector<uint8_t> note;
        std::vector<Text> links;
    };
    struct NodeRecord {
        TreeNode *node;
        uint32_t captured; // the NodeAspect bits recorded; the other parts of states mean nothing
        Aspects states[2]; // before, after
    };
    // What an ancestor of a changed node may change by: its progress and expanded flag.
    struct ProgressRecord {
        TreeNode *node;
        uint16_t percent[2];
        bool expanded[2];
    };
    struct ChildList {
        TreeNode *node; // the parent
        std::vector<TreeNode *> states[2];
    };
    // Records by node. Most commands touch a handful of nodes: a scan beats a hash map
    // until there are many. Records past the end are spare storage: a record added later
    // is filled in place, reusing their buffers.
    template<typename Record> class RecordList {
    public:
        std::span<Record> all() { return {m_records.data(), m_size}; }
        std::span<const Record> all() const { return {m_records.data(), m_size}; }
        bool empty() const { return m_size == 0; }
        Record *find(const TreeNode *node);
        /// A record for node (not yet in the list), its other fields as a spare left them.
        Record &add(TreeNode *node);
        template<typename Predicate> void eraseIf(Predicate predicate);
        void reserve(size_t count) { m_records.reserve(count); }
        void clear()
        {
            m_size = 0;
            if (m_index)
                m_index->clear();
        }
        /// Recording is over: the index goes, and spares beyond a few.
        void done();
        /// Every record, spares included, for the memory estimate.
        std::span<const Record> storage() const { return m_records; }
        size_t capacity() const { return m_records.capacity(); }

    private:
        static constexpr size_t kScanLimit = 32;
        std::vector<Record> m_records;
        size_t m_size = 0;
        // Made only when a command touches many nodes: the step stays small for the rest.
        std::unique_ptr<std::unordered_map<const TreeNode *, size_t>> m_index;
    };
    struct DocumentState {
        TreeNode *currentItem = nullptr;
        size_t categoryCount = 0;
        uint16_t viewOrderKey = 0;
        bool viewAscending = true;
        NoteKind noteKind = NoteKind::Rich;
        bool operator==(const DocumentState &) const = default;
    };

    void clearRecords();
    static FixedAttributes fixedOf(const TreeNode &node);
    static void setFixed(TreeNode &node, const FixedAttributes &fixed);
    static void capture(Aspects &into, const TreeNode &node, uint32_t aspects);
    void restore(TreeNode &node, const Aspects &state, uint32_t captured) const;
    /// The recorded aspects in which a and b differ (AspectFixedAttributes as it was recorded:
    /// see reported()).
    static uint32_t difference(const Aspects &a, const Aspects &b, uint32_t captured);
    /// Aspect bits as observers know them.
    static uint32_t reported(uint32_t bits);
    DocumentState captureDocument() const;
    void restructure(int target, TreeEditorCommands *editor);
    void restoreAspects(int target);
    void restoreDocument(int target);
    bool isInTree(const TreeNode &node) const;
    TreeNode *rememberedSelection(TreeNode *selection) const;
    size_t estimateBytes() const;

    NoteDocument &m_document;
    RecordList<ChildList> m_lists;
    RecordList<NodeRecord> m_nodes;
    RecordList<ProgressRecord> m_progress;
    std::vector<std::unique_ptr<TreeNode>> m_detached;
    DocumentState m_state[2];
    // Items and the document's list title only: the headings and title of a grouped view are
    // rebuilt and would not outlive the step. A node selected in a state is in the tree
    // whenever that state is restored.
    TreeNode *m_selection[2] = {nullptr, nullptr};
    std::vector<Text> m_addedCategories;
    size_t m_bytes = 0;
};

} // namespace lumarind
