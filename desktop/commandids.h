#pragma once

namespace lumarind::cmd {

/// The desktop program's command numbers. Menus, toolbar, accelerators and context menus
/// all refer to commands by these numbers, so one table describes each command once.
enum CommandId : int {
    // File
    FileNew = 57600,
    FileOpen = 57601,
    FileReload = 32809,
    FileSave = 57603,
    FileSaveAs = 57604,
    FileSetPassword = 32810,
    FileImport = 32811,
    ExportView = 32813,
    ExportXml = 32814,
    ExportLinks = 32815,
    ExportAllNotes = 32817,
    ExportItems = 32908,
    FilePrint = 57607,
    FilePrintPreview = 57609,
    FilePageSetup = 57605,
    RecentFirst = 57616,
    RecentLast = 57631,
    AppExit = 57665,
    // Item
    Undo = 57643,
    Redo = 57644,
    AddSibling = 32778,
    AddChild = 32779,
    Modify = 32780,
    Delete = 32781,
    MoveUp = 32785,
    MoveDown = 32786,
    UpALevel = 32787,
    DownALevel = 32788,
    ChangeIcon = 32860,
    ApplyAttributes = 32862,
    CreateCopy = 32863,
    Move = 32890,
    Copy = 32891,
    Paste = 32892,
    ImportNote = 32937,
    ExportNote = 32936,
    // View
    ViewDefault = 32789,
    ViewByCategory = 32790,
    ViewByDueDate = 32791,
    ViewByPriority = 32792,
    HideCompleted = 32794,
    HideByNoStatus = 32796,
    HideByCheckBox = 32797,
    HideByProgressBar = 32798,
    ShowDueDate = 32800,
    ShowStatistics = 32802,
    ExpandAll = 32804,
    CollapseAll = 32805,
    ViewToolbar = 59392,
    ViewStatusBar = 59393,
    ViewLinksPane = 32831,
    // Tools and Help
    FindItem = 32806,
    FindResults = 32900,
    Options = 32808,
    HelpTopics = 32824,
    About = 57664,
    // Item context menu
    Rename = 32832,
    PriorityFirst = 32839, ///< Priority 1; Priority n is PriorityFirst + n - 1
    PriorityLast = 32858,
    ChangeColour = 32867,
    ShowIcon = 32888,
    ItalicStyle = 32889,
    OrderFirst = 3100, ///< Order Children By key k is OrderFirst + k (k = 0 ... 5)
    OrderLast = 3105,
    OrderByManual = 3115,
    OrderAscending = 32885,
    OrderDescending = 32886,
    ClearNote = 32941,
    // Links pane and commands without a menu entry
    ModifyLinks = 32826,
    AddFileLink = 32893,
    AddUrl = 32894,
    AddItemLink = 32895,
    FocusTree = 32909,
    FocusNote = 32910,
    FocusLinks = 32911,
    PrintNote = 32932,
};

} // namespace lumarind::cmd
