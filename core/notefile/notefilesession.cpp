#include "core/notefile/notefilesession.h"

namespace lumarind {

ReadResult NoteFileSession::load(const std::string &path, NoteDocument &document,
                                 std::chrono::milliseconds wait)
{
    m_path = path;
    m_inUse = false;
    ReadResult result = Failure(ReadError::Failed);
    if (const Status<FileError> opened = m_file.open(path, wait); !opened) {
        m_inUse = opened.error() == FileError::Locked;
        if (opened.error() == FileError::NotFound)
            result = Failure(ReadError::NotFound);
    } else {
        // Taken before reading, so a program that ignores the lock and writes during the
        // read shows as a change at the save.
        m_stamp = FileStamp::of(path);
        result = readDocument(m_file, document);
    }
    if (!result) {
        document.clear();
        document.setCurrentItem(&document.root());
    }
    document.setPath(path);
    document.setModified(false);
    return result;
}

Result<std::string, FileError> NoteFileSession::bytes()
{
    if (!m_file.isOpen())
        return Failure(FileError::Failed);
    return m_file.readAll();
}

bool NoteFileSession::unchangedOnDisk() const
{
    return m_stamp && FileStamp::of(m_path) == m_stamp;
}

Status<NoteFileSession::SaveError> NoteFileSession::save(const NoteDocument &document)
{
    const WriteResult written = writeDocument(document, m_path, [&] { return unchangedOnDisk(); });
    if (!written)
        return Failure(written.error() == WriteError::NotCurrent ? SaveError::ChangedOnDisk
                                                                 : SaveError::Failed);
    // A second save in the same session compares with what this one wrote.
    m_stamp = FileStamp::of(m_path);
    return {};
}

} // namespace lumarind
