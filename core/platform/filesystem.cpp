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

Status<FileError> ExclusiveFile::open(const std::string &path)
{
    return open(path, std::chrono::milliseconds(0));
}

Status<FileError> ExclusiveFile::open(const std::string &path, std::chrono::milliseconds wait)
{
    close();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return Failure(errno == ENOENT || errno == ENOTDIR ? FileError::NotFound : FileError::Failed);
        if (!S_ISREG(st.st_mode))
            return Failure(FileError::Failed);
        short lockType = F_WRLCK;
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            lockType = F_RDLCK;
        }
        if (fd < 0)
            return Failure(errno == ENOENT ? FileError::NotFound : FileError::Failed);
        if (lockFile(fd, lockType)) {
            // A save renames a new file over the path while its writer still holds the old
            // one; a lock won on that old file would guard nothing.
            struct stat held {
            }, named{};
            if (fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                m_fd = fd;
                return {};
            }
            ::close(fd);
            continue;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline)
            return Failure(FileError::Locked);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Result<uint64_t, FileError> ExclusiveFile::size() const
{
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return Failure(FileError::Failed);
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
            return Failure(FileError::Failed);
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
        return Failure(errno == ENOENT ? FileError::NotFound : FileError::Failed);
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
            return Failure(FileError::Failed);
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

// Copies length bytes from one descriptor to another, both from offset 0. With a limit (a
// simulated failure) it stops with false once that many bytes are written.
bool copyContent(int from, int to, uint64_t length, std::optional<uint64_t> limit = std::nullopt)
{
    std::string buffer(kWriteBuffer, '\0');
    uint64_t at = 0;
    while (at < length) {
        if (limit && at >= *limit)
            return false;
        const uint64_t left = limit ? std::min(length, *limit) - at : length - at;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), left));
        const ssize_t r = ::pread(from, buffer.data(), n, static_cast<off_t>(at));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        for (size_t done = 0; done < static_cast<size_t>(r);) {
            const ssize_t w = ::pwrite(to, buffer.data() + done, static_cast<size_t>(r) - done,
                                       static_cast<off_t>(at + done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += static_cast<size_t>(w);
        }
        at += static_cast<uint64_t>(r);
    }
    return true;
}

} // namespace

SaveFile::SaveFile(std::string targetPath) : m_target(std::move(targetPath)) {}

SaveFile::~SaveFile()
{
    rollback();
}

Status<FileError> SaveFile::open()
{
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // A device or a pipe (standard output, say) cannot be replaced: it gets the bytes.
        m_fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
        m_direct = m_fd >= 0;
        m_failed = !m_direct;
        if (m_failed)
            return Failure(FileError::Failed);
        return {};
    }
    // Saving through a symbolic link replaces the file it points to: renaming over the link
    // itself would cut it off and leave the real file with the old content.
    m_target = followLinks(m_target);
    const std::string folder = directoryOf(m_target);
    // An unnamed file vanishes with the process; it gets its name only to be renamed.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string pattern = folder + "/.lrx-XXXXXX";
        fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0)
            m_tempPath = pattern;
    }
    if (fd < 0) {
        m_failed = true;
        return Failure(errno == ENOENT || errno == ENOTDIR ? FileError::NotFound : FileError::Failed);
    }
    m_fd = fd;
    m_buffer.reserve(kWriteBuffer);
    return {};
}

bool SaveFile::flushBuffer()
{
    if (m_failed || m_fd < 0)
        return false;
    if (!writeAll(m_fd, m_buffer.data(), m_buffer.size()))
        m_failed = true;
    m_buffer.clear();
    return !m_failed;
}

Status<FileError> SaveFile::write(const void *data, size_t n)
{
    if (m_failed || m_fd < 0)
        return Failure(FileError::Failed);
    if (m_buffer.size() + n > kWriteBuffer && !flushBuffer())
        return Failure(FileError::Failed);
    if (n >= kWriteBuffer) {
        if (!writeAll(m_fd, static_cast<const char *>(data), n)) {
            m_failed = true;
            return Failure(FileError::Failed);
        }
        return {};
    }
    m_buffer.append(static_cast<const char *>(data), n);
    return {};
}

Status<FileError> SaveFile::commit()
{
    if (m_direct) {
        const bool flushed = flushBuffer();
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!flushed || !closed)
            return Failure(FileError::Failed);
        return {};
    }
    if (m_fd < 0 || m_failed || !flushBuffer() || fsync(m_fd) != 0) {
        rollback();
        return Failure(FileError::Failed);
    }
    struct stat old {};
    const bool exists = ::stat(m_target.c_str(), &old) == 0;
    if (m_beforeReplace && !m_beforeReplace()) {
        rollback();
        return Failure(FileError::Failed);
    }
    bool replaced;
    // A rename would give the other names of a hard-linked file the old content for good.
    if (exists && S_ISREG(old.st_mode) && old.st_nlink > 1)
        replaced = replaceInPlace(old);
    else
        replaced = replaceByRename(exists ? &old : nullptr);
    rollback();
    if (!replaced)
        return Failure(FileError::Failed);
    return {};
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
    if (named < 0)
        return false;
    m_tempPath = pattern;
    struct stat st {};
    const bool copied = fstat(m_fd, &st) == 0 &&
                        copyContent(m_fd, named, static_cast<uint64_t>(st.st_size)) && fsync(named) == 0;
    ::close(m_fd);
    m_fd = named;
    return copied;
}

bool SaveFile::replaceByRename(const struct stat *old)
{
    if (!nameTemporaryFile())
        return false;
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
    if (fchmod(m_fd, mode) != 0)
        return false;
    if (!simulatedFileFaults().renameFails && ::rename(m_tempPath.c_str(), m_target.c_str()) == 0) {
        m_tempPath.clear();
        syncFolderOf(m_target);
        return true;
    }
    struct stat current {};
    if (!old || ::stat(m_target.c_str(), &current) != 0)
        return false;
    // Renaming is impossible (the target is a mount point of its own, say): write in place.
    return replaceInPlace(current);
}

bool SaveFile::replaceInPlace(const struct stat &old)
{
    struct stat temp {};
    if (fstat(m_fd, &temp) != 0)
        return false;
    const uint64_t oldSize = static_cast<uint64_t>(old.st_size);
    const uint64_t newSize = static_cast<uint64_t>(temp.st_size);
    const int target = ::open(m_target.c_str(), O_RDWR | O_CLOEXEC);
    if (target < 0)
        return false;
    // First a complete copy of the old bytes beside the target: should anything below fail,
    // or the process die, the old content still exists.
    // The backup's name repeats the file's, cut short enough to stay within the limit on the
    // length of a name.
    const std::string backupPrefix = "." + fileNameOf(m_target).substr(0, 200) + ".old-";
    std::string backupPath = freshName(directoryOf(m_target), backupPrefix.c_str());
    int backup = ::open(backupPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = backup >= 0 && copyContent(target, backup, oldSize) && fsync(backup) == 0;
    bool restored = true;
    // Then the room for the new bytes, so a full disk shows before the old bytes are touched.
    if (ok && newSize > oldSize) {
        ok = posix_fallocate(target, 0, static_cast<off_t>(newSize)) == 0;
        if (!ok)
            restored = ftruncate(target, static_cast<off_t>(oldSize)) == 0;
    }
    if (ok) {
        ok = copyContent(m_fd, target, newSize, simulatedFileFaults().inPlaceFailsAt) &&
             ftruncate(target, static_cast<off_t>(newSize)) == 0 && fsync(target) == 0;
        if (!ok)
            restored = copyContent(backup, target, oldSize) &&
                       ftruncate(target, static_cast<off_t>(oldSize)) == 0 && fsync(target) == 0;
    }
    ::close(target);
    if (backup >= 0)
        ::close(backup);
    // A backup that could not be put back is the only complete old content: it stays.
    if (backup >= 0 && restored)
        ::unlink(backupPath.c_str());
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
        return Failure(errno == ENOENT ? FileError::NotFound : FileError::Failed);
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
                ::close(fd);
                return Failure(FileError::Failed);
            }
            if (r == 0)
                break;
            data.append(buf, static_cast<size_t>(r));
        }
    } catch (const std::bad_alloc &) {
        ::close(fd);
        return Failure(FileError::Failed);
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
