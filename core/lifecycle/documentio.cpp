#include "core/lifecycle/documentio.h"

#include "core/platform/filesystem.h"

namespace lumarind {

TreeNode &DocumentIo::takeCurrentNode(TreeNode *selected)
{
    TreeNode *root = &m_document.root();
    TreeNode *node = selected && (selected == root || m_document.containsItem(selected)) ? selected : root;
    m_document.setCurrentItem(node);
    return *node;
}

bool DocumentIo::write(const std::string &path)
{
    m_ui.setWaitCursor(true);
    const bool ok = writeDocument(m_document, path);
    if (ok) {
        m_document.setModified(false);
        const std::optional<uint64_t> writeTime = lastWriteTime(path);
        m_document.setFileTime(writeTime.value_or(0));
        remember(path, writeTime, FileStamp::of(path));
        m_passwordPath = path;
        m_password = m_document.password();
    }
    m_ui.setWaitCursor(false);
    if (!ok)
        m_ui.showMessage(m_texts.saveFailed, MessageIcon::Stop);
    return ok;
}

ReadResult DocumentIo::read(const std::string &path, const Text &linkBase)
{
    m_ui.setWaitCursor(true);
    const std::optional<uint64_t> writeTime = lastWriteTime(path);
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    const ReadResult result = readDocument(path, m_document, linkBase);
    if (result == ReadResult::Loaded) {
        m_document.setFileTime(writeTime.value_or(0));
        m_document.setModified(false);
        m_passwordPath = path;
        m_password = m_document.password();
    }
    remember(path, result == ReadResult::Loaded ? writeTime : std::nullopt, stamp);
    m_ui.setWaitCursor(false);
    return result;
}

void DocumentIo::showLoadFailure(ReadResult result, const std::string &path)
{
    switch (result) {
    case ReadResult::UnsupportedVersion:
        m_ui.showMessage(m_texts.unsupportedVersion, MessageIcon::Stop);
        break;
    case ReadResult::NotFound:
        m_ui.showMessage(m_texts.fileMissingFor(fromUtf8(path)), MessageIcon::Stop);
        break;
    case ReadResult::Failed:
    case ReadResult::Loaded:
        m_ui.showMessage(m_texts.loadFailed, MessageIcon::Stop);
        break;
    }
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

void DocumentIo::remember(const std::string &path, std::optional<uint64_t> writeTime,
                          std::optional<FileStamp> stamp)
{
    if (writeTime && stamp)
        m_known = KnownFile{path, *writeTime, *stamp};
    else
        m_known.reset();
}

bool DocumentIo::changedOnDisk(const std::string &path) const
{
    if (m_document.fileTime() == 0)
        return false;
    const std::optional<uint64_t> now = lastWriteTime(path);
    if (!now)
        return false;
    // The write times carry 100-ns units, so a change within the same second shows; the
    // stamp catches writes that fell into the same tick of the file system's clock.
    if (*now != m_document.fileTime())
        return true;
    if (!m_known || m_known->path != path || m_known->writeTime != m_document.fileTime())
        return false;
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    return stamp && *stamp != m_known->stamp;
}

} // namespace lumarind
