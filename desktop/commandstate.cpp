#include "desktop/commandstate.h"

#include "core/settings/appsettings.h"
#include "core/tree/editcommands.h"
#include "widgets/commandids.h"

namespace lumarind {

using namespace cmd;

namespace {

/// The tree rule that decides a command, when one does.
std::optional<EditCommand> editCommandOf(int id)
{
    if (id >= PriorityFirst && id <= PriorityLast)
        return EditCommand::Priority;
    if (id >= OrderFirst && id <= OrderLast)
        return EditCommand::OrderChildrenBy;
    switch (id) {
    case AddSibling:
        return EditCommand::AddSibling;
    case AddChild:
        return EditCommand::AddChild;
    case Modify:
        return EditCommand::Modify;
    case Rename:
        return EditCommand::Rename;
    case Delete:
        return EditCommand::Delete;
    case CreateCopy:
        return EditCommand::CreateCopy;
    case MoveUp:
        return EditCommand::MoveUp;
    case MoveDown:
        return EditCommand::MoveDown;
    case UpALevel:
        return EditCommand::UpALevel;
    case DownALevel:
        return EditCommand::DownALevel;
    case Move:
        return EditCommand::Move;
    case Copy:
        return EditCommand::Copy;
    case Paste:
        return EditCommand::Paste;
    case ClearNote:
        return EditCommand::ClearNote;
    case OrderByManual:
        return EditCommand::OrderManual;
    case OrderAscending:
    case OrderDescending:
        return EditCommand::AscendingDescending;
    case ChangeIcon:
        return EditCommand::ChangeIcon;
    case ChangeColour:
        return EditCommand::ChangeColour;
    case ShowIcon:
        return EditCommand::ShowIcon;
    case ItalicStyle:
        return EditCommand::ItalicStyle;
    case ApplyAttributes:
        return EditCommand::ApplyAttributes;
    default:
        return std::nullopt;
    }
}

EditContext contextOf(const TreeEditor &editor)
{
    return EditContext{editor.selection(), editor.document().viewMode(), &editor.mark(), &editor.document()};
}

bool checkedOf(int id, const TreeEditor &editor, const FrameFlags &frame)
{
    const NoteDocument &doc = editor.document();
    const DisplayFlags &display = doc.display();
    const TreeNode *s = editor.selection();
    const NoteItem *item = s && s->isItem() ? static_cast<const NoteItem *>(s) : nullptr;
    // Ordering shows the node's own order in the default view and the view's order otherwise.
    const bool defaultView = doc.viewMode() == DefaultView;
    const uint16_t orderKey =
        defaultView ? (s ? s->childOrderKey() : uint16_t(lumarind::OrderManual)) : doc.viewOrderKey();
    const bool ascending = defaultView ? (s && s->ascending()) : doc.viewAscending();
    if (id >= PriorityFirst && id <= PriorityLast)
        return item && item->attributes().priority == id - PriorityFirst + 1;
    if ((id >= OrderFirst && id <= OrderLast) || id == OrderByManual)
        return orderKey == id - OrderFirst;
    if (const uint32_t bit = hideStatusBitOf(id))
        return display.hideStatusMask & bit;
    if (const uint16_t bit = uiElementOf(id))
        return frame.uiElements & bit;
    switch (id) {
    case ViewDefault:
    case ViewByCategory:
    case ViewByDueDate:
    case ViewByPriority:
        return doc.viewMode() == id - ViewDefault;
    case HideCompleted:
        return display.hideCompleted;
    case ShowStatistics:
        return display.showStatistics;
    case ShowDueDate:
        return display.showDueDate;
    case ShowIcon:
        return item && item->attributes().showIcon;
    case ItalicStyle:
        return item && item->attributes().italic;
    // The direction shows even while Manual keeps the two entries disabled.
    case OrderAscending:
        return (s || !defaultView) && ascending;
    case OrderDescending:
        return (s || !defaultView) && !ascending;
    default:
        return false;
    }
}

/// The frame's own rules for the commands that no tree rule decides.
bool frameEnabled(int id, const TreeEditor &editor, const FrameFlags &frame)
{
    const NoteDocument &doc = editor.document();
    const TreeNode *s = editor.selection();
    const bool defaultView = doc.viewMode() == DefaultView;
    switch (id) {
    case FileReload:
        return frame.reloadEnabled;
    case Undo:
        return frame.canUndo;
    case Redo:
        return frame.canRedo;
    case ImportNote:
    case ExportNote:
        return s && s->isItem();
    case ExportItems:
        return defaultView && doc.root().hasChildren();
    case ExportXml:
    case ExportLinks:
    case ExportAllNotes:
        return defaultView;
    case FilePrint:
    case FilePrintPreview:
    case FilePageSetup:
    case PrintNote:
        return !frame.printPreview;
    case FindResults:
        return editor.hasFoundBefore();
    default:
        return true;
    }
}

} // namespace

uint32_t hideStatusBitOf(int id)
{
    switch (id) {
    case HideByNoStatus:
        return lumarind::HideNoStatus;
    case HideByCheckBox:
        return lumarind::HideCheckBox;
    case HideByProgressBar:
        return lumarind::HideProgressBar;
    default:
        return 0;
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
    const std::optional<EditCommand> rule = editCommandOf(id);
    const bool enabled =
        rule ? EditCommands::isEnabled(*rule, contextOf(editor)) : frameEnabled(id, editor, frame);
    return CommandState{enabled, checkedOf(id, editor, frame)};
}

CommandState CommandStates::inItemMenu(int id, const TreeEditor &editor, const FrameFlags &frame)
{
    const std::optional<EditCommand> rule = editCommandOf(id);
    if (!rule)
        return of(id, editor, frame);
    return CommandState{EditCommands::isEnabledInItemMenu(*rule, contextOf(editor)),
                        checkedOf(id, editor, frame)};
}

} // namespace lumarind
