#pragma once

#include "core/session/documentsession.h"
#include "core/tree/commandrules.h"

namespace lumarind {

/// How a tree command ended.
enum class CommandRun {
    Done,       ///< it ran
    Refused,    ///< it is not enabled now, or the editor did nothing (nothing to undo, say)
    ForProgram, ///< it needs the program's own dialog or editor; nothing ran
};

/// The tree commands both programs run the same way, on the session: the edits as steps of
/// the history, the view commands on the session's editor. The commands that need a dialog
/// (adding, Modify, Rename, icons, colours, attributes, find results, exchange) are left to
/// the program, which asks commandState for them all the same.
class TreeCommands {
public:
    /// The state of a command from the session's document, editor and history.
    static CommandState state(const DocumentSession &session, TreeCommand command);
    static CommandState stateInItemMenu(const DocumentSession &session, TreeCommand command);
    /// Runs an enabled command on the selection. prompts answers Delete's and Paste's
    /// questions. Copy is Done when the item is marked, so a program can put its name on
    /// the clipboard.
    static CommandRun run(DocumentSession &session, TreeCommand command, EditPrompts &prompts);
};

} // namespace lumarind
