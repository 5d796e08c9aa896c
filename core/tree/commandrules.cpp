/*
 * Derives each command's enabled and checked state for menus, toolbars and soft keys. contextOf
 * packs the editor's selection, view mode, mark, document and search flag, together with the
 * session's undo and redo, into an EditContext. of and inItemMenu hand that context to the
 * matching EditCommands rule. Both then add isChecked, which reads the selected item's attributes,
 * the display flags and the ordering in force. A covered tree disables every command but leaves
 * its check mark as it is.
 */
#include "core/tree/commandrules.h"

namespace lumarind {

EditContext CommandRules::contextOf(const TreeEditor &editor, SessionState state)
{
    return EditContext{
        editor.selection(), editor.document().viewMode(), &editor.mark(), &editor.document(), state.canUndo,
        state.canRedo,      editor.hasFoundBefore()};
}

bool CommandRules::isChecked(TreeCommand command, const TreeEditor &editor)
{
    const NoteDocument &doc = editor.document();
    const DisplayFlags &display = doc.display();
    const TreeNode *s = editor.selection();
    // Only an item has attributes. With the list title, a group heading or no selection, item
    // stays null and every item-based mark reads false.
    const NoteItem *item = s && s->isItem() ? static_cast<const NoteItem *>(s) : nullptr;
    // Ordering shows the node's own order in the default view and the view's order otherwise.
    const bool defaultView = doc.viewMode() == DefaultView;
    const uint16_t orderKey =
        defaultView ? (s ? s->childOrderKey() : uint16_t(OrderManual)) : doc.viewOrderKey();
    const bool ascending = defaultView ? (s && s->ascending()) : doc.viewAscending();
    switch (command.command) {
    case EditCommand::Priority:
        return item && item->attributes().priority == command.value;
    case EditCommand::OrderChildrenBy:
        return orderKey == command.value;
    case EditCommand::OrderManual:
        return orderKey == OrderManual;
    // The direction shows even while Manual keeps the two entries disabled.
    case EditCommand::AscendingDescending:
        // Value 1 means ascending, so an ascending order checks only the entry with value 1. With
        // no selection in the default view, neither entry is checked.
        return (s || !defaultView) && ascending == (command.value != 0);
    case EditCommand::HideByStatus:
        return (display.hideStatusMask & command.value) != 0;
    case EditCommand::SwitchView:
        return doc.viewMode() == command.value;
    case EditCommand::HideCompleted:
        return display.hideCompleted;
    case EditCommand::ShowStatistics:
        return display.showStatistics;
    case EditCommand::ShowDueDate:
        return display.showDueDate;
    case EditCommand::ShowIcon:
        return item && item->attributes().showIcon;
    case EditCommand::ItalicStyle:
        return item && item->attributes().italic;
    default:
        return false;
    }
}

CommandState CommandRules::of(TreeCommand command, const TreeEditor &editor, SessionState state)
{
    // treeCovered wins over every enable rule before the context is even built.
    return CommandState{!state.treeCovered &&
                            EditCommands::isEnabled(command.command, contextOf(editor, state)),
                        isChecked(command, editor)};
}

CommandState CommandRules::inItemMenu(TreeCommand command, const TreeEditor &editor, SessionState state)
{
    return CommandState{!state.treeCovered &&
                            EditCommands::isEnabledInItemMenu(command.command, contextOf(editor, state)),
                        isChecked(command, editor)};
}

} // namespace lumarind
