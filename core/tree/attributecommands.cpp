/*
 * Applies attribute edits from the single-item commands, Apply Attributes and the item dialog
 * directly to the model's items. Out-of-range values are clamped, skipped or reset instead of
 * rejecting the whole edit. The single-item commands return false for a node that is not an item
 * or for a rejected colour. Apply Attributes returns false only when nothing is ticked or the node
 * is a group node.
 */
#include "core/tree/attributecommands.h"

#include <algorithm>

namespace lumarind {

AttributeMask AttributeMask::startingFrom(const TreeNode &selection)
{
    AttributeMask mask;
    // Only an item copies its own values; any other node keeps the struct defaults, with no field
    // ticked.
    if (const NoteItem *item = asItem(&selection)) {
        const ItemAttributes &a = item->attributes();
        mask.priority = a.priority;
        mask.category = a.category;
        mask.icon = item->icon();
        mask.colour = a.colour;
        mask.percent = a.percentComplete;
        mask.statusType = a.statusType;
        mask.showIcon = a.showIcon;
        mask.italic = a.italic;
    }
    return mask;
}

bool AttributeCommands::setIcon(TreeNode &node, uint16_t icon)
{
    if (!node.isItem())
        return false;
    node.setIcon(icon);
    return true;
}

bool AttributeCommands::setColour(TreeNode &node, uint16_t colour)
{
    NoteItem *item = asItem(&node);
    if (!item || colour >= kColourCount)
        return false;
    item->attributes().colour = colour;
    return true;
}

bool AttributeCommands::toggleShowIcon(TreeNode &node)
{
    NoteItem *item = asItem(&node);
    if (!item)
        return false;
    item->attributes().showIcon = !item->attributes().showIcon;
    return true;
}

bool AttributeCommands::toggleItalic(TreeNode &node)
{
    NoteItem *item = asItem(&node);
    if (!item)
        return false;
    item->attributes().italic = !item->attributes().italic;
    return true;
}

bool AttributeCommands::applyAttributes(NoteDocument &document, TreeNode &node, const AttributeMask &mask)
{
    // Only direct children are changed, and children that are not items are skipped; the call
    // still returns true when none of them is an item.
    if (mask.fields == 0 || node.kind() == NodeKind::GroupNode)
        return false;
    for (const auto &child : node.children()) {
        NoteItem *item = asItem(child.get());
        if (!item)
            continue;
        ItemAttributes &a = item->attributes();
        if (mask.has(AttributeMask::Priority))
            a.priority = std::clamp<uint16_t>(mask.priority, 1, 20);
        if (mask.has(AttributeMask::Category)) {
            a.category = mask.category;
            document.addCategory(mask.category);
        }
        if (mask.has(AttributeMask::Icon))
            item->setIcon(mask.icon);
        if (mask.has(AttributeMask::Colour) && mask.colour < kColourCount)
            a.colour = mask.colour;
        if (mask.has(AttributeMask::StatusType) && mask.statusType <= StatusProgressBar)
            a.statusType = mask.statusType;
        if (mask.has(AttributeMask::ShowIcon))
            a.showIcon = mask.showIcon;
        if (mask.has(AttributeMask::Italic))
            a.italic = mask.italic;
        if (mask.has(AttributeMask::Progress)) {
            // Each child's percent is capped at 100 before its progress is recomputed.
            a.percentComplete = std::min<uint16_t>(mask.percent, 100);
            item->recomputeProgress();
        }
    }
    return true;
}

bool AttributeCommands::applyItemDialog(NoteDocument &document, NoteItem &item,
                                        const ItemDialogValues &values)
{
    if (values.name.empty())
        return false;
    item.setName(values.name);
    // The creation date is saved before the whole attribute block is overwritten and restored
    // afterwards, so the dialog cannot change it.
    const CalendarTime created = item.attributes().created;
    ItemAttributes &a = item.attributes();
    a = values.attributes;
    a.created = created;
    a.priority = std::clamp<uint16_t>(a.priority, 1, 20);
    a.percentComplete = std::min<uint16_t>(a.percentComplete, 100);
    // Here a bad status type or colour is replaced with a default, because the whole block was
    // just overwritten and there is no old value to keep.
    if (a.statusType > StatusProgressBar)
        a.statusType = StatusCheckBox;
    if (a.colour >= kColourCount)
        a.colour = 0;
    document.addCategory(a.category);
    item.setIcon(values.icon);
    item.recomputeProgress();
    return true;
}

} // namespace lumarind
