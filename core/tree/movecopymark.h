#pragma once

#include "core/model/noteitem.h"

namespace lumarind {

/// The item marked by Move or Copy for a later Paste. It stays through any number of
/// pastes and is cleared only when its item leaves the tree (forgetSubtree).
class MoveCopyMark {
public:
    enum Mode : uint8_t { None = 0, Move = 1, Copy = 2 };

    NoteItem *item() const { return m_item; }
    Mode mode() const { return m_mode; }
    void set(NoteItem &item, Mode mode);
    void clear();

    /// Paste is allowed on target when a mark is set, target is neither the marked item nor
    /// inside its subtree, and in move mode it is not the item's current parent. Only the
    /// list title and items take pastes.
    bool allowsPasteOn(const TreeNode *target) const;
    /// Clears the mark when its item is removed, or lies inside removed.
    void forgetSubtree(const TreeNode &removed);

private:
    NoteItem *m_item = nullptr; // Not owned.
    Mode m_mode = None;
};

} // namespace lumarind
