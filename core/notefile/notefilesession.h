#pragma once

#include "core/notefile/notefile.h"
#include "core/platform/filestamp.h"
#include "core/platform/filesystem.h"

#include <chrono>
#include <optional>
#include <string>

namespace lumarind {

/// One use of a note file from its reading to its saving, for a command that reads the file,
/// changes the document and writes it back (or only reads it, with a shared lock). The file
/// stays locked against other Lumarind processes in between, and the save checks that no
/// other program changed the file since it was read (by the stamp the programs'
/// external-change check uses), so no update is lost to a concurrent one.
class NoteFileSession {
public:
    /// How long load() waits for another Lumarind process to finish with the file.
    static constexpr std::chrono::milliseconds kLockWait{2000};

    /// A command that changes the file holds it exclusively; readers share it.
    explicit NoteFileSession(FileLock lock = FileLock::Exclusive) : m_lock(lock) {}

    /// Locks and reads the file into the document. Failed with inUse() true when another
    /// Lumarind process still held the file after the wait.
    ReadResult load(const std::string &path, NoteDocument &document,
                    std::chrono::milliseconds wait = kLockWait);
    bool inUse() const { return m_inUse; }
    /// The bytes of the locked file as they are now (for a command that also reads the file
    /// in another way); nullopt when they cannot be read.
    Result<std::string, FileError> bytes();

    /// Writes the document over the file that was loaded. Changed, with the file left as it
    /// is, when it is no longer the state that was read.
    Status<FileError> save(const NoteDocument &document);
    /// Releases the file early (a command that turned out not to write it back).
    void end() { m_file.close(); }

private:
    bool unchangedOnDisk() const;

    FileLock m_lock;
    ExclusiveFile m_file;
    std::string m_path;
    bool m_inUse = false;
    std::optional<FileStamp> m_stamp;
};

/// Saves the document to path for a program that keeps the file locked only while it reads and
/// while it saves (the desktop): the file is held exclusively for the whole save (waiting up to
/// wait for other Lumarind processes: Locked after that), and replaced only when it still has
/// the stamp expected (nullopt: when it still does not exist), Changed otherwise. Gives back
/// the stamp of the file written.
WriteResult saveIfUnchanged(const NoteDocument &document, const std::string &path,
                            const std::optional<FileStamp> &expected,
                            std::chrono::milliseconds wait = NoteFileSession::kLockWait);

} // namespace lumarind
