// Reading and writing generated note files of 10k, 100k and 1M items.
#include "bench/support/generateddocument.h"
#include "core/notefile/notefile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

using namespace lumarind;

namespace {

// The process id and the tag keep the file names apart, so two runs at once, or the three
// benchmarks of one run, each use their own file.
std::string tempPath(const char *tag)
{
    return "/tmp/lumarind-bench-" + std::to_string(getpid()) + "-" + tag + ".lrx";
}

// Heap bytes in use (what a loaded document holds, without freed or mapped pages).
size_t heapInUse()
{
    // Adds the bytes of chunks in use to the bytes of blocks the allocator maps on its own, so
    // large allocations served by mmap count as well.
    return mallinfo2().uordblks + mallinfo2().hblkhd;
}

void BM_WriteDocument(benchmark::State &state)
{
    // Argument 0 is the item count and argument 1 is whether items have notes: for example,
    // {100000, 1} gives 100,000 items with notes.
    auto document = bench::generateDocument({static_cast<size_t>(state.range(0)), state.range(1) != 0});
    const std::string path = tempPath("write");
    // The size is taken once, outside the timed loop, so serializing just to measure it costs
    // nothing in the result.
    const size_t bytes = serializeDocument(*document).size();
    for (auto _ : state) {
        if (!writeDocument(*document, path))
            state.SkipWithError("write failed");
    }
    // An iteration-invariant rate multiplies the value by the iterations and divides by the time:
    // 100,000 items written 10 times in 0.5 s reports 2,000,000 items/s.
    state.counters["items/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
    std::remove(path.c_str());
}

void BM_ReadDocument(benchmark::State &state)
{
    const std::string path = tempPath("read");
    // The generated document lives only inside this block, so it is freed before any read is
    // timed.
    size_t fileBytes = 0;
    {
        auto document = bench::generateDocument({static_cast<size_t>(state.range(0)), state.range(1) != 0});
        if (!writeDocument(*document, path))
            state.SkipWithError("write failed");
        fileBytes = serializeDocument(*document).size();
    }
    size_t loaded = 0;
    // One document is reused across iterations, and readDocument loads into it.
    NoteDocument document;
    for (auto _ : state) {
        const size_t before = heapInUse();
        if (!readDocument(path, document))
            state.SkipWithError("read failed");
        // This is the heap growth across a single read, and only the last iteration's value is
        // reported.
        loaded = heapInUse() - before;
        // The pause leaves freeing out of the time, and clearing makes each read start from an
        // empty document.
        state.PauseTiming();
        document.clear(); // freeing is not part of reading
        state.ResumeTiming();
    }
    state.counters["items/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    // Converts to MiB by dividing by 1,048,576, so 52,428,800 bytes shows as 50.
    state.counters["loaded_MB"] = double(loaded) / (1 << 20);
    state.SetBytesProcessed(int64_t(fileBytes) * state.iterations());
    std::remove(path.c_str());
}

// Freeing a loaded document (closing it, or loading another over it).
void BM_FreeDocument(benchmark::State &state)
{
    const std::string path = tempPath("free");
    {
        auto document = bench::generateDocument({static_cast<size_t>(state.range(0)), state.range(1) != 0});
        if (!writeDocument(*document, path))
            state.SkipWithError("write failed");
    }
    NoteDocument document;
    for (auto _ : state) {
        // Here the read is paused and only clear() is timed, which is the reverse of
        // BM_ReadDocument.
        state.PauseTiming();
        if (!readDocument(path, document))
            state.SkipWithError("read failed");
        state.ResumeTiming();
        document.clear();
    }
    state.counters["items/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    std::remove(path.c_str());
}

} // namespace

// Arguments: item count, with notes (1) or without (0).
BENCHMARK(BM_WriteDocument)->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocument)->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond);
// Freeing is measured only for documents with notes, at 100,000 and 1,000,000 items.
BENCHMARK(BM_FreeDocument)->ArgsProduct({{100000, 1000000}, {1}})->Unit(benchmark::kMillisecond);
