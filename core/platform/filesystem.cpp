#include "core/platform/filesystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumarind {

namespace {
constexpr uint64_t kUnixEpochInFileTime = 116444736000000000ULL;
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

OpenStatus ExclusiveFile::open(const std::string &path)
{
    close();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? OpenStatus::NotFound : OpenStatus::Failed;
    if (!S_ISREG(st.st_mode))
        return OpenStatus::Failed;
    short lockType = F_WRLCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        lockType = F_RDLCK;
    }
    if (fd < 0)
        return errno == ENOENT ? OpenStatus::NotFound : OpenStatus::Failed;
    if (!lockFile(fd, lockType)) {
        ::close(fd);
        return OpenStatus::Locked;
    }
    m_fd = fd;
    return OpenStatus::Opened;
}

std::optional<uint64_t> ExclusiveFile::size() const
{
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

long long ExclusiveFile::read(void *buffer, size_t n)
{
    size_t total = 0;
    auto *out = static_cast<char *>(buffer);
    while (total < n) {
        ssize_t r = ::read(m_fd, out + total, n - total);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        total += static_cast<size_t>(r);
    }
    return static_cast<long long>(total);
}

void ExclusiveFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the description releases its OFD lock
    m_fd = -1;
}

MappedView ExclusiveFile::map() const
{
    MappedView view;
    auto n = size();
    if (!n)
        return view;
    if (*n == 0) {
        view.m_ok = true;
        return view;
    }
    void *p = mmap(nullptr, static_cast<size_t>(*n), PROT_READ, MAP_PRIVATE, m_fd, 0);
    if (p == MAP_FAILED)
        return view;
    madvise(p, static_cast<size_t>(*n), MADV_SEQUENTIAL);
    view.m_data = p;
    view.m_size = static_cast<size_t>(*n);
    view.m_ok = true;
    return view;
}

MappedView::MappedView(MappedView &&o) noexcept : m_data(o.m_data), m_size(o.m_size), m_ok(o.m_ok)
{
    o.m_data = nullptr;
    o.m_size = 0;
}

MappedView &MappedView::operator=(MappedView &&o) noexcept
{
    if (this != &o) {
        if (m_data)
            munmap(m_data, m_size);
        m_data = o.m_data;
        m_size = o.m_size;
        m_ok = o.m_ok;
        o.m_data = nullptr;
        o.m_size = 0;
    }
    return *this;
}

MappedView::~MappedView()
{
    if (m_data)
        munmap(m_data, m_size);
}

std::optional<uint64_t> lastWriteTime(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    int64_t ticks = static_cast<int64_t>(st.st_mtim.tv_sec) * 10000000 + st.st_mtim.tv_nsec / 100;
    // Sub-tick nanoseconds are folded in by rounding up, so no change is ever lost to rounding.
    if (st.st_mtim.tv_nsec % 100)
        ++ticks;
    return static_cast<uint64_t>(static_cast<int64_t>(kUnixEpochInFileTime) + ticks);
}

bool fileExists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

SaveFile::SaveFile(std::string targetPath) : m_target(std::move(targetPath)) {}

SaveFile::~SaveFile()
{
    rollback();
}

bool SaveFile::open()
{
    // Saving through a symbolic link replaces the file it points to: renaming over the link
    // itself would cut it off and leave the real file with the old content.
    struct stat st {};
    if (::lstat(m_target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *real = ::realpath(m_target.c_str(), nullptr)) {
            m_target = real;
            std::free(real);
        }
    }
    std::string pattern = directoryOf(m_target) + "/.lrx-XXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        m_failed = true;
        return false;
    }
    m_fd = fd;
    m_tempPath = pattern;
    m_buffer.reserve(kWriteBuffer);
    return true;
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

bool SaveFile::write(const void *data, size_t n)
{
    if (m_failed || m_fd < 0)
        return false;
    if (m_buffer.size() + n > kWriteBuffer && !flushBuffer())
        return false;
    if (n >= kWriteBuffer) {
        if (!writeAll(m_fd, static_cast<const char *>(data), n))
            m_failed = true;
        return !m_failed;
    }
    m_buffer.append(static_cast<const char *>(data), n);
    return true;
}

bool SaveFile::commit()
{
    if (m_fd < 0 || m_failed || !flushBuffer()) {
        rollback();
        return false;
    }
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    if (fchmod(m_fd, mode) != 0 || fsync(m_fd) != 0) {
        rollback();
        return false;
    }
    ::close(m_fd);
    m_fd = -1;
    if (::rename(m_tempPath.c_str(), m_target.c_str()) == 0) {
        m_tempPath.clear();
        return true;
    }
    // Renaming is impossible (for example the target is a mount point of its own): copy the
    // complete temporary file over the target instead.
    bool copied = false;
    int in = ::open(m_tempPath.c_str(), O_RDONLY | O_CLOEXEC);
    int out = in >= 0 ? ::open(m_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode) : -1;
    if (in >= 0 && out >= 0) {
        copied = true;
        std::string buf(kWriteBuffer, '\0');
        for (;;) {
            ssize_t r = ::read(in, buf.data(), buf.size());
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0) {
                copied = r == 0;
                break;
            }
            if (!writeAll(out, buf.data(), static_cast<size_t>(r))) {
                copied = false;
                break;
            }
        }
        copied = copied && fsync(out) == 0;
    }
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ::close(out);
    rollback();
    return copied;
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

std::optional<std::string> readWholeFile(const std::string &path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string data;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0)
        data.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (r == 0)
            break;
        data.append(buf, static_cast<size_t>(r));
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
