#include "core/lifecycle/documentlifecycle.h"

#include "core/lifecycle/passwordprompt.h"
#include "core/lifecycle/programtexts.h"
#include "core/notefile/notefile.h"
#include "core/platform/filesystem.h"

namespace lumarind {

DocumentLifecycle::DocumentLifecycle(NoteDocument &document, LifecycleUi &ui, LifecycleFrame &frame)
    : m_document(document), m_ui(ui), m_frame(frame), m_texts(LifecycleTexts::desktop()),
      m_io(document, ui, m_texts)
{}

void DocumentLifecycle::takeCurrentNode()
{
    TreeNode &node = m_io.takeCurrentNode(m_frame.selectedNode());
    if (node.isItem())
        m_frame.storePendingEdits(static_cast<NoteItem &>(node));
}

bool DocumentLifecycle::saveUnderNewName(const std::string &path)
{
    // The document takes the new path only once the file is written, so a failed Save As
    // leaves it attached to its old file.
    if (!write(path))
        return false;
    m_document.setPath(path);
    m_frame.addRecentFile(path);
    return true;
}

SaveCheckResult DocumentLifecycle::saveCheck(const std::string &newPath)
{
    takeCurrentNode();
    return saveUnderNewName(newPath) ? SaveCheckResult::Done : SaveCheckResult::Cancelled;
}

SaveCheckResult DocumentLifecycle::saveCheck()
{
    takeCurrentNode();
    if (m_document.isUntitled()) {
        if (!m_document.isModified())
            return SaveCheckResult::Done;
        if (!m_ui.askYesNo(m_texts.untitledChanged, MessageIcon::Question))
            return SaveCheckResult::Done;
        std::optional<std::string> path = m_ui.chooseSavePath();
        if (!path)
            return SaveCheckResult::Cancelled;
        return saveUnderNewName(*path) ? SaveCheckResult::SavedUnderNewName : SaveCheckResult::Cancelled;
    }
    const std::string path = m_document.path();
    // Any other state than the one we loaded or saved means someone else wrote the file.
    bool ask = m_io.changedOnDisk(path);
    for (;;) {
        std::optional<FileStamp> expected;
        if (ask) {
            switch (m_ui.askExternalChange()) {
            case ExternalChangeChoice::Reload:
                // A failed read has said why; the check is done either way.
                (void)openIntoFrame(path);
                return SaveCheckResult::Done;
            case ExternalChangeChoice::SaveAs:
                return saveAsChosenName() ? SaveCheckResult::Done : SaveCheckResult::Cancelled;
            case ExternalChangeChoice::Overwrite:
                expected = FileStamp::of(path); // the state the user chose to overwrite
                break;
            }
        } else {
            expected = m_io.stampToReplace(path);
        }
        // The file is held against other Lumarind programs for the whole save, and its stamp
        // compared again just before it is replaced: a change that came in meanwhile is
        // asked about, never overwritten.
        const Status<FileError> written = m_io.writeIfUnchanged(path, expected);
        if (written) {
            if (m_editing)
                m_editing->markSaved();
            return SaveCheckResult::Done;
        }
        if (written.error() == FileError::Changed) {
            ask = true;
            continue;
        }
        if (written.error() == FileError::ReadOnly) {
            // The file stays as it is; the user may keep the changes under another name.
            if (m_ui.askYesNo(m_texts.readOnlySaveAsFor(fromUtf8(path)), MessageIcon::Exclamation) &&
                saveAsChosenName())
                return SaveCheckResult::Done;
        }
        return SaveCheckResult::Cancelled;
    }
}

bool DocumentLifecycle::saveAsChosenName()
{
    std::optional<std::string> chosen = m_ui.chooseSavePath();
    return chosen && saveUnderNewName(*chosen);
}

bool DocumentLifecycle::write(const std::string &path)
{
    if (!m_io.write(path))
        return false;
    if (m_editing)
        m_editing->markSaved();
    return true;
}

// The frame and the editing session let go of the tree before it is replaced, and show the
// new one after.
void DocumentLifecycle::beginReplace()
{
    m_frame.resetFrame();
    if (m_editing)
        m_editing->beginReplace();
}

void DocumentLifecycle::endReplace()
{
    if (m_editing)
        m_editing->endReplace();
    m_frame.rerunView(m_document.viewMode());
}

void DocumentLifecycle::finishOpen(bool ok)
{
    m_frame.setReloadEnabled(ok);
    m_frame.setNoteKind(m_document.noteKind());
    endReplace();
    m_frame.focusTree();
}

bool DocumentLifecycle::openIntoFrame(const std::string &path)
{
    beginReplace();
    m_document.clear();
    m_document.setModified(false);
    const ReadResult result = m_io.read(path, m_linkBase);
    bool ok = result.ok();
    if (!ok) {
        m_io.showLoadFailure(result.error(), path);
        m_io.startUntitled();
    }
    m_frame.setTitle(desktopTitleText(m_document.path()));
    if (ok && m_document.hasPassword() && !PasswordPrompt(m_ui, m_texts).verify(m_document.password())) {
        m_io.startUntitled();
        m_frame.setTitle(desktopTitleText(m_document.path()));
        ok = false;
    }
    finishOpen(ok);
    return ok;
}

void DocumentLifecycle::showUntitled()
{
    if (m_editing)
        m_editing->beginReplace();
    m_io.startUntitled();
    m_frame.setTitle(desktopTitleText(std::string()));
    finishOpen(false);
}

bool DocumentLifecycle::startUp(const std::string &commandLinePath, const std::string &defaultFile)
{
    if (commandLinePath.empty())
        return !defaultFile.empty() && openIntoFrame(defaultFile);
    // The path as typed names a file relative to the current folder; the document, the
    // recent files and DefFile keep it absolute so that it still names that file later.
    const std::string path = absolutePath(commandLinePath);
    saveCheck();
    if (!openIntoFrame(path))
        return false;
    m_frame.addRecentFile(path);
    return true;
}

void DocumentLifecycle::openCommand()
{
    if (saveCheck() == SaveCheckResult::Cancelled)
        return;
    std::optional<std::string> path = m_ui.chooseOpenPath();
    if (path && openIntoFrame(*path))
        m_frame.addRecentFile(*path);
}

void DocumentLifecycle::newDocumentCommand()
{
    std::optional<std::string> path = m_ui.chooseSavePath();
    if (!path)
        return;
    std::optional<NoteKind> kind = m_ui.chooseNoteKind(NoteKind::Plain);
    if (!kind)
        return;
    if (saveCheck() == SaveCheckResult::Cancelled)
        return;
    beginReplace();
    m_document.clear();
    m_document.newDocument(*path, *kind);
    m_frame.addRecentFile(*path);
    m_frame.setTitle(desktopTitleText(*path));
    finishOpen(true);
}

void DocumentLifecycle::reload()
{
    if (m_document.isUntitled())
        return;
    if (!m_ui.askOkCancel(m_texts.reloadWarning, MessageIcon::Exclamation))
        return;
    const std::string path = m_document.path();
    const std::optional<Text> unlockedWith = m_io.passwordOnDisk(path);
    const NoteKind kindBefore = m_document.noteKind();
    beginReplace();
    m_document.clear();
    const ReadResult result = m_io.read(path, m_linkBase);
    bool ok = result.ok();
    if (ok) {
        // The password the file had when we opened or saved it unlocks it again (Set Password
        // changes only the copy in memory); one that another writer put there must be entered.
        if (m_document.hasPassword() && m_document.password() != unlockedWith.value_or(Text()) &&
            !PasswordPrompt(m_ui, m_texts).verify(m_document.password())) {
            m_io.startUntitled();
            ok = false;
        }
    } else {
        m_io.showLoadFailure(result.error(), path);
        m_io.startUntitled();
    }
    if (!ok) {
        m_frame.setReloadEnabled(false);
        m_frame.setTitle(desktopTitleText(m_document.path()));
    }
    // The pane must edit notes in the kind the document now has.
    if (m_document.noteKind() != kindBefore)
        m_frame.setNoteKind(m_document.noteKind());
    endReplace();
}

void DocumentLifecycle::saveAs()
{
    std::optional<std::string> path = m_ui.chooseSavePath();
    if (!path)
        return;
    saveCheck(*path);
    m_frame.setTitle(desktopTitleText(m_document.path()));
}

void DocumentLifecycle::setPassword()
{
    // The modified flag stays: a titled document is written at the latest when the
    // program closes, and that write carries the new password.
    if (std::optional<Text> password = PasswordPrompt(m_ui, m_texts).change(m_document.password()))
        m_document.setPassword(std::move(*password));
}

bool DocumentLifecycle::dropOpen(const std::vector<std::string> &files)
{
    if (files.empty())
        return false;
    const std::string &path = files.front();
    const Text name = fromUtf8(path);
    if (name.size() <= 5 || name.substr(name.size() - 5).find(u".lrx") == Text::npos)
        return false;
    saveCheck();
    if (!openIntoFrame(path))
        return false;
    m_frame.addRecentFile(path);
    return true;
}

int DocumentLifecycle::copyDataOpen(const std::string &absolutePath)
{
    startUp(absolutePath, std::string());
    return 1;
}

RecentOpenResult DocumentLifecycle::openRecentFile(const std::string &path)
{
    if (saveCheck() == SaveCheckResult::Cancelled)
        return RecentOpenResult::Cancelled;
    if (!fileExists(path)) {
        m_frame.removeRecentFile(path);
        return RecentOpenResult::Missing;
    }
    if (!openIntoFrame(path))
        return RecentOpenResult::Failed;
    m_frame.addRecentFile(path);
    m_frame.storeRecentFiles();
    return RecentOpenResult::Opened;
}

std::string DocumentLifecycle::closeDocument()
{
    saveCheck();
    return m_document.path();
}

} // namespace lumarind
