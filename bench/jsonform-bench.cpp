// The JSON form of large outlines: build (JSON text to note file) and dump (note file to
// JSON text), over generated outlines of 100,000 items in which one item in three has a note
// of about a kilobyte, and of 1,000,000 items.
//
// Counters: bytes_per_second is JSON per second for both directions (what build reads, what
// dump writes); peak_per_json is the most memory the build held at once (the growth of the
// resident set over what the process held before) divided by the size of the JSON text.
#include "bench/support/generateddocument.h"
#include "cli/jsonformreader.h"
#include "cli/jsonformwriter.h"
#include "core/model/treewalk.h"
#include "core/notefile/notefile.h"
#include "core/platform/filesystem.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

using namespace lumarind;

namespace {

std::string tempPath(const std::string &tag)
{
    return "/tmp/lumarind-jsonbench-" + std::to_string(getpid()) + "-" + tag;
}

// A note of about a kilobyte of text: words of varied letters in lines ending in CR LF, as
// notes typed on the handheld are.
Text noteText(std::mt19937 &random)
{
    static const char16_t letters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    Text text;
    while (text.size() < 1000) {
        const size_t word = 2 + random() % 9;
        for (size_t i = 0; i < word; ++i)
            text.push_back(letters[random() % (sizeof letters / sizeof letters[0] - 1)]);
        text += random() % 12 == 0 ? u"\r\n" : u" ";
    }
    return text;
}

/// The JSON form of a generated outline in a file (made once per size and kept for the run).
struct Fixture {
    std::string jsonPath;
    std::string notePath;
    size_t jsonBytes = 0;
    ~Fixture()
    {
        std::remove(jsonPath.c_str());
        std::remove(notePath.c_str());
    }
};

const Fixture &fixture(size_t items, bool notes)
{
    static std::map<std::pair<size_t, bool>, Fixture> made;
    auto found = made.find({items, notes});
    if (found != made.end())
        return found->second;
    Fixture &f = made[{items, notes}];
    {
        std::unique_ptr<NoteDocument> document = bench::generateDocument({items, notes});
        std::mt19937 random(7);
        forEachPreOrder(document->root(), [&](TreeNode *node) {
            NoteItem *item = asItem(node);
            if (item && item->noteLength())
                item->setPlainNoteText(noteText(random));
        });
        f.notePath = tempPath(std::to_string(items) + (notes ? "n" : "") + ".lrx");
        f.jsonPath = tempPath(std::to_string(items) + (notes ? "n" : "") + ".json");
        (void)writeDocument(*document, f.notePath);
        NoteDocument loaded;
        (void)readDocument(f.notePath, loaded);
        const std::string json = cli::jsonFormText(loaded, kNoteFileVersion);
        std::ofstream(f.jsonPath, std::ios::binary) << json;
        f.jsonBytes = json.size();
    }
    malloc_trim(0); // hand the generator's memory back, so the builds start from little
    return f;
}

/// Resident set now and at its highest since the last reset, in bytes (from /proc).
size_t statusField(const char *name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0)
            return std::stoull(line.substr(std::string(name).size())) * 1024;
    }
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The whole build command: the JSON file read, checked and built, the note file written.
void BM_Build(benchmark::State &state)
{
    const Fixture &f = fixture(size_t(state.range(0)), state.range(1) != 0);
    const std::string out = tempPath("built.lrx");
    double peak = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = statusField("VmRSS:");
        resetPeak();
        {
            Result<InputStream, FileError> in = InputStream::open(f.jsonPath);
            NoteDocument document;
            if (!in || !cli::readJsonForm(*in, document) || !writeDocument(document, out))
                state.SkipWithError("build failed");
        }
        peak = std::max(peak, double(statusField("VmHWM:") - before) / double(f.jsonBytes));
    }
    state.SetBytesProcessed(int64_t(f.jsonBytes) * state.iterations());
    state.counters["json_MB"] = double(f.jsonBytes) / 1e6;
    state.counters["peak_per_json"] = peak;
    std::remove(out.c_str());
}

// The whole dump command: the note file read, its JSON form written to a file.
void BM_Dump(benchmark::State &state)
{
    const Fixture &f = fixture(size_t(state.range(0)), state.range(1) != 0);
    const std::string out = tempPath("dumped.json");
    for (auto _ : state) {
        NoteDocument document;
        const ReadResult read = readDocument(f.notePath, document);
        SaveFile file(out);
        bool ok = read && file.open();
        if (ok) {
            cli::JsonWriter writer([&file](std::string_view chunk) { return file.write(chunk).ok(); });
            ok = cli::writeJsonForm(document, *read, writer) && file.commit();
        }
        if (!ok)
            state.SkipWithError("dump failed");
    }
    state.SetBytesProcessed(int64_t(f.jsonBytes) * state.iterations());
    std::remove(out.c_str());
}

// Only the JSON side of each: text in memory to document, document to text in memory.
void BM_ReadJsonForm(benchmark::State &state)
{
    const Fixture &f = fixture(size_t(state.range(0)), state.range(1) != 0);
    Result<std::string, FileError> json = readWholeFile(f.jsonPath);
    if (!json)
        state.SkipWithError("read failed");
    for (auto _ : state) {
        NoteDocument document;
        if (!cli::readJsonForm(*json, document))
            state.SkipWithError("build failed");
        state.PauseTiming();
        document.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(f.jsonBytes) * state.iterations());
}

void BM_WriteJsonForm(benchmark::State &state)
{
    const Fixture &f = fixture(size_t(state.range(0)), state.range(1) != 0);
    NoteDocument document;
    const ReadResult read = readDocument(f.notePath, document);
    if (!read)
        state.SkipWithError("read failed");
    for (auto _ : state) {
        size_t written = 0;
        cli::JsonWriter writer([&written](std::string_view chunk) {
            written += chunk.size();
            return true;
        });
        cli::writeJsonForm(document, *read, writer);
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(int64_t(f.jsonBytes) * state.iterations());
}

} // namespace

// Arguments: items, and whether one item in three has a note of about a kilobyte. The
// million-item outline has no notes: with them its JSON form would be above the 1 GiB that
// build reads.
BENCHMARK(BM_ReadJsonForm)->Args({100000, 1})->Args({1000000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJsonForm)->Args({100000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Args({100000, 1})->Args({1000000, 0})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Dump)->Args({100000, 1})->Args({1000000, 0})->Unit(benchmark::kMillisecond)->Iterations(3);
