#pragma once

#include "core/tree/commandrules.h"
#include "core/tree/treeeditor.h"

#include <optional>

namespace lumarind {

/// What the frame adds to the tree state when it asks for a command's state.
struct FrameFlags {
    bool printPreview = false;
    bool reloadEnabled = false;
    uint16_t uiElements = 7; ///< AppSettings::uiElements bits
    bool canUndo = false;    ///< the session has a step to undo
    bool canRedo = false;
};

/// The core command a desktop command number stands for (with its value), or none for the
/// frame's own commands (files, printing, panes, help).
std::optional<TreeCommand> treeCommandOf(int id);
/// The AppSettings::uiElements bit that a View command shows or hides, or 0 for any other
/// command.
uint16_t uiElementOf(int id);

/// The state of every command of the desktop program: the core's rules (CommandRules) for
/// the tree, view and history commands, and the frame's own few rules for the rest. Menus,
/// toolbar and the item context menu all ask here, so no widget decides on its own.
class CommandStates {
public:
    /// The state of a command in the menu bar and the toolbar.
    static CommandState of(int id, const TreeEditor &editor, const FrameFlags &frame);
    /// The state of a command in the item context menu, stricter on the list title and on
    /// group headings.
    static CommandState inItemMenu(int id, const TreeEditor &editor, const FrameFlags &frame);
};

} // namespace lumarind
