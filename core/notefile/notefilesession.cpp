#include "core/notefile/notefilesession.h"

namespace lumarind {

ReadResult NoteFileSession::load(const std::string &path, NoteDocument &document,
                                 std::chrono::milliseconds wait)
{
    m_path = path;
    m_inUse = false;
    ReadResult result = Failure(ReadError::Failed);
    if (const Status<FileError> opened = m_file.open(path, wait, m_lock); !opened) {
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

Status<FileError> NoteFileSession::save(const NoteDocument &document)
{
    const WriteResult written = writeDocument(document, m_path, [&] { return unchangedOnDisk(); });
    if (!written)
        return Failure(written.error());
    // A second save in the same session compares with what this one wrote.
    m_stamp = *written;
    return {};
}

WriteResult saveIfUnchanged(const NoteDocument &document, const std::string &path,
                            const std::optional<FileStamp> &expected, std::chrono::milliseconds wait)
{
    ExclusiveFile held;
    // A missing file has nothing to hold; a folder or a device in its place is left to the
    // save to refuse.
    if (fileExists(path))
        if (const Status<FileError> locked = held.open(path, wait, FileLock::Exclusive);
            !locked && locked.error() != FileError::NotFound)
            return Failure(locked.error());
    // Compared again under the lock, just before the file is replaced: a change that came
    // after the caller last looked is never overwritten.
    return writeDocument(document, path, [&] { return FileStamp::of(path) == expected; });
}

} // namespace lumarind
