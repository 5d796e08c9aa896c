#pragma once

#include "core/tree/commandnumbers.h"

#include <optional>

namespace lumarind::devcmd {

/// The handheld program's command numbers: the menu bars of both screens, their
/// accelerators and the item menu refer to commands by these numbers.
enum CommandId : int {
    Quit = 40001,
    About = 40005,
    New = 40006,
    // View menu.
    ViewDefault = 40012,
    ViewByCategory = 40013,
    ViewByDueDate = 40014,
    ViewByPriority = 40015,
    HideCompleted = 40087,
    HideByNoStatus = 40088,
    HideByCheckBox = 40089,
    HideByProgressBar = 40090,
    ShowDueDate = 40083,
    ShowStatistics = 40084,
    NoteWindow = 40091,
    QuickEntryBar = 40082,
    ExpandAll = 40085,
    CollapseAll = 40086,
    // Tools menu.
    FindItem = 40095,
    FindResults = 40096,
    SetPassword = 40101,
    FileProperties = 40103,
    Save = 40097,
    SaveAs = 40098,
    ImportFile = 40119,
    ExportView = 40099,
    ExportXml = 40115,
    ExportLinks = 40116,
    ExportAllNotes = 40117,
    ExportItems = 40108,
    ConvertNotes = 40100,
    Options = 40062,
    Undo = 40200,
    Redo = 40201,
    // Menu bar buttons.
    MoveMenu = 40102,
    MoveUp = 40018,
    MoveDown = 40019,
    UpALevel = 40020,
    DownALevel = 40021,
    EditItem = 40066,
    EditNote = 40070,
    Links = 40074,
    RecordingToolbar = 40057,
    // Note commands.
    ImportRichNote = 40110,
    ExportRichNote = 40111,
    ImportPlainNote = 40113,
    ExportPlainNote = 40114,
    EditInWordProcessor = 40061,
    // File list.
    Refresh = 40120,
    Import = 40118,
    // Item menu.
    Rename = 3001,
    ChangeIcon = 3003,
    ApplyAttributes = 3006,
    Move = 3009,
    Copy = 3010,
    Paste = 3011,
    Delete = 3012,
    CreateCopy = 3030,
    CreateTask = 3031,
    CreateAppointment = 3032,
    ShowIcon = 3040,
    ItalicStyle = 3041,
    OrderFirst = 3100, ///< Name; 3101 to 3105 the other keys
    OrderByManual = 3115,
    Ascending = 3120,
    Descending = 3121,
    PriorityFirst = 20100, ///< priority 1; 20119 priority 20
    ColourFirst = 20200,   ///< colour 0; 20227 colour 27
};

/// The core command a handheld command number stands for (with its value), or none for the
/// program's own commands (files, forms, panes).
std::optional<TreeCommand> treeCommandOf(int id);

} // namespace lumarind::devcmd
