/*
 * Reads and writes the open note document for the program. It keeps the document's modified flag
 * and file time in step with the file on disk, shows the wait cursor while the disk work runs, and
 * shows failure messages through the user-interface port.
 */
#include "core/document/documentio.h"

#include "core/platform/filesystem.h"

namespace lumarind {

TreeNode &DocumentIo::takeCurrentNode(TreeNode *selected)
{
    TreeNode *root = &m_document.root();
    // A selected node that is neither the root nor an item of this document falls back to the
    // root, so the current item is always one the document holds.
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
        // A write time that cannot be read is stored as 0.
        m_document.setFileTime(lastWriteTime(path).value_or(0));
    }
    m_ui.setWaitCursor(false);
    // The message is shown after the wait cursor is cleared.
    if (!ok)
        m_ui.showMessage(m_texts.saveFailed, MessageIcon::Stop);
    return ok;
}

ReadResult DocumentIo::read(const std::string &path, const Text &linkBase)
{
    m_ui.setWaitCursor(true);
    // The stamp is taken before the read, so the stored time belongs to the file as it was when
    // reading began.
    const std::optional<uint64_t> stamp = lastWriteTime(path);
    const ReadResult result = readDocument(path, m_document, linkBase);
    if (result == ReadResult::Loaded) {
        m_document.setFileTime(stamp.value_or(0));
        m_document.setModified(false);
    }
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
    // Loaded shares the generic load-failure message with Failed.
    case ReadResult::Loaded:
        m_ui.showMessage(m_texts.loadFailed, MessageIcon::Stop);
        break;
    }
}

void DocumentIo::startUntitled()
{
    m_document.clear();
    m_document.newDocument(std::string(), NoteKind::Rich);
}

} // namespace lumarind
