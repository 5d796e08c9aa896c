#include "desktop/commandstate.h"

#include "core/settings/appsettings.h"
#include "widgets/commandids.h"

namespace lumarind {

using namespace cmd;

namespace {

/// The frame's own rules for the commands that the core does not decide.
CommandState frameState(int id, const FrameFlags &frame)
{
    if (const uint16_t bit = uiElementOf(id))
        return CommandState{true, (frame.uiElements & bit) != 0};
    // Opening a recent file replaces the document under the preview, as Open does.
    if (id >= RecentFirst && id <= RecentLast)
        return CommandState{!frame.printPreview, false};
    switch (id) {
    case FileReload:
        return CommandState{frame.reloadEnabled && !frame.printPreview, false};
    case FileNew:
    case FileOpen:
    case FilePrint:
    case FilePrintPreview:
    case FilePageSetup:
    case PrintNote:
    // The commands that replace the document, or read or change the tree or the panes beside
    // it, which the preview covers; the core's rules say the same of the tree commands.
    case FileImport:
    case ExportView:
    case FindItem:
    case CheckLinks:
    case ModifyLinks:
    case AddFileLink:
    case AddUrl:
    case AddItemLink:
    case FocusTree:
    case FocusNote:
    case FocusLinks:
        return CommandState{!frame.printPreview, false};
    default:
        return CommandState{true, false};
    }
}

SessionState sessionOf(const FrameFlags &frame)
{
    return SessionState{frame.canUndo, frame.canRedo, frame.printPreview};
}

} // namespace

std::optional<TreeCommand> treeCommandOf(int id)
{
    using C = EditCommand;
    if (id >= PriorityFirst && id <= PriorityLast)
        return TreeCommand{C::Priority, uint32_t(id - PriorityFirst + 1)};
    if (id >= OrderFirst && id <= OrderLast)
        return TreeCommand{C::OrderChildrenBy, uint32_t(id - OrderFirst)};
    if (id >= ViewDefault && id <= ViewByPriority)
        return TreeCommand{C::SwitchView, uint32_t(id - ViewDefault)};
    switch (id) {
    case Undo:
        return TreeCommand{C::Undo};
    case Redo:
        return TreeCommand{C::Redo};
    case AddSibling:
        return TreeCommand{C::AddSibling};
    case AddChild:
        return TreeCommand{C::AddChild};
    case Modify:
        return TreeCommand{C::Modify};
    case Rename:
        return TreeCommand{C::Rename};
    case Delete:
        return TreeCommand{C::Delete};
    case CreateCopy:
        return TreeCommand{C::CreateCopy};
    case MoveUp:
        return TreeCommand{C::MoveUp};
    case MoveDown:
        return TreeCommand{C::MoveDown};
    case UpALevel:
        return TreeCommand{C::UpALevel};
    case DownALevel:
        return TreeCommand{C::DownALevel};
    case Move:
        return TreeCommand{C::Move};
    case Copy:
        return TreeCommand{C::Copy};
    case Paste:
        return TreeCommand{C::Paste};
    case ClearNote:
        return TreeCommand{C::ClearNote};
    case OrderByManual:
        return TreeCommand{C::OrderManual};
    case OrderAscending:
        return TreeCommand{C::AscendingDescending, 1};
    case OrderDescending:
        return TreeCommand{C::AscendingDescending, 0};
    case ChangeIcon:
        return TreeCommand{C::ChangeIcon};
    case ChangeColour:
        return TreeCommand{C::ChangeColour};
    case ShowIcon:
        return TreeCommand{C::ShowIcon};
    case ItalicStyle:
        return TreeCommand{C::ItalicStyle};
    case ApplyAttributes:
        return TreeCommand{C::ApplyAttributes};
    case HideCompleted:
        return TreeCommand{C::HideCompleted};
    case HideByNoStatus:
        return TreeCommand{C::HideByStatus, lumarind::HideNoStatus};
    case HideByCheckBox:
        return TreeCommand{C::HideByStatus, lumarind::HideCheckBox};
    case HideByProgressBar:
        return TreeCommand{C::HideByStatus, lumarind::HideProgressBar};
    case ShowStatistics:
        return TreeCommand{C::ShowStatistics};
    case ShowDueDate:
        return TreeCommand{C::ShowDueDate};
    case ExpandAll:
        return TreeCommand{C::ExpandAll};
    case CollapseAll:
        return TreeCommand{C::CollapseAll};
    case FindResults:
        return TreeCommand{C::FindResults};
    case ImportNote:
        return TreeCommand{C::ImportNote};
    case ExportNote:
        return TreeCommand{C::ExportNote};
    case ExportItems:
        return TreeCommand{C::ExportItems};
    case ExportXml:
    case ExportOpml: // whole-tree exports alike
    case ExportMarkdown:
        return TreeCommand{C::ExportXml};
    case ExportLinks:
        return TreeCommand{C::ExportLinks};
    case ExportAllNotes:
        return TreeCommand{C::ExportAllNotes};
    default:
        return std::nullopt;
    }
}

uint16_t uiElementOf(int id)
{
    switch (id) {
    case ViewToolbar:
        return AppSettings::ShowToolbar;
    case ViewStatusBar:
        return AppSettings::ShowStatusBar;
    case ViewLinksPane:
        return AppSettings::ShowLinksPane;
    default:
        return 0;
    }
}

CommandState CommandStates::of(int id, const TreeEditor &editor, const FrameFlags &frame)
{
    if (const std::optional<TreeCommand> command = treeCommandOf(id))
        return CommandRules::of(*command, editor, sessionOf(frame));
    return frameState(id, frame);
}

CommandState CommandStates::inItemMenu(int id, const TreeEditor &editor, const FrameFlags &frame)
{
    if (const std::optional<TreeCommand> command = treeCommandOf(id))
        return CommandRules::inItemMenu(*command, editor, sessionOf(frame));
    return frameState(id, frame);
}

} // namespace lumarind
