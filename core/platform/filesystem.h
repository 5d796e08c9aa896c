#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumarind {

/// Outcome of opening a file for exclusive use.
enum class OpenStatus { Opened, NotFound, Failed, Locked };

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

    OpenStatus open(const std::string &path);
    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    /// Size in bytes at the time of the call, or nullopt on failure.
    std::optional<uint64_t> size() const;
    /// Reads up to n bytes; returns the count read (0 at the end), or -1 on failure.
    long long read(void *buffer, size_t n);
    void close();

    /// Maps the whole file read-only (see MappedView); an empty view for an empty file.
    class MappedView map() const;

private:
    int m_fd = -1;
};

/// A read-only memory mapping of a file, unmapped on destruction. Readers parse straight from
/// it, so loading a large note file costs no copy of it in memory.
class MappedView {
public:
    MappedView() = default;
    MappedView(const MappedView &) = delete;
    MappedView &operator=(const MappedView &) = delete;
    MappedView(MappedView &&other) noexcept;
    MappedView &operator=(MappedView &&other) noexcept;
    ~MappedView();

    bool ok() const { return m_ok; }
    std::string_view bytes() const { return {static_cast<const char *>(m_data), m_size}; }

private:
    friend class ExclusiveFile;
    void *m_data = nullptr;
    size_t m_size = 0;
    bool m_ok = false;
};

/// Last-write time in 100-nanosecond units since 1601 (nanosecond precision from the file
/// system, so two saves within one second are told apart). nullopt when the file is missing.
std::optional<uint64_t> lastWriteTime(const std::string &path);

bool fileExists(const std::string &path);

/// Writes a file safely: the content goes to a temporary file in the target's own folder,
/// which is flushed to disk and then renamed over the target, so the target is either the
/// old or the complete new file. The target's permission bits are kept. When renaming is
/// impossible (another file system, say) the content is copied over the target instead.
class SaveFile {
public:
    explicit SaveFile(std::string targetPath);
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;
    ~SaveFile(); ///< rolls back when commit() did not succeed

    /// Creates the temporary file; false when it cannot be created.
    bool open();
    /// Buffered write; false once any write failed (later writes are ignored).
    bool write(const void *data, size_t n);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    /// Flushes, syncs and moves the content over the target. false leaves the target as it was.
    bool commit();
    /// Removes the temporary file without touching the target.
    void rollback();
    bool failed() const { return m_failed; }

private:
    bool flushBuffer();
    std::string m_target;
    std::string m_tempPath;
    int m_fd = -1;
    bool m_failed = false;
    std::string m_buffer;
};

/// Reads a whole file into memory (the file is never modified). nullopt when it cannot be read.
std::optional<std::string> readWholeFile(const std::string &path);

/// Directory part of a path ("." for a bare name) and the file name part.
std::string directoryOf(const std::string &path);
std::string fileNameOf(const std::string &path);
/// Absolute form of a path against the current directory (no symlink resolution).
std::string absolutePath(const std::string &path);

} // namespace lumarind
