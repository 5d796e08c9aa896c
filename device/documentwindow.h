#pragma once

#include "core/settings/devicesettings.h"
#include "core/tree/commandrules.h"
#include "core/tree/editprompts.h"
#include "device/devicedisplay.h"

#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace lumarind {

class CalendarConnection;
class DeviceLifecycle;
class DocumentSession;
class FindController;
class IconBundle;
class ItemTreeView;
class LifecycleUi;
class LinksPane;
class NoteController;
class NoteExchange;
class NotePane;
class VoiceNoteBar;
class SettingsStore;
class DeviceExchange;
class DeviceForms;
class QuickEntryBar;
struct AppSettings;

/// The bar between the tree and the note pane: dragged with the stylus, it reports the
/// percentage of the screen's height where it was let go.
class SplitterBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 7;
    explicit SplitterBar(QWidget *parent);
    /// The percentage at a y position of the parent (clamped to 35 to 85).
    static uint16_t percentAt(int y, int parentHeight);

signals:
    void released(int percent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_line = nullptr; // the tracking line while dragging
};

/// The handheld's document screen: the item tree with the note pane under it, the title
/// row with OK, and the menu bar at the bottom. Every change goes through the editing
/// session; opening, saving and closing are the lifecycle's.
class DocumentWindow final : public QWidget, private EditPrompts {
    Q_OBJECT
public:
    /// calendar: the program's link to the calendar, for Create Task and Create Appointment
    /// and the category lists.
    DocumentWindow(DocumentSession &session, DeviceLifecycle &lifecycle, DeviceSettings &settings,
                   SettingsStore &store, LifecycleUi &ui, CalendarConnection &calendar,
                   const DeviceDisplay &display, QWidget *parent);
    ~DocumentWindow() override;

    ItemTreeView &treeView() { return *m_tree; }
    NotePane &notePane() { return *m_notes; }
    NoteController &noteController() { return *m_noteController; }
    FindController &finder() { return *m_find; }
    /// The note import, export and hand-over of the selected item, and Convert Notes.
    NoteExchange &noteExchange() { return *m_noteExchange; }
    QAction *action(int id) const { return m_actions.value(id); }
    /// The item menu, built once; its state follows the selection when it opens.
    QMenu &itemMenu() { return *m_itemMenu; }
    QWidget &menuBar() { return *m_menuBar; }
    QWidget *noteArea() const;
    void setItemIcons(const IconBundle *icons);
    /// The categories that the forms' category lists offer: the document's, then, with "Use
    /// Pocket Outlook Categories" on, those of the calendar's entries.
    std::vector<Text> categoryChoices() const;

    /// Runs a command as if chosen from a menu.
    void runCommand(int id);
    /// Sets every command's enabled and checked state from the selection, view and document.
    void updateCommandStates();
    /// Stores what was typed in the note pane into the selected item.
    void commitPendingEdits();
    /// Stores the note pane's edits of one item.
    void storePendingEdits(NoteItem &item);
    /// The percentage the splitter was let go at: stored, the screen laid out again.
    void moveSplitter(int percent);
    /// Lays out the tree, the splitter and the note pane as the settings and the document's
    /// note-window flag say.
    void layOut();
    void focusTree();
    /// Shows the item menu at a global position for the selected entry.
    void showItemMenu(const QPoint &globalPos);
    /// The device's record button: in a shown rich note, starts a voice note with the
    /// recording bar shown (which says why when there is no microphone), or ends the one
    /// under way.
    void recordButtonPressed();
    VoiceNoteBar &voiceBar() { return *m_voiceBar; }

signals:
    /// OK in the title row: the document is to be closed.
    void okRequested();
    /// Ctrl+Q: the program is to end.
    void quitRequested();
    void aboutRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void showItemProperties(int page);
    void toggleQuickEntry();
    void showOptions();
    void showFileProperties();
    void addVoiceToNotePane();
    void exportWithOptions(int command);
    void runNoteCommand(int id);

private:
    // EditPrompts
    bool confirmDelete(const NoteItem &item) override;
    bool pasteChildren(const NoteItem &item) override;

    QAction *makeAction(int id, const QString &text, bool checkable = false);
    void createActions();
    QWidget *createTitleRow();
    QWidget *createMenuBar();
    void createItemMenu();
    /// The Note menu of the Tools menu: Import, Export and the word processor.
    void createNoteActions(QMenu &tools);
    void applySettings();
    void selectionChanged();
    void treeChanged();
    void stepHistory(bool forward);
    void toggleNoteWindow();
    void tapped();
    void importFile();
    void editEntry(int page);
    void createCalendarEntries(int id);
    /// Hands the forms what they offer beyond the document (the calendar's categories).
    void prepareForms();
    void createQuickEntryBar(const IconBundle &icons);
    NoteItem *selectedItem() const;

    DocumentSession &m_session;
    DeviceLifecycle &m_lifecycle;
    DeviceSettings &m_settings;
    SettingsStore &m_store;
    LifecycleUi &m_ui;
    CalendarConnection &m_calendar;
    DeviceDisplay m_display;
    std::unique_ptr<AppSettings> m_findOptions; // the find dialog's start, from the settings
    QHash<int, QAction *> m_actions;
    QWidget *m_body = nullptr;
    ItemTreeView *m_tree = nullptr;
    SplitterBar *m_splitter = nullptr;
    NotePane *m_notes = nullptr;
    VoiceNoteBar *m_voiceBar = nullptr;
    LinksPane *m_links = nullptr; // links are edited on the item's Links page; kept hidden
    NoteController *m_noteController = nullptr;
    std::unique_ptr<DeviceForms> m_forms;
    std::unique_ptr<DeviceExchange> m_exchange; // after the forms it uses
    std::unique_ptr<NoteExchange> m_noteExchange;
    QuickEntryBar *m_quickEntry = nullptr;
    std::unique_ptr<FindController> m_find;
    QWidget *m_menuBar = nullptr;
    QLabel *m_title = nullptr;
    QMenu *m_itemMenu = nullptr;
    bool m_currentRevealed = false;
    QToolButton *m_editNote = nullptr;
    QToolButton *m_recordingButton = nullptr;
    QIcon m_noteIcon;
    QIcon m_emptyNoteIcon;
};

} // namespace lumarind
