// Assembling the printed list of a 100,000-item document with its links and notes, the part
// of printing that is ours (the page layout is Qt's).
#include "bench/support/generateddocument.h"
#include "core/print/printcontent.h"

#include <benchmark/benchmark.h>

namespace lumarind {
namespace {

void BM_PrintListAllItems(benchmark::State &state)
{
    bench::GeneratedShape shape;
    shape.items = 100000;
    shape.withNotes = true;
    std::unique_ptr<NoteDocument> document = bench::generateDocument(shape);
    document->setNoteKind(NoteKind::Plain);
    TreeEditor editor(*document);
    editor.documentReplaced();
    PrintOptions options;
    options.includeLinks = 1;
    options.includeNotes = 1;
    for (auto _ : state) {
        ListContent content = PrintContent::list(editor, options, true);
        benchmark::DoNotOptimize(content.text.paragraphs().data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(shape.items));
}
BENCHMARK(BM_PrintListAllItems)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lumarind
