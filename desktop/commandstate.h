#pragma once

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

/// Enabled and checked state of one command.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool operator==(const CommandState &) const = default;
};

/// The status bit of the document's display flags that a "Hide By Status" command toggles,
/// or 0 for any other command.
uint32_t hideStatusBitOf(int id);
/// The AppSettings::uiElements bit that a View command shows or hides, or 0 for any other
/// command.
uint16_t uiElementOf(int id);

/// The state of every command of the desktop program, taken from the editing rules of the
/// tree, the document's flags and the frame's own few rules. Menus, toolbar and the item
/// context menu all ask here, so no widget decides on its own.
class CommandStates {
public:
    /// The state of a command in the menu bar and the toolbar.
    static CommandState of(int id, const TreeEditor &editor, const FrameFlags &frame);
    /// The state of a command in the item context menu, stricter on the list title and on
    /// group headings.
    static CommandState inItemMenu(int id, const TreeEditor &editor, const FrameFlags &frame);
};

} // namespace lumarind
