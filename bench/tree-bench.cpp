// Grouped views, child ordering, find and the row list on generated documents.
#include "bench/support/generateddocument.h"
#include "core/model/treewalk.h"
#include "core/tree/childorder.h"
#include "core/tree/groupedview.h"
#include "core/tree/itemfinder.h"
#include "core/tree/rowlist.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <numeric>
#include <random>

using namespace lumarind;

namespace {

// One 1M-item document shared by the benchmarks that only read it.
NoteDocument &millionItems()
{
    static std::unique_ptr<NoteDocument> document = bench::generateDocument({.items = 1000000});
    return *document;
}

void BM_BuildGroupedView(benchmark::State &state)
{
    NoteDocument &document = millionItems();
    const auto mode = static_cast<uint16_t>(state.range(0));
    for (auto _ : state) {
        GroupedView view(document, mode);
        benchmark::DoNotOptimize(view.groupCount());
    }
    state.SetItemsProcessed(int64_t(document.itemCount()) * state.iterations());
}
BENCHMARK(BM_BuildGroupedView)
    ->Arg(ByCategory)
    ->Arg(ByDueDate)
    ->Arg(ByPriority)
    ->Unit(benchmark::kMillisecond);

void BM_RefreshGroupedView(benchmark::State &state)
{
    NoteDocument &document = millionItems();
    GroupedView view(document, static_cast<uint16_t>(state.range(0)));
    bool ascending = true;
    for (auto _ : state) {
        ascending = !ascending; // a real re-sort each time
        view.setSort(OrderByName, ascending);
    }
}
BENCHMARK(BM_RefreshGroupedView)
    ->Arg(ByCategory)
    ->Arg(ByDueDate)
    ->Arg(ByPriority)
    ->Unit(benchmark::kMillisecond);

void BM_OrderChildrenByName(benchmark::State &state)
{
    const auto count = static_cast<size_t>(state.range(0));
    auto document = bench::generateDocument({.items = count, .withLinks = false, .fanOut = count});
    std::vector<size_t> shuffle(count);
    std::iota(shuffle.begin(), shuffle.end(), size_t{0});
    std::mt19937 random(3);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(shuffle.begin(), shuffle.end(), random);
        document->root().permuteChildren(shuffle);
        state.ResumeTiming();
        ChildOrder::apply(document->root(), OrderByName);
    }
    state.SetItemsProcessed(int64_t(count) * state.iterations());
}
BENCHMARK(BM_OrderChildrenByName)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FindByName(benchmark::State &state)
{
    NoteDocument &document = millionItems();
    FindCriteria criteria;
    criteria.set(FindCriteria::ByName);
    criteria.name = u"abc";
    criteria.caseInsensitive = state.range(0) != 0;
    const ItemFinder finder(criteria, document.noteKind());
    size_t found = 0;
    for (auto _ : state)
        found = finder.search(document, ViewFilter()).size();
    state.counters["matches"] = double(found);
}
BENCHMARK(BM_FindByName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RebuildRows(benchmark::State &state)
{
    NoteDocument &document = millionItems(); // every item is expanded
    RowList rows;
    for (auto _ : state) {
        rows.rebuild(document.root(), RowList::Layout::Default);
        benchmark::DoNotOptimize(rows.size());
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_RebuildRows)->Unit(benchmark::kMillisecond);

// A listener that only counts, to weigh what working out the reported ranges costs.
struct CountingListener final : RowListListener {
    void rowsInserted(size_t, size_t count) override { rows += count; }
    void rowsRemoved(size_t, size_t count) override { rows += count; }
    size_t rows = 0;
};

// The million rows, with a counting listener attached (Arg 1) or not (Arg 0).
struct ObservedRows {
    ObservedRows(NoteDocument &document, bool observed)
    {
        if (observed)
            rows.addListener(listener);
        rows.rebuild(document.root(), RowList::Layout::Default);
    }
    RowList rows;
    CountingListener listener;
};

// Collapsing and expanding one node with a small subtree in the middle of 1M rows: the
// cost follows the rows that come and go, not the length of the list.
void BM_ToggleOneNode(benchmark::State &state)
{
    ObservedRows observed(millionItems(), state.range(0));
    RowList &rows = observed.rows;
    TreeNode *node = rows.at(rows.size() / 2);
    while (!node->hasChildren())
        node = node->parent();
    for (auto _ : state) {
        rows.collapse(*node);
        rows.expand(*node);
    }
    benchmark::DoNotOptimize(observed.listener.rows);
    state.counters["subtree rows"] = double(countDescendants(*node));
}
BENCHMARK(BM_ToggleOneNode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A child added to a node with a few thousand rows below it, in the middle of 1M rows, then
// removed again: the refresh costs in proportion to the rows below the node, and with a
// listener attached reports just the one row.
void BM_RefreshAfterInsert(benchmark::State &state)
{
    ObservedRows observed(millionItems(), state.range(0));
    RowList &rows = observed.rows;
    TreeNode *node = rows.at(rows.size() / 2);
    while (countDescendants(*node) < 2000)
        node = node->parent();
    for (auto _ : state) {
        TreeNode *added = node->insertChild(std::make_unique<NoteItem>(u"new"), 0);
        rows.refreshChildren(*node);
        rows.removeRowsOf(*added);
        node->removeChild(added);
    }
    benchmark::DoNotOptimize(observed.listener.rows);
    state.counters["subtree rows"] = double(countDescendants(*node));
}
BENCHMARK(BM_RefreshAfterInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
