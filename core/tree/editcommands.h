#pragma once

#include "core/model/notedocument.h"
#include "core/tree/movecopymark.h"

namespace lumarind {

/// The commands on the document, its tree and its view whose availability both programs
/// show in menus, toolbars and context menus. A command that needs a value (a priority, an
/// order key, a view, a status bit) takes it from TreeCommand.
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
    // History.
    Undo,
    Redo,
    // View: no steps of the history.
    SwitchView,
    HideCompleted,
    HideByStatus,
    ShowStatistics,
    ShowDueDate,
    ExpandAll,
    CollapseAll,
    FindResults,
    // Exchange: the programs run these through their own dialogs.
    ImportNote,
    ExportNote,
    ExportItems,
    ExportXml,
    ExportLinks,
    ExportAllNotes,
};

/// What the enable rules look at.
struct EditContext {
    const TreeNode *selection = nullptr; ///< the selected node, or none
    uint16_t viewMode = DefaultView;
    const MoveCopyMark *mark = nullptr;
    const NoteDocument *document = nullptr;
    bool canUndo = false;     ///< the history has a step to undo
    bool canRedo = false;     ///< and one to redo
    bool foundBefore = false; ///< a search has run, so its results can be shown
};

/// Whether a command is available: a pure function of the selection, the view, the mark,
/// the document and the history, so every menu of both programs asks the same question.
class EditCommands {
public:
    static bool isEnabled(EditCommand command, const EditContext &context);
    /// The same question for the item context menu, which is stricter on non-items: on a
    /// group heading everything is off; on the list title only Rename and Apply Attributes
    /// (default view) and the ordering entries (grouped view) stay.
    static bool isEnabledInItemMenu(EditCommand command, const EditContext &context);
};

} // namespace lumarind
