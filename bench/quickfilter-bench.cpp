// The quick filter on a 100,000-item outline where one item in three has a note: preparing
// the index once, then what one keystroke costs (the pass over every item, and showing its
// hits in the rows of a tree editor).
#include "bench/support/generateddocument.h"
#include "core/tree/quickfilter.h"
#include "core/tree/treeeditor.h"

#include <benchmark/benchmark.h>

using namespace lumarind;

namespace {

NoteDocument &outline()
{
    static std::unique_ptr<NoteDocument> document =
        bench::generateDocument({.items = 100000, .withNotes = true});
    return *document;
}

std::shared_ptr<QuickFilterIndex> preparedIndex()
{
    static std::shared_ptr<QuickFilterIndex> index = [] {
        auto made = std::make_shared<QuickFilterIndex>();
        made->start(outline().root(), NoteKind::Plain, Locale::current());
        made->prepareAll();
        return made;
    }();
    return index;
}

const char16_t *const kQueries[] = {u"a", u"ce", u"zq", u"item 7"};

void BM_QuickFilterIndex(benchmark::State &state)
{
    const NoteDocument &document = outline();
    for (auto _ : state) {
        QuickFilterIndex index;
        index.start(document.root(), NoteKind::Plain, Locale::current());
        index.prepareAll();
        benchmark::DoNotOptimize(index.size());
    }
    state.SetItemsProcessed(int64_t(document.itemCount()) * state.iterations());
}
BENCHMARK(BM_QuickFilterIndex)->Unit(benchmark::kMillisecond);

// A keystroke that is not a narrowing of the one before: every item is examined.
void BM_QuickFilterPass(benchmark::State &state)
{
    const auto index = preparedIndex();
    const TextView query = kQueries[state.range(0)];
    size_t matches = 0;
    for (auto _ : state) {
        QuickFilterPass pass(index, query);
        pass.finish();
        matches = pass.hits().matchCount();
    }
    state.counters["matches"] = double(matches);
}
BENCHMARK(BM_QuickFilterPass)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Typing one more letter: only the earlier matches are examined.
void BM_QuickFilterNarrowingPass(benchmark::State &state)
{
    const auto index = preparedIndex();
    QuickFilterPass first(index, u"e");
    first.finish();
    const QuickFilterHits previous = first.hits();
    for (auto _ : state) {
        QuickFilterPass pass(index, u"e ", &previous);
        pass.finish();
        benchmark::DoNotOptimize(pass.hits().matchCount());
    }
    state.counters["candidates"] = double(previous.matchCount());
}
BENCHMARK(BM_QuickFilterNarrowingPass)->Unit(benchmark::kMillisecond);

// The whole keystroke as the tree sees it: the pass, then the rows rebuilt with the matches
// and their ancestors open (the tree starts collapsed, and is cleared after each round).
void BM_QuickFilterKeystroke(benchmark::State &state)
{
    NoteDocument &document = outline();
    const auto index = preparedIndex();
    TreeEditor editor(document);
    editor.documentReplaced();
    const TextView query = kQueries[state.range(0)];
    QuickFilter filter(editor);
    size_t rows = 0;
    for (auto _ : state) {
        QuickFilterPass pass(index, query);
        pass.finish();
        filter.show(std::make_shared<QuickFilterHits>(pass.hits()));
        state.PauseTiming();
        rows = editor.rows().size();
        filter.clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["rows_unfiltered"] = double(editor.rows().size());
}
BENCHMARK(BM_QuickFilterKeystroke)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
