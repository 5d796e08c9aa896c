#pragma once

#include "core/lifecycle/documentlifecycle.h"
#include "core/session/documentsession.h"
#include "core/settings/appsettings.h"
#include "core/settings/recentfiles.h"
#include "core/tree/editprompts.h"
#include "core/tree/treeeditor.h"
#include "desktop/commandstate.h"
#include "widgets/common/programmessages.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

namespace lumarind {

class FindController;
class ExchangeDialogs;
class IconBundle;
class ItemTreeView;
class QuickFilterBar;
class LinksPane;
class NoteController;
class NotePane;
class PrintController;
class TreeDialogs;
struct CommandInfo;
struct MenuEntry;

/// The desktop program's main window: menus, toolbar and accelerators built from the one
/// command table, the item tree on the left, the note and links panes on the right, the
/// status bar. It owns the program's one editing session and carries out the commands:
/// document commands through the lifecycle, every change of the tree through the session
/// (so it can be undone).
class MainFrame final : public QMainWindow,
                        private LifecycleFrame,
                        private EditPrompts,
                        private DocumentObserver {
    Q_OBJECT
public:
    /// ui answers the lifecycle's questions; the desktop dialogs when null.
    MainFrame(AppSettings &settings, SettingsStore &store, std::unique_ptr<LifecycleUi> ui = nullptr,
              QWidget *parent = nullptr);
    ~MainFrame() override;

    DocumentSession &session() { return m_session; }
    NoteDocument &document() { return m_document; }
    TreeEditor &editor() { return m_editor; }
    DocumentLifecycle &lifecycle() { return m_lifecycle; }
    const RecentFiles &recentFiles() const { return m_recent; }
    ItemTreeView &treeView() { return *m_tree; }
    FindController &finder() { return *m_find; }
    NotePane &notePane() { return *m_notes; }
    LinksPane &linksPane() { return *m_links; }
    NoteController &noteController() { return *m_noteController; }
    PrintController &printing() { return *m_print; }
    /// The File > Import and File > Export commands.
    ExchangeDialogs &exchange() { return *m_exchange; }
    /// The item icons the tree draws (they live as long as the program).
    void setItemIcons(const IconBundle &icons);
    /// The action of a command (menus, toolbar and accelerators share it).
    QAction *action(int id) const { return m_actions.value(id); }
    /// The File menu's recent-file entries, newest first.
    QList<QAction *> recentActions() const { return m_recentActions; }

    /// Opens the file named on the command line, or the default file.
    void startUp(const std::string &commandLinePath);
    /// Runs a command as if chosen from a menu.
    void runCommand(int id);
    /// Brings the window to the front (restored when minimised) and opens a handed-over file.
    void takeHandOff(const std::string &absolutePath);
    /// Sets every command's enabled and checked state from the current selection, view and
    /// document.
    void updateCommandStates();
    /// The "Item" context menu at a global position.
    void showItemMenu(const QPoint &globalPos);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // LifecycleFrame
    TreeNode *selectedNode() override;
    void storePendingEdits(NoteItem &item) override;
    void resetFrame() override;
    void setTitle(const Text &title) override;
    void setReloadEnabled(bool enabled) override;
    void setNoteKind(NoteKind kind) override;
    void rerunView(uint16_t viewMode) override;
    void focusTree() override;
    void addRecentFile(const std::string &path) override;
    void removeRecentFile(const std::string &path) override;
    void storeRecentFiles() override;
    // EditPrompts
    bool confirmDelete(const NoteItem &item) override;
    bool pasteChildren(const NoteItem &item) override;

    void createActions();
    void createMenus();
    void createToolbar();
    void createPanes();
    /// The tree with the quick filter field above it.
    QWidget *treeWithQuickFilter();
    void createStatusBar();
    void createPrinting();
    void fillMenu(QMenu *menu, std::span<const MenuEntry> entries);
    void rebuildRecentMenu();
    void applyUiElements();
    void applySettings();
    /// Writes the settings record; a refused write is told to the user.
    /// Writes the settings, and with them the window's place when given; says once when
    /// the store refused a write.
    void storeSettings(const QByteArray *placement = nullptr);
    void toggleElement(uint16_t bit);
    /// Zoom In, Zoom Out or Reset Zoom: the tree and note fonts, kept in the settings.
    void zoom(int id);
    /// Stores what is typed in the note and links panes into the selected item. Every
    /// command and every flow of the lifecycle runs this first, so each works on the edits.
    void commitPendingEdits();
    /// After a document command: the title follows the path (a save may have named an
    /// untitled document) and the modified mark.
    void documentChanged();
    /// After a tree command: rows, commands, status bar.
    void treeChanged();
    // DocumentObserver: the title's modified mark and the command states follow every change.
    void documentChanged(const DocumentChange &change) override;
    void documentReset() override;
    /// Undo or Redo: the tree shows the state the step brought back.
    void stepHistory(bool forward);
    void selectionChanged();
    void runTreeCommand(int id);
    void checkExternalChange();
    FrameFlags frameFlags() const;
    NoteItem *selectedItem() const;

    AppSettings &m_settings;
    SettingsStore &m_store;
    DocumentSession m_session;
    NoteDocument &m_document; // the session's
    TreeEditor &m_editor;     // the session's; view commands only
    RecentFiles m_recent;
    std::unique_ptr<LifecycleUi> m_ui;
    ProgramMessages m_messages{*m_ui}; // the shared windows' messages go through m_ui
    DocumentLifecycle m_lifecycle;
    std::unique_ptr<FindController> m_find; // after the session: it observes it
    std::unique_ptr<ExchangeDialogs> m_exchange;

    QHash<int, QAction *> m_actions;
    QList<QAction *> m_recentActions;
    QAction *m_recentAnchor = nullptr; // separator after the recent files
    QMenu *m_fileMenu = nullptr;
    QToolBar *m_toolbar = nullptr;
    ItemTreeView *m_tree = nullptr;
    QuickFilterBar *m_quickFilter = nullptr;
    std::unique_ptr<TreeDialogs> m_dialogs;
    QSplitter *m_vertSplit = nullptr;
    QSplitter *m_horzSplit = nullptr;
    QWidget *m_notePane = nullptr;
    QWidget *m_linksPane = nullptr;
    NotePane *m_notes = nullptr;
    LinksPane *m_links = nullptr;
    NoteController *m_noteController = nullptr;
    QLabel *m_ready = nullptr;
    QLabel *m_created = nullptr;
    bool m_reloadEnabled = false;
    bool m_closed = false;
    bool m_checkingExternal = false;
    uint64_t m_askedAboutTime = 0;            // the disk time last asked about on activation
    std::unique_ptr<PrintController> m_print; // first to go: it gives the main view back
};

} // namespace lumarind
