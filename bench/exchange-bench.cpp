// Exports of a 1M-item document (target: at least 100 MB/s of output) and the text import of
// a 1M-line outline (target: at most 1 s).
#include "bench/support/generateddocument.h"
#include "core/exchange/textexport.h"
#include "core/exchange/textimport.h"
#include "core/exchange/xmlexport.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace lumarind {
namespace {

constexpr size_t kItems = 1000000;

const NoteDocument &bigDocument()
{
    static const std::unique_ptr<NoteDocument> document = [] {
        bench::GeneratedShape shape;
        shape.items = kItems;
        shape.withNotes = true;
        auto doc = bench::generateDocument(shape);
        doc->setNoteKind(NoteKind::Plain);
        return doc;
    }();
    return *document;
}

// Runs one export per iteration into a sink that only counts the bytes.
template<typename Write> void runExport(benchmark::State &state, bool unicode, Write &&write)
{
    const NoteDocument &doc = bigDocument();
    size_t total = 0;
    for (auto _ : state) {
        size_t bytes = 0;
        ExportSink sink(
            [&bytes](std::string_view b) {
                bytes += b.size();
                benchmark::DoNotOptimize(b.data());
                return true;
            },
            unicode);
        if (!write(sink, doc))
            state.SkipWithError("export failed");
        total += bytes;
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}

void BM_ExportView(benchmark::State &state)
{
    runExport(state, state.range(0) != 0, [](ExportSink &sink, const NoteDocument &doc) {
        return writeOutline(sink, doc.root(), 1, true);
    });
}

void BM_ExportLinks(benchmark::State &state)
{
    runExport(state, state.range(0) != 0,
              [](ExportSink &sink, const NoteDocument &doc) { return writeLinks(sink, doc.root(), 0); });
}

void BM_ExportAllNotes(benchmark::State &state)
{
    runExport(state, state.range(0) != 0, [](ExportSink &sink, const NoteDocument &doc) {
        return writeAllNotes(sink, doc.root(), doc.noteKind(), 0);
    });
}

void BM_ExportXml(benchmark::State &state)
{
    const auto encoding = static_cast<uint32_t>(state.range(0));
    runExport(state, false, [encoding](ExportSink &sink, const NoteDocument &doc) {
        return writeXmlDocument(sink, doc.root(), doc.noteKind(), encoding);
    });
}

// A tab-indented outline of 1M item lines: a title, then levels that wander between 1 and
// 12 (each line at most one deeper than the one before), names of 10-40 letters.
std::string bigOutline()
{
    std::string text = "Generated outline\r\n";
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    size_t level = 1;
    for (size_t i = 0; i < kItems; ++i) {
        text.append(level, '\t');
        const size_t length = 10 + next() % 31;
        for (size_t k = 0; k < length; ++k)
            text.push_back(static_cast<char>('a' + next() % 26));
        text += "\r\n";
        level = 1 + next() % std::min<size_t>(level + 1, 12);
    }
    return text;
}

void BM_ImportText(benchmark::State &state)
{
    const std::string text = bigOutline();
    for (auto _ : state) {
        auto doc = std::make_unique<NoteDocument>();
        if (!parseIndentedText(text, *doc)) {
            state.SkipWithError("import failed");
            break;
        }
        state.PauseTiming();
        doc.reset(); // destroying the tree is not part of the import
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size() * state.iterations()));
}

BENCHMARK(BM_ExportView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportLinks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportAllNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportXml)
    ->Arg(XmlUtf8)
    ->Arg(XmlUtf16)
    ->Arg(XmlIso88591)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_ImportText)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace lumarind
