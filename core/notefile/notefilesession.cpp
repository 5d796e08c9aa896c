#include "core/notefile/notefilesession.h"

namespace lumarind {

ReadResult NoteFileSession::load(const std::string &path, NoteDocument &document,
                                 std::chrono::milliseconds wait)
{
    m_path = path;
    m_inUse = false;
    ReadResult result = ReadResult::Failed;
    switch (m_file.open(path, wait)) {
    case OpenStatus::NotFound:
        result = ReadResult::NotFound;
        break;
    case OpenStatus::Locked:
        m_inUse = true;
        break;
    case OpenStatus::Failed:
        break;
    case OpenStatus::Opened:
        // Taken before reading, so a program that ignores the lock and writes during the
        // read shows as a change at the save.
        m_writeTime = lastWriteTime(path);
        m_stamp = FileStamp::of(path);
        result = readDocument(m_file, document);
        break;
    }
    if (result != ReadResult::Loaded) {
        document.clear();
        document.setCurrentItem(&document.root());
    }
    document.setPath(path);
    document.setModified(false);
    return result;
}

std::optional<std::string> NoteFileSession::bytes()
{
    return m_file.isOpen() ? m_file.readAll() : std::nullopt;
}

bool NoteFileSession::unchangedOnDisk() const
{
    return m_writeTime && m_stamp && lastWriteTime(m_path) == m_writeTime && FileStamp::of(m_path) == m_stamp;
}

NoteFileSession::SaveResult NoteFileSession::save(const NoteDocument &document)
{
    bool changed = false;
    const bool written = writeDocument(document, m_path, [&] {
        changed = !unchangedOnDisk();
        return !changed;
    });
    if (changed)
        return SaveResult::ChangedOnDisk;
    if (!written)
        return SaveResult::Failed;
    // A second save in the same session compares with what this one wrote.
    m_writeTime = lastWriteTime(m_path);
    m_stamp = FileStamp::of(m_path);
    return SaveResult::Saved;
}

} // namespace lumarind
