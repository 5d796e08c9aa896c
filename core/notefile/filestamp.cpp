/*
 * Captures a file's identity from stat() as its device, inode and size, or returns no stamp when
 * stat fails for the path.
 */
#include "core/notefile/filestamp.h"

#include <sys/stat.h>

namespace lumarind {

std::optional<FileStamp> FileStamp::of(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<uint64_t>(st.st_size);
    return stamp;
}

} // namespace lumarind
