/*
 * Builds a FileStamp from a file's stat data, turning the modification time into 100-nanosecond
 * ticks on the header's 1601 base; the path overload returns nullopt on any stat failure, not only
 * a missing file, and lastWriteTime keeps only the time.
 */
#include "core/platform/filestamp.h"

#include <sys/stat.h>

namespace lumarind {

namespace {
constexpr uint64_t kUnixEpochInFileTime = 116444736000000000ULL;
} // namespace

std::optional<FileStamp> FileStamp::of(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return of(st);
}

FileStamp FileStamp::of(const struct ::stat &st)
{
    // Example: 2 s and 150 ns give 20000000 plus 1 tick, then the 50 ns remainder rounds up to
    // 20000002.
    int64_t ticks = static_cast<int64_t>(st.st_mtim.tv_sec) * 10000000 + st.st_mtim.tv_nsec / 100;
    // Sub-tick nanoseconds are folded in by rounding up, so no change is ever lost to rounding.
    if (st.st_mtim.tv_nsec % 100)
        ++ticks;
    FileStamp stamp;
    stamp.writeTime = static_cast<uint64_t>(static_cast<int64_t>(kUnixEpochInFileTime) + ticks);
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<uint64_t>(st.st_size);
    return stamp;
}

std::optional<uint64_t> lastWriteTime(const std::string &path)
{
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    return stamp ? std::optional<uint64_t>(stamp->writeTime) : std::nullopt;
}

} // namespace lumarind
