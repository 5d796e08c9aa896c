#pragma once

#include "core/model/notedocument.h"
#include "core/model/treenode.h"

#include <cstddef>
#include <cstdint>

namespace lumarind {

/// The parts of a node that a change can touch, as bits.
enum NodeAspect : uint32_t {
    AspectName = 1,
    AspectAttributes = 2, ///< icon, item attributes (progress included), child order key and direction
    AspectNote = 4,
    AspectLinks = 8,
    AspectExpanded = 16,
};

/// Told of every change to the document a DocumentSession shows, in the order the changes
/// happen. Structural events come in pairs around one change of one node: during "about to"
/// the tree is as before, during the second call as after. Positions are child indexes.
/// Every method does nothing by default, so an observer overrides only what it needs.
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;

    virtual void nodesAboutToBeInserted(TreeNode & /*parent*/, size_t /*position*/, size_t /*count*/) {}
    virtual void nodesInserted(TreeNode & /*parent*/, size_t /*position*/, size_t /*count*/) {}
    virtual void nodesAboutToBeRemoved(TreeNode & /*parent*/, size_t /*position*/, size_t /*count*/) {}
    virtual void nodesRemoved(TreeNode & /*parent*/, size_t /*position*/, size_t /*count*/) {}
    /// A node goes from one parent and position to another (or another position under the
    /// same parent). newPosition is its index once it is there.
    virtual void nodeAboutToBeMoved(TreeNode & /*node*/, TreeNode & /*oldParent*/, size_t /*oldPosition*/,
                                    TreeNode & /*newParent*/, size_t /*newPosition*/)
    {}
    virtual void nodeMoved(TreeNode & /*node*/, TreeNode & /*oldParent*/, size_t /*oldPosition*/,
                           TreeNode & /*newParent*/, size_t /*newPosition*/)
    {}
    /// Some aspects of a node in the tree changed (a set of NodeAspect bits).
    virtual void nodeChanged(TreeNode & /*node*/, uint32_t /*aspects*/) {}
    /// The document's notes are now of another kind (Convert Notes, or its undo); the notes
    /// themselves were reported as changed.
    virtual void noteKindChanged(NoteKind /*kind*/) {}
    /// The whole tree was replaced (New, Open, Reload): drop everything held about it.
    virtual void documentReset() {}
};

} // namespace lumarind
