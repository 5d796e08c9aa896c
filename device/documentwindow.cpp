/*
 * Builds and runs the handheld's document screen. At the top is a highlighted title row with an OK
 * button. Below it is a body that holds the item tree, a draggable splitter bar and the note pane,
 * then an optional quick entry bar, and at the bottom a menu bar of buttons and pop-up menus.
 * Every command is a QAction stored in m_actions under its handheld command number. Triggering an
 * action calls runCommand, which first commits the note being edited, handles the program's own
 * commands directly and passes the rest to TreeCommands through treeCommandOf. updateCommandStates
 * sets the actions' enabled, checked and visible states again after edits and selection changes
 * and before menus open. Forms, exports, note exchange and find are helper objects created in the
 * constructor, and they all share one session.
 */
#include "device/documentwindow.h"

#include "core/calendar/calendarconnection.h"
#include "core/lifecycle/devicelifecycle.h"
#include "core/lifecycle/lifecycletexts.h"
#include "core/lifecycle/passwordprompt.h"
#include "core/model/colourpalette.h"
#include "core/session/documentsession.h"
#include "core/session/treecommands.h"
#include "core/settings/appsettings.h"
#include "core/settings/settingstexts.h"
#include "device/devicecommands.h"
#include "device/deviceexchange.h"
#include "device/forms/deviceforms.h"
#include "device/forms/formframe.h"
#include "device/forms/optionssheet.h"
#include "device/forms/quickentrybar.h"
#include "device/noteexchange.h"
#include "widgets/calendar/calendardialogs.h"
#include "widgets/common/filedialog.h"
#include "widgets/ink/speakertaps.h"
#include "widgets/ink/voicenotebar.h"
#include "widgets/notes/linkspane.h"
#include "widgets/notes/notepane.h"
#include "widgets/platform/qtext.h"
#include "widgets/shell/findcontroller.h"
#include "widgets/shell/notecontroller.h"
#include "widgets/tree/itemtreeview.h"
#include "widgets/tree/treeinput.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumarind {

using namespace devcmd;

namespace {

QIcon themed(const char *name, QStyle::StandardPixmap fallback)
{
    // If the icon theme has no picture for the name, the style's standard pixmap is used instead.
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(fallback));
}

/// Asks before merging a file that has a password.
class ImportPassword final : public ImportPrompt {
public:
    // importFile creates this on the stack, so it lasts for a single import only.
    explicit ImportPassword(LifecycleUi &ui) : m_ui(ui), m_texts(LifecycleTexts::device()) {}
    bool verifyPassword(const Text &filePassword) override
    {
        // Each check builds a new PasswordPrompt from the same UI and text set and returns its
        // verdict.
        return PasswordPrompt(m_ui, m_texts).verify(filePassword);
    }

private:
    LifecycleUi &m_ui;
    const LifecycleTexts m_texts;
};

} // namespace

// The splitter bar.

SplitterBar::SplitterBar(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SplitVCursor);
    // The fixed height lets layOut place the note pane exactly kHeight below the tree.
    setFixedHeight(kHeight);
}

uint16_t SplitterBar::percentAt(int y, int parentHeight)
{
    if (parentHeight <= 0)
        return DeviceSettings::kDefaultSplitPct;
    // For example, releasing at y = 150 in a body 400 high gives 37 percent before clamping. A
    // body of zero or negative height gives the default split instead of dividing by it.
    return DeviceSettings::clampSplit(y * 100 / parentHeight);
}

void SplitterBar::mousePressEvent(QMouseEvent *event)
{
    // Only a left-button press creates the preview line, and the move and release handlers do
    // nothing without it.
    if (event->button() != Qt::LeftButton)
        return;
    // A line that follows the stylus shows where the bar will go.
    m_line = new QWidget(parentWidget());
    // The line is a child of the body, not of the bar, so it can follow the stylus over the tree
    // and the note pane.
    m_line->setAutoFillBackground(true);
    QPalette palette = m_line->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
    m_line->setPalette(palette);
    // The line starts at the bar's middle, is 4 pixels high and spans the whole body.
    m_line->setGeometry(0, y() + kHeight / 2 - 2, parentWidget()->width(), 4);
    m_line->show();
}

void SplitterBar::mouseMoveEvent(QMouseEvent *event)
{
    // The stylus position is mapped into the body's coordinates. Subtracting 2 centres the 4-pixel
    // line on it.
    if (m_line)
        m_line->move(0, mapToParent(event->position().toPoint()).y() - 2);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_line || event->button() != Qt::LeftButton)
        return;
    // The preview is deleted before the signal is sent, so the layout that follows does not see
    // it.
    delete m_line;
    m_line = nullptr;
    // The percentage is taken at the release point. It reaches DocumentWindow::moveSplitter
    // through the connection made in the window's constructor.
    emit released(percentAt(mapToParent(event->position().toPoint()).y(), parentWidget()->height()));
}

void SplitterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The bar is a flat button-coloured strip with a line in the Mid colour along its bottom edge.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

// The document screen.

DocumentWindow::DocumentWindow(DocumentSession &session, DeviceLifecycle &lifecycle, DeviceSettings &settings,
                               SettingsStore &store, LifecycleUi &ui, CalendarConnection &calendar,
                               const DeviceDisplay &display, QWidget *parent)
    : QWidget(parent), m_session(session), m_lifecycle(lifecycle), m_settings(settings), m_store(store),
      m_ui(ui), m_calendar(calendar), m_display(display), m_findOptions(std::make_unique<AppSettings>())
{
    setObjectName(QStringLiteral("documentWindow"));
    // updateCommandStates switches Edit Note between these two icons, depending on whether the
    // selected item has a note.
    m_noteIcon = themed("accessories-text-editor", QStyle::SP_FileIcon);
    m_emptyNoteIcon = themed("document-new", QStyle::SP_FileIcon);
    // The actions must exist first, because createMenuBar, createItemMenu and the Undo/Redo loop
    // below look them up by number in m_actions.
    createActions();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createTitleRow());
    // The body has no layout of its own. layOut places the tree, the splitter and the note pane by
    // hand from the split percentage.
    m_body = new QWidget(this);
    layout->addWidget(m_body, 1);

    m_tree = new ItemTreeView(m_session, m_body);
    // Hold-time input with a row height equal to a bar, so that a finger press lands on exactly
    // one row.
    m_tree->setInputPolicy<HandheldTreeInput>(HandheldTreeInput::kHoldTime, m_display.treeRowHeight());
    m_splitter = new SplitterBar(m_body);
    m_notes = new NotePane(m_body);
    // The links pane is a child of the window, not the body, and starts hidden. The note
    // controller shows it as needed.
    m_links = new LinksPane(this);
    m_links->hide();
    m_noteController = new NoteController(m_session, *m_notes, *m_links, this);
    m_notes->setNoteKind(m_session.document().noteKind());
    m_noteController->setNoteKind(m_session.document().noteKind());
    addVoiceToNotePane();
    // The order matters here. The exchange needs *m_forms, and setNotePort needs the note exchange
    // to exist already.
    m_forms = std::make_unique<DeviceForms>(m_session, m_settings, this);
    m_exchange = std::make_unique<DeviceExchange>(this, m_session, m_settings, m_ui, *m_forms);
    m_noteExchange = std::make_unique<NoteExchange>(m_session, m_lifecycle, m_ui, this);
    m_forms->setNotePort(m_noteExchange.get());
    // Find reads its case sensitivity from m_findOptions, a separate AppSettings. applySettings
    // and the Find Item command copy that option into it from the device settings.
    m_find = std::make_unique<FindController>(m_session, *m_findOptions, m_ui, *m_tree, this);
    m_find->setDialogFitter([](QWidget &dialog) { makeTappable(&dialog); });
    m_find->setResultsPresenter([this] { m_forms->findResults(); });
    // The menu bar is added last so it sits under the body. createQuickEntryBar later inserts the
    // quick entry bar just above it.
    layout->addWidget(createMenuBar());
    createItemMenu();

    // Undo and Redo keys belong to the tree: the note pane keeps its own text undo.
    for (const int id : {Undo, Redo}) {
        QAction *a = m_actions.value(id);
        // Taking the actions off the window stops the window's shortcut from also firing inside
        // the note pane. They still run runCommand through the connection made in makeAction.
        removeAction(a);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_tree->addAction(a);
    }

    connect(m_splitter, &SplitterBar::released, this, &DocumentWindow::moveSplitter);
    // The note pane's edits are committed to the item that is losing the selection, before the new
    // one is shown.
    connect(m_tree, &ItemTreeView::selectionAboutToChange, this,
            [this](TreeNode *previous) { m_noteController->commit(previous); });
    connect(m_tree, &ItemTreeView::selectionChanged, this, [this] { selectionChanged(); });
    connect(m_tree, &ItemTreeView::contextMenuRequested, this, &DocumentWindow::showItemMenu);
    connect(m_tree, &ItemTreeView::documentEdited, this, [this] { updateCommandStates(); });
    connect(m_tree, &ItemTreeView::nameClicked, this, [this] { tapped(); });
    // A double action (such as a double tap) opens the property sheet for items only. The list
    // title and group headings ignore it.
    connect(m_tree, &ItemTreeView::actionRequested, this, [this](TreeNode *node) {
        if (node && node->isItem())
            showItemProperties(0);
    });
    // The tree's delete key takes the same route through runCommand as the Delete Item menu
    // command.
    connect(m_tree, &ItemTreeView::deleteRequested, this, [this] { runCommand(Delete); });
    connect(m_noteController, &NoteController::documentEdited, this, [this] { updateCommandStates(); });
    connect(m_noteController, &NoteController::revealRequested, this,
            [this](NoteItem &target) { m_tree->revealItem(target); });
    connect(m_find.get(), &FindController::resultRevealed, this, [this] { selectionChanged(); });
    // The item may be null. Either way the note pane, title and command states are brought up to
    // date.
    connect(m_forms.get(), &DeviceForms::revealItem, this, [this](NoteItem *item) {
        if (item)
            m_tree->revealItem(*item);
        selectionChanged();
    });

    // The settings are applied before the first refresh, so the tree has its font and appearance
    // when it fills its rows.
    applySettings();
    // The document's view as the file has it, with its current item selected; it is
    // scrolled into sight once the screen shows (see showEvent).
    m_tree->refresh();
    layOut();
    // This fills the note pane, the quick entry bar and the title, and sets the first command
    // states.
    selectionChanged();
}

DocumentWindow::~DocumentWindow() = default;

QAction *DocumentWindow::makeAction(int id, const QString &text, bool checkable)
{
    // The window owns each action. WidgetWithChildrenShortcut makes its shortcut work while focus
    // is anywhere inside this window. Storing an existing number again replaces the earlier entry
    // in m_actions.
    auto *a = new QAction(text, this);
    a->setCheckable(checkable);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
    addAction(a);
    m_actions.insert(id, a);
    return a;
}

void DocumentWindow::createActions()
{
    // New has two key combinations, Ctrl+N and Ctrl+I.
    makeAction(New, tr("New"))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_I)});
    makeAction(Quit, tr("Quit"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    makeAction(About, tr("About..."))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // View.
    makeAction(ViewDefault, tr("Default View"), true);
    makeAction(ViewByCategory, tr("By Category"), true);
    makeAction(ViewByDueDate, tr("By Due/Task Date"), true);
    makeAction(ViewByPriority, tr("By Priority"), true);
    makeAction(HideCompleted, tr("Hide Completed Items"), true);
    makeAction(HideByNoStatus, tr("No Status"), true);
    makeAction(HideByCheckBox, tr("Check Box"), true);
    makeAction(HideByProgressBar, tr("Progress Bar"), true);
    makeAction(ShowDueDate, tr("Show Due Date"), true);
    makeAction(ShowStatistics, tr("Show Statistics"), true);
    makeAction(NoteWindow, tr("Note Window"), true);
    // The devcmd qualifier is needed because the class lumarind::QuickEntryBar has the same name.
    QAction *quickEntry = makeAction(devcmd::QuickEntryBar, tr("Quick Entry Bar"), true);
    // The runCommand connection made by makeAction is dropped, because this command changes a
    // device setting rather than the session.
    disconnect(quickEntry, &QAction::triggered, this, nullptr);
    connect(quickEntry, &QAction::triggered, this, &DocumentWindow::toggleQuickEntry);
    makeAction(ExpandAll, tr("Expand All"));
    makeAction(CollapseAll, tr("Collapse All"));
    // Tools.
    makeAction(FindItem, tr("Find Item..."))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    makeAction(FindResults, tr("Find Result..."));
    makeAction(SetPassword, tr("Set Password..."));
    makeAction(FileProperties, tr("File Properties..."));
    makeAction(Save, tr("Save"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    makeAction(SaveAs, tr("Save As..."));
    makeAction(ImportFile, tr("Import File..."));
    makeAction(ExportView, tr("View..."));
    makeAction(ExportXml, tr("XML..."));
    makeAction(ExportLinks, tr("Links..."));
    makeAction(ExportAllNotes, tr("All Notes..."));
    makeAction(ExportItems, tr("Items..."));
    makeAction(ConvertNotes, tr("Convert Notes..."));
    makeAction(Options, tr("Options..."));
    makeAction(Undo, tr("Undo"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    makeAction(Redo, tr("Redo"))->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // Menu bar buttons.
    makeAction(MoveUp, tr("Move Up"));
    makeAction(MoveDown, tr("Move Down"));
    makeAction(UpALevel, tr("Up a Level"));
    makeAction(DownALevel, tr("Down a Level"));
    makeAction(EditItem, tr("Edit Item"))
        ->setIcon(themed("document-properties", QStyle::SP_FileDialogDetailedView));
    makeAction(EditNote, tr("Edit Note"))->setIcon(m_emptyNoteIcon);
    makeAction(RecordingToolbar, tr("Recording Toolbar"), true)
        ->setIcon(themed("audio-input-microphone", QStyle::SP_MediaVolume));
    makeAction(Links, tr("Links"))->setIcon(themed("insert-link", QStyle::SP_FileLinkIcon));
    // Item menu.
    makeAction(Rename, tr("Rename"));
    makeAction(ChangeIcon, tr("Change Icon..."));
    makeAction(ShowIcon, tr("Show Icon"), true);
    makeAction(ItalicStyle, tr("Italic Style"), true);
    makeAction(ApplyAttributes, tr("Apply Attributes..."));
    // The index matches the command number: OrderFirst + 0 (3100) is Name, and OrderFirst + 5
    // (3105) is Creation Date.
    const char *orderNames[] = {QT_TR_NOOP("Name"),          QT_TR_NOOP("Priority"),
                                QT_TR_NOOP("Category"),      QT_TR_NOOP("Percent Complete"),
                                QT_TR_NOOP("Task/Due Date"), QT_TR_NOOP("Creation Date")};
    for (int key = 0; key < 6; ++key)
        makeAction(OrderFirst + key, tr(orderNames[key]), true);
    makeAction(OrderByManual, tr("[Manual Order]"), true);
    makeAction(Ascending, tr("Ascending"), true);
    makeAction(Descending, tr("Descending"), true);
    makeAction(CreateCopy, tr("Copy"));
    makeAction(CreateTask, tr("Task..."));
    makeAction(CreateAppointment, tr("Appointment..."));
    // Radio marks: one view, one order key, one direction.
    const auto radio = [this](std::initializer_list<int> ids) {
        // QActionGroup is exclusive by default, so checking one action in a group unchecks the
        // others.
        auto *group = new QActionGroup(this);
        for (const int id : ids)
            group->addAction(m_actions.value(id));
    };
    radio({ViewDefault, ViewByCategory, ViewByDueDate, ViewByPriority});
    radio({OrderFirst, OrderFirst + 1, OrderFirst + 2, OrderFirst + 3, OrderFirst + 4, OrderFirst + 5,
           OrderByManual});
    radio({Ascending, Descending});
    makeAction(Move, tr("Move"));
    makeAction(Copy, tr("Copy"));
    makeAction(Paste, tr("Paste"));
    makeAction(Delete, tr("Delete Item"));
    // Priority p gets number PriorityFirst + p − 1, so priority 1 is 20100 and priority 20 is
    // 20119.
    for (int priority = 1; priority <= 20; ++priority)
        makeAction(PriorityFirst + priority - 1, QString::number(priority), true);
    for (uint16_t colour = 0; colour < 28; ++colour) {
        // Only colour 0 has a text label. The other 27 colours show just their swatch.
        QAction *a = makeAction(ColourFirst + colour, colour == 0 ? tr("Automatic") : QString(), true);
        QPixmap swatch(32, 16);
        // A colour with no palette RGB gets a swatch in the palette's text colour.
        if (const std::optional<Rgb> rgb = paletteColour(colour))
            swatch.fill(QColor(rgb->red, rgb->green, rgb->blue));
        else
            swatch.fill(palette().color(QPalette::Text));
        a->setIcon(QIcon(swatch));
    }
}

QWidget *DocumentWindow::createTitleRow()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("titleRow"));
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    // The title row uses the highlight colours, so it stands out from the tree beneath it.
    palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
    row->setPalette(palette);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 2, 2, 2);
    m_title = new QLabel(row);
    layout->addWidget(m_title, 1);
    auto *ok = new QPushButton(tr("OK"), row);
    ok->setObjectName(QStringLiteral("okButton"));
    // The OK button is twice a bar wide and at least 32 pixels high, so it is easy to hit with a
    // finger.
    ok->setMinimumSize(m_display.barHeight * 2, std::max(m_display.barHeight, 32));
    connect(ok, &QPushButton::clicked, this, [this] {
        // The note being edited is stored before anything connected to okRequested runs.
        commitPendingEdits();
        emit okRequested();
    });
    layout->addWidget(ok);
    return row;
}

QWidget *DocumentWindow::createMenuBar()
{
    m_menuBar = new QWidget(this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    auto *layout = new QHBoxLayout(m_menuBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The buttons are at least 36 pixels square even when bars are shorter, so they stay easy to
    // tap.
    const int height = std::max(m_display.barHeight, 36);
    const auto button = [&](QAction *a, const QString &text) {
        auto *b = new QToolButton(m_menuBar);
        if (a)
            b->setDefaultAction(a);
        if (!text.isEmpty())
            b->setText(text);
        b->setMinimumSize(height, height);
        b->setAutoRaise(true);
        // Button icons are 8 pixels larger than item icons.
        b->setIconSize(QSize(m_display.iconSize() + 8, m_display.iconSize() + 8));
        layout->addWidget(b);
        return b;
    };
    const auto menuButton = [&](const QString &text, QMenu *menu) {
        QToolButton *b = button(nullptr, text);
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
        // Just before a menu opens, pending edits are stored and states set again, so its enabled
        // and checked marks match the latest edit.
        connect(menu, &QMenu::aboutToShow, this, [this] {
            commitPendingEdits();
            updateCommandStates();
        });
        return b;
    };
    QToolButton *newButton = button(m_actions.value(New), {});
    // New shows as a text-only button; its action has no icon.
    newButton->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto *view = new QMenu(this);
    for (const int id : {ViewDefault, ViewByCategory, ViewByDueDate, ViewByPriority})
        view->addAction(m_actions.value(id));
    view->addSeparator();
    view->addAction(m_actions.value(HideCompleted));
    QMenu *hide = view->addMenu(tr("Hide By Status"));
    for (const int id : {HideByNoStatus, HideByCheckBox, HideByProgressBar})
        hide->addAction(m_actions.value(id));
    QMenu *display = view->addMenu(tr("Item Display Options"));
    display->addAction(m_actions.value(ShowDueDate));
    display->addAction(m_actions.value(ShowStatistics));
    view->addSeparator();
    view->addAction(m_actions.value(NoteWindow));
    view->addAction(m_actions.value(devcmd::QuickEntryBar));
    view->addSeparator();
    view->addAction(m_actions.value(ExpandAll));
    view->addAction(m_actions.value(CollapseAll));
    menuButton(tr("View"), view)->setObjectName(QStringLiteral("viewButton"));

    auto *tools = new QMenu(this);
    tools->addAction(m_actions.value(FindItem));
    tools->addAction(m_actions.value(FindResults));
    tools->addSeparator();
    tools->addAction(m_actions.value(Undo));
    tools->addAction(m_actions.value(Redo));
    tools->addSeparator();
    tools->addAction(m_actions.value(SetPassword));
    tools->addAction(m_actions.value(FileProperties));
    tools->addSeparator();
    tools->addAction(m_actions.value(Save));
    tools->addAction(m_actions.value(SaveAs));
    tools->addSeparator();
    tools->addAction(m_actions.value(ImportFile));
    QMenu *exports = tools->addMenu(tr("Export"));
    for (const int id : {ExportView, ExportXml, ExportLinks, ExportAllNotes})
        exports->addAction(m_actions.value(id));
    exports->addSeparator();
    exports->addAction(m_actions.value(ExportItems));
    tools->addAction(m_actions.value(ConvertNotes));
    createNoteActions(*tools);
    tools->addSeparator();
    tools->addAction(m_actions.value(Options));
    tools->addAction(m_actions.value(About));
    menuButton(tr("Tools"), tools)->setObjectName(QStringLiteral("toolsButton"));

    auto *moves = new QMenu(this);
    moves->addAction(m_actions.value(MoveUp));
    moves->addAction(m_actions.value(MoveDown));
    moves->addSeparator();
    moves->addAction(m_actions.value(UpALevel));
    moves->addAction(m_actions.value(DownALevel));
    // The Move button has only an icon and its drop-down menu; the button itself has no default
    // action.
    QToolButton *move = menuButton({}, moves);
    move->setObjectName(QStringLiteral("moveButton"));
    move->setIcon(themed("view-sort", QStyle::SP_ArrowUp));
    move->setToolTip(tr("Move"));
    move->setAccessibleName(tr("Move"));
    // Storing the submenu's action under MoveMenu lets updateCommandStates enable or disable the
    // whole Move menu by number.
    m_actions.insert(MoveMenu, moves->menuAction());

    // The other four buttons carry their actions, so a tap runs runCommand. Two are kept so their
    // visibility and icons can change later.
    button(m_actions.value(EditItem), {});
    m_editNote = button(m_actions.value(EditNote), {});
    m_recordingButton = button(m_actions.value(RecordingToolbar), {});
    button(m_actions.value(Links), {});
    layout->addStretch(1);
    m_menuBar->setMinimumHeight(height);
    return m_menuBar;
}

void DocumentWindow::createItemMenu()
{
    // The item menu reuses the same action objects as the menu bar, so a check mark set in one
    // place shows in both.
    m_itemMenu = new QMenu(this);
    m_itemMenu->setObjectName(QStringLiteral("itemMenu"));
    QMenu &menu = *m_itemMenu;
    menu.addAction(m_actions.value(Rename));
    QMenu *priority = menu.addMenu(tr("Priority"));
    for (int p = 0; p < 20; ++p)
        priority->addAction(m_actions.value(PriorityFirst + p));
    menu.addAction(m_actions.value(ChangeIcon));
    QMenu *colour = menu.addMenu(tr("Colour"));
    for (int c = 0; c < 28; ++c)
        colour->addAction(m_actions.value(ColourFirst + c));
    QMenu *set = menu.addMenu(tr("Set"));
    set->addAction(m_actions.value(ShowIcon));
    set->addAction(m_actions.value(ItalicStyle));
    menu.addSeparator();
    menu.addAction(m_actions.value(ApplyAttributes));
    QMenu *order = menu.addMenu(tr("Order Children By"));
    for (int key = 0; key < 6; ++key)
        order->addAction(m_actions.value(OrderFirst + key));
    order->addAction(m_actions.value(OrderByManual));
    order->addSeparator();
    order->addAction(m_actions.value(Ascending));
    order->addAction(m_actions.value(Descending));
    QMenu *create = menu.addMenu(tr("Create"));
    create->addAction(m_actions.value(CreateCopy));
    create->addAction(m_actions.value(CreateTask));
    create->addAction(m_actions.value(CreateAppointment));
    menu.addSeparator();
    menu.addAction(m_actions.value(Move));
    menu.addAction(m_actions.value(Copy));
    menu.addAction(m_actions.value(Paste));
    menu.addSeparator();
    menu.addAction(m_actions.value(Delete));
    // The order submenu's action is stored under −1, a key that no command number in the enum
    // uses.
    m_actions.insert(-1, order->menuAction());
}

void DocumentWindow::applySettings()
{
    const QFont font = deviceTextFont(m_settings);
    m_tree->setFont(font);
    // The note pane gets the family and whole point size separately, with boldness as its own
    // argument.
    m_notes->setDefaultFont(QFont(font.family(), font.pointSize()), font.bold());
    // A prgColour of 0 means no progress colour, and so does a number with no palette entry. Both
    // give an invalid QColor.
    const std::optional<Rgb> progress =
        m_settings.prgColour ? paletteColour(m_settings.prgColour) : std::nullopt;
    m_tree->setAppearance(m_settings.hasFlag(DeviceSettings::FlagNormalFontForCompleted),
                          progress ? QColor(progress->red, progress->green, progress->blue) : QColor());
    m_findOptions->setCaseSensitiveFind(m_settings.caseSensitiveFind());
}

void DocumentWindow::setItemIcons(const IconBundle *icons)
{
    m_tree->setIcons(icons);
    m_links->setIcons(icons);
    m_forms->setIcons(icons);
    m_find->setIcons(icons);
    // The quick entry bar needs the icon bundle, so it is created on the first non-null bundle
    // only. Later bundles do not create it again.
    if (icons && !m_quickEntry)
        createQuickEntryBar(*icons);
}

QWidget *DocumentWindow::noteArea() const
{
    return m_notes;
}

void DocumentWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The split is worked out from the body's size, so every resize places the panes again.
    layOut();
}

void DocumentWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show reveals the current item. Later shows, such as after a form closes,
    // leave the scroll position as it is.
    if (m_currentRevealed)
        return;
    m_currentRevealed = true;
    // Only now has the tree its height; revealed before, the current item went to the top
    // even when it was in sight, and the list title above it out of sight.
    layOut();
    // Scrolls the current item into sight, now that the tree has its real height.
    m_tree->ensureVisible(m_session.editor().selection());
}

void DocumentWindow::layOut()
{
    const int height = m_body->height();
    const int width = m_body->width();
    // With the note window off, the tree takes the whole body and the splitter and note pane are
    // hidden.
    if (!m_session.document().display().noteWindow) {
        m_splitter->hide();
        m_notes->hide();
        m_tree->setGeometry(0, 0, width, height);
        return;
    }
    // For example, a body 400 high with splitPct 60 gives a tree 240 high. The splitter follows at
    // 240 and the note pane below it.
    const int treeHeight = height * m_settings.splitPct / 100;
    m_tree->setGeometry(0, 0, width, treeHeight);
    m_splitter->setGeometry(0, treeHeight, width, SplitterBar::kHeight);
    // On a very short body the note pane's height is held at 0 rather than going negative.
    m_notes->setGeometry(0, treeHeight + SplitterBar::kHeight, width,
                         std::max(0, height - treeHeight - SplitterBar::kHeight));
    m_splitter->show();
    m_notes->show();
}

void DocumentWindow::moveSplitter(int percent)
{
    // The percentage is clamped again, because the splitter bar is not the only caller.
    m_settings.splitPct = DeviceSettings::clampSplit(percent);
    // A failed save is reported, but the new split still takes effect for this session.
    if (const SettingsStatus saved = m_settings.save(m_store); !saved)
        m_ui.showMessage(settingstexts::translated(settingstexts::describe(saved.error())),
                         MessageIcon::Exclamation);
    layOut();
}

void DocumentWindow::focusTree()
{
    m_tree->setFocus();
}

NoteItem *DocumentWindow::selectedItem() const
{
    TreeNode *s = m_session.editor().selection();
    // Gives null for no selection, the list title or a group heading, so callers can check for "an
    // item is selected" alone.
    return s && s->isItem() ? static_cast<NoteItem *>(s) : nullptr;
}

void DocumentWindow::commitPendingEdits()
{
    // Stores the note pane's text into whatever is selected now. storePendingEdits does the same
    // for a given item.
    m_noteController->commit(m_session.editor().selection());
}

void DocumentWindow::storePendingEdits(NoteItem &item)
{
    m_noteController->commit(&item);
}

void DocumentWindow::selectionChanged()
{
    m_noteController->showItem(m_session.editor().selection());
    // The quick entry bar exists only after item icons have been set.
    if (m_quickEntry)
        m_quickEntry->showEntry(m_session.editor().selection());
    const QString path = QString::fromStdString(m_session.document().path());
    // The title shows the file name after the last '/'. For example, "/docs/plan.lrx" gives
    // "plan.lrx", and an empty path gives an empty title.
    m_title->setText(path.section(QLatin1Char('/'), -1));
    updateCommandStates();
}

void DocumentWindow::treeChanged()
{
    // This is called after every command that may have changed the tree. It rebuilds the rows,
    // scrolls the selection into sight and then updates the panes and states.
    m_tree->refresh();
    m_tree->ensureVisible(m_session.editor().selection());
    selectionChanged();
}

void DocumentWindow::updateCommandStates()
{
    const TreeEditor &editor = m_session.editor();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        // Only actions that map to a tree command take their state from TreeCommands. The
        // program's own commands are set one by one below.
        const std::optional<TreeCommand> command = treeCommandOf(it.key());
        if (!command)
            continue;
        const CommandState state = TreeCommands::state(m_session, *command);
        it.value()->setEnabled(state.enabled);
        // Only checkable actions take the checked state, so plain commands never show a check
        // mark.
        if (it.value()->isCheckable())
            it.value()->setChecked(state.checked);
    }
    const TreeNode *selection = editor.selection();
    const NoteItem *item = selectedItem();
    const bool defaultView = editor.isDefaultView();
    const DisplayFlags &display = m_session.document().display();
    // The note window is a display flag of the document, while the quick entry bar is a device
    // setting.
    m_actions.value(NoteWindow)->setChecked(display.noteWindow);
    m_actions.value(devcmd::QuickEntryBar)->setChecked(m_settings.hasFlag(DeviceSettings::FlagQuickEntryBar));
    // Importing a file is allowed only in the default view.
    m_actions.value(ImportFile)->setEnabled(defaultView);
    // The Move button: only for an item whose parent keeps a manual order, in the default view.
    const TreeNode *parent = item ? item->parent() : nullptr;
    // The parent must exist and must order its children manually. A top-level item whose parent is
    // the list title qualifies when the list title keeps a manual order.
    m_actions.value(MoveMenu)->setEnabled(defaultView && parent &&
                                          parent->childOrderKey() == lumarind::OrderManual);
    // Edit Item works on the list title as well (editEntry renames it), but not on group headings.
    m_actions.value(EditItem)->setEnabled(selection && selection->kind() != NodeKind::GroupNode);
    m_actions.value(EditNote)->setEnabled(item != nullptr);
    m_actions.value(Links)->setEnabled(item != nullptr);
    m_actions.value(CreateTask)->setEnabled(item != nullptr);
    m_actions.value(CreateAppointment)->setEnabled(item != nullptr);
    // The Edit Note icon shows whether the selected item already has a note.
    m_actions.value(EditNote)->setIcon(item && !item->note().empty() ? m_noteIcon : m_emptyNoteIcon);
    // Voice goes only into rich notes, and only while the note window shows.
    const bool rich = m_session.document().noteKind() == NoteKind::Rich;
    m_actions.value(RecordingToolbar)->setVisible(rich);
    m_recordingButton->setVisible(rich);
    // With the note window hidden, the recording command stays visible for rich notes but cannot
    // be used.
    m_actions.value(RecordingToolbar)->setEnabled(rich && m_session.document().display().noteWindow);
    // The voice bar shows only while recording is enabled and checked, so hiding the note window
    // also hides the bar.
    m_voiceBar->setVisible(m_actions.value(RecordingToolbar)->isEnabled() &&
                           m_actions.value(RecordingToolbar)->isChecked());
    // The note commands of the document's kind of notes, on an item.
    for (const int id :
         {ImportRichNote, ExportRichNote, EditInWordProcessor, ImportPlainNote, ExportPlainNote}) {
        QAction *a = m_actions.value(id);
        // For example, with rich notes ImportRichNote (a non-plain command) is shown and
        // ImportPlainNote is hidden. With plain notes it is the other way round.
        a->setVisible(rich == (id != ImportPlainNote && id != ExportPlainNote));
        a->setEnabled(item != nullptr);
    }
}

void DocumentWindow::addVoiceToNotePane()
{
    // The recording bar over the note's text; a tapped speaker plays its clip.
    m_voiceBar = new VoiceNoteBar(*m_notes->editor(), m_notes);
    // The bar starts hidden. updateCommandStates shows it once the recording command is enabled
    // and checked.
    m_voiceBar->hide();
    // The bar goes at the top of the note pane only if the pane uses a box layout. Otherwise it
    // stays a plain child of the pane.
    if (auto *box = qobject_cast<QBoxLayout *>(m_notes->layout()))
        box->insertWidget(0, m_voiceBar);
    new SpeakerTaps(*m_notes->editor());
    // The device's record button, while this screen is the active one (not under a sheet).
    auto *record = new QShortcut(QKeySequence(VoiceNoteBar::kRecordKey), this);
    // WindowShortcut makes the record key work only while this window is the active one.
    record->setContext(Qt::WindowShortcut);
    connect(record, &QShortcut::activated, this, &DocumentWindow::recordButtonPressed);
}

void DocumentWindow::recordButtonPressed()
{
    // Voice goes only into a rich note the screen shows.
    const NoteDocument &document = m_session.document();
    // Pressing the record button has no effect for plain notes or while the note pane is hidden.
    if (document.noteKind() != NoteKind::Rich || !document.display().noteWindow)
        return;
    // The same button stops a recording that is in progress.
    if (m_voiceBar->isRecording()) {
        m_voiceBar->stopRecording();
        return;
    }
    // The bar shows either way: it holds the recording's state or why there is none.
    m_actions.value(RecordingToolbar)->setChecked(true);
    // Checking the recording action and updating states makes the voice bar visible before
    // recording starts.
    updateCommandStates();
    (void)m_voiceBar->startRecording();
}

void DocumentWindow::createNoteActions(QMenu &tools)
{
    QMenu *note = tools.addMenu(tr("Note"));
    note->setObjectName(QStringLiteral("noteMenu"));
    // Both the rich and the plain import and export actions are created with the same labels.
    // updateCommandStates shows only the pair that matches the document's note kind.
    note->addAction(makeAction(ImportRichNote, tr("Import...")));
    note->addAction(makeAction(ImportPlainNote, tr("Import...")));
    note->addAction(makeAction(ExportRichNote, tr("Export...")));
    note->addAction(makeAction(ExportPlainNote, tr("Export...")));
    note->addSeparator();
    note->addAction(makeAction(EditInWordProcessor, tr("Edit In Word Processor")));
}

void DocumentWindow::runNoteCommand(int id)
{
    NoteItem *item = selectedItem();
    // Note commands act on the selected item only. With no item selected they do nothing, and
    // states are not updated.
    if (!item)
        return;
    switch (id) {
    case ImportRichNote:
    case ImportPlainNote:
        m_noteExchange->importNote(*item);
        break;
    case ExportRichNote:
    case ExportPlainNote:
        m_noteExchange->exportNote(*item);
        break;
    case EditInWordProcessor:
        m_noteExchange->editNoteInWordProcessor(*item);
        break;
    // Numbers that are not note commands return without updating states.
    default:
        return;
    }
    updateCommandStates();
}

void DocumentWindow::showItemMenu(const QPoint &globalPos)
{
    commitPendingEdits();
    // The menu bar's states are set first; the loop below then makes the item menu's own commands
    // stricter.
    updateCommandStates();
    // The item menu is stricter than the menu bar on the list title and group headings.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (const std::optional<TreeCommand> command = treeCommandOf(it.key()))
            if (it.key() < 4000 || it.key() >= PriorityFirst) // the item menu's own commands
                it.value()->setEnabled(TreeCommands::stateInItemMenu(m_session, *command).enabled);
    // exec blocks until the menu closes. The chosen action has already gone through runCommand by
    // the time it returns.
    m_itemMenu->exec(globalPos);
    // Resets the states so the menu bar does not keep the item menu's stricter ones.
    updateCommandStates();
}

void DocumentWindow::tapped()
{
    // With "Longer Tap to Edit Item" a tap on an item's name opens its sheet.
    if (m_settings.hasFlag(DeviceSettings::FlagLongerTapToEdit) && selectedItem())
        showItemProperties(0);
}

void DocumentWindow::toggleNoteWindow()
{
    DisplayFlags &display = m_session.document().display();
    // Pending edits are stored before the pane hides, so text typed into the note is not left in a
    // hidden pane.
    if (display.noteWindow)
        commitPendingEdits();
    // The flag belongs to the document's display flags, so it goes with the document and not with
    // the device settings.
    display.noteWindow = !display.noteWindow;
    layOut();
    updateCommandStates();
}

void DocumentWindow::stepHistory(bool forward)
{
    // undo and redo report whether there was a step to take. If there was none, the device beeps
    // and the tree is left as it is.
    if (forward ? m_session.redo() : m_session.undo())
        treeChanged();
    else
        QApplication::beep();
}

void DocumentWindow::editEntry(int page)
{
    TreeNode *selection = m_session.editor().selection();
    // runCommand passes page 0 for Edit Item, 2 for Links and 3 for Edit Note.
    if (!selection)
        return;
    // On the list title these commands rename it; on a group heading they do nothing.
    if (selection->kind() == NodeKind::ListTitle)
        m_tree->startRename();
    else if (selection->isItem())
        showItemProperties(page);
}

std::vector<Text> DocumentWindow::categoryChoices() const
{
    // The list starts with the document's own categories, which prepareForms relies on when it
    // removes them.
    return m_calendar.categoryChoices(m_session.document().categories(),
                                      m_settings.hasFlag(DeviceSettings::FlagOutlookCategories));
}

void DocumentWindow::createCalendarEntries(int id)
{
    const NoteItem *item = selectedItem();
    if (!item)
        return;
    CalendarDialogs dialogs(this);
    // The selected item and the document's note kind are given to the calendar connection, which
    // uses CalendarDialogs on this window for its questions.
    m_calendar.create(*item, m_session.document().noteKind(),
                      id == CreateTask ? CalendarEntryKind::Task : CalendarEntryKind::Appointment, dialogs);
}

void DocumentWindow::importFile()
{
    // Unlike the lifecycle's file dialogs, this one is given no starting folder.
    const FileDialogSetup setup{{}, {tr("Lumarind Files (*.lrx)")}, QStringLiteral("lrx"), {}};
    const std::optional<ChosenFile> chosen = runFileDialog(this, setup, FileDialogMode::Open);
    if (!chosen)
        return;
    ImportPassword prompt(m_ui);
    m_ui.setWaitCursor(true);
    // The file is merged at the current selection. Notes of a different kind are converted, and
    // the prompt asks for the file's password when it has one.
    const NoteImportStatus status =
        m_session.importNoteFile(chosen->path, m_session.editor().selection(), prompt, NoteKindRule::Convert);
    m_ui.setWaitCursor(false);
    if (!status) {
        const LifecycleTexts texts = LifecycleTexts::device();
        switch (status.error()) {
        // Cancelling, for example a refused password, shows no message.
        case NoteImportError::Cancelled:
            break;
        case NoteImportError::NotCurrentVersion:
            m_ui.showMessage(texts.unsupportedVersion, MessageIcon::Stop);
            break;
        // Every other failure shows the generic load-failed text.
        default:
            m_ui.showMessage(texts.loadFailed, MessageIcon::Stop);
            break;
        }
    }
    // The tree is rebuilt even after a failed or cancelled import.
    treeChanged();
}

void DocumentWindow::runCommand(int id)
{
    // Edits are committed first, so every command, including Save and the exports, sees the latest
    // note text.
    commitPendingEdits();
    switch (id) {
    case Quit:
        emit quitRequested();
        return;
    case About:
        emit aboutRequested();
        return;
    case New: {
        // A new item takes the selected item's attributes; on the list title or a group
        // heading it goes to the top level.
        const bool onItem = selectedItem() != nullptr;
        // Each sheet is given the calendar's extra categories before it opens.
        prepareForms();
        // A new item takes the selected item's level, or the top level when the selection is the
        // list title or a group heading.
        if (m_forms->addItem(onItem ? InsertLevel::Same : InsertLevel::Top))
            treeChanged();
        return;
    }
    case NoteWindow:
        toggleNoteWindow();
        return;
    case FindItem:
        // The current option is copied again before each find.
        m_findOptions->setCaseSensitiveFind(m_settings.caseSensitiveFind());
        m_find->findItem();
        updateCommandStates();
        return;
    case FindResults:
        m_find->showResults();
        return;
    case SetPassword:
        m_lifecycle.setPassword();
        return;
    case FileProperties:
        showFileProperties();
        return;
    case Save:
        (void)m_lifecycle.save();
        // The title is refreshed, because Save As, or a save that asks for a name, can change the
        // path.
        selectionChanged();
        return;
    case SaveAs:
        m_lifecycle.saveAs();
        selectionChanged();
        return;
    case ImportFile:
        importFile();
        return;
    case CreateTask:
    case CreateAppointment:
        createCalendarEntries(id);
        return;
    case ExportView:
    case ExportXml:
    case ExportLinks:
    case ExportAllNotes:
    case ExportItems:
        exportWithOptions(id);
        return;
    case ConvertNotes:
        // The document closes to the list whatever the outcome (this screen goes with it).
        m_noteExchange->convertNotes();
        return;
    case ImportRichNote:
    case ExportRichNote:
    case ImportPlainNote:
    case ExportPlainNote:
    case EditInWordProcessor:
        runNoteCommand(id);
        return;
    case Options:
        showOptions();
        return;
    case Undo:
    case Redo:
        stepHistory(id == Redo);
        return;
    case EditItem:
        editEntry(0);
        return;
    case EditNote:
        editEntry(3);
        return;
    case RecordingToolbar:
        // Checking or unchecking the recording command only needs the voice bar's visibility
        // worked out again.
        updateCommandStates();
        return;
    case Links:
        editEntry(2);
        return;
    case Rename:
        m_tree->startRename();
        return;
    case ChangeIcon:
        if (m_forms->changeIcon())
            treeChanged();
        return;
    case ApplyAttributes:
        prepareForms();
        if (m_forms->applyAttributes())
            treeChanged();
        return;
    default:
        break;
    }
    const std::optional<TreeCommand> command = treeCommandOf(id);
    // Numbers with neither a case above nor a tree command do nothing; the order submenu's −1
    // would be one.
    if (!command)
        return;
    // The window is passed to the tree command. It has the confirmDelete and pasteChildren
    // questions defined below.
    const CommandRun run = TreeCommands::run(m_session, *command, *this);
    // A command the session refuses, such as moving an item up when it is already first, beeps and
    // leaves the screen as it is.
    if (run == CommandRun::Refused) {
        QApplication::beep();
        return;
    }
    // After a successful Copy, the system clipboard also gets the item's name as text.
    if (id == Copy && run == CommandRun::Done)
        if (NoteItem *item = selectedItem())
            QApplication::clipboard()->setText(qText(item->name()));
    // Hiding completed items or a status kind closes the tree again.
    if (id == HideCompleted || id == HideByNoStatus || id == HideByCheckBox || id == HideByProgressBar)
        m_session.collapseAll();
    // Every tree command ends with a rebuild, because any of them may change rows, order or
    // visibility.
    treeChanged();
}

bool DocumentWindow::confirmDelete(const NoteItem &)
{
    // The question is asked through the lifecycle UI, and deletion goes ahead only on Yes.
    return m_ui.askYesNo(toText(tr("Are you sure to delete this item and all its subitems?")),
                         MessageIcon::Question);
}

bool DocumentWindow::pasteChildren(const NoteItem &)
{
    // Yes pastes the item with all its children, and No pastes the item alone.
    return m_ui.askYesNo(
        toText(tr("Do you want to paste children of the item? Tap Yes to paste all children of "
                  "the item. Tap No to paste the item alone.")),
        MessageIcon::Question);
}

void DocumentWindow::prepareForms()
{
    // The calendar's categories follow the document's own in the sheets' lists.
    std::vector<Text> choices = categoryChoices();
    // Removes the document's own categories from the front. For example, 3 document categories in
    // a list of 5 choices leave the 2 that come only from the calendar.
    choices.erase(choices.begin(),
                  choices.begin() + std::ptrdiff_t(m_session.document().categories().size()));
    m_forms->setExtraCategories(std::move(choices));
}

void DocumentWindow::showItemProperties(int page)
{
    prepareForms();
    if (m_forms->itemProperties(page))
        treeChanged();
}

void DocumentWindow::createQuickEntryBar(const IconBundle &icons)
{
    // This is created once, from setItemIcons, with the first icon bundle.
    m_quickEntry = new lumarind::QuickEntryBar(m_session, icons, this);
    // The quick entry bar scales with the screen's horizontal scale.
    m_quickEntry->setScale(m_display.scaleX);
    // The bar asks for the category list each time it needs one, so it always gets the current
    // list.
    m_quickEntry->setCategorySource([this] { return categoryChoices(); });
    // Between the note pane and the menu bar.
    static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(m_menuBar), m_quickEntry);
    // The tree is rebuilt first, so the new or renamed entry has a row before inline renaming
    // starts.
    connect(m_quickEntry, &lumarind::QuickEntryBar::renameRequested, this, [this](NoteItem *) {
        treeChanged();
        m_tree->startRename();
    });
    m_quickEntry->showEntry(m_session.editor().selection());
    // The bar starts shown or hidden according to the stored flag.
    m_quickEntry->setVisible(m_settings.hasFlag(DeviceSettings::FlagQuickEntryBar));
}

void DocumentWindow::toggleQuickEntry()
{
    // The flag is turned over and saved straight away. A failed save is reported, and the new
    // state still applies for this session.
    const bool on = !m_settings.hasFlag(DeviceSettings::FlagQuickEntryBar);
    m_settings.setFlag(DeviceSettings::FlagQuickEntryBar, on);
    if (const SettingsStatus saved = m_settings.save(m_store); !saved)
        m_ui.showMessage(settingstexts::translated(settingstexts::describe(saved.error())),
                         MessageIcon::Exclamation);
    // Before the bar exists, only the flag changes; the bar reads the flag when it is created.
    if (m_quickEntry) {
        m_quickEntry->refillCategories();
        m_quickEntry->showEntry(m_session.editor().selection());
        m_quickEntry->setVisible(on);
    }
    updateCommandStates();
}

void DocumentWindow::showOptions()
{
    // The sheet is modal and lives on the stack. The store lets it save the options, and
    // highResolution lets it adjust for the screen.
    OptionsSheet sheet(m_settings, &m_store, m_display.highResolution, this);
    // When options are applied, fonts, appearance, the quick entry bar, the layout, the rows and
    // the states are all refreshed.
    connect(&sheet, &OptionsSheet::optionsApplied, this, [this] {
        applySettings();
        if (m_quickEntry)
            m_quickEntry->setVisible(m_settings.hasFlag(DeviceSettings::FlagQuickEntryBar));
        layOut();
        m_tree->refresh();
        updateCommandStates();
    });
    sheet.exec();
}

void DocumentWindow::showFileProperties()
{
    m_forms->fileProperties();
}

void DocumentWindow::exportWithOptions(int command)
{
    // Each export command is matched to the exchange's matching export.
    switch (command) {
    case ExportView:
        m_exchange->exportReport(TextReport::View);
        break;
    case ExportLinks:
        m_exchange->exportReport(TextReport::Links);
        break;
    case ExportAllNotes:
        m_exchange->exportReport(TextReport::AllNotes);
        break;
    case ExportXml:
        m_exchange->exportXml();
        break;
    case ExportItems:
        m_exchange->exportItems();
        break;
    default:
        // An unknown number returns without rebuilding the tree.
        return;
    }
    // Export Items may have deleted what it wrote out.
    treeChanged();
}

} // namespace lumarind
