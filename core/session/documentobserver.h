#pragma once

#include "core/model/notedocument.h"
#include "core/model/treenode.h"
#include "core/tree/nodefields.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lumarind {

/// The children of one parent before and after a change, in order.
struct ChildrenChange {
    TreeNode *parent;
    std::span<TreeNode *const> before;
    std::span<TreeNode *const> after;
};

/// Some aspects of a node in the tree changed (a set of NodeAspect bits).
struct NodeChange {
    TreeNode *node;
    uint32_t aspects;
};

/// What one change did to the document: a command, its undo or redo, or an expansion. It is
/// what the history records, told once the tree is as after. A node moved from one parent to
/// another is in the after list of one and the before list of the other; a node in no after
/// list left the tree with its subtree; one in no before list came into it. Every parent and
/// node named is in the tree.
struct DocumentChange {
    std::span<const ChildrenChange> children;
    std::span<const NodeChange> nodes;
    /// The document's notes are now of this kind (Convert Notes, or its undo); the notes
    /// themselves are among the changed nodes.
    std::optional<NoteKind> noteKind;

    bool empty() const { return children.empty() && nodes.empty() && !noteKind; }
};

/// Told of every change to the document a DocumentSession shows, once each, in the order the
/// changes happen. Every method does nothing by default, so an observer overrides only what
/// it needs.
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;

    virtual void documentChanged(const DocumentChange & /*change*/) {}
    /// The whole tree was replaced (New, Open, Reload): drop everything held about it.
    virtual void documentReset() {}
};

} // namespace lumarind
