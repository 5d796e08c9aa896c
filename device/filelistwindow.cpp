/*
 * Builds the handheld's top-level window as a stacked widget: the first page lists the documents
 * folder's *.lrx files, and a DocumentWindow built over the one DocumentSession sits on top of it
 * while a document is open. Taps, menu commands and hand-offs go to the DeviceLifecycle, which
 * switches pages through the DeviceScreens overrides further down. A QFileSystemWatcher restarts a
 * 100 ms single-shot timer, so a burst of folder changes is listed once, and every refresh arms
 * the watcher again. Closing the window, or losing activation to another program, goes through the
 * lifecycle so that an open document can be saved.
 */
#include "device/filelistwindow.h"

#include "core/exchange/exchangetexts.h"
#include "core/exchange/textimport.h"
#include "core/settings/settingstexts.h"
#include "device/devicecommands.h"
#include "device/devicedialogs.h"
#include "device/documentwindow.h"
#include "device/forms/formframe.h"
#include "widgets/common/aboutdialog.h"
#include "widgets/common/filedialog.h"
#include "widgets/common/lifecycledialogs.h"
#include "widgets/platform/qtext.h"
#include "widgets/shell/notecontroller.h"
#include "widgets/tree/itemtreeview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScroller>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace lumarind {

using namespace devcmd;

namespace {

/// The About box with buttons a finger can hit.
void showAbout(QWidget *parent)
{
    showAboutDialog(parent, [](QWidget &box) { makeTappable(&box); });
}

// Each list item keeps its file's absolute path under this role. The shown text holds only the
// name and details, so every open and every selection lookup reads the path from here.
constexpr int kPathRole = Qt::UserRole;

/// "12 KB, 14/12/2026 09:30": what the list tells of a file besides its name.
QString fileDetails(const QFileInfo &info)
{
    // A default-constructed QLocale follows the program's default locale; precision 0 gives the
    // size with no decimals.
    const QLocale locale;
    return locale.formattedDataSize(info.size(), 0) + QStringLiteral(", ") +
           locale.toString(info.lastModified(), QLocale::ShortFormat);
}

} // namespace

// When ui is null, a DeviceLifecycleUi on this window and folder answers the lifecycle. The
// lifecycle is given *m_ui and m_session.document(); this works only because the header declares
// m_ui and m_session before m_lifecycle, so both are built first.
FileListWindow::FileListWindow(DeviceSettings &settings, SettingsStore &store, QString documentsFolder,
                               const DeviceDisplay &display, std::unique_ptr<LifecycleUi> ui, QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_store(store), m_folder(std::move(documentsFolder)),
      m_display(display), m_ui(ui ? std::move(ui) : std::make_unique<DeviceLifecycleUi>(this, m_folder)),
      m_lifecycle(m_session.document(), *m_ui, *this, m_settings, m_store),
      m_calendar(CalendarConnection::open(m_store))
{
    setObjectName(QStringLiteral("fileListWindow"));
    setWindowTitle(tr("Lumarind"));
    m_lifecycle.setEditing(&m_session);
    m_lifecycle.setLinkBase(toText(m_folder));
    m_stack = new QStackedWidget(this);
    m_listPage = createListPage();
    m_stack->addWidget(m_listPage);
    setCentralWidget(m_stack);
    m_list->setFocus();
    // A sync tool that adds, replaces or removes files is followed without Refresh; a burst of
    // changes is listed once.
    m_refreshSoon.setSingleShot(true);
    m_refreshSoon.setInterval(100);
    connect(&m_refreshSoon, &QTimer::timeout, this, &FileListWindow::refresh);
    // Each directoryChanged restarts the timer. Changes that come less than 100 ms apart therefore
    // end in one refresh, 100 ms after the last of them.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_refreshSoon.start(); });
    watchFolder();
    refresh();
    // Activation may also pass from one of the program's dialogs straight to another
    // program: every change of the focused window is looked at.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        // Only an open document needs saving. The check is queued so that saveOnDeactivation sees
        // the window that finally has focus.
        if (m_document)
            QTimer::singleShot(0, this, &FileListWindow::saveOnDeactivation);
    });
}

// The QWidget base would delete these children only after the members, the session included, were
// already destroyed. findChildren searches recursively, so it also reaches screens placed under
// m_stack.
FileListWindow::~FileListWindow()
{
    // Document screens refer to the session: they go first, a closed one waiting for its
    // deletion as well.
    for (DocumentWindow *screen : findChildren<DocumentWindow *>())
        delete screen;
}

QWidget *FileListWindow::createListPage()
{
    // Fills the page from top to bottom: a highlighted title row with OK, the file list, a label
    // for an empty folder, and a row with New and the Tools menu. It also fills m_actions, which
    // action() and the shortcuts rely on.
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The title row: the program's name and OK, which ends the program.
    auto *title = new QWidget(page);
    title->setAutoFillBackground(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
    title->setPalette(palette);
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(8, 2, 2, 2);
    titleLayout->addWidget(new QLabel(tr("Lumarind"), title), 1);
    auto *ok = new QPushButton(tr("OK"), title);
    ok->setObjectName(QStringLiteral("okButton"));
    // Width is twice the bar height and height is at least 32 px; for example, barHeight 24 gives
    // a minimum of 48 by 32.
    ok->setMinimumSize(m_display.barHeight * 2, std::max(m_display.barHeight, 32));
    // close() goes through closeEvent, so the lifecycle's quit still decides whether the program
    // ends.
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    titleLayout->addWidget(ok);
    layout->addWidget(title);

    m_list = new QListWidget(page);
    m_list->setObjectName(QStringLiteral("fileList"));
    m_list->setUniformItemSizes(true);
    m_list->setIconSize(QSize(m_display.iconSize() * 2, m_display.iconSize() * 2));
    m_list->setSpacing(2);
    m_list->setWordWrap(true);
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    // A tap opens a file as on the handheld; Enter opens the selected one.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { openFile(item->data(kPathRole).toString()); });
    // itemActivated also fires on a double click, and on a single click in styles that activate
    // that way, and itemClicked has already opened the file in those cases. The file is opened
    // here only when the style does not activate on a single click and no mouse button is down,
    // which means Enter, so a tap never opens it twice.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (!m_list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, m_list))
            if (QApplication::mouseButtons() == Qt::NoButton)
                openFile(item->data(kPathRole).toString());
    });
    layout->addWidget(m_list, 1);
    // The list, not the OK above it, takes the keys when the program starts.
    QWidget::setTabOrder(m_list, ok);
    // Shown by refresh only when no file is listed; its text tells a missing folder apart from an
    // empty one.
    m_empty = new QLabel(page);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMargin(12);
    layout->addWidget(m_empty);

    // The menu bar: New, and Tools with Refresh, Import and About.
    const auto makeAction = [&](int id, const QString &text) {
        auto *a = new QAction(text, page);
        // The actions belong to the list page, so their shortcuts work only while focus is inside
        // it, not while the document screen is shown.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
        page->addAction(a);
        m_actions.insert(id, a);
        return a;
    };
    makeAction(New, tr("New"))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_I)});
    makeAction(Refresh, tr("Refresh"));
    makeAction(Import, tr("Import..."));
    makeAction(About, tr("About..."))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Quit is in no menu and no button, so it can be reached only by its shortcut.
    makeAction(Quit, tr("Quit"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("menuBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    // Menu buttons are at least 36 px high and twice as wide as they are high.
    const int height = std::max(m_display.barHeight, 36);
    auto *newButton = new QToolButton(bar);
    newButton->setDefaultAction(m_actions.value(New));
    newButton->setMinimumSize(height * 2, height);
    newButton->setAutoRaise(true);
    barLayout->addWidget(newButton);
    auto *tools = new QMenu(this);
    tools->addAction(m_actions.value(Refresh));
    tools->addSeparator();
    tools->addAction(m_actions.value(Import));
    tools->addSeparator();
    tools->addAction(m_actions.value(About));
    auto *toolsButton = new QToolButton(bar);
    toolsButton->setObjectName(QStringLiteral("toolsButton"));
    toolsButton->setText(tr("Tools"));
    toolsButton->setMenu(tools);
    // A tap opens the menu at once instead of waiting for a press and hold.
    toolsButton->setPopupMode(QToolButton::InstantPopup);
    toolsButton->setMinimumSize(height * 2, height);
    toolsButton->setAutoRaise(true);
    barLayout->addWidget(toolsButton);
    barLayout->addStretch(1);
    layout->addWidget(bar);
    return page;
}

// Kept so that a document screen made later by showDocumentScreen gets the same icons.
void FileListWindow::setItemIcons(const IconBundle *icons)
{
    m_icons = icons;
    if (m_document)
        m_document->setItemIcons(icons);
}

void FileListWindow::watchFolder()
{
    // Clearing first keeps a single watched path, even when a folder created later by checkFolder
    // is added again. A folder that does not exist is not watched.
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (QFileInfo(m_folder).isDir())
        m_watcher.addPath(m_folder);
}

// Three outcomes: the folder exists and can be read; a missing folder is created after a yes;
// otherwise the user is told and false is returned.
bool FileListWindow::checkFolder()
{
    const QFileInfo info(m_folder);
    if (!info.exists()) {
        const QString question =
            tr("The documents folder '%1' does not exist. Do you want to create it?").arg(m_folder);
        if (!m_ui->askYesNo(toText(question), MessageIcon::Question))
            return false;
        // mkpath also creates any missing parent folders.
        if (!QDir().mkpath(m_folder)) {
            m_ui->showMessage(toText(tr("The documents folder '%1' could not be created.").arg(m_folder)),
                              MessageIcon::Stop);
            return false;
        }
        // The new folder is watched and listed at once, so the empty label changes from "does not
        // exist" to "no note files".
        watchFolder();
        refresh();
        return true;
    }
    // A directory must be readable and executable before its entries can be listed.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        m_ui->showMessage(toText(tr("The documents folder '%1' cannot be read.").arg(m_folder)),
                          MessageIcon::Stop);
        return false;
    }
    return true;
}

void FileListWindow::refresh()
{
    // The selection is saved by path before clear() destroys the items, so that it can be restored
    // afterwards.
    const QString selected = selectedPath();
    m_list->clear();
    // Only what the list shows is read: names, sizes and times, never a file's tree.
    const QDir dir(m_folder);
    // Only readable *.lrx files are listed, hidden ones included, sorted by name without regard to
    // case.
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.lrx")}, QDir::Files | QDir::Readable | QDir::Hidden,
                          QDir::Name | QDir::IgnoreCase);
    const QIcon icon = windowIcon();
    for (const QFileInfo &info : files) {
        auto *item =
            new QListWidgetItem(icon, info.completeBaseName() + QLatin1Char('\n') + fileDetails(info));
        item->setData(kPathRole, info.absoluteFilePath());
        // Height is twice the bar height, at least 40 px; width 0 leaves the width to the view.
        item->setSizeHint(QSize(0, std::max(m_display.barHeight, 20) * 2));
        m_list->addItem(item);
    }
    // If the old file is gone, the first row is selected instead; an empty list keeps no current
    // item.
    if (!selectPath(selected) && m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_empty->setVisible(files.isEmpty());
    m_empty->setText(QFileInfo(m_folder).isDir()
                         ? tr("No note files in %1. Tap New to start one.").arg(m_folder)
                         : tr("The documents folder '%1' does not exist.").arg(m_folder));
    // Armed again because the folder may have appeared or disappeared since the last call.
    watchFolder();
}

QString FileListWindow::selectedPath() const
{
    QListWidgetItem *item = m_list->currentItem();
    return item ? item->data(kPathRole).toString() : QString();
}

bool FileListWindow::selectPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The path is made absolute the same way refresh stored it, so that a relative path still
    // matches. The first matching row wins.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->data(kPathRole).toString() == wanted) {
            m_list->setCurrentRow(row);
            return true;
        }
    return false;
}

bool FileListWindow::openFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const bool opened = m_lifecycle.open(path.toStdString());
    // A file that went away between the listing and the tap leaves the list.
    if (!opened && !QFileInfo::exists(path))
        refresh();
    return opened;
}

void FileListWindow::startUp(const std::string &commandLinePath)
{
    // If the check fails, the lifecycle still starts; the list then shows the folder message.
    checkFolder();
    m_lifecycle.startUp(commandLinePath);
    raise();
    activateWindow();
}

void FileListWindow::takeHandOff(const std::string &absolutePath)
{
    // A minimized window is restored first, since raising alone would leave it minimized.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // An empty path only brings the window to the front.
    if (!absolutePath.empty())
        m_lifecycle.handOff(absolutePath);
}

void FileListWindow::importText()
{
    const FileDialogSetup setup{
        {}, {tr("Text Files (*.txt)"), tr("Unicode Files (*.txt)")}, QStringLiteral("txt"), m_folder};
    const std::optional<ChosenFile> chosen = runFileDialog(this, setup, FileDialogMode::Open);
    // Cancelling the file dialog or the note-kind choice ends the import with nothing changed.
    if (!chosen)
        return;
    const std::optional<NoteKind> kind = m_ui->chooseNoteKind(NoteKind::Rich);
    if (!kind)
        return;
    // The lambda reports whether a new file was built; after a failure the user has already seen
    // the reason as a message.
    m_lifecycle.openBuilt([&] {
        m_ui->setWaitCursor(true);
        const TextImportStatus status = m_session.importTextAsNewFile(chosen->path, *kind);
        m_ui->setWaitCursor(false);
        if (!status)
            m_ui->showMessage(exchangetexts::translated(exchangetexts::describe(status.error())),
                              MessageIcon::Stop);
        return bool(status);
    });
}

// Ids come from devcmd. Quit goes through close(), so the lifecycle may still keep the program
// open; unknown ids are ignored.
void FileListWindow::runCommand(int id)
{
    switch (id) {
    case New:
        m_lifecycle.newDocument();
        return;
    case Refresh:
        refresh();
        return;
    case Import:
        importText();
        return;
    case About:
        showAbout(this);
        return;
    case Quit:
        close();
        return;
    default:
        return;
    }
}

// The lifecycle's screens.

TreeNode *FileListWindow::selectedNode()
{
    // Null whenever no document screen exists, whatever the session's editor holds.
    return m_document ? m_session.editor().selection() : nullptr;
}

void FileListWindow::storePendingEdits(NoteItem &item)
{
    if (m_document)
        m_document->storePendingEdits(item);
}

void FileListWindow::showDocumentScreen()
{
    // Any earlier screen is deleted first, so a new DocumentWindow never sits beside an old one in
    // the stack.
    delete m_document;
    m_document = new DocumentWindow(m_session, m_lifecycle, m_settings, m_store, *m_ui, m_calendar, m_display,
                                    m_stack);
    m_document->setItemIcons(m_icons);
    connect(m_document, &DocumentWindow::okRequested, this, [this] { m_lifecycle.closeWithOk(); });
    connect(m_document, &DocumentWindow::quitRequested, this, &QWidget::close);
    connect(m_document, &DocumentWindow::aboutRequested, this, [this] { showAbout(this); });
    m_stack->addWidget(m_document);
    m_stack->setCurrentWidget(m_document);
    m_document->focusTree();
}

void FileListWindow::closeDocumentScreen()
{
    if (!m_document)
        return;
    // The list page is made current before the document is removed, so the stack never has to pick
    // another page by itself.
    m_stack->setCurrentWidget(m_listPage);
    m_stack->removeWidget(m_document);
    // The screen may be closing from one of its own buttons: it goes once that returns.
    m_document->hide();
    m_document->deleteLater();
    // Cleared at once, so selectedNode and saveOnDeactivation treat the document as closed while
    // the widget waits for deletion.
    m_document = nullptr;
    m_list->setFocus();
}

void FileListWindow::refreshFileList(const std::string &selectPathText)
{
    refresh();
    // Runs after refresh and replaces the selection it kept; an empty or unlisted path leaves
    // refresh's choice in place.
    selectPath(QString::fromStdString(selectPathText));
}

void FileListWindow::lowerInputPanel()
{
    // Hides the on-screen keyboard through Qt's input method.
    QGuiApplication::inputMethod()->hide();
}

// Window events.

void FileListWindow::closeEvent(QCloseEvent *event)
{
    // Once the lifecycle has agreed to quit, any later close is accepted without asking again.
    if (m_closed) {
        event->accept();
        return;
    }
    // A document that could not be saved keeps the program open, so that it can still be
    // saved under another name.
    if (!m_lifecycle.quit()) {
        event->ignore();
        return;
    }
    // Also stops saveOnDeactivation from saving while the program ends.
    m_closed = true;
    event->accept();
}

void FileListWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_document)
        // The window that takes over is known only once the change is complete.
        QTimer::singleShot(0, this, &FileListWindow::saveOnDeactivation);
}

void FileListWindow::saveOnDeactivation()
{
    // Checked again because the state may have changed between the queuing and this call.
    if (!m_document || m_closed || isActiveWindow())
        return;
    // The program's own dialogs and menus do not count as leaving it.
    for (QWidget *w = QApplication::activeWindow(); w; w = w->parentWidget())
        if (w == this)
            return;
    // Popups and modal dialogs count as the program even when no parent chain leads here. The
    // save's result is dropped, since no one is there to answer a failure.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return;
    (void)m_lifecycle.save();
}

} // namespace lumarind
