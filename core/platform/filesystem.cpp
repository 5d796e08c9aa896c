#include "core/platform/filesystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <new>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace lumarind {

namespace {
constexpr size_t kWriteBuffer = 1 << 20;

bool writeAll(int fd, const char *data, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool lockFile(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}
} // namespace

FileError FileError::fromErrno(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return {Kind::NotFound, code};
    case EACCES:
    case EPERM:
    case EROFS:
        return {Kind::ReadOnly, code};
    default:
        return {Kind::Failed, code};
    }
}

std::string reasonText(int code)
{
    if (code == 0)
        return {};
    char buffer[256] = {};
    // The GNU form gives back the text, which need not be in the buffer.
    return std::string(strerror_r(code, buffer, sizeof buffer));
}

ExclusiveFile::ExclusiveFile(ExclusiveFile &&other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

ExclusiveFile &ExclusiveFile::operator=(ExclusiveFile &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

ExclusiveFile::~ExclusiveFile()
{
    close();
}

Status<FileError> ExclusiveFile::open(const std::string &path, FileLock lock)
{
    return open(path, std::chrono::milliseconds(0), lock);
}

Status<FileError> ExclusiveFile::open(const std::string &path, std::chrono::milliseconds wait, FileLock lock)
{
    close();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return Failure(FileError::fromErrno(errno));
        if (!S_ISREG(st.st_mode))
            return Failure(FileError{FileError::Kind::Failed, EINVAL});
        // A save cut off while it wrote this file in place is finished first: until then the
        // file may hold a mix of old and new bytes.
        Status<FileError> finished = finishInterruptedSave(path);
        int fd = -1;
        short lockType = lock == FileLock::Exclusive ? F_WRLCK : F_RDLCK;
        if (finished) {
            if (lockType == F_WRLCK) {
                fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
                if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
                    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                    lockType = F_RDLCK;
                }
            } else {
                fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            }
            if (fd < 0)
                return Failure(FileError::fromErrno(errno));
            if (lockFile(fd, lockType)) {
                // A save renames a new file over the path while its writer still holds the old
                // one; a lock won on that old file would guard nothing.
                struct stat held {
                }, named{};
                if (fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
                    held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                    m_fd = fd;
                    return {};
                }
                ::close(fd);
                continue;
            }
            ::close(fd);
        } else if (finished.error() != FileError::Locked) {
            return finished;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return Failure(FileError::Locked);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Result<uint64_t, FileError> ExclusiveFile::size() const
{
    struct stat st {};
    if (m_fd < 0)
        return Failure(FileError::Failed);
    if (fstat(m_fd, &st) != 0)
        return Failure(FileError::fromErrno(errno));
    return static_cast<uint64_t>(st.st_size);
}

Result<size_t, FileError> ExclusiveFile::read(void *buffer, size_t n)
{
    size_t total = 0;
    auto *out = static_cast<char *>(buffer);
    while (total < n) {
        ssize_t r = ::read(m_fd, out + total, n - total);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Failure(FileError::fromErrno(errno));
        }
        if (r == 0)
            break;
        total += static_cast<size_t>(r);
    }
    return total;
}

Status<FileError> ExclusiveFile::rewind()
{
    if (m_fd < 0 || lseek(m_fd, 0, SEEK_SET) != 0)
        return Failure(FileError::Failed);
    return {};
}

void ExclusiveFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the description releases its OFD lock
    m_fd = -1;
}

Result<std::string, FileError> ExclusiveFile::readAll()
{
    const Result<uint64_t, FileError> expected = size();
    if (!expected || *expected > SIZE_MAX / 2 || !rewind())
        return Failure(FileError::Failed);
    std::string data;
    try {
        data.resize(static_cast<size_t>(*expected) + 1); // one byte more shows growth
    } catch (const std::bad_alloc &) {
        return Failure(FileError::Failed);
    }
    const Result<size_t, FileError> got = read(data.data(), data.size());
    const Result<uint64_t, FileError> after = size();
    if (!got || *got != *expected || !after || *after != *expected)
        return Failure(FileError::Failed);
    data.resize(*got);
    return data;
}

bool fileExists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool sameFile(const std::string &a, const std::string &b)
{
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

Result<InputStream, FileError> InputStream::open(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Failure(FileError::fromErrno(errno));
    return InputStream(fd, true);
}

InputStream InputStream::standardInput()
{
    return InputStream(STDIN_FILENO, false);
}

InputStream InputStream::borrow(int descriptor)
{
    return InputStream(descriptor, false);
}

InputStream::InputStream(InputStream &&other) noexcept : m_fd(other.m_fd), m_owned(other.m_owned)
{
    other.m_fd = -1;
    other.m_owned = false;
}

InputStream &InputStream::operator=(InputStream &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_owned = other.m_owned;
        other.m_fd = -1;
        other.m_owned = false;
    }
    return *this;
}

InputStream::~InputStream()
{
    close();
}

void InputStream::close()
{
    if (m_owned && m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_owned = false;
}

Result<size_t, FileError> InputStream::readSome(void *buffer, size_t n)
{
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, n);
        if (got >= 0)
            return static_cast<size_t>(got);
        if (errno != EINTR)
            return Failure(FileError::fromErrno(errno));
    }
}

OwnerOnlyNewFiles::OwnerOnlyNewFiles() : m_previousMask(::umask(077)) {}

OwnerOnlyNewFiles::~OwnerOnlyNewFiles()
{
    ::umask(static_cast<mode_t>(m_previousMask));
}

SimulatedFileFaults &simulatedFileFaults()
{
    static SimulatedFileFaults faults;
    return faults;
}

uint32_t currentUserId()
{
    return static_cast<uint32_t>(::getuid());
}

std::optional<uint64_t> freeSpaceFor(const std::string &path)
{
    if (simulatedFileFaults().freeSpace)
        return simulatedFileFaults().freeSpace;
    struct statvfs fs {};
    if (::statvfs(directoryOf(path).c_str(), &fs) != 0)
        return std::nullopt;
    return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

namespace {

// The file a path finally names: symbolic links are followed one by one, and the last one
// may name a file that does not exist yet.
std::string followLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string content(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), content.data(), content.size());
        if (n <= 0 || static_cast<size_t>(n) >= content.size())
            return path;
        content.resize(static_cast<size_t>(n));
        path = content[0] == '/' ? content : directoryOf(path) + "/" + content;
    }
    return path;
}

// A name in folder that no file has yet: prefix and six random characters.
std::string freshName(const std::string &folder, const char *prefix)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (;;) {
        std::string name = folder + "/" + prefix;
        for (int i = 0; i < 6; ++i)
            name.push_back(kChars[random() % (sizeof kChars - 1)]);
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT)
            return name;
    }
}

// Gives the file the group when the process may (a member of the group); otherwise the file
// keeps the saver's group, as any new file would.
void keepGroup(int fd, gid_t group)
{
    if (fchown(fd, static_cast<uid_t>(-1), group) != 0)
        return;
}

bool syncFolderOf(const std::string &path)
{
    const int dir = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool synced = fsync(dir) == 0;
    ::close(dir);
    return synced;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The rollback journal of an in-place save
//
// Layout: 8 bytes "LRXJRNL1", then the device, the inode and the length of the target's old
// content and a checksum of those old bytes (each u64 in the machine's byte order: the
// journal never leaves the machine), then the old bytes. The header is written last and the
// whole journal flushed before the target is touched, so a journal whose checksum does not
// match was cut off before the save changed anything.

namespace {

constexpr char kJournalMagic[8] = {'L', 'R', 'X', 'J', 'R', 'N', 'L', '1'};

struct JournalHeader {
    char magic[8];
    uint64_t device;
    uint64_t inode;
    uint64_t oldSize;
    uint64_t checksum;
};

// A running checksum over the journal's bytes: it only has to tell a complete journal from one
// that a crash cut off or left with stale blocks.
class Checksum {
public:
    void add(const char *data, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            m_word |= uint64_t(static_cast<unsigned char>(data[i])) << (8 * m_filled);
            if (++m_filled == 8)
                mix();
        }
    }
    uint64_t value()
    {
        m_word ^= uint64_t(m_filled) << 56;
        mix();
        return m_hash;
    }

private:
    void mix()
    {
        m_hash = (m_hash ^ m_word) * 0x100000001b3ULL;
        m_hash ^= m_hash >> 29;
        m_word = 0;
        m_filled = 0;
    }
    uint64_t m_hash = 0xcbf29ce484222325ULL;
    uint64_t m_word = 0;
    unsigned m_filled = 0;
};

bool readExactly(int fd, void *buffer, size_t n, off_t at)
{
    auto *out = static_cast<char *>(buffer);
    while (n > 0) {
        const ssize_t r = ::pread(fd, out, n, at);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        out += r;
        at += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool writeExactly(int fd, const void *buffer, size_t n, off_t at)
{
    const auto *in = static_cast<const char *>(buffer);
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, in, n, at);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        in += w;
        at += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Copies length bytes from one descriptor at fromAt to another at toAt. With a limit (a
// simulated failure) it stops with false once that many bytes are written; with a checksum it
// adds the bytes copied.
bool copyRange(int from, off_t fromAt, int to, off_t toAt, uint64_t length, Checksum *sum = nullptr,
               std::optional<uint64_t> limit = std::nullopt, std::optional<uint64_t> dieAt = std::nullopt)
{
    std::string buffer(kWriteBuffer, '\0');
    uint64_t at = 0;
    while (at < length) {
        if (dieAt && at >= *dieAt)
            _exit(99); // a simulated kill: nothing is cleaned up
        if (limit && at >= *limit) {
            errno = EIO;
            return false;
        }
        uint64_t left = length - at;
        if (limit)
            left = std::min(left, *limit - at);
        if (dieAt)
            left = std::min(left, *dieAt - at);
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), left));
        if (!readExactly(from, buffer.data(), n, fromAt + static_cast<off_t>(at))) {
            if (errno == 0)
                errno = EIO;
            return false;
        }
        if (sum)
            sum->add(buffer.data(), n);
        if (!writeExactly(to, buffer.data(), n, toAt + static_cast<off_t>(at)))
            return false;
        at += n;
    }
    return true;
}

bool copyContent(int from, int to, uint64_t length)
{
    return copyRange(from, 0, to, 0, length);
}

// The mount a path belongs to; nullopt when the system cannot tell.
std::optional<uint64_t> mountIdOf(const std::string &path)
{
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &sx) != 0 || !(sx.stx_mask & STATX_MNT_ID))
        return std::nullopt;
    return sx.stx_mnt_id;
}

// True when path is a mount point of its own (a file bind-mounted over another): renaming over
// it cannot work.
bool isMountPoint(const std::string &path)
{
    const std::optional<uint64_t> file = mountIdOf(path);
    const std::optional<uint64_t> folder = mountIdOf(directoryOf(path));
    return file && folder && *file != *folder;
}

// Reads a journal's header and checks the old bytes against it. True when the journal is
// complete.
bool journalComplete(int journal, JournalHeader &header)
{
    struct stat st {};
    if (fstat(journal, &st) != 0 || static_cast<uint64_t>(st.st_size) < sizeof header ||
        !readExactly(journal, &header, sizeof header, 0) ||
        std::memcmp(header.magic, kJournalMagic, sizeof kJournalMagic) != 0 ||
        static_cast<uint64_t>(st.st_size) - sizeof header != header.oldSize)
        return false;
    Checksum sum;
    std::string buffer(kWriteBuffer, '\0');
    for (uint64_t at = 0; at < header.oldSize;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), header.oldSize - at));
        if (!readExactly(journal, buffer.data(), n, static_cast<off_t>(sizeof header + at)))
            return false;
        sum.add(buffer.data(), n);
        at += n;
    }
    return sum.value() == header.checksum;
}

} // namespace

std::string journalPathFor(const std::string &path)
{
    const std::string target = followLinks(path);
    std::string name = fileNameOf(target);
    // The name stays within the limit on the length of a name; a long one is cut short and
    // made unique again by a hash of the whole name.
    if (name.size() > 200) {
        Checksum hash; // the same in every program and build
        hash.add(name.data(), name.size());
        name = name.substr(0, 180) + "-" + std::to_string(hash.value() % 1000000007ULL);
    }
    return directoryOf(target) + "/." + name + "-journal";
}

Status<FileError> finishInterruptedSave(const std::string &path)
{
    const std::string journalPath = journalPathFor(path);
    const int journal = ::open(journalPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (journal < 0) {
        if (errno == ENOENT)
            return {};
        return Failure(FileError::fromErrno(errno));
    }
    // The writer holds its journal locked: while it lives, the save is still running.
    if (!lockFile(journal, F_WRLCK)) {
        ::close(journal);
        return Failure(FileError::Locked);
    }
    struct stat held {
    }, named{};
    if (fstat(journal, &held) != 0 || ::lstat(journalPath.c_str(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
        ::close(journal); // another process finished it meanwhile
        return {};
    }
    JournalHeader header{};
    int code = 0;
    if (journalComplete(journal, header)) {
        const std::string target = followLinks(path);
        struct stat st {};
        // A journal of another file (one that has since replaced this one) is stale.
        if (::stat(target.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == header.device &&
            static_cast<uint64_t>(st.st_ino) == header.inode) {
            const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
            const bool restored = fd >= 0 && copyRange(journal, sizeof header, fd, 0, header.oldSize) &&
                                  ftruncate(fd, static_cast<off_t>(header.oldSize)) == 0 && fsync(fd) == 0;
            if (!restored)
                code = errno ? errno : EIO;
            if (fd >= 0)
                ::close(fd);
        }
    }
    // The journal goes only once the old bytes are back: until then it is their only copy.
    if (code == 0) {
        ::unlink(journalPath.c_str());
        syncFolderOf(journalPath);
    }
    ::close(journal);
    if (code != 0)
        return Failure(FileError::fromErrno(code));
    return {};
}

SaveFile::SaveFile(std::string targetPath) : m_target(std::move(targetPath)) {}

SaveFile::~SaveFile()
{
    rollback();
}

FileError SaveFile::fail(FileError error)
{
    if (!m_error)
        m_error = error;
    return *m_error;
}

FileError SaveFile::failWithErrno()
{
    return fail(FileError::fromErrno(errno ? errno : EIO));
}

Status<FileError> SaveFile::open()
{
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // A device or a pipe (standard output, say) cannot be replaced: it gets the bytes.
        m_fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
        m_direct = m_fd >= 0;
        if (!m_direct)
            return Failure(failWithErrno());
        return {};
    }
    // Saving through a symbolic link replaces the file it points to: renaming over the link
    // itself would cut it off and leave the real file with the old content.
    m_target = followLinks(m_target);
    if (::stat(m_target.c_str(), &st) == 0) {
        // A file without any write permission is read-only, for root too, as "copy over the
        // target" has it; otherwise the process must be allowed to write it. (A rename would
        // replace it whatever its own permissions say.)
        if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
            return Failure(fail(FileError{FileError::Kind::ReadOnly, EACCES}));
        if (S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
            return Failure(failWithErrno());
        // A save of this file that was cut off is rolled back before anything else happens.
        if (Status<FileError> finished = finishInterruptedSave(m_target); !finished)
            return Failure(fail(finished.error()));
    }
    const std::string folder = directoryOf(m_target);
    // An unnamed file vanishes with the process; it gets its name only to be renamed.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string pattern = folder + "/.lrx-XXXXXX";
        fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0)
            m_tempPath = pattern;
    }
    if (fd < 0)
        return Failure(failWithErrno());
    m_fd = fd;
    m_buffer.reserve(kWriteBuffer);
    return {};
}

bool SaveFile::flushBuffer()
{
    if (m_error || m_fd < 0)
        return false;
    if (!writeAll(m_fd, m_buffer.data(), m_buffer.size()))
        failWithErrno();
    m_buffer.clear();
    return !m_error;
}

Status<FileError> SaveFile::write(const void *data, size_t n)
{
    if (m_error)
        return Failure(*m_error);
    if (m_fd < 0)
        return Failure(fail(FileError::Failed));
    if (m_buffer.size() + n > kWriteBuffer && !flushBuffer())
        return Failure(*m_error);
    if (n >= kWriteBuffer) {
        if (!writeAll(m_fd, static_cast<const char *>(data), n))
            return Failure(failWithErrno());
        return {};
    }
    m_buffer.append(static_cast<const char *>(data), n);
    return {};
}

Result<FileStamp, FileError> SaveFile::commit()
{
    if (m_direct) {
        const bool flushed = flushBuffer();
        const bool closed = ::close(m_fd) == 0;
        const int code = errno;
        m_fd = -1;
        if (!flushed)
            return Failure(*m_error);
        if (!closed)
            return Failure(fail(FileError::fromErrno(code)));
        return FileStamp{};
    }
    if (m_error) {
        rollback();
        return Failure(*m_error);
    }
    if (m_fd < 0)
        return Failure(fail(FileError::Failed));
    if (!flushBuffer() || fsync(m_fd) != 0) {
        if (!m_error)
            failWithErrno();
        rollback();
        return Failure(*m_error);
    }
    struct stat old {};
    const bool exists = ::stat(m_target.c_str(), &old) == 0;
    if (m_beforeReplace && !m_beforeReplace()) {
        rollback();
        return Failure(fail(FileError::Changed));
    }
    bool replaced;
    // A rename would give the other names of a hard-linked file the old content for good, and
    // cannot replace a file mounted on its own.
    if (exists && S_ISREG(old.st_mode) && (old.st_nlink > 1 || isMountPoint(m_target)))
        replaced = replaceInPlace(old);
    else
        replaced = replaceByRename(exists ? &old : nullptr);
    rollback();
    if (!replaced)
        return Failure(m_error.value_or(FileError::Failed));
    return m_committed;
}

bool SaveFile::nameTemporaryFile()
{
    if (!m_tempPath.empty())
        return true;
    const std::string name = freshName(directoryOf(m_target), ".lrx-");
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        ::linkat(m_fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
        m_tempPath = name;
        return true;
    }
    // Neither way of naming an unnamed file is open to this process (no /proc, say): its
    // content goes to a named temporary file instead.
    std::string pattern = directoryOf(m_target) + "/.lrx-XXXXXX";
    const int named = mkostemp(pattern.data(), O_CLOEXEC);
    if (named < 0) {
        failWithErrno();
        return false;
    }
    m_tempPath = pattern;
    struct stat st {};
    const bool copied = fstat(m_fd, &st) == 0 &&
                        copyContent(m_fd, named, static_cast<uint64_t>(st.st_size)) && fsync(named) == 0;
    if (!copied)
        failWithErrno();
    ::close(m_fd);
    m_fd = named;
    return copied;
}

// Gives the new file the old one's owner, group, permission bits and extended attributes
// (access control lists are kept as attributes of the system namespace); a new target gets the
// permissions that the process's mask leaves.
bool SaveFile::keepAttributes(const struct stat *old)
{
    mode_t mode = 0666;
    if (old) {
        mode = old->st_mode & 07777;
        // Kept when the process may: root saving a user's file leaves it the user's, and a
        // member of the file's group keeps the group. Where neither is allowed the file
        // becomes the saver's, as any new file would.
        if ((old->st_uid != geteuid() || old->st_gid != getegid()) &&
            fchown(m_fd, old->st_uid, old->st_gid) != 0)
            keepGroup(m_fd, old->st_gid);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    if (fchmod(m_fd, mode) != 0) {
        failWithErrno();
        return false;
    }
    if (!old)
        return true;
    // After the permission bits: setting them would rewrite the mask entry of an access list.
    ssize_t length = ::listxattr(m_target.c_str(), nullptr, 0);
    if (length < 0)
        return errno == ENOTSUP || errno == ENODATA; // a file system without attributes
    std::string names(static_cast<size_t>(length), '\0');
    length = ::listxattr(m_target.c_str(), names.data(), names.size());
    if (length < 0) {
        failWithErrno();
        return false;
    }
    names.resize(static_cast<size_t>(length));
    std::string value;
    for (size_t at = 0; at < names.size();) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        const ssize_t size = ::getxattr(m_target.c_str(), name.c_str(), nullptr, 0);
        if (size < 0)
            continue; // gone meanwhile, or not readable by this process
        value.resize(static_cast<size_t>(size));
        const ssize_t got = ::getxattr(m_target.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0)
            continue;
        if (::fsetxattr(m_fd, name.c_str(), value.data(), static_cast<size_t>(got), 0) != 0 &&
            errno != EPERM && errno != EACCES && errno != ENOTSUP) {
            // Attributes the process may not set (a security label, a trusted attribute) stay
            // behind as they would with any program that saves by renaming; any other failure
            // would lose them, so the save stops.
            failWithErrno();
            return false;
        }
    }
    return true;
}

bool SaveFile::replaceByRename(const struct stat *old)
{
    struct stat written {};
    if (!keepAttributes(old) || !nameTemporaryFile())
        return false;
    if (fstat(m_fd, &written) != 0) {
        failWithErrno();
        return false;
    }
    // The file keeps its stamp through the rename.
    m_committed = FileStamp::of(written);
    if (!simulatedFileFaults().renameFails && ::rename(m_tempPath.c_str(), m_target.c_str()) == 0) {
        m_tempPath.clear();
        syncFolderOf(m_target);
        return true;
    }
    const int renameError = simulatedFileFaults().renameFails ? EBUSY : errno;
    // The named copy goes at once: the in-place write below keeps its content through the
    // descriptor, and a process killed during it must leave nothing behind.
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    struct stat current {};
    // A mount point (EBUSY, EXDEV) cannot be renamed over, nor can another user's file in a
    // folder with the sticky bit (EPERM, EACCES) that this user may still write.
    const bool renameImpossible =
        renameError == EBUSY || renameError == EXDEV || renameError == EPERM || renameError == EACCES;
    if (!old || !renameImpossible || ::stat(m_target.c_str(), &current) != 0) {
        fail(FileError::fromErrno(renameError));
        return false;
    }
    // Renaming is impossible (the target is a mount point of its own, say): write in place.
    return replaceInPlace(current);
}

bool SaveFile::replaceInPlace(const struct stat &old)
{
    const SimulatedFileFaults &faults = simulatedFileFaults();
    struct stat temp {};
    if (fstat(m_fd, &temp) != 0) {
        failWithErrno();
        return false;
    }
    const uint64_t oldSize = static_cast<uint64_t>(old.st_size);
    const uint64_t newSize = static_cast<uint64_t>(temp.st_size);
    const int target = ::open(m_target.c_str(), O_RDWR | O_CLOEXEC);
    if (target < 0) {
        failWithErrno();
        return false;
    }
    // The journal is created and locked under its own name; the lock tells the next open that
    // the save is still running. Should another process have removed a just-created journal
    // before the lock was won, a new one is made.
    const std::string journalPath = journalPathFor(m_target);
    int journal = -1;
    for (int attempt = 0; attempt < 10 && journal < 0; ++attempt) {
        journal = ::open(journalPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (journal < 0)
            break;
        struct stat held {
        }, named{};
        if (!lockFile(journal, F_WRLCK) || fstat(journal, &held) != 0 ||
            ::lstat(journalPath.c_str(), &named) != 0 || held.st_ino != named.st_ino) {
            ::close(journal);
            journal = -1;
        }
    }
    if (journal < 0) {
        // No journal, no safe in-place write: the target stays as it is.
        failWithErrno();
        ::close(target);
        return false;
    }
    // The old bytes first, then the header that makes the journal complete, all on disk
    // (with the journal's name) before the target is touched.
    JournalHeader header{};
    std::memcpy(header.magic, kJournalMagic, sizeof kJournalMagic);
    header.device = static_cast<uint64_t>(old.st_dev);
    header.inode = static_cast<uint64_t>(old.st_ino);
    header.oldSize = oldSize;
    Checksum sum;
    bool journalled = copyRange(target, 0, journal, sizeof header, oldSize, &sum);
    header.checksum = sum.value();
    journalled = journalled && writeExactly(journal, &header, sizeof header, 0) && fsync(journal) == 0 &&
                 syncFolderOf(journalPath);
    bool ok = journalled;
    // Then the room for the new bytes, so a full disk shows before the old bytes are touched.
    if (ok && newSize > oldSize) {
        const int code = posix_fallocate(target, 0, static_cast<off_t>(newSize));
        if (code != 0) {
            errno = code;
            ok = false;
        }
    }
    bool touched = false;
    if (ok) {
        touched = true;
        struct stat written {};
        ok = copyRange(m_fd, 0, target, 0, newSize, nullptr, faults.inPlaceFailsAt, faults.inPlaceDiesAt) &&
             ftruncate(target, static_cast<off_t>(newSize)) == 0 && fsync(target) == 0 &&
             fstat(target, &written) == 0;
        if (ok)
            m_committed = FileStamp::of(written);
    }
    if (!ok)
        failWithErrno();
    bool restored = true;
    if (!ok && journalled)
        restored = copyRange(journal, sizeof header, target, 0, oldSize) &&
                   ftruncate(target, static_cast<off_t>(oldSize)) == 0 && fsync(target) == 0;
    ::close(target);
    // A journal whose old bytes could not be put back is their only copy: it stays for the
    // next open to finish. One that was never complete guards nothing and goes.
    if (restored || !touched) {
        ::unlink(journalPath.c_str());
        syncFolderOf(journalPath);
    }
    ::close(journal);
    return ok;
}

void SaveFile::rollback()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
}

Result<std::string, FileError> readWholeFile(const std::string &path, size_t streamLimit)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Failure(FileError::fromErrno(errno));
    std::string data;
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buf[1 << 16];
    try {
        if (regular && st.st_size > 0)
            data.reserve(static_cast<size_t>(st.st_size));
        for (;;) {
            ssize_t r = ::read(fd, buf, sizeof buf);
            if (r < 0 && errno == EINTR)
                continue;
            // A device or pipe may never end (/dev/zero): it is read up to the limit only.
            if (r < 0 || (!regular && data.size() + static_cast<size_t>(r) > streamLimit)) {
                const int code = r < 0 ? errno : EFBIG;
                ::close(fd);
                return Failure(FileError{FileError::Kind::Failed, code});
            }
            if (r == 0)
                break;
            data.append(buf, static_cast<size_t>(r));
        }
    } catch (const std::bad_alloc &) {
        ::close(fd);
        return Failure(FileError{FileError::Kind::Failed, ENOMEM});
    }
    ::close(fd);
    return data;
}

std::string directoryOf(const std::string &path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string &path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string absolutePath(const std::string &path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return path;
    std::string base(cwd);
    if (path.empty() || path == ".")
        return base;
    return base == "/" ? "/" + path : base + "/" + path;
}

} // namespace lumarind
