/*
 * Shows one item's links as rows of a list widget and turns commands, clicks, keys and drops into
 * edits of those rows, reporting each with linksEdited. showLinks fills the rows from the item.
 * Item links whose target the document lacks are set aside in m_hidden, each with the number of
 * rows before it. links and selectLink walk rows and hidden links in the same merged order, and a
 * rowsRemoved handler keeps the hidden positions in step as rows go. Item-link rows carry the
 * target's handle under kTargetRole; other rows carry the link text. Every dialog is reached
 * through m_dialogs.
 */
#include "widgets/notes/linkspane.h"

#include "widgets/common/filedialog.h"
#include "widgets/common/iconbundle.h"
#include "widgets/common/programmessages.h"
#include "widgets/notes/selectitemdialog.h"
#include "widgets/platform/qtext.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace lumarind {

namespace {

constexpr int kTargetRole = Qt::UserRole; ///< qint64 handle of an item link's target; 0 otherwise

/// In-place editing of a URL: at most 259 characters, and an empty text leaves the row as
/// it was.
class UrlDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The deselect waits for the event loop because the editor receives and selects its text only
    // after createEditor returns. The line edit is the timer's context object, so an editor closed
    // first cancels the call.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setMaxLength(LinksPane::kMaxLinkLength);
            // Typing goes on after "http://" instead of replacing it.
            QTimer::singleShot(0, line, [line] {
                line->deselect();
                line->end(false);
            });
        }
        return editor;
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && line->text().isEmpty())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// QT_TRANSLATE_NOOP only marks the text under the pane's context; tr(kFileFilter) in chooseFile
// translates it. chooseFile preselects the last filter, All Files.
const char *kFileFilter =
    QT_TRANSLATE_NOOP("lumarind::LinksPane", "Words Files (*.doc);;Excel Files (*.xls);;Text Files (*.txt);;"
                                             "Pictures (*.bmp *.2bp *.jpg *.gif *.png);;"
                                             "Web Files (*.html *.htm *.xml *.css *.asp *.aspx);;"
                                             "Lumarind Files (*.lrx);;All Files (*)");

} // namespace

// Both the list and its viewport filter through this pane: the viewport for drags and drops, the
// list for the context menu and keys. With edit triggers off, in-place editing starts only through
// editUrl.
LinksPane::LinksPane(QWidget *parent) : QWidget(parent), m_list(new QListWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setAccessibleName(tr("Links"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setItemDelegate(new UrlDelegate(m_list));
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_list->setMouseTracking(true);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->installEventFilter(this);
    m_list->viewport()->setAcceptDrops(true);
    m_list->viewport()->installEventFilter(this);
    QFont font = m_list->font();
    font.setUnderline(true);
    m_list->setFont(font);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *row) { openRow(m_list->row(row)); });
    // A hidden broken link keeps its place among the rows that stay.
    connect(m_list->model(), &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                // A hidden link with 5 rows before it, after rows 2..3 are removed: 5 > 2, so it
                // drops by min(3, 2) = 2, to 3. One with 3 rows before it, after rows 1..4 go:
                // min(2, 4) = 2, which leaves 1, the first removed row's place. A link never moves
                // ahead of rows that stay, and one sitting at first does not move.
                for (auto &[before, link] : m_hidden)
                    if (before > first)
                        before -= std::min(before - first, last - first + 1);
            });
    // m_filling silences the changes showLinks makes while building rows. Later text changes, such
    // as a URL edited in place, report linksEdited.
    connect(m_list->model(), &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_filling)
            emit linksEdited();
    });

    m_dialogs.chooseFile = [this] {
        // Every file is offered, beside the note file, where the files it refers to usually lie.
        const QStringList filters = tr(kFileFilter).split(QStringLiteral(";;"));
        // An untitled document has no folder of its own, so the partner folder is offered instead.
        const QString folder = m_document && !m_document->isUntitled()
                                   ? QFileInfo(QString::fromStdString(m_document->path())).absolutePath()
                                   : qText(m_partnerFolder);
        const FileDialogSetup setup{tr("Add File Link"), filters, {}, folder, int(filters.size()) - 1};
        const std::optional<ChosenFile> chosen = runFileDialog(this, setup, FileDialogMode::Open);
        return chosen ? QString::fromStdString(chosen->path) : QString();
    };
    // This dereferences m_document. The commands that call it are enabled only while an item is
    // shown, and showLinks sets an item only together with a document.
    m_dialogs.chooseItem = [this](const NoteItem *current) -> NoteItem * {
        SelectItemDialog dialog(*m_document, m_icons, current, this);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedItem() : nullptr;
    };
    m_dialogs.confirmDeleteAll = [] {
        return ProgramMessages::current().askYesNo(toText(tr("Are you sure to delete all links?")),
                                                   MessageIcon::Question);
    };
    m_dialogs.open = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    // Starts the pane empty and disabled.
    showLinks(nullptr, nullptr);
}

LinksPane::~LinksPane() = default;

void LinksPane::setIcons(const IconBundle *icons)
{
    m_icons = icons;
}

void LinksPane::setDialogs(Dialogs dialogs)
{
    m_dialogs = std::move(dialogs);
}

// An item without a document counts as none. Each hidden link records m_list->count() at that
// moment, which is the number of rows already appended before it. m_hidden therefore stays in
// ascending order, which links and selectLink rely on. For example, links [A, broken, B] give rows
// A and B, and the hidden entry (1, broken).
void LinksPane::showLinks(const NoteItem *item, const NoteDocument *document)
{
    m_item = item && document ? item : nullptr;
    m_document = document;
    m_hidden.clear();
    m_filling = true;
    m_list->clear();
    if (m_item)
        for (const Text &link : m_item->links()) {
            if (linkKind(link) == LinkKind::Item && !m_document->findItem(itemLinkHandle(link))) {
                m_hidden.emplace_back(m_list->count(), link);
                continue;
            }
            appendRow(link);
        }
    m_filling = false;
    m_list->setEnabled(m_item != nullptr);
}

// An item link whose target the document lacks yields a row with no text and no handle; showLinks
// keeps such links out beforehand. Of the other links, only URLs become editable in place.
QListWidgetItem *LinksPane::appendRow(const Text &link)
{
    auto *row = new QListWidgetItem(m_list);
    if (linkKind(link) == LinkKind::Item) {
        if (NoteItem *target = m_document->findItem(itemLinkHandle(link)))
            setTarget(row, *target);
        return row;
    }
    const bool url = linkKind(link) == LinkKind::Url;
    row->setText(qText(link));
    if (m_icons)
        row->setIcon(m_icons->icon(url ? kUrlIcon : kFileLinkIcon));
    if (url)
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    return row;
}

// The row shows the target's name, but links rebuilds the link from the stored handle, so the row
// text never becomes the link.
void LinksPane::setTarget(QListWidgetItem *row, const NoteItem &target)
{
    row->setText(qText(target.name()));
    row->setData(kTargetRole, QVariant::fromValue<qint64>(target.handle()));
    if (m_icons)
        row->setIcon(m_icons->icon(target.icon()));
}

// Returns null for a null row, a row without a handle, no document, or a handle the document no
// longer finds.
NoteItem *LinksPane::targetOf(const QListWidgetItem *row) const
{
    const qint64 handle = row ? row->data(kTargetRole).toLongLong() : 0;
    return handle && m_document ? m_document->findItem(handle) : nullptr;
}

// An open in-place editor is a child of the viewport. If it has focus, commitData makes
// UrlDelegate::setModelData write its text to the row, with its rule for empty text.
void LinksPane::finishEditing()
{
    QWidget *editor = QApplication::focusWidget();
    if (editor && editor->parentWidget() == m_list->viewport())
        emit m_list->itemDelegate()->commitData(editor);
}

// With hidden [(0, H1), (2, H2)] and rows R0, R1: H1 comes before R0, then R0 and R1. The row loop
// ends before H2's place, so the tail loop adds it, giving H1, R0, R1, H2. Text rows are cut to
// kMaxLinkLength characters.
std::vector<Text> LinksPane::links() const
{
    std::vector<Text> links;
    auto hidden = m_hidden.begin();
    for (int i = 0; i < m_list->count(); ++i) {
        for (; hidden != m_hidden.end() && hidden->first <= i; ++hidden)
            links.push_back(hidden->second);
        const QListWidgetItem *row = m_list->item(i);
        if (const qint64 handle = row->data(kTargetRole).toLongLong())
            links.push_back(itemLinkText(handle));
        else
            links.push_back(toText(row->text().left(kMaxLinkLength)));
    }
    for (; hidden != m_hidden.end(); ++hidden)
        links.push_back(hidden->second);
    return links;
}

// With hidden [(1, H)] and rows R0, R1: R0 is link 0, H is link 1 (false), and R1 is link 2 (row
// 1). Indexes of hidden links after the last row, or past the end, fall through to false.
bool LinksPane::selectLink(size_t linkIndex)
{
    // The links run as links() gives them: before each row, the hidden links placed there.
    size_t link = 0;
    auto hidden = m_hidden.begin();
    for (int i = 0; i < m_list->count(); ++i, ++link) {
        for (; hidden != m_hidden.end() && hidden->first <= i; ++hidden, ++link)
            if (link == linkIndex)
                return false;
        if (link == linkIndex) {
            m_list->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

// Hidden links count toward kMaxLinks, so an item holding kMaxLinks broken links can take no more.
size_t LinksPane::linkCount() const
{
    return size_t(m_list->count()) + m_hidden.size();
}

// With no item shown, every command is disabled. ModifyLink needs an item-link row or an editable
// URL row, so file links cannot be modified. DeleteAll looks only at rows, not at hidden links.
LinksPane::CommandState LinksPane::state(Command command) const
{
    if (!m_item)
        return {};
    const QListWidgetItem *row = m_list->currentItem();
    const bool selected = row && row->isSelected();
    switch (command) {
    case Command::AddFileLink:
    case Command::AddUrl:
    case Command::AddItemLink:
        return {linkCount() < kMaxLinks};
    case Command::ModifyLink:
        return {selected &&
                (row->data(kTargetRole).toLongLong() != 0 || (row->flags() & Qt::ItemIsEditable))};
    case Command::DeleteLink:
        return {selected};
    case Command::DeleteAll:
        return {m_list->count() > 0};
    }
    return {};
}

// A disabled command beeps and returns false. True means the command ran, even when its dialog was
// then cancelled.
bool LinksPane::run(Command command)
{
    if (!state(command).enabled) {
        QApplication::beep();
        return false;
    }
    switch (command) {
    case Command::AddFileLink:
        addFileLink();
        break;
    case Command::AddUrl: {
        QListWidgetItem *row = appendRow(u"http://");
        m_list->setCurrentItem(row);
        emit linksEdited();
        editUrl(row);
        break;
    }
    case Command::AddItemLink:
        addItemLink();
        break;
    case Command::ModifyLink:
        modifyLink();
        break;
    case Command::DeleteLink:
        // Deleting the current item removes its row, and the rowsRemoved handler then moves the
        // hidden positions after it.
        delete m_list->currentItem();
        emit linksEdited();
        break;
    case Command::DeleteAll:
        if (m_dialogs.confirmDeleteAll()) {
            m_list->clear();
            // The user asked for no links at all: the hidden broken ones go too.
            m_hidden.clear();
            emit linksEdited();
        }
        break;
    }
    return true;
}

void LinksPane::editUrl(QListWidgetItem *row)
{
    m_list->setFocus();
    m_list->scrollToItem(row);
    m_list->editItem(row);
}

// A cancelled dialog does nothing. A path that is too long is refused with a message and adds no
// row.
void LinksPane::addFileLink()
{
    const QString chosen = m_dialogs.chooseFile();
    if (chosen.isEmpty())
        return;
    if (!appendFileLink(chosen)) {
        ProgramMessages::current().showMessage(toText(tr("The path of this file is too long for a link.")),
                                               MessageIcon::Exclamation);
        return;
    }
    emit linksEdited();
}

// The length limit applies to the link after the partner folder is stripped from the path.
// kMaxLinks is not checked here; run and addDroppedFiles check it before calling.
bool LinksPane::appendFileLink(const QString &path)
{
    const Text link = stripLinkBase(toText(path), m_partnerFolder);
    if (link.size() > size_t(kMaxLinkLength))
        return false;
    QListWidgetItem *row = appendRow(link);
    // A file path that happens to look like a URL still shows as a file.
    row->setFlags(row->flags() & ~Qt::ItemIsEditable);
    if (m_icons)
        row->setIcon(m_icons->icon(kFileLinkIcon));
    m_list->setCurrentItem(row);
    return true;
}

// Stops at once with no item shown, or when the pane reaches kMaxLinks. One linksEdited covers
// everything added. Any URL left out beeps: of three URLs where one is a web address, two are
// added, and 2 < 3 beeps.
int LinksPane::addDroppedFiles(const QList<QUrl> &urls)
{
    int added = 0;
    for (const QUrl &url : urls) {
        if (!m_item || linkCount() >= kMaxLinks)
            break;
        if (url.isLocalFile() && appendFileLink(url.toLocalFile()))
            ++added;
    }
    if (added)
        emit linksEdited();
    if (added < urls.size())
        QApplication::beep();
    return added;
}

// Drag enter, drag move and drop all come here, and only the drop adds links. One local file among
// the URLs is enough to offer the link action; addDroppedFiles skips the rest.
bool LinksPane::dragEvent(QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    const QMimeData *mime = drop->mimeData();
    const bool files = mime && mime->hasUrls() &&
                       std::any_of(mime->urls().cbegin(), mime->urls().cend(),
                                   [](const QUrl &url) { return url.isLocalFile(); });
    // Taken here, a file dropped on the links never reaches the window, which would open it.
    if (!files || !state(Command::AddFileLink).enabled) {
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        return true;
    }
    drop->setDropAction(Qt::LinkAction);
    drop->accept();
    if (event->type() == QEvent::Drop)
        addDroppedFiles(mime->urls());
    return true;
}

// The row is built without appendRow because the target is already known. The dialog opens with no
// current item.
void LinksPane::addItemLink()
{
    NoteItem *target = m_dialogs.chooseItem(nullptr);
    if (!target)
        return;
    auto *row = new QListWidgetItem(m_list);
    setTarget(row, *target);
    m_list->setCurrentItem(row);
    emit linksEdited();
}

// run calls this only when state allows it, so the current row exists and is either an item link
// or a URL. The item dialog starts at the current target, and a cancel leaves the row unchanged.
void LinksPane::modifyLink()
{
    QListWidgetItem *row = m_list->currentItem();
    if (row->data(kTargetRole).toLongLong()) {
        if (NoteItem *target = m_dialogs.chooseItem(targetOf(row))) {
            setTarget(row, *target);
            emit linksEdited();
        }
        return;
    }
    editUrl(row);
}

// An item link whose target is gone does nothing. Other rows are told apart by the kind of their
// text: URLs open as typed, parsed in tolerant mode, and anything else opens as a local file
// resolved through the partner folder.
void LinksPane::openRow(int index)
{
    const QListWidgetItem *row = m_list->item(index);
    if (!row)
        return;
    if (row->data(kTargetRole).toLongLong()) {
        if (NoteItem *target = targetOf(row))
            emit revealItem(target);
        return;
    }
    // Links open through the desktop's handlers, never through a command line.
    const Text link = toText(row->text());
    if (linkKind(link) == LinkKind::Url)
        m_dialogs.open(QUrl(row->text(), QUrl::TolerantMode));
    else
        m_dialogs.open(QUrl::fromLocalFile(qText(fileLinkPath(link, m_partnerFolder))));
}

// Enabled states are read once, when the menu is built. A triggered action still goes through run,
// which checks the state again. The caller owns the returned menu.
QMenu *LinksPane::contextMenu(QWidget *parent)
{
    auto *menu = new QMenu(tr("Link"), parent);
    auto entry = [&](Command command, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setEnabled(state(command).enabled);
        connect(action, &QAction::triggered, this, [this, command] { run(command); });
    };
    entry(Command::AddFileLink, tr("&Add File Link..."));
    entry(Command::AddUrl, tr("Add &URL..."));
    entry(Command::AddItemLink, tr("Add &Item Link..."));
    menu->addSeparator();
    entry(Command::ModifyLink, tr("&Modify Link..."));
    entry(Command::DeleteLink, tr("&Delete Link"));
    entry(Command::DeleteAll, tr("Dele&te All"));
    return menu;
}

void LinksPane::showContextMenu(const QPoint &globalPos)
{
    QMenu *menu = contextMenu(this);
    menu->exec(globalPos);
    // The menu is deleted once exec returns, so its actions and their connections exist only while
    // it is open.
    delete menu;
}

bool LinksPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)
            return dragEvent(event);
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_list)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        QPoint at = menuEvent->globalPos();
        // From the keyboard, the menu opens at the bottom left of the current row, or at the
        // viewport's top left when no row is current.
        if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
            const QRect rect = m_list->visualItemRect(m_list->currentItem());
            at = m_list->viewport()->mapToGlobal(rect.isValid() ? rect.bottomLeft() : QPoint(0, 0));
        }
        showContextMenu(at);
        return true;
    }
    // Keys of an in-place edit go to its editor, not to the list.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return or Enter opens the current row instead of starting an edit, and Delete removes
        // the row when allowed; other keys go on to the list.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentItem()) {
            openRow(m_list->currentRow());
            return true;
        }
        if (key == Qt::Key_Delete && state(Command::DeleteLink).enabled) {
            run(Command::DeleteLink);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumarind
