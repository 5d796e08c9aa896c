// Reading and writing generated note files of 10k, 100k and 1M items.
#include "bench/support/generateddocument.h"
#include "core/document/notefile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

using namespace lumarind;

namespace {

std::string tempPath(const char *tag)
{
    return "/tmp/lumarind-bench-" + std::to_string(getpid()) + "-" + tag + ".lrx";
}

// Resident memory in bytes (from /proc/self/statm).
size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void BM_WriteDocument(benchmark::State &state)
{
    auto document = bench::generateDocument({static_cast<size_t>(state.range(0)), state.range(1) != 0});
    const std::string path = tempPath("write");
    const size_t bytes = serializeDocument(*document).size();
    for (auto _ : state) {
        if (!writeDocument(*document, path))
            state.SkipWithError("write failed");
    }
    state.counters["items/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
    std::remove(path.c_str());
}

void BM_ReadDocument(benchmark::State &state)
{
    const std::string path = tempPath("read");
    size_t fileBytes = 0;
    {
        auto document = bench::generateDocument({static_cast<size_t>(state.range(0)), state.range(1) != 0});
        writeDocument(*document, path);
        fileBytes = serializeDocument(*document).size();
    }
    malloc_trim(0);
    const size_t before = residentBytes();
    size_t loaded = 0;
    for (auto _ : state) {
        NoteDocument document;
        if (readDocument(path, document) != ReadResult::Loaded)
            state.SkipWithError("read failed");
        loaded = residentBytes() - before;
    }
    state.counters["items/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["loaded_MB"] = double(loaded) / (1 << 20);
    state.SetBytesProcessed(int64_t(fileBytes) * state.iterations());
    std::remove(path.c_str());
}

} // namespace

// Arguments: item count, with notes (1) or without (0).
BENCHMARK(BM_WriteDocument)->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocument)->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond);
