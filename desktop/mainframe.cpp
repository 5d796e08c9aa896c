/*
 * Builds and drives the desktop program's main window. The actions, menus and toolbar come from
 * CommandTable; the panes are the item tree with its quick filter, beside the note pane and links
 * pane; printing, find and import/export have their own controllers. Every command, whether from a
 * menu, key, toolbar or pane, goes through runCommand: it checks CommandStates, offers the command
 * to the note controller, commits typed edits, then dispatches to the lifecycle, the exchange
 * dialogs, the print controller or the core's TreeCommands. The frame also serves as the
 * lifecycle's LifecycleFrame port and as a session observer. updateCommandStates re-derives every
 * action's state after each change.
 */
#include "desktop/mainframe.h"

#include "core/lifecycle/programtexts.h"
#include "core/model/colourpalette.h"
#include "core/platform/filesystem.h"
#include "core/platform/locale.h"
#include "core/session/treecommands.h"
#include "core/settings/partnerfolder.h"
#include "core/settings/settingstexts.h"
#include "desktop/commandtable.h"
#include "desktop/exchangedialogs.h"
#include "desktop/lifecycledialogs.h"
#include "desktop/options/optionsdialog.h"
#include "desktop/printcontroller.h"
#include "desktop/toolbaricon.h"
#include "widgets/common/aboutdialog.h"
#include "widgets/common/helpwindow.h"
#include "widgets/common/longtask.h"
#include "widgets/common/programcaption.h"
#include "widgets/linkcheck/linkcheckdialog.h"
#include "widgets/notes/linkspane.h"
#include "widgets/notes/notepane.h"
#include "widgets/platform/qtext.h"
#include "widgets/shell/findcontroller.h"
#include "widgets/shell/notecontroller.h"
#include "widgets/shell/treedialogs.h"
#include "widgets/tree/itemtreeview.h"
#include "widgets/tree/quickfilterbar.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace lumarind {

using namespace cmd;

namespace {

// Built from pointer and length, so the view need not end in a null character.
QString qString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// The setting that remembers where the window was.
constexpr const char *kWindowPlacement = "WindowPlacement";

/// Pictures for the toolbar when the icon theme lacks one.
QIcon fallbackIcon(int id, const QStyle *style)
{
    // Only the file, delete and move commands get a specific standard picture; any other command
    // gets the detailed-view picture.
    switch (id) {
    case FileNew:
        return style->standardIcon(QStyle::SP_FileIcon);
    case FileOpen:
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    case FileSave:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case Delete:
        return style->standardIcon(QStyle::SP_TrashIcon);
    case MoveUp:
        return style->standardIcon(QStyle::SP_ArrowUp);
    case MoveDown:
        return style->standardIcon(QStyle::SP_ArrowDown);
    case UpALevel:
        return style->standardIcon(QStyle::SP_ArrowLeft);
    case DownALevel:
        return style->standardIcon(QStyle::SP_ArrowRight);
    default:
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    }
}

QIcon themeIcon(const CommandInfo &info, const QStyle *style)
{
    const QString name = qString(info.themeIcon);
    // A one-colour picture in the text colour has the contrast of the button texts.
    if (const QIcon tinted = toolbarIcon(name); !tinted.isNull())
        return tinted;
    // Second choice is the desktop's icon theme; fallbackIcon is reached only when neither knows
    // the name.
    const QIcon icon = QIcon::fromTheme(name);
    return icon.isNull() ? fallbackIcon(info.id, style) : icon;
}

/// A key that the item tree takes for a command shows in the menus after a tab, with no
/// shortcut behind it: the tree binds the key itself, so the panes keep theirs.
void showTreeKey(QAction &action, const CommandInfo &info)
{
    // Commands without a tree key keep their label unchanged.
    if (info.treeKey.empty())
        return;
    const QKeySequence key(qString(info.treeKey), QKeySequence::PortableText);
    // Menus align the text after a tab as a shortcut column, but no QAction shortcut is set, so
    // the key does nothing at frame level.
    action.setText(action.text() + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
}

/// A pane of the right side with its caption over its body.
QWidget *makePane(const QString &caption, QWidget *parent, QWidget *body, QToolButton **closeButton = nullptr)
{
    auto *pane = new QWidget(parent);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QWidget(pane);
    // The header is filled with the Button palette role so the caption row stands apart from the
    // body, which takes all extra height.
    header->setBackgroundRole(QPalette::Button);
    header->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 2, 2);
    row->addWidget(new QLabel(caption, header));
    row->addStretch();
    // closeButton is an out-parameter: when given, a close button is placed at the right of the
    // header and handed back for the caller to connect; when null, none is made.
    if (closeButton) {
        *closeButton = new QToolButton(header);
        (*closeButton)->setIcon(pane->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        (*closeButton)->setAutoRaise(true);
        (*closeButton)->setToolTip(QObject::tr("Close"));
        row->addWidget(*closeButton);
    }
    layout->addWidget(header);
    layout->addWidget(body, 1);
    return pane;
}

} // namespace

// Order matters here. m_lifecycle takes the document and *m_ui, and m_exchange takes the session
// and lifecycle, so those members come first. createPanes must run before FindController, which
// takes *m_tree, and before applySettings, which sets fonts on the tree and note pane. A null ui
// gives the desktop's own dialogs parented to this window.
MainFrame::MainFrame(AppSettings &settings, SettingsStore &store, std::unique_ptr<LifecycleUi> ui,
                     QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_store(store), m_document(m_session.document()),
      m_editor(m_session.editor()), m_ui(ui ? std::move(ui) : std::make_unique<DesktopLifecycleUi>(this)),
      m_lifecycle(m_document, *m_ui, *this)
{
    // The shared widgets' message boxes and progress windows carry this program's caption.
    setProgramCaption(QString::fromLatin1(kDesktopCaption));
    // New, Open and Reload start the history anew; Save marks the state to undo back to.
    m_lifecycle.setEditing(&m_session);
    // The same partner folder lookup gives the lifecycle its link base and the links pane its
    // folder.
    m_lifecycle.setLinkBase(PartnerFolder::lookup(m_settings.partnerFolder, m_store));
    m_links = new LinksPane(this);
    m_links->setPartnerFolder(PartnerFolder::lookup(m_settings.partnerFolder, m_store));
    // The cast hands the frame over as the LifecycleFrame port; the same object is also the
    // dialogs' parent window.
    m_exchange = std::make_unique<ExchangeDialogs>(this, m_session, m_lifecycle, *m_ui,
                                                   static_cast<LifecycleFrame &>(*this), m_settings);
    createActions();
    createMenus();
    createToolbar();
    createPanes();
    m_find = std::make_unique<FindController>(m_session, m_settings, *m_ui, *m_tree, this);
    m_session.addObserver(*this);
    connect(m_find.get(), &FindController::resultRevealed, this, &MainFrame::selectionChanged);
    createStatusBar();
    createPrinting();
    applyUiElements();
    applySettings();
    // A stored placement restores size and position; without one the window starts at 900 by 600.
    if (std::optional<std::vector<uint8_t>> placement = m_store.readBinary("", kWindowPlacement))
        restoreGeometry(
            QByteArray(reinterpret_cast<const char *>(placement->data()), qsizetype(placement->size())));
    else
        resize(900, 600);

    m_recent.load(m_store);
    rebuildRecentMenu();
    // An untitled document is in place before startUp loads the real one; documentChanged then
    // sets title, modified mark and states once.
    m_lifecycle.showUntitled();
    setAcceptDrops(true);
    documentChanged();
}

MainFrame::~MainFrame()
{
    // The session goes with the frame's members, before the child widgets that observe it.
    m_session.removeObserver(*this);
    // The preview hands the tree back and tells the frame while the frame is still whole.
    disconnect(m_print.get(), nullptr, this, nullptr);
    m_print.reset();
    // Deleting these now, while the frame's members still exist, also removes them from the child
    // list, so Qt's later child cleanup does not reach them.
    delete m_noteController;
    delete m_tree;
}

void MainFrame::createActions()
{
    // One QAction per command table entry, owned by the frame and indexed by id in m_actions; the
    // menus, toolbar and tree share these objects, so one setEnabled shows everywhere.
    for (const CommandInfo &info : CommandTable::commands()) {
        auto *action = new QAction(qString(info.label()), this);
        showTreeKey(*action, info);
        const std::string_view shortcut = info.shortcut();
        if (!shortcut.empty())
            action->setShortcut(QKeySequence(qString(shortcut), QKeySequence::PortableText));
        action->setStatusTip(qString(info.statusPrompt()));
        action->setToolTip(qString(info.tooltip()));
        // Any command with a check kind becomes checkable; updateCommandStates later sets its
        // checked state.
        action->setCheckable(info.check != CommandCheck::None);
        if (!info.themeIcon.empty())
            action->setIcon(themeIcon(info, style()));
        // Pictures belong to the toolbar; the menus stay text only.
        action->setIconVisibleInMenu(false);
        const int id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        addAction(action); // accelerators work for commands without a menu entry too
        m_actions.insert(id, action);
    }
    // Radio entries of one choice share a group so that they are drawn as radio buttons; the
    // states still come from the command states (none may be chosen).
    const auto radioGroup = [this](std::initializer_list<std::pair<int, int>> ranges) {
        auto *group = new QActionGroup(this);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (const auto &[first, last] : ranges)
            for (int id = first; id <= last; ++id)
                if (QAction *action = m_actions.value(id))
                    group->addAction(action);
    };
    radioGroup({{ViewDefault, ViewByPriority}});
    radioGroup({{PriorityFirst, PriorityLast}});
    // The order choice spans two ranges: OrderFirst to OrderLast and the single OrderByManual; ids
    // not in m_actions are skipped.
    radioGroup({{OrderFirst, OrderLast}, {OrderByManual, OrderByManual}});
    radioGroup({{OrderAscending, OrderDescending}});
}

void MainFrame::fillMenu(QMenu *menu, std::span<const MenuEntry> entries)
{
    // The back of stack is the menu being filled: Submenu pushes the new submenu and EndSubmenu
    // pops back to its parent, so entries nest in table order.
    std::vector<QMenu *> stack{menu};
    for (const MenuEntry &entry : entries) {
        QMenu *current = stack.back();
        switch (entry.kind) {
        case MenuEntry::Command:
            current->addAction(m_actions.value(entry.id));
            break;
        case MenuEntry::Separator:
            current->addSeparator();
            break;
        case MenuEntry::Submenu:
            stack.push_back(current->addMenu(qString(entry.title)));
            break;
        case MenuEntry::EndSubmenu:
            stack.pop_back();
            break;
        case MenuEntry::RecentFiles:
            // Only marks the place; rebuildRecentMenu inserts the recent actions in front of this
            // separator in m_fileMenu.
            m_recentAnchor = current->addSeparator();
            break;
        }
    }
}

void MainFrame::createMenus()
{
    for (const CommandTable::Menu &menu : CommandTable::menuBar()) {
        QMenu *qmenu = menuBar()->addMenu(qString(menu.title));
        // The first menu of the bar is taken as the File menu, where the recent files go.
        if (!m_fileMenu)
            m_fileMenu = qmenu;
        fillMenu(qmenu, menu.entries);
        // States are refreshed just before any menu opens, so its entries match the current
        // selection.
        connect(qmenu, &QMenu::aboutToShow, this, &MainFrame::updateCommandStates);
    }
}

void MainFrame::createToolbar()
{
    m_toolbar = addToolBar(tr("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setMovable(false);
    // The toolbar's own show/hide entry is hidden; its visibility follows the ShowToolbar bit
    // through toggleElement.
    m_toolbar->toggleViewAction()->setVisible(false);
    // Id 0 in the toolbar list stands for a separator.
    for (int id : CommandTable::toolbar()) {
        if (id == 0)
            m_toolbar->addSeparator();
        else
            m_toolbar->addAction(m_actions.value(id));
    }
    // A button's prompt would stay until the pointer leaves the button; once its command has
    // run, it has nothing more to say.
    connect(m_toolbar, &QToolBar::actionTriggered, statusBar(), &QStatusBar::clearMessage);
}

// Stacks the quick filter bar over the tree in one margin-free column; m_tree must already exist,
// so createPanes calls this after building it.
QWidget *MainFrame::treeWithQuickFilter()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_quickFilter = new QuickFilterBar(m_session, *m_tree, column);
    m_quickFilter->installShortcuts(*this);
    layout->addWidget(m_quickFilter);
    layout->addWidget(m_tree, 1);
    return column;
}

void MainFrame::createPanes()
{
    m_tree = new ItemTreeView(m_session, this);
    m_tree->setInputPolicy<DesktopTreeInput>();
    m_dialogs = std::make_unique<TreeDialogs>(m_session, *m_tree, this);
    // Undo and Redo keys belong to the tree: the note pane will keep its own text undo.
    for (const int id : {Undo, Redo}) {
        QAction *action = m_actions.value(id);
        // The action is taken off the frame and added to the tree with a widget-with-children
        // context, so its key fires only while focus is inside the tree.
        removeAction(action);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_tree->addAction(action);
    }
    // Redo answers to both common keys; this replaces whatever shortcut the table gave it.
    m_actions.value(Redo)->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // m_vertSplit lays the tree and the right side out side by side, and m_horzSplit stacks note
    // over links; neither lets a child collapse to nothing.
    m_vertSplit = new QSplitter(Qt::Horizontal, this);
    m_vertSplit->setChildrenCollapsible(false);
    m_horzSplit = new QSplitter(Qt::Vertical, m_vertSplit);
    m_horzSplit->setChildrenCollapsible(false);
    m_notes = new NotePane(this);
    m_notePane = makePane(tr("Note"), m_horzSplit, m_notes);
    QToolButton *closeLinks = nullptr;
    m_linksPane = makePane(tr("Links"), m_horzSplit, m_links, &closeLinks);
    m_noteController = new NoteController(m_session, *m_notes, *m_links, this);
    // Before the tree selection moves, the note of the item being left is committed, so its typed
    // text is kept.
    connect(m_tree, &ItemTreeView::selectionAboutToChange, this,
            [this](TreeNode *previous) { m_noteController->commit(previous); });
    connect(m_noteController, &NoteController::revealRequested, this,
            [this](NoteItem &target) { m_tree->revealItem(target); });
    connect(m_noteController, &NoteController::documentEdited, this, [this] {
        setWindowModified(m_document.isModified());
        updateCommandStates();
    });
    connect(m_noteController, &NoteController::linksPaneWanted, this,
            [this] { toggleElement(AppSettings::ShowLinksPane); });
    // The close box runs the same command as the menu entry, so the state check and the setting
    // both apply.
    connect(closeLinks, &QToolButton::clicked, this, [this] { runCommand(ViewLinksPane); });
    m_vertSplit->insertWidget(0, treeWithQuickFilter());
    // Extra space goes to the second part of each splitter, the right side and then the links
    // pane, while the settings size the first part.
    m_vertSplit->setStretchFactor(0, 0);
    m_vertSplit->setStretchFactor(1, 1);
    m_horzSplit->setStretchFactor(0, 0);
    m_horzSplit->setStretchFactor(1, 1);
    m_vertSplit->setSizes({m_settings.vertSplit, 10000});
    m_horzSplit->setSizes({m_settings.horzSplit, 10000});
    setCentralWidget(m_vertSplit);

    connect(m_tree, &ItemTreeView::selectionChanged, this, [this] { selectionChanged(); });
    connect(m_tree, &ItemTreeView::contextMenuRequested, this, &MainFrame::showItemMenu);
    connect(m_tree, &ItemTreeView::documentEdited, this, [this] {
        setWindowModified(m_document.isModified());
        updateCommandStates();
    });
    connect(m_tree, &ItemTreeView::deleteRequested, this, [this] { runCommand(Delete); });
    connect(m_tree, &ItemTreeView::rowDoubleClicked, this, [this] {
        // On the list title Modify is the in-place rename.
        if (m_editor.selection() && m_editor.selection()->kind() == NodeKind::ListTitle)
            m_tree->startRename();
        else
            runCommand(Modify);
    });
}

void MainFrame::createPrinting()
{
    m_print = std::make_unique<PrintController>(*this, *m_toolbar, m_settings, m_store, m_editor);
    // The whole note, a long one loaded to its end first.
    m_print->setFocusedNote([this]() -> const QTextDocument * {
        // The note's document is given only while the note editor itself has focus, null
        // otherwise.
        return QApplication::focusWidget() == m_notes->editor() ? m_notes->textDocument() : nullptr;
    });
    // Showing or hiding the preview changes frameFlags().printPreview, so all states are
    // recomputed.
    connect(m_print.get(), &PrintController::previewToggled, this, &MainFrame::updateCommandStates);
}

void MainFrame::createStatusBar()
{
    m_ready = new QLabel(tr("Ready"), this);
    m_created = new QLabel(this);
    // Ready takes the stretching left part; the created time is permanent at the right, so status
    // tips do not hide it.
    statusBar()->addWidget(m_ready, 1);
    statusBar()->addPermanentWidget(m_created);
}

void MainFrame::applyUiElements()
{
    // Each element starts shown; the toggle of every cleared bit hides it once.
    const uint16_t stored = m_settings.uiElements;
    m_settings.uiElements |=
        AppSettings::ShowToolbar | AppSettings::ShowStatusBar | AppSettings::ShowLinksPane;
    // Example: stored has only ShowStatusBar. All three bits are set first, then toggleElement
    // runs for ShowToolbar and ShowLinksPane, which clears their bits and hides them, so
    // uiElements ends equal to stored.
    for (uint16_t bit : {AppSettings::ShowToolbar, AppSettings::ShowStatusBar, AppSettings::ShowLinksPane})
        if (!(stored & bit))
            toggleElement(bit);
}

void MainFrame::toggleElement(uint16_t bit)
{
    // The bit is flipped: show is true when the bit was clear before the call.
    const bool show = !(m_settings.uiElements & bit);
    m_settings.uiElements = show ? (m_settings.uiElements | bit) : (m_settings.uiElements & ~bit);
    if (bit == AppSettings::ShowToolbar)
        m_toolbar->setVisible(show);
    else if (bit == AppSettings::ShowStatusBar)
        statusBar()->setVisible(show);
    else if (bit == AppSettings::ShowLinksPane) {
        // The note pane's height is the setting; keep it while the links pane is hidden.
        if (!show && m_horzSplit->sizes().value(1) > 0 && m_linksPane->isVisible())
            m_settings.horzSplit = uint16_t(m_horzSplit->sizes().value(0));
        m_linksPane->setVisible(show);
        if (show)
            m_horzSplit->setSizes({m_settings.horzSplit, 10000});
    }
    // The checked state of the matching View entry follows uiElements.
    updateCommandStates();
}

void MainFrame::applySettings()
{
    // Runs at start, after Options and after each zoom: history depth, tree and note fonts at the
    // zoomed size, and the tree's look for completed items and progress.
    HistoryLimits limits;
    limits.depth = m_settings.historyDepth;
    m_session.setHistoryLimits(limits);
    // Tahoma is asked for by name; the style hint lets Qt pick a sans-serif face when it is
    // missing.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(m_settings.zoomedPointSize());
    font.setStyleHint(QFont::SansSerif);
    font.setBold(m_settings.bold());
    m_tree->setFont(font);
    QFont noteFont(font.family());
    noteFont.setPointSizeF(m_settings.zoomedPointSize());
    m_notes->setDefaultFont(noteFont, m_settings.bold());
    // A zero prgColour means no progress colour, and the tree gets an invalid QColor.
    const std::optional<Rgb> progress =
        m_settings.prgColour ? paletteColour(m_settings.prgColour) : std::nullopt;
    m_tree->setAppearance(m_settings.normalFontForCompleted(),
                          progress ? QColor(progress->red, progress->green, progress->blue) : QColor());
}

void MainFrame::zoom(int id)
{
    // ZoomIn adds kZoomStep, ZoomOut subtracts it, and ZoomReset (step 0) returns to 100. The
    // result is clamped to kMinZoom..kMaxZoom, then applied and saved at once. Example: at zoom
    // 100, ZoomOut gives 100 - kZoomStep unless that falls below kMinZoom.
    const int step = id == ZoomIn ? AppSettings::kZoomStep : id == ZoomOut ? -AppSettings::kZoomStep : 0;
    const int zoomed = step ? m_settings.zoom + step : 100;
    m_settings.zoom = uint16_t(std::clamp<int>(zoomed, AppSettings::kMinZoom, AppSettings::kMaxZoom));
    applySettings();
    storeSettings();
}

void MainFrame::setItemIcons(const IconBundle &icons)
{
    // Every view gets the same bundle by pointer, so it must outlive the frame, as the one in main
    // does.
    m_tree->setIcons(&icons);
    m_links->setIcons(&icons);
    m_exchange->setItemIcons(&icons);
    m_dialogs->setIcons(&icons);
    m_find->setIcons(&icons);
}

void MainFrame::rebuildRecentMenu()
{
    // Deleting the old actions also takes them out of the File menu before the new ones go in
    // front of m_recentAnchor.
    for (QAction *action : std::as_const(m_recentActions))
        delete action;
    m_recentActions.clear();
    const std::vector<Text> texts = m_recent.menuTexts();
    // Ids run from RecentFirst, one per line, so the n-th line runs RecentFirst + n, which
    // m_recent.pathForCommand maps back to a path.
    int id = RecentFirst;
    for (const Text &text : texts) {
        auto *action = new QAction(qText(text), this);
        // With no entries, whatever lines menuTexts gives are shown disabled and connected to
        // nothing.
        if (m_recent.entries().empty()) {
            action->setEnabled(false);
        } else {
            connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        }
        m_fileMenu->insertAction(m_recentAnchor, action);
        m_recentActions.append(action);
        ++id;
    }
}

FrameFlags MainFrame::frameFlags() const
{
    // printPreview is false until createPrinting has made m_print.
    return FrameFlags{m_print && m_print->previewShown(), m_reloadEnabled, m_settings.uiElements,
                      m_session.canUndo(), m_session.canRedo()};
}

void MainFrame::updateCommandStates()
{
    const FrameFlags flags = frameFlags();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        // Each action's state comes from its id, the editor's selection and the frame flags.
        const CommandState state = CommandStates::of(it.key(), m_editor, flags);
        it.value()->setEnabled(state.enabled);
        if (it.value()->isCheckable())
            it.value()->setChecked(state.checked);
    }
    // All recent lines share RecentFirst's state and stay off while the list is empty.
    for (QAction *action : std::as_const(m_recentActions))
        action->setEnabled(!m_recent.entries().empty() &&
                           CommandStates::of(RecentFirst, m_editor, flags).enabled);
    // The links pane's rules can only narrow what the frame allows.
    if (!flags.printPreview)
        m_noteController->updateActions(m_actions);
}

void MainFrame::showItemMenu(const QPoint &globalPos)
{
    updateCommandStates();
    QMenu menu(this);
    fillMenu(&menu, CommandTable::itemContextMenu());
    // The item menu is stricter than the menu bar on the list title and group headings.
    const FrameFlags flags = frameFlags();
    for (const MenuEntry &entry : CommandTable::itemContextMenu())
        if (entry.kind == MenuEntry::Command)
            m_actions.value(entry.id)->setEnabled(
                CommandStates::inItemMenu(entry.id, m_editor, flags).enabled);
    menu.exec(globalPos);
    // The item menu changed the shared actions' enabled states; computing them again gives the
    // menu bar and toolbar their own rules back.
    updateCommandStates();
}

NoteItem *MainFrame::selectedItem() const
{
    TreeNode *s = m_editor.selection();
    // Only item nodes count; any other node kind gives null.
    return s && s->isItem() ? static_cast<NoteItem *>(s) : nullptr;
}

void MainFrame::documentChanged()
{
    // Full refresh after a document is opened, created or replaced: title from the path, modified
    // mark, states and the selection panes.
    setTitle(desktopTitleText(m_document.path()));
    setWindowModified(m_document.isModified());
    updateCommandStates();
    selectionChanged();
}

void MainFrame::treeChanged()
{
    // The views followed the command by themselves; the selection may have moved with it.
    m_tree->ensureVisible(m_editor.selection());
    selectionChanged();
}

// Observer calls for edits and resets refresh only the modified mark and states; the selection
// panes are left to treeChanged and selectionChanged.
void MainFrame::documentChanged(const DocumentChange &)
{
    setWindowModified(m_document.isModified());
    updateCommandStates();
}

void MainFrame::documentReset()
{
    setWindowModified(m_document.isModified());
    updateCommandStates();
}

void MainFrame::stepHistory(bool forward)
{
    // The session returns false when there is nothing to step, and the frame beeps.
    if (forward ? m_session.redo() : m_session.undo())
        treeChanged();
    else
        QApplication::beep();
}

void MainFrame::selectionChanged()
{
    // The note controller shows the selected node first; the status bar then shows an item's
    // created time, or nothing for any other node.
    m_noteController->showItem(m_editor.selection());
    updateCommandStates();
    NoteItem *item = selectedItem();
    if (!item) {
        m_created->clear();
        return;
    }
    const Locale &locale = Locale::current();
    const CalendarTime &created = item->attributes().created;
    // Long date and time from the current locale, joined by a space.
    m_created->setText(qText(locale.longDate(created)) + QLatin1Char(' ') + qText(locale.timeText(created)));
}

void MainFrame::startUp(const std::string &commandLinePath)
{
    // The lifecycle gets both the command-line path and the last document stored in settings.
    m_lifecycle.startUp(commandLinePath, m_settings.defFile);
    documentChanged();
}

void MainFrame::takeHandOff(const std::string &absolutePath)
{
    // The window comes forward even when the hand-off carries no file.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    if (absolutePath.empty())
        return;
    // Typed note text is committed before anything may replace the document.
    commitPendingEdits();
    // A flow that waits in one of its dialogs holds on to the document; the handed-over
    // file is opened once that dialog has closed.
    if (QApplication::activeModalWidget() || longWorkRunning()) {
        // Retries every 250 ms until no modal dialog or long work remains; the path is copied into
        // the lambda, and the timer dies with the frame.
        QTimer::singleShot(250, this, [this, absolutePath] { takeHandOff(absolutePath); });
        return;
    }
    m_lifecycle.copyDataOpen(absolutePath);
    documentChanged();
}

void MainFrame::runCommand(int id)
{
    // A command refused now runs nowhere, the panes' included (the print preview covers them).
    const bool recent = id >= RecentFirst && id <= RecentLast;
    // Only known actions and recent lines are checked here; any other id is still offered to the
    // note controller.
    if ((m_actions.contains(id) || recent) && !CommandStates::of(id, m_editor, frameFlags()).enabled)
        return;
    // The panes see each command first: their own commands work on what is typed there.
    if (m_noteController->runCommand(id)) {
        updateCommandStates();
        return;
    }
    // Every other command, whichever menu, key or button starts it, sees the typed edits.
    commitPendingEdits();
    // An id that is neither an action nor a recent line stops here, after the edits were
    // committed.
    if (!m_actions.contains(id) && !recent)
        return;
    if (recent) {
        // A recent id with no path only beeps; documentChanged runs either way.
        if (std::optional<std::string> path = m_recent.pathForCommand(id))
            m_lifecycle.openRecentFile(*path);
        else
            QApplication::beep();
        documentChanged();
        return;
    }
    // Toolbar, status bar and links pane entries only toggle an element and need no document
    // refresh.
    if (const uint16_t bit = uiElementOf(id)) {
        toggleElement(bit);
        return;
    }
    switch (id) {
    case FileNew:
        m_lifecycle.newDocumentCommand();
        break;
    case FileOpen:
        m_lifecycle.openCommand();
        break;
    case FileReload:
        m_lifecycle.reload();
        break;
    case FileSave:
        m_lifecycle.save();
        break;
    case FileSaveAs:
        m_lifecycle.saveAs();
        break;
    case FileSetPassword:
        m_lifecycle.setPassword();
        break;
    case FileImport:
    case ExportView:
    case ExportXml:
    case ExportOpml:
    case ExportMarkdown:
    case ExportLinks:
    case ExportAllNotes:
    case ExportItems:
        m_exchange->run(id);
        // Imports may change the tree, so treeChanged runs here and documentChanged after the
        // switch.
        treeChanged();
        break;
    case AppExit:
        // close() goes through closeEvent, which saves the document and refuses while long work
        // runs.
        close();
        return;
    case Undo:
    case Redo:
        stepHistory(id == Redo);
        return;
    case FocusTree:
        m_tree->setFocus();
        return;
    case FocusNote:
        m_notes->editor()->setFocus();
        return;
    case FocusLinks:
        if (m_linksPane->isVisible())
            m_links->list()->setFocus();
        return;
    case CheckLinks: {
        // check() runs before the dialog shows; when it returns false, nothing is shown.
        LinkCheckDialog dialog(m_session, PartnerFolder::lookup(m_settings.partnerFolder, m_store), this);
        if (!dialog.check())
            return;
        // Choosing a link reveals its item, refreshes the panes for the new selection, then
        // selects the link; an item that cannot be revealed is ignored.
        connect(&dialog, &LinkCheckDialog::linkChosen, this, [this](NoteItem *item, size_t linkIndex) {
            if (!m_tree->revealItem(*item))
                return;
            selectionChanged();
            m_links->selectLink(linkIndex);
        });
        dialog.exec();
        treeChanged();
        return;
    }
    case Options: {
        OptionsDialog dialog(m_settings, this);
        if (dialog.exec() == QDialog::Accepted) {
            // Only an accepted dialog saves, applies and passes new defaults to printing, in that
            // order.
            storeSettings();
            applySettings();
            m_print->takeDefaults();
        }
        return;
    }
    case ZoomIn:
    case ZoomOut:
    case ZoomReset:
        zoom(id);
        return;
    case FilePrint:
        m_print->print();
        return;
    case FilePrintPreview:
        m_print->togglePreview();
        return;
    case FilePageSetup:
        m_print->pageSetup();
        return;
    case PrintNote:
        m_print->printNote();
        return;
    case HelpTopics:
        HelpWindow::showTopic(QLatin1String(HelpWindow::kHomeTopic), this);
        return;
    case About:
        showAboutDialog(this);
        return;
    default:
        runTreeCommand(id);
        return;
    }
    // Only the File commands and the exchange break out of the switch to reach this refresh; every
    // other case returns.
    documentChanged();
}

// Handles ids that are not in runCommand's switch: first those that need the desktop's dialogs,
// then any that map to a core TreeCommand.
void MainFrame::runTreeCommand(int id)
{
    // The commands that need one of the desktop's dialogs or editors.
    switch (id) {
    case Rename:
        m_tree->startRename();
        return;
    case AddSibling:
    case AddChild:
        m_dialogs->addItem(id == AddSibling ? InsertLevel::Same : InsertLevel::Child);
        treeChanged();
        return;
    case Modify:
        m_dialogs->modify();
        treeChanged();
        return;
    case ChangeIcon:
        m_dialogs->changeIcon();
        treeChanged();
        return;
    case ChangeColour:
        m_dialogs->changeColour();
        treeChanged();
        return;
    case ApplyAttributes:
        m_dialogs->applyAttributes();
        treeChanged();
        return;
    case FindItem:
        m_find->findItem();
        updateCommandStates();
        return;
    case FindResults:
        m_find->showResults();
        return;
    default:
        break;
    }
    // The rest the core runs on the session, as the handheld program does.
    const std::optional<TreeCommand> command = treeCommandOf(id);
    // An id without a TreeCommand counts as ForProgram, like a command the core leaves to the
    // program.
    const CommandRun run = command ? TreeCommands::run(m_session, *command, *this) : CommandRun::ForProgram;
    if (run == CommandRun::ForProgram) {
        // A command without a handler says so rather than doing nothing.
        statusBar()->showMessage(tr("This command is not available yet."), 3000);
        return;
    }
    // After the core has run Copy, the selected item's name is also put on the system clipboard.
    if (id == Copy && run == CommandRun::Done)
        if (NoteItem *item = selectedItem())
            QApplication::clipboard()->setText(qText(item->name()));
    treeChanged();
}

// Lifecycle frame port.

TreeNode *MainFrame::selectedNode()
{
    return m_editor.selection();
}

void MainFrame::storePendingEdits(NoteItem &)
{
    // The item argument is not used; the editor's current selection is committed instead.
    commitPendingEdits();
}

void MainFrame::commitPendingEdits()
{
    m_noteController->commit(m_editor.selection());
}

void MainFrame::resetFrame()
{
    // Drops what the note controller and the editor hold of the current tree.
    m_noteController->forget();
    m_editor.forgetTree();
}

void MainFrame::setTitle(const Text &title)
{
    // "[*]" is where the modified mark appears.
    setWindowTitle(QStringLiteral("[*]") + qText(title));
}

void MainFrame::setReloadEnabled(bool enabled)
{
    // Kept for frameFlags, which the command states read.
    m_reloadEnabled = enabled;
    updateCommandStates();
}

void MainFrame::setNoteKind(NoteKind kind)
{
    m_noteController->setNoteKind(kind);
}

void MainFrame::rerunView(uint16_t)
{
    // The argument is not used; the editor is told the document was replaced, and the tree scrolls
    // to the selection.
    m_editor.documentReplaced();
    m_tree->ensureVisible(m_editor.selection());
}

void MainFrame::focusTree()
{
    m_tree->setFocus();
}

void MainFrame::addRecentFile(const std::string &path)
{
    m_recent.add(path);
    rebuildRecentMenu();
}

void MainFrame::removeRecentFile(const std::string &path)
{
    m_recent.remove(path);
    rebuildRecentMenu();
}

void MainFrame::storeRecentFiles()
{
    // A failed save of the recent list shows the translated settings error as a warning box.
    if (const SettingsStatus saved = m_recent.save(m_store); !saved)
        m_ui->showMessage(settingstexts::translated(settingstexts::describe(saved.error())),
                          MessageIcon::Exclamation);
}

void MainFrame::storeSettings(const QByteArray *placement)
{
    SettingsStatus stored = m_settings.save(m_store);
    // The placement is written only when given, as at close; its status is folded into stored, so
    // one message reports a failure.
    if (placement)
        keepFirstFailure(stored,
                         m_store.writeBinary("", kWindowPlacement,
                                             std::vector<uint8_t>(placement->begin(), placement->end())));
    if (!stored)
        m_ui->showMessage(settingstexts::translated(settingstexts::describe(stored.error())),
                          MessageIcon::Exclamation);
}

bool MainFrame::confirmDelete(const NoteItem &)
{
    // Through the frame's questions, like every other question of the program.
    return m_ui->askYesNo(toText(tr("Are you sure to delete this item and all its subitems?")),
                          MessageIcon::Question);
}

bool MainFrame::pasteChildren(const NoteItem &)
{
    return m_ui->askYesNo(
        toText(tr("Do you want to paste children of the item? Tap Yes to paste all children of the "
                  "item. Tap No to paste the item alone.")),
        MessageIcon::Question);
}

// Window events.

void MainFrame::closeEvent(QCloseEvent *event)
{
    if (longWorkRunning()) {
        event->ignore(); // an export or import still reads the document
        return;
    }
    // A later close event is accepted without saving a second time.
    if (m_closed) {
        event->accept();
        return;
    }
    setAcceptDrops(false);
    // closeDocument gives the path to remember; a path longer than kMaxPath is stored as empty.
    const std::string defFile = m_lifecycle.closeDocument();
    m_settings.defFile = defFile.size() <= AppSettings::kMaxPath ? defFile : std::string();
    // If the splitter reports no sizes, the stored value is kept.
    m_settings.vertSplit = uint16_t(m_vertSplit->sizes().value(0, m_settings.vertSplit));
    // The note height is read only while the links pane shows; while it is hidden, the note fills
    // the column.
    if (m_linksPane->isVisible())
        m_settings.horzSplit = uint16_t(m_horzSplit->sizes().value(0, m_settings.horzSplit));
    storeRecentFiles();
    const QByteArray placement = saveGeometry();
    storeSettings(&placement);
    m_closed = true;
    event->accept();
}

void MainFrame::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A zero timer lets the activation finish before a dialog may open.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &MainFrame::checkExternalChange);
}

void MainFrame::checkExternalChange()
{
    // m_checkingExternal stops re-entry when saveCheck's own dialogs change activation. Nothing is
    // asked after close, while a modal dialog or long work is open, or when the file is unchanged
    // on disk.
    if (m_checkingExternal || m_closed || QApplication::activeModalWidget() || longWorkRunning() ||
        !m_lifecycle.changedOnDisk())
        return;
    // Ask once for each change on disk: a cancelled Save As must not bring the question
    // back as soon as the window is active again.
    const uint64_t diskTime = lastWriteTime(m_document.path()).value_or(0);
    // A missing time gives 0, which is asked about once like any other time.
    if (diskTime == m_askedAboutTime)
        return;
    m_askedAboutTime = diskTime;
    m_checkingExternal = true;
    m_lifecycle.saveCheck();
    m_checkingExternal = false;
    documentChanged();
}

void MainFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent *event)
{
    // Only local files are passed on; other URLs are dropped.
    std::vector<std::string> files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    // Let the drag source finish before the open asks anything.
    QTimer::singleShot(0, this, [this, files] {
        m_lifecycle.dropOpen(files);
        documentChanged();
    });
}

} // namespace lumarind
