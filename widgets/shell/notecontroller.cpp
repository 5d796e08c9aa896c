/*
 * Connects the note and links panes to the document session. showItem loads the selected item into
 * both panes and keeps copies of the loaded note bytes and links. commitNote and commitLinks write
 * edits back through the session only when there are any, and documentChanged reloads the panes
 * after an undo, a redo or a change of note kind. m_shown and m_shownHandle together identify the
 * displayed item, and inDocument guards each use of a node that may have left the tree. Frame
 * command ids are mapped to pane commands, and Import Note and Export Note read and write
 * single-note files.
 */
#include "widgets/shell/notecontroller.h"

#include "widgets/common/filedialog.h"
#include "widgets/common/programmessages.h"
#include "widgets/common/waitcursor.h"
#include "widgets/notes/linkspane.h"
#include "widgets/notes/notepane.h"
#include "widgets/platform/qtext.h"
#include "widgets/shell/commandids.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSaveFile>
#include <QTextEdit>

namespace lumarind {

using namespace cmd;

namespace {

// Maps a frame command id to the note pane's command, or to nullopt for ids that are not note
// commands.
std::optional<NotePane::Command> noteCommandOf(int id)
{
    switch (id) {
    case NoteUndo:
        return NotePane::Command::Undo;
    case NoteRedo:
        return NotePane::Command::Redo;
    case NoteCut:
        return NotePane::Command::Cut;
    case NoteCopy:
        return NotePane::Command::Copy;
    case NotePaste:
        return NotePane::Command::Paste;
    case NoteDelete:
        return NotePane::Command::Delete;
    case NoteSelectAll:
        return NotePane::Command::SelectAll;
    case NoteClearAll:
        return NotePane::Command::ClearAll;
    case NoteFormat:
        return NotePane::Command::Format;
    case NoteBold:
        return NotePane::Command::Bold;
    case NoteItalic:
        return NotePane::Command::Italic;
    case NoteUnderline:
        return NotePane::Command::Underline;
    case NoteBullet:
        return NotePane::Command::Bullet;
    case NoteHighlight:
        return NotePane::Command::Highlight;
    case NoteFindText:
        return NotePane::Command::FindText;
    default:
        return std::nullopt;
    }
}

// Same mapping for the links pane; nullopt means the id belongs to neither pane.
std::optional<LinksPane::Command> linkCommandOf(int id)
{
    switch (id) {
    case AddFileLink:
        return LinksPane::Command::AddFileLink;
    case AddUrl:
        return LinksPane::Command::AddUrl;
    case AddItemLink:
        return LinksPane::Command::AddItemLink;
    case ModifyLink:
        return LinksPane::Command::ModifyLink;
    case DeleteLink:
        return LinksPane::Command::DeleteLink;
    case DeleteAllLinks:
        return LinksPane::Command::DeleteAll;
    default:
        return std::nullopt;
    }
}

/// The single-note file types in the order of the dialogs' filter.
constexpr NoteFileFormat kFileFormats[] = {NoteFileFormat::Rtf, NoteFileFormat::AnsiText,
                                           NoteFileFormat::UnicodeText};

// The order must match kFileFormats, because the chosen filter index selects the format: index 2
// gives UnicodeText.
QStringList fileFilters()
{
    return {QObject::tr("Rich Text Format (*.rtf)"), QObject::tr("Text Format (*.txt)"),
            QObject::tr("Unicode Text Format (*.txt)")};
}

/// A file dialog of the note commands; nullopt when cancelled.
std::optional<std::pair<QString, NoteFileFormat>> chooseNoteFile(QWidget *parent, bool save)
{
    // Import and export share the filters and the rtf default suffix; only the title and the
    // dialog mode differ.
    const FileDialogSetup setup{save ? QObject::tr("Export Note") : QObject::tr("Import Note"),
                                fileFilters(),
                                QStringLiteral("rtf"),
                                {}};
    const std::optional<ChosenFile> chosen =
        runFileDialog(parent, setup, save ? FileDialogMode::Save : FileDialogMode::Open);
    if (!chosen)
        return std::nullopt;
    return std::make_pair(QString::fromStdString(chosen->path), kFileFormats[chosen->filter]);
}

} // namespace

NoteController::NoteController(DocumentSession &session, NotePane &notes, LinksPane &links, QWidget *window)
    : QObject(window), m_session(session), m_notes(notes), m_links(links), m_window(window)
{
    // Item links whose target has left the document are ignored, so no reveal is requested for a
    // removed item.
    connect(&m_links, &LinksPane::revealItem, this, [this](NoteItem *target) {
        // The tree shows the target; the selection change stores this item's edits.
        if (inDocument(target))
            emit revealRequested(*target);
    });
    m_session.addObserver(*this);
}

NoteController::~NoteController()
{
    m_session.removeObserver(*this);
}

void NoteController::documentChanged(const DocumentChange &change)
{
    // setNoteKind clears what is shown, then the current selection is loaded in full into the
    // editor of the new kind.
    if (change.noteKind) {
        setNoteKind(*change.noteKind);
        showItem(m_session.editor().selection());
        return;
    }
    // Otherwise, only a note or links change of the shown item reloads the panes; changes
    // elsewhere leave them alone.
    for (const NodeChange &node : change.nodes)
        if (node.node == shownItem() && (node.aspects & (AspectNote | AspectLinks))) {
            reloadShown();
            return;
        }
}

bool NoteController::inDocument(const TreeNode *node) const
{
    // Removed items have no parent; the parents of items in the tree lead to its root.
    while (node && node->parent())
        node = node->parent();
    return node && node == &m_session.document().root();
}

NoteItem *NoteController::shownItem() const
{
    return m_shown && m_shown->isItem() ? static_cast<NoteItem *>(m_shown) : nullptr;
}

void NoteController::showItem(TreeNode *node)
{
    NoteItem *item = inDocument(node) ? asItem(node) : nullptr;
    // The handle check tells a different item at the same address apart from the one loaded
    // earlier; such an item is loaded afresh.
    if (item && item == shownItem() && item->handle() == m_shownHandle) {
        // Still the same item: keep what is being typed unless the item itself changed.
        commit(item);
        reloadShown();
        return;
    }
    m_shown = item;
    m_shownHandle = item ? item->handle() : 0;
    m_notes.showNote(item);
    m_links.showLinks(item, &m_session.document());
    // These copies are the baseline that reloadShown compares against to detect changes made
    // outside the panes.
    m_loadedNote = item ? item->note() : std::vector<uint8_t>();
    m_loadedLinks = item ? item->links() : std::vector<Text>();
}

void NoteController::reloadShown()
{
    NoteItem *item = shownItem();
    if (!item)
        return;
    // A note with unstored typing is never replaced; only an unmodified editor takes the item's
    // new note. Links are reloaded whenever they differ.
    if (!m_notes.isModified() && item->note() != m_loadedNote) {
        m_notes.showNote(item);
        m_loadedNote = item->note();
    }
    if (item->links() != m_loadedLinks) {
        m_links.showLinks(item, &m_session.document());
        m_loadedLinks = item->links();
    }
}

void NoteController::commitNote(TreeNode *node)
{
    NoteItem *item = asItem(node);
    // Nothing is stored unless the shown item is given, the editor reports a modification, and the
    // item is still in the document.
    if (!item || item != shownItem() || !m_notes.isModified() || !inDocument(item))
        return;
    auto bytes = m_notes.noteBytes();
    // A failed conversion returns before the modified flag is cleared, so a later commit tries
    // again.
    if (!bytes) {
        showError(tr("The note could not be stored: its text cannot be converted."));
        return;
    }
    m_loadedNote = *bytes;
    // What is stored now is the editor's unmodified state: a later Undo in the tree is then
    // not undone again by storing the same edit a second time.
    m_notes.textDocument()->setModified(false);
    // documentEdited is emitted only when the session reports that the note was set.
    if (m_session.setNote(*item, std::move(*bytes)))
        emit documentEdited();
}

void NoteController::commitLinks(TreeNode *node)
{
    NoteItem *item = asItem(node);
    if (!item || item != shownItem() || !inDocument(item) || m_links.item() != item)
        return;
    // Any editing in the list is ended before its links are read.
    m_links.finishEditing();
    std::vector<Text> links = m_links.links();
    // Unchanged links are not stored, so selecting items without editing never changes the
    // document.
    if (links == item->links())
        return;
    m_loadedLinks = links;
    if (m_session.setLinks(*item, std::move(links)))
        emit documentEdited();
}

void NoteController::forget()
{
    m_shown = nullptr;
    m_shownHandle = 0;
    // Both panes are emptied with null, so they no longer refer to items of the old document.
    m_notes.showNote(nullptr);
    m_links.showLinks(nullptr, nullptr);
}

void NoteController::setNoteKind(NoteKind kind)
{
    m_notes.setNoteKind(kind);
    // Forgetting makes the next showItem take the full-load path instead of keeping the old
    // editor's text.
    forget();
}

bool NoteController::runCommand(int id)
{
    // Undo and Redo belong to the tree unless the note editor has the focus.
    if ((id == NoteUndo || id == NoteRedo) && QApplication::focusWidget() != m_notes.editor())
        return false;
    if (std::optional<NotePane::Command> command = noteCommandOf(id)) {
        m_notes.run(*command);
        return true;
    }
    if (std::optional<LinksPane::Command> command = linkCommandOf(id)) {
        m_links.run(*command);
        return true;
    }
    switch (id) {
    case ModifyLinks:
        // Without a shown item, the command is taken but does nothing.
        if (!shownItem())
            return true;
        // The frame is asked to show the pane before the focus moves to its list.
        if (!m_links.isVisible())
            emit linksPaneWanted();
        m_links.list()->setFocus();
        return true;
    case ImportNote:
        importNote();
        return true;
    case ExportNote:
        exportNote();
        return true;
    default:
        return false;
    }
}

void NoteController::updateActions(const QHash<int, QAction *> &actions) const
{
    for (const int id : {AddFileLink, AddUrl, AddItemLink})
        if (QAction *action = actions.value(id))
            action->setEnabled(m_links.state(*linkCommandOf(id)).enabled);
    if (QAction *action = actions.value(ModifyLinks))
        action->setEnabled(shownItem() != nullptr);
}

void NoteController::importNote()
{
    if (!shownItem())
        return;
    if (auto chosen = chooseNoteFile(m_window, false))
        importNoteFrom(chosen->first, chosen->second);
}

void NoteController::exportNote()
{
    NoteItem *item = shownItem();
    if (!item)
        return;
    if (auto chosen = chooseNoteFile(m_window, true))
        exportNoteTo(chosen->first, chosen->second);
}

bool NoteController::importNoteFrom(const QString &path, NoteFileFormat format)
{
    // Import replaces the note in the editor rather than in the item; the change is stored later
    // by commitNote like typed text.
    if (!shownItem())
        return false;
    WaitCursor wait;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(tr("Unable to load file %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The file is parsed for the document's current kind of note.
    const auto note = SingleNoteFile::importNote(std::string_view(bytes.constData(), size_t(bytes.size())),
                                                 format, m_session.document().noteKind());
    // The note stays as it was unless the whole file could be read.
    if (file.error() != QFileDevice::NoError || !note || !m_notes.replaceNote(*note)) {
        showError(tr("Unable to load file %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

bool NoteController::exportNoteTo(const QString &path, NoteFileFormat format)
{
    NoteItem *item = shownItem();
    if (!item)
        return false;
    // The file shows the latest edits.
    commitNote(item);
    WaitCursor wait;
    // A null result means the stored note could not be read.
    const auto bytes = SingleNoteFile::exportNote(*item, m_session.document().noteKind(), format);
    if (!bytes) {
        showError(tr("The note of this item cannot be read, so it cannot be exported."));
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the path only on commit, so a failed write
    // leaves an existing file untouched.
    QSaveFile file(path);
    // A failed open, a short write and a failed commit all count as a failure.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes->data(), qint64(bytes->size())) != qint64(bytes->size()) || !file.commit()) {
        showError(tr("Unable to write file %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

void NoteController::showError(const QString &text) const
{
    // A reporter set through setErrorReporter takes the place of the program's message box.
    if (m_report)
        m_report(text);
    else
        ProgramMessages::current().showMessage(toText(text), MessageIcon::Stop);
}

} // namespace lumarind
