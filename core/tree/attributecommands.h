#pragma once

#include "core/model/notedocument.h"

namespace lumarind {

/// The attributes Apply Attributes sets on the children of a node, with the ticked ones.
struct AttributeMask {
    enum Field : uint32_t {
        Priority = 1,
        Category = 2,
        Icon = 4,
        Colour = 8,
        Progress = 16,
        StatusType = 32,
        ShowIcon = 64,
        Italic = 128,
    };
    uint32_t fields = 0; ///< the ticked "Set" boxes
    uint16_t priority = 10;
    Text category;
    uint16_t icon = kNewItemIcon;
    uint16_t colour = 0;
    uint16_t percent = 0;
    uint16_t statusType = StatusCheckBox;
    bool showIcon = true;
    bool italic = false;

    /// The values the dialog opens with: the item's own, or the defaults for a list title.
    static AttributeMask startingFrom(const TreeNode &selection);
    bool has(Field field) const { return (fields & field) != 0; }
};

/// The values the item dialog hands back on OK.
struct ItemDialogValues {
    Text name;
    uint16_t icon = kNewItemIcon;
    ItemAttributes attributes; ///< the creation date is ignored (an item keeps its own)
};

/// Attribute commands on single items and on the children of a node. None of them re-sorts
/// anything. Each returns false when it changed nothing (wrong node kind, value out of
/// range). Whether the document is modified follows from its editing session's history.
class AttributeCommands {
public:
    static constexpr uint16_t kColourCount = 28;

    static bool setIcon(TreeNode &node, uint16_t icon);
    /// Colour index 0-27; others are ignored.
    static bool setColour(TreeNode &node, uint16_t colour);
    static bool toggleShowIcon(TreeNode &node);
    static bool toggleItalic(TreeNode &node);
    /// Sets the ticked attributes on every direct child item of node, in order; a progress
    /// value also recomputes the automatic progress up the tree. Deeper descendants and the
    /// node itself stay as they are. Returns false when nothing was ticked.
    static bool applyAttributes(NoteDocument &document, TreeNode &node, const AttributeMask &mask);
    /// The model side of the item dialog's OK: refuses an empty name; otherwise stores name,
    /// icon and attributes (priority clamped to 1-20, percent to 0-100), adds the category to
    /// the document's list and recomputes progress.
    static bool applyItemDialog(NoteDocument &document, NoteItem &item, const ItemDialogValues &values);
};

} // namespace lumarind
