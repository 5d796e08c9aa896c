/*
 * Decides whether each edit command is available from an EditContext alone. isEnabled first
 * classifies the selection as an item, the list title or neither, then switches on the command.
 * The position commands share positionable, which asks for the default view and an item whose
 * parent keeps manual order. isEnabledInItemMenu refuses everything when there is no selection or
 * a group heading is selected. It narrows the list title to a short list for each view and then
 * defers to isEnabled, so it never enables more than isEnabled does.
 */
#include "core/tree/editcommands.h"

namespace lumarind {

namespace {

// The position commands need the default view and a parent kept in manual order.
bool positionable(const TreeNode *node, bool defaultView)
{
    // Items under a sorted parent are refused. The list title and group headings are not items, so
    // none of them can be positioned.
    return defaultView && node && node->isItem() && node->parent() &&
           node->parent()->childOrderKey() == OrderManual;
}

} // namespace

bool EditCommands::isEnabled(EditCommand command, const EditContext &context)
{
    const TreeNode *s = context.selection;
    const bool item = s && s->isItem();
    const bool title = s && s->kind() == NodeKind::ListTitle;
    const bool defaultView = context.viewMode == DefaultView;
    switch (command) {
    case EditCommand::AddChild:
    case EditCommand::Rename:
    case EditCommand::ClearNote:
    case EditCommand::SwitchView:
    case EditCommand::HideCompleted:
    case EditCommand::HideByStatus:
    case EditCommand::ShowStatistics:
    case EditCommand::ShowDueDate:
    case EditCommand::ExpandAll:
    case EditCommand::CollapseAll:
        // These are available whatever is selected, even with nothing selected.
        return true;
    case EditCommand::Undo:
        return context.canUndo;
    case EditCommand::Redo:
        return context.canRedo;
    case EditCommand::FindResults:
        return context.foundBefore;
    case EditCommand::ImportNote:
    case EditCommand::ExportNote:
        return item;
    case EditCommand::ExportItems:
        // Export needs the default view and at least one child under the document's root.
        return defaultView && context.document && context.document->root().hasChildren();
    case EditCommand::ExportXml:
    case EditCommand::ExportLinks:
    case EditCommand::ExportAllNotes:
        return defaultView;
    case EditCommand::AddSibling:
    case EditCommand::Modify:
    case EditCommand::Delete:
    case EditCommand::CreateCopy:
    case EditCommand::Priority:
    case EditCommand::ChangeIcon:
    case EditCommand::ChangeColour:
    case EditCommand::ShowIcon:
    case EditCommand::ItalicStyle:
        return item;
    case EditCommand::MoveUp:
        // The first child, at index 0, has nothing above it.
        return positionable(s, defaultView) && s->parent()->indexOfChild(s) != 0;
    case EditCommand::MoveDown:
        // The test index + 1 < count refuses the last child. For example, index 2 among 3 children
        // fails.
        return positionable(s, defaultView) && s->parent()->indexOfChild(s) + 1 < s->parent()->childCount();
    case EditCommand::UpALevel:
        // Top-level means a child of the list title: a title read from a file may carry any
        // depth, so the depth value does not tell.
        return positionable(s, defaultView) && s->parent()->parent();
    case EditCommand::DownALevel:
        // This is the same test as MoveUp: the first child is refused.
        return positionable(s, defaultView) && s->parent()->indexOfChild(s) != 0;
    case EditCommand::Move:
    case EditCommand::Copy:
        return item && defaultView;
    case EditCommand::Paste:
        // The mark decides whether the selection may take a paste. Without a mark, Paste stays
        // off.
        return defaultView && context.mark && context.mark->allowsPasteOn(s);
    case EditCommand::ApplyAttributes:
        return defaultView && (title || item) && s->hasChildren();
    case EditCommand::OrderChildrenBy:
        // In a grouped view the list title orders the view's items.
        return defaultView ? (item || title) && s->hasChildren() : title;
    case EditCommand::OrderManual:
        return defaultView && (item || title) && s->hasChildren();
    case EditCommand::AscendingDescending:
        if (!defaultView)
            return title;
        // Under Manual both direction entries stay off, since that order does not compare.
        return (item || title) && s->hasChildren() && s->childOrderKey() != OrderManual;
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

bool EditCommands::isEnabledInItemMenu(EditCommand command, const EditContext &context)
{
    const TreeNode *s = context.selection;
    // On a group heading or with no selection, every entry of the item menu is off.
    if (!s || s->kind() == NodeKind::GroupNode)
        return false;
    if (s->kind() == NodeKind::ListTitle) {
        const bool defaultView = context.viewMode == DefaultView;
        const bool allowed =
            defaultView
                ? command == EditCommand::Rename || command == EditCommand::ApplyAttributes ||
                      command == EditCommand::OrderChildrenBy || command == EditCommand::OrderManual ||
                      command == EditCommand::AscendingDescending || command == EditCommand::Paste
                : command == EditCommand::OrderChildrenBy || command == EditCommand::AscendingDescending;
        // A listed command still has to pass isEnabled below. For example, Rename on the title in
        // the default view passes both tests.
        if (!allowed)
            return false;
    }
    return isEnabled(command, context);
}

} // namespace lumarind
