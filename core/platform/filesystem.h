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

/// Why a file could not be opened, read or written: what went wrong, and the operating
/// system's error number where it gave one (0 otherwise), which says why in the user's words
/// (reasonText). Two errors compare equal when they are of one kind: the number is detail.
struct FileError {
    enum class Kind {
        NotFound, ///< the file or its folder does not exist
        Failed,   ///< any other failure; code says why
        Locked,   ///< another Lumarind process holds the file
        ReadOnly, ///< the user may not write the file or its folder; nothing was changed
        Changed   ///< the check just before replacing the file said no; nothing was changed
    };
    Kind kind = Kind::Failed;
    int code = 0;

    static const FileError NotFound;
    static const FileError Failed;
    static const FileError Locked;
    static const FileError ReadOnly;
    static const FileError Changed;

    /// The failure of a call that set errno to code: NotFound for a missing file or folder,
    /// ReadOnly when writing is not allowed there, Failed otherwise.
    static FileError fromErrno(int code);

    bool operator==(const FileError &other) const { return kind == other.kind; }
};
inline constexpr FileError FileError::NotFound{FileError::Kind::NotFound, 0};
inline constexpr FileError FileError::Failed{FileError::Kind::Failed, 0};
inline constexpr FileError FileError::Locked{FileError::Kind::Locked, 0};
inline constexpr FileError FileError::ReadOnly{FileError::Kind::ReadOnly, 0};
inline constexpr FileError FileError::Changed{FileError::Kind::Changed, 0};

/// The operating system's description of an error number in the user's language
/// ("No space left on device"); empty for 0.
std::string reasonText(int code);

/// How a note file is held against other Lumarind processes while it is open: readers share
/// it, a command that changes the file holds it alone.
enum class FileLock { Shared, Exclusive };

/// A note file opened under an open file description lock (OFD) that other Lumarind
/// processes honour, held for as long as this object lives: shared for reading, exclusive
/// for a change (a file the user may not write is opened for reading with a shared lock).
/// Opening first finishes a save that was cut off while it wrote the file in place (see
/// SaveFile). Closed on destruction.
class ExclusiveFile {
public:
    ExclusiveFile() = default;
    ExclusiveFile(const ExclusiveFile &) = delete;
    ExclusiveFile &operator=(const ExclusiveFile &) = delete;
    ExclusiveFile(ExclusiveFile &&other) noexcept;
    ExclusiveFile &operator=(ExclusiveFile &&other) noexcept;
    ~ExclusiveFile();

    Status<FileError> open(const std::string &path, FileLock lock = FileLock::Exclusive);
    /// As open(), but while another Lumarind process holds the file, tries again until wait
    /// has passed (Locked after that). A file replaced by a save while this one waited is
    /// opened anew, so the lock always covers the file the path names.
    Status<FileError> open(const std::string &path, std::chrono::milliseconds wait,
                           FileLock lock = FileLock::Exclusive);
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
/// and group (as far as the process may set them) and its extended attributes (access
/// control lists among them) are kept; a symbolic link, even one whose file does not exist
/// yet, is saved through to the file it names. A target the user may not write (a file
/// without any write permission bit, as "copy over the target" refuses it, or one the
/// process is not allowed to write) is refused with ReadOnly and left alone.
///
/// A target that is a device or a pipe is written directly.
///
/// When renaming cannot replace the target (a file mounted on its own, a file with several
/// hard links, which a rename would split), the content is written into the target itself
/// under a rollback journal: a complete copy of the old bytes is written to
/// ".NAME-journal" beside the target and flushed to disk before the target is touched, the
/// full size is reserved, the new bytes are written and flushed, and only then is the
/// journal removed. A failure puts the old bytes back; a process killed on the way leaves
/// the journal, and the next open of the file (ExclusiveFile, or another save) rolls the
/// target back from it. Where no journal can be kept (the folder is not writable), the save
/// is refused and the target left alone.
class SaveFile {
public:
    explicit SaveFile(std::string targetPath);
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;
    ~SaveFile(); ///< rolls back when commit() did not succeed

    /// Creates the temporary file (NotFound when the folder does not exist, ReadOnly when
    /// the target or the folder may not be written).
    Status<FileError> open();
    /// Buffered write; fails once any write failed (later writes are ignored).
    Status<FileError> write(const void *data, size_t n);
    Status<FileError> write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    /// Runs just before the target is replaced; false stops the save with the target as it
    /// was and commit() fails with Changed (a caller that must not overwrite a change made
    /// since it read the file).
    void setBeforeReplace(std::function<bool()> check) { m_beforeReplace = std::move(check); }
    /// Flushes, syncs and moves the content over the target; gives back the stamp of the new
    /// file as it was put in place (all zero for a device or pipe), taken before anyone else
    /// could change it. A failure leaves the target as it was.
    Result<FileStamp, FileError> commit();
    /// Removes the temporary file without touching the target.
    void rollback();
    bool failed() const { return m_error.has_value(); }
    /// The file that is replaced (the target with symbolic links followed), known after open().
    const std::string &target() const { return m_target; }

private:
    /// Records the first failure of the save and gives it back.
    FileError fail(FileError error);
    FileError failWithErrno();
    bool flushBuffer();
    bool nameTemporaryFile();
    bool keepAttributes(const struct stat *old);
    bool replaceByRename(const struct stat *old);
    bool replaceInPlace(const struct stat &old);
    std::string m_target;
    std::string m_tempPath; // only for a named temporary file
    int m_fd = -1;
    bool m_direct = false; // the target is a device or pipe, written as it is
    std::optional<FileError> m_error;
    FileStamp m_committed;
    std::string m_buffer;
    std::function<bool()> m_beforeReplace;
};

/// The rollback journal that an in-place save of path keeps beside the file it writes.
std::string journalPathFor(const std::string &path);
/// Finishes a save of path that was cut off while it wrote the file in place: a complete
/// journal puts the old bytes back, an incomplete one (the file was not touched yet) is
/// removed. Locked while the save is still running in another process. Runs by itself on
/// every open of a note file and on every save.
Status<FileError> finishInterruptedSave(const std::string &path);

/// Faults that need a special file system, simulated for tests of the paths that handle
/// them. Everything is off unless a test turns it on.
struct SimulatedFileFaults {
    bool renameFails = false;               ///< renaming over a target fails as on a mount point
    std::optional<uint64_t> freeSpace;      ///< what freeSpaceFor reports
    std::optional<uint64_t> inPlaceFailsAt; ///< an in-place write fails after this many bytes
    std::optional<uint64_t> inPlaceDiesAt;  ///< the process ends (_exit) after this many bytes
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
