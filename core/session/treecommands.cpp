/*
 * Carries out tree commands against a document session. state asks the command rules whether a
 * command is enabled, given the editor and whether undo and redo are possible. run checks that
 * same state first and then does one of three things: it calls the matching session or editor
 * method on the current selection, it toggles a view setting, or it hands the command back to the
 * caller as ForProgram. Edits that give a boolean are reported as Done when they succeed and
 * Refused when they do not.
 */
#include "core/session/treecommands.h"

namespace lumarind {

namespace {

// The history the rules need: whether an undo and a redo are possible right now.
SessionState historyOf(const DocumentSession &session)
{
    return SessionState{session.canUndo(), session.canRedo()};
}

// Turns an edit's boolean outcome into a run result: true gives Done and false gives Refused.
CommandRun ran(bool done)
{
    return done ? CommandRun::Done : CommandRun::Refused;
}

} // namespace

CommandState TreeCommands::state(const DocumentSession &session, TreeCommand command)
{
    return CommandRules::of(command, session.editor(), historyOf(session));
}

// Uses the item menu's rules. run does not use this method; it always checks state.
CommandState TreeCommands::stateInItemMenu(const DocumentSession &session, TreeCommand command)
{
    return CommandRules::inItemMenu(command, session.editor(), historyOf(session));
}

CommandRun TreeCommands::run(DocumentSession &session, TreeCommand command, EditPrompts &prompts)
{
    // Refusing here means a disabled command makes no edit, even when the session method would
    // accept it.
    if (!state(session, command).enabled)
        return CommandRun::Refused;
    TreeEditor &editor = session.editor();
    TreeNode *s = editor.selection();
    // item is null when the selected node is not an item. Item-only commands are then refused,
    // while node commands still run on s.
    NoteItem *item = s && s->isItem() ? static_cast<NoteItem *>(s) : nullptr;
    // The rules above promise a selection, and an item, to the commands that need one;
    // the checks below only keep a broken rule from reaching a null node.
    auto onNode = [&](auto &&edit) { return s ? ran(edit(*s)) : CommandRun::Refused; };
    auto onItem = [&](auto &&edit) { return item ? ran(edit(*item)) : CommandRun::Refused; };
    switch (command.command) {
    case EditCommand::Undo:
        return ran(session.undo());
    case EditCommand::Redo:
        return ran(session.redo());
    case EditCommand::Priority:
        return onItem([&](NoteItem &i) { return session.setPriority(i, uint16_t(command.value)); });
    case EditCommand::OrderChildrenBy:
        return onNode([&](TreeNode &n) { return session.orderChildrenBy(n, uint16_t(command.value)); });
    case EditCommand::OrderManual:
        return onNode([&](TreeNode &n) { return session.orderChildrenBy(n, OrderManual); });
    case EditCommand::AscendingDescending:
        return onNode([&](TreeNode &n) { return session.setAscending(n, command.value != 0); });
    case EditCommand::MoveUp:
        return onItem([&](NoteItem &i) { return session.moveUp(i); });
    case EditCommand::MoveDown:
        return onItem([&](NoteItem &i) { return session.moveDown(i); });
    case EditCommand::UpALevel:
        return onItem([&](NoteItem &i) { return session.upALevel(i); });
    case EditCommand::DownALevel:
        return onItem([&](NoteItem &i) { return session.downALevel(i); });
    case EditCommand::CreateCopy:
        // createCopy and paste report success by returning a non-null node, which becomes the
        // boolean that ran needs.
        return onItem([&](NoteItem &i) { return session.createCopy(i) != nullptr; });
    case EditCommand::Move:
        // Move and Copy go to the editor rather than the session: they only mark the item, and the
        // mark call's result decides Done or Refused.
        return onItem([&](NoteItem &i) { return editor.markForMove(i); });
    case EditCommand::Copy:
        return onItem([&](NoteItem &i) { return editor.markForCopy(i); });
    case EditCommand::Paste:
        return onNode([&](TreeNode &n) { return session.paste(n, prompts) != nullptr; });
    case EditCommand::Delete:
        return onItem([&](NoteItem &i) { return session.deleteItem(i, prompts); });
    case EditCommand::ClearNote:
        return onNode([&](TreeNode &n) { return session.clearNote(n); });
    case EditCommand::ShowIcon:
        return onNode([&](TreeNode &n) { return session.toggleShowIcon(n); });
    case EditCommand::ItalicStyle:
        return onNode([&](TreeNode &n) { return session.toggleItalic(n); });
    // These calls return nothing, so these commands always report Done.
    case EditCommand::SwitchView:
        editor.switchView(uint16_t(command.value));
        return CommandRun::Done;
    case EditCommand::HideCompleted:
        editor.toggleHideCompleted();
        return CommandRun::Done;
    case EditCommand::HideByStatus:
        editor.toggleHideByStatus(command.value);
        return CommandRun::Done;
    case EditCommand::ShowStatistics:
        editor.toggleShowStatistics();
        return CommandRun::Done;
    case EditCommand::ShowDueDate:
        editor.toggleShowDueDate();
        return CommandRun::Done;
    case EditCommand::ExpandAll:
        session.expandAll();
        return CommandRun::Done;
    case EditCommand::CollapseAll:
        session.collapseAll();
        return CommandRun::Done;
    // The caller carries out these commands itself, and run changes nothing for them.
    case EditCommand::AddSibling:
    case EditCommand::AddChild:
    case EditCommand::Modify:
    case EditCommand::Rename:
    case EditCommand::ChangeIcon:
    case EditCommand::ChangeColour:
    case EditCommand::ApplyAttributes:
    case EditCommand::FindResults:
    case EditCommand::ImportNote:
    case EditCommand::ExportNote:
    case EditCommand::ExportItems:
    case EditCommand::ExportXml:
    case EditCommand::ExportLinks:
    case EditCommand::ExportAllNotes:
        return CommandRun::ForProgram;
    }
    // Reached only for a command value that matches none of the cases above, which is left to the
    // caller.
    return CommandRun::ForProgram;
}

} // namespace lumarind
