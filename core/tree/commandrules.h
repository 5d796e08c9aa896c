#pragma once

#include "core/tree/editcommands.h"
#include "core/tree/treeeditor.h"

#include <cstdint>

namespace lumarind {

/// A command with the value some commands need: the priority (1-20) for Priority, the
/// order key for OrderChildrenBy, the view mode for SwitchView, the status bit for
/// HideByStatus, and 1 for ascending or 0 for descending for AscendingDescending.
struct TreeCommand {
    EditCommand command;
    uint32_t value = 0;
    bool operator==(const TreeCommand &) const = default;
};

/// Enabled and checked state of one command.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool operator==(const CommandState &) const = default;
};

/// What the rules hear besides the editor: the history (the session knows it, see
/// DocumentSession) and whether the tree is on screen at all.
struct SessionState {
    bool canUndo = false;
    bool canRedo = false;
    /// Something stands in for the tree (the desktop's print preview): no command may act on
    /// the tree, its view or its selection until the tree is back.
    bool treeCovered = false;
};

/// The state of a command from the document, the selection, the view and the history.
/// Both programs ask here for every menu entry, toolbar button and soft key they show, so
/// no widget decides on its own.
class CommandRules {
public:
    /// The state in the menu bar, a toolbar or a program's own command list.
    static CommandState of(TreeCommand command, const TreeEditor &editor, SessionState state = {});
    /// The state in the item context menu, stricter on the list title and on group
    /// headings (see EditCommands::isEnabledInItemMenu).
    static CommandState inItemMenu(TreeCommand command, const TreeEditor &editor, SessionState state = {});
    /// Whether a command shows a check or radio mark.
    static bool isChecked(TreeCommand command, const TreeEditor &editor);
    /// What the enable rules look at, taken from the editor and the history.
    static EditContext contextOf(const TreeEditor &editor, SessionState state = {});
};

} // namespace lumarind
