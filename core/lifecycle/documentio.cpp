#include "core/lifecycle/documentio.h"

#include "core/notefile/notefilesession.h"
#include "core/platform/filesystem.h"

namespace lumarind {

TreeNode &DocumentIo::takeCurrentNode(TreeNode *selected)
{
    TreeNode *root = &m_document.root();
    TreeNode *node = selected && (selected == root || m_document.containsItem(selected)) ? selected : root;
    m_document.setCurrentItem(node);
    return *node;
}

Status<FileError> DocumentIo::writeIfUnchanged(const std::string &path,
                                               const std::optional<FileStamp> &expected)
{
    m_ui.setWaitCursor(true);
    const WriteResult written = saveIfUnchanged(m_document, path, expected);
    if (written) {
        m_document.setModified(false);
        // The stamp of the file as this save put it in place: a change that another program
        // makes right after still shows at the next save.
        m_document.setFileTime(written->writeTime);
        remember(path, *written);
        m_passwordPath = path;
        m_password = m_document.password();
    }
    m_ui.setWaitCursor(false);
    if (written)
        return {};
    if (written.error() != FileError::Changed && written.error() != FileError::ReadOnly)
        showSaveFailure(written.error(), path);
    return Failure(written.error());
}

bool DocumentIo::write(const std::string &path)
{
    const Status<FileError> written = writeIfUnchanged(path, FileStamp::of(path));
    if (!written && (written.error() == FileError::Changed || written.error() == FileError::ReadOnly))
        showSaveFailure(written.error(), path);
    return written.ok();
}

void DocumentIo::showSaveFailure(const FileError &error, const std::string &path)
{
    m_ui.showMessage(m_texts.saveFailedFor(error, fromUtf8(path)), MessageIcon::Stop);
}

std::optional<FileStamp> DocumentIo::stampToReplace(const std::string &path) const
{
    const std::optional<FileStamp> now = FileStamp::of(path);
    // The known state, not the one seen now: a change that lands between the caller's check
    // and this look must still stop the save.
    if (now && m_known && m_known->path == path && m_known->stamp.writeTime == m_document.fileTime())
        return m_known->stamp;
    return now;
}

ReadResult DocumentIo::read(const std::string &path, const Text &linkBase)
{
    m_ui.setWaitCursor(true);
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    // A command-line change of the file is waited for, as that command would wait for us.
    const ReadResult result = readDocument(path, m_document, linkBase, NoteFileSession::kLockWait);
    if (result) {
        m_document.setFileTime(stamp ? stamp->writeTime : 0);
        m_document.setModified(false);
        m_passwordPath = path;
        m_password = m_document.password();
    }
    remember(path, result ? stamp : std::nullopt);
    m_ui.setWaitCursor(false);
    return result;
}

void DocumentIo::showLoadFailure(ReadError error, const std::string &path)
{
    m_ui.showMessage(m_texts.loadFailedFor(error, fromUtf8(path)), MessageIcon::Stop);
}

void DocumentIo::startUntitled()
{
    m_document.clear();
    m_document.newDocument(std::string(), NoteKind::Rich);
    m_known.reset();
    m_passwordPath.clear();
    m_password.clear();
}

std::optional<Text> DocumentIo::passwordOnDisk(const std::string &path) const
{
    if (path.empty() || path != m_passwordPath)
        return std::nullopt;
    return m_password;
}

void DocumentIo::remember(const std::string &path, std::optional<FileStamp> stamp)
{
    if (stamp)
        m_known = KnownFile{path, *stamp};
    else
        m_known.reset();
}

bool DocumentIo::changedOnDisk(const std::string &path) const
{
    if (m_document.fileTime() == 0)
        return false;
    const std::optional<FileStamp> now = FileStamp::of(path);
    if (!now)
        return false;
    // The write times carry 100-ns units, so a change within the same second shows; the
    // rest of the stamp catches writes that fell into the same tick of the file system's
    // clock.
    if (now->writeTime != m_document.fileTime())
        return true;
    if (!m_known || m_known->path != path || m_known->stamp.writeTime != m_document.fileTime())
        return false;
    return *now != m_known->stamp;
}

} // namespace lumarind
