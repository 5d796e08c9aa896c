#pragma once

#include "core/calendar/calendarconnection.h"
#include "core/lifecycle/devicelifecycle.h"
#include "core/session/documentsession.h"
#include "device/devicedisplay.h"
#include "widgets/common/programmessages.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QStackedWidget;

namespace lumarind {

class DocumentWindow;
class IconBundle;

/// The handheld program's top-level screen: the note files of the documents folder, with
/// New, Import, Refresh and About. It owns the program's one editing session and its
/// lifecycle, and shows the document screen over the list while a document is open.
class FileListWindow final : public QMainWindow, private DeviceScreens {
    Q_OBJECT
public:
    /// ui answers the lifecycle's questions; the handheld's dialogs when null.
    FileListWindow(DeviceSettings &settings, SettingsStore &store, QString documentsFolder,
                   const DeviceDisplay &display, std::unique_ptr<LifecycleUi> ui = nullptr,
                   QWidget *parent = nullptr);
    ~FileListWindow() override;

    DocumentSession &session() { return m_session; }
    DeviceLifecycle &lifecycle() { return m_lifecycle; }
    LifecycleUi &ui() { return *m_ui; }
    CalendarConnection &calendar() { return m_calendar; }
    QListWidget &fileList() { return *m_list; }
    /// The document screen while a document is open.
    DocumentWindow *documentWindow() const { return m_document; }
    QAction *action(int id) const { return m_actions.value(id); }
    const QString &folder() const { return m_folder; }
    void setItemIcons(const IconBundle *icons);

    /// Makes sure the documents folder can be listed: a missing one is offered to be
    /// created, one that cannot be read is named. True when it can be listed.
    bool checkFolder();
    /// Start-up: the command line's file, else the file open when the program last ended.
    void startUp(const std::string &commandLinePath);
    /// A later start handed over a file: to the front, then that file in place of the open one.
    void takeHandOff(const std::string &absolutePath);
    /// Opens a file of the list (a tap); a file that has gone is told and the list refreshed.
    bool openFile(const QString &path);
    /// Lists the folder's note files again, keeping the selection where it can.
    void refresh();
    /// The path of the selected file, or empty.
    QString selectedPath() const;
    /// Selects a file of the list by its path; false when it is not listed.
    bool selectPath(const QString &path);
    void runCommand(int id);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // DeviceScreens
    TreeNode *selectedNode() override;
    void storePendingEdits(NoteItem &item) override;
    void showDocumentScreen() override;
    void closeDocumentScreen() override;
    void refreshFileList(const std::string &selectPath) override;
    void lowerInputPanel() override;

    QWidget *createListPage();
    void importText();
    /// Saves the open document when the program's window lost activation to another
    /// program's (its own dialogs do not count).
    void saveOnDeactivation();
    void watchFolder();

    DeviceSettings &m_settings;
    SettingsStore &m_store;
    QString m_folder;
    DeviceDisplay m_display;
    std::unique_ptr<LifecycleUi> m_ui;
    ProgramMessages m_messages{*m_ui}; // the shared windows' messages go through m_ui
    DocumentSession m_session;
    DeviceLifecycle m_lifecycle;
    CalendarConnection m_calendar; // one link to the calendar for the whole run
    const IconBundle *m_icons = nullptr;
    QHash<int, QAction *> m_actions;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_listPage = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
    DocumentWindow *m_document = nullptr;
    QFileSystemWatcher m_watcher;
    QTimer m_refreshSoon;
    bool m_closed = false;
};

} // namespace lumarind
