#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace lumarind {

/// What identifies one state of a file: its last-write time, device, inode and size, all
/// from one look at the file. File systems stamp write times from a clock that advances only
/// every few milliseconds, so two writes close together can share a write time; a file
/// replaced through a new inode, or rewritten with another length, still shows as changed
/// here. (The status-change time is left out: permission or attribute changes alone do not
/// change the content.)
struct FileStamp {
    /// Last-write time in 100-nanosecond units since 1601 (nanosecond precision from the
    /// file system, so two saves within one second are told apart).
    uint64_t writeTime = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;

    /// The stamp of the file at path; nullopt when it does not exist.
    static std::optional<FileStamp> of(const std::string &path);
    /// The stamp of a file whose status the caller has.
    static FileStamp of(const struct ::stat &status);

    bool operator==(const FileStamp &) const = default;
};

/// The last-write time of FileStamp::of(path); nullopt when the file is missing.
std::optional<uint64_t> lastWriteTime(const std::string &path);

} // namespace lumarind
