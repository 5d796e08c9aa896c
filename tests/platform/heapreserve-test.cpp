#include "core/platform/heapreserve.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

using namespace lumarind;

namespace {

/// The VmFlags of the mapping that holds address, from /proc/self/smaps.
std::string mappingFlags(const void *address)
{
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    std::string line;
    while (std::getline(smaps, line)) {
        uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> begin >> dash >> end && dash == '-') {
            inside = at >= begin && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

} // namespace

TEST(HeapReserve, SmallBlocksOfALargeLoadComeFromHugePageHeap)
{
    {
        const HeapReserve reserve(64u << 20);
        if (!reserve.active())
            GTEST_SKIP() << "the allocator takes no settings here";
        // Larger than any free block the heap had before, so it comes from the reserve.
        constexpr size_t kBlock = 8u << 20;
        std::unique_ptr<char[]> during(new char[kBlock]);
        const char *last = during.get() + kBlock - 1;
        EXPECT_NE(mappingFlags(last).find(" hg"), std::string::npos) << mappingFlags(last);
    }
    // A small load is left as it is.
    const HeapReserve small(1u << 20);
    EXPECT_FALSE(small.active());
}
