#pragma once

#include "core/platform/filestamp.h"
#include "core/platform/result.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct stat;

namespace lumarind {

/// Why a file could not be opened or read.
enum class FileError { NotFound, Failed, Locked };

/// A file opened exclusively: an open file description lock (OFD) that other Lumarind
/// processes honour, held for as long as this object lives. Read-only files are opened
/// for reading with a shared lock. Closed on destruction.
class ExclusiveFile {
public:
    ExclusiveFile() = default;
    ExclusiveFile(const ExclusiveFile &) = delete;
    ExclusiveFile &operator=(const ExclusiveFile &) = delete;
    ExclusiveFile(ExclusiveFile &&other) noexcept;
    ExclusiveFile &operator=(ExclusiveFile &&other) noexcept;
    ~ExclusiveFile();

    Status<FileError> open(const std::string &path);
    /// As open(), but while another Lumarind process holds the file, tries again until wait
    /// has passed (Locked after that). A file replaced by a save while this one waited is
    /// opened anew, so the lock always covers the file the path names.
    Status<FileError> open(const std::string &path, std::chrono::milliseconds wait);
    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    /// Size in bytes at the time of the call.
    Result<uint64_t, FileError> size() const;
    /// Reads up to n bytes; the count read is less than n only at the end.
    Result<size_t, FileError> read(void *buffer, size_t n);
    /// Goes back to the start of the file.
    Status<FileError> rewind();
    void close();

    /// The whole file from its start, read into memory. Fails when a read fails or the
    /// file's length changed while it was read (a program that ignores the lock cut or
    /// extended it): what was read is then no consistent state of the file. (The file is read
    /// rather than mapped: a mapping of a file that another program shrinks faults on access.)
    Result<std::string, FileError> readAll();

private:
    int m_fd = -1;
};

bool fileExists(const std::string &path);
/// True when both paths name one existing file.
bool sameFile(const std::string &a, const std::string &b);

/// A file, or the standard input, read from start to end.
class InputStream {
public:
    /// The file at path, opened for reading.
    static Result<InputStream, FileError> open(const std::string &path);
    /// The standard input (not closed by this object).
    static InputStream standardInput();
    /// An open descriptor the caller keeps and closes (a pipe in a test).
    static InputStream borrow(int descriptor);

    InputStream(const InputStream &) = delete;
    InputStream &operator=(const InputStream &) = delete;
    InputStream(InputStream &&other) noexcept;
    InputStream &operator=(InputStream &&other) noexcept;
    ~InputStream();

    /// Reads what is there, at most n bytes, waiting only while nothing is; 0 at the end.
    Result<size_t, FileError> readSome(void *buffer, size_t n);

private:
    InputStream(int fd, bool owned) : m_fd(fd), m_owned(owned) {}
    void close();
    int m_fd = -1;
    bool m_owned = false;
};

/// While it lives, files the process creates are readable and writable by their owner only
/// (for output that carries a secret). Files that exist keep their permissions.
class OwnerOnlyNewFiles {
public:
    OwnerOnlyNewFiles();
    OwnerOnlyNewFiles(const OwnerOnlyNewFiles &) = delete;
    OwnerOnlyNewFiles &operator=(const OwnerOnlyNewFiles &) = delete;
    ~OwnerOnlyNewFiles();

private:
    unsigned m_previousMask;
};

/// The number of the user the process runs as, to keep what each user's programs share
/// (a socket name, say) apart.
uint32_t currentUserId();

/// Free bytes for an unprivileged writer on the file system that holds path (a file that
/// need not exist yet: its folder is asked). nullopt when it cannot be told.
std::optional<uint64_t> freeSpaceFor(const std::string &path);

/// Writes a file safely: the content goes to an unnamed temporary file in the target's own
/// folder (a named one where the file system cannot make unnamed files), which is flushed to
/// disk and renamed over the target, so the target is either the old or the complete new
/// file, and a crash leaves no temporary file behind. The target's permission bits, owner
/// and group (as far as the process may set them) are kept; a symbolic link, even one whose
/// file does not exist yet, is saved through to the file it names.
///
/// A target that is a device or a pipe is written directly.
///
/// When renaming cannot replace the target (a file mounted on its own, a file with several
/// hard links, which a rename would split), the content is written into the target itself:
/// the full size is reserved first, a complete copy of the old bytes is kept beside the
/// target until the new bytes are on disk, and any failure puts the old bytes back.
class SaveFile {
public:
    explicit SaveFile(std::string targetPath);
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;
    ~SaveFile(); ///< rolls back when commit() did not succeed

    /// Creates the temporary file (NotFound when the folder does not exist).
    Status<FileError> open();
    /// Buffered write; fails once any write failed (later writes are ignored).
    Status<FileError> write(const void *data, size_t n);
    Status<FileError> write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    /// Runs just before the target is replaced; false stops the save with the target as it
    /// was (a caller that must not overwrite a change made since it read the file).
    void setBeforeReplace(std::function<bool()> check) { m_beforeReplace = std::move(check); }
    /// Flushes, syncs and moves the content over the target. A failure leaves the target as
    /// it was.
    Status<FileError> commit();
    /// Removes the temporary file without touching the target.
    void rollback();
    bool failed() const { return m_failed; }
    /// The file that is replaced (the target with symbolic links followed), known after open().
    const std::string &target() const { return m_target; }

private:
    bool flushBuffer();
    bool nameTemporaryFile();
    bool replaceByRename(const struct stat *old);
    bool replaceInPlace(const struct stat &old);
    std::string m_target;
    std::string m_tempPath; // only for a named temporary file
    int m_fd = -1;
    bool m_direct = false; // the target is a device or pipe, written as it is
    bool m_failed = false;
    std::string m_buffer;
    std::function<bool()> m_beforeReplace;
};

/// Faults that need a special file system, simulated for tests of the paths that handle
/// them. Everything is off unless a test turns it on.
struct SimulatedFileFaults {
    bool renameFails = false;               ///< renaming over a target fails as on a mount point
    std::optional<uint64_t> freeSpace;      ///< what freeSpaceFor reports
    std::optional<uint64_t> inPlaceFailsAt; ///< an in-place write fails after this many bytes
};
SimulatedFileFaults &simulatedFileFaults();

/// Reads a whole file into memory (the file is never modified). NotFound for a missing
/// file; Failed when it cannot be read, when memory runs out, or when a file that is not a
/// regular file (a device, a pipe) goes on beyond streamLimit bytes.
Result<std::string, FileError> readWholeFile(const std::string &path, size_t streamLimit = size_t(1) << 30);

/// Directory part of a path ("." for a bare name) and the file name part.
std::string directoryOf(const std::string &path);
std::string fileNameOf(const std::string &path);
/// Absolute form of a path against the current directory (no symlink resolution).
std::string absolutePath(const std::string &path);

} // namespace lumarind
