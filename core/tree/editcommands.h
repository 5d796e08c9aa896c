#pragma once

#include "core/model/notedocument.h"
#include "core/tree/movecopymark.h"

namespace lumarind {

/// The tree commands whose availability both programs show in menus, toolbars and
/// context menus.
enum class EditCommand {
    AddSibling,
    AddChild,
    Modify,
    Rename,
    Delete,
    CreateCopy,
    MoveUp,
    MoveDown,
    UpALevel,
    DownALevel,
    Move,
    Copy,
    Paste,
    ClearNote,
    OrderChildrenBy,
    OrderManual,
    AscendingDescending,
    Priority,
    ChangeIcon,
    ChangeColour,
    ShowIcon,
    ItalicStyle,
    ApplyAttributes,
};

/// What the enable rules look at.
struct EditContext {
    const TreeNode *selection = nullptr; ///< the selected node, or none
    uint16_t viewMode = DefaultView;
    const MoveCopyMark *mark = nullptr;
    const NoteDocument *document = nullptr;
};

/// Whether a command is available: a pure function of the selection, the view, the mark
/// and the document, so every menu of both programs asks the same question.
class EditCommands {
public:
    static bool isEnabled(EditCommand command, const EditContext &context);
    /// The same question for the item context menu, which is stricter on non-items: on a
    /// group heading everything is off; on the list title only Rename and Apply Attributes
    /// (default view) and the ordering entries (grouped view) stay.
    static bool isEnabledInItemMenu(EditCommand command, const EditContext &context);
};

} // namespace lumarind
