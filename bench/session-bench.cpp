// The editing session on the 1,000,000-item document: what recording a command costs over
// the same edit on the editor alone, deleting and restoring a large subtree, and the
// history's time and memory for a thousand random edits.
#include "bench/support/generateddocument.h"
#include "core/model/treewalk.h"
#include "core/session/documentsession.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace lumarind;

namespace {

struct YesPrompts : EditPrompts {
    bool confirmDelete(const NoteItem &) override { return true; }
    bool pasteChildren(const NoteItem &) override { return false; }
};

// A session showing the generated document; the benchmarks share it and leave it as they
// found it (commands come in pairs that cancel out, or are undone).
DocumentSession &session()
{
    static std::unique_ptr<DocumentSession> shared = [] {
        auto made = std::make_unique<DocumentSession>();
        std::unique_ptr<NoteDocument> generated =
            bench::generateDocument({.items = 1000000, .withNotes = true});
        made->beginReplace();
        NoteDocument &document = made->document();
        document.newDocument({}, generated->noteKind());
        document.setRoot(generated->takeRoot());
        for (const Text &category : generated->categories())
            document.addCategory(category);
        document.setModified(false);
        made->endReplace();
        return made;
    }();
    return *shared;
}

std::vector<NoteItem *> itemsOf(TreeNode &root)
{
    std::vector<NoteItem *> items;
    forEachPreOrder(root, [&](TreeNode *node) {
        if (NoteItem *item = asItem(node))
            items.push_back(item);
    });
    return items;
}

// Memory of the tree as the history's estimate counts it (nodes, names, notes, links).
size_t documentBytes(const TreeNode &root)
{
    size_t bytes = 0;
    forEachPreOrder(root, [&](TreeNode *node) {
        bytes += sizeof(NoteItem) + node->name().capacity() * sizeof(char16_t);
        if (const NoteItem *item = asItem(node))
            bytes += item->note().capacity() + item->links().size() * sizeof(Text);
    });
    return bytes;
}

enum Command { Rename, Priority, MoveDownUp, AddAndDelete };

// One command pair on random items, either through the session or on its editor directly.
void runCommand(benchmark::State &state, bool throughSession)
{
    DocumentSession &s = session();
    static std::vector<NoteItem *> items = itemsOf(s.document().root());
    TreeEditor &editor = s.editor();
    YesPrompts prompts;
    std::mt19937 random(5);
    const auto command = static_cast<Command>(state.range(0));
    const Text names[2] = {u"Renamed for the benchmark", u"Renamed again"};
    size_t flip = 0;
    for (auto _ : state) {
        NoteItem &item = *items[random() % items.size()];
        switch (command) {
        case Rename:
            throughSession ? s.rename(item, names[flip++ & 1]) : editor.rename(item, names[flip++ & 1]);
            break;
        case Priority: {
            const auto priority = static_cast<uint16_t>(1 + flip++ % 20);
            throughSession ? s.setPriority(item, priority) : editor.setPriority(item, priority);
            break;
        }
        case MoveDownUp:
            if (throughSession ? s.moveDown(item) : editor.moveDown(item))
                throughSession ? s.moveUp(item) : editor.moveUp(item);
            break;
        case AddAndDelete: {
            editor.select(&item);
            NoteItem *added = throughSession ? s.addItem(InsertLevel::Same) : [&] {
                InsertLevel level = InsertLevel::Same;
                return editor.insertItem(editor.newItem(level), level);
            }();
            throughSession ? s.deleteItem(*added, prompts) : editor.deleteItem(*added, prompts);
            break;
        }
        }
    }
}

void BM_CommandOnEditor(benchmark::State &state)
{
    runCommand(state, false);
}
BENCHMARK(BM_CommandOnEditor)->DenseRange(Rename, AddAndDelete)->Unit(benchmark::kMicrosecond);

void BM_CommandThroughSession(benchmark::State &state)
{
    runCommand(state, true);
}
BENCHMARK(BM_CommandThroughSession)->DenseRange(Rename, AddAndDelete)->Unit(benchmark::kMicrosecond);

// The top item whose subtree is nearest to 100,000 items.
NoteItem &largeSubtree(TreeNode &root, size_t &count)
{
    NoteItem *best = nullptr;
    size_t bestCount = 0;
    forEachPreOrder(root, [&](TreeNode *node) {
        const size_t n = countDescendants(*node) + 1;
        const auto distance = [](size_t a) { return a > 100000 ? a - 100000 : 100000 - a; };
        if (node->isItem() && (!best || distance(n) < distance(bestCount))) {
            best = asItem(node);
            bestCount = n;
        }
        return node->depth() < 2;
    });
    count = bestCount;
    return *best;
}

void BM_DeleteLargeSubtree(benchmark::State &state)
{
    DocumentSession &s = session();
    YesPrompts prompts;
    size_t count = 0;
    NoteItem &item = largeSubtree(s.document().root(), count);
    for (auto _ : state) {
        s.deleteItem(item, prompts);
        state.PauseTiming();
        s.undo();
        state.ResumeTiming();
    }
    state.counters["items"] = double(count);
}
BENCHMARK(BM_DeleteLargeSubtree)->Unit(benchmark::kMillisecond);

void BM_UndoLargeSubtreeDeletion(benchmark::State &state)
{
    DocumentSession &s = session();
    YesPrompts prompts;
    size_t count = 0;
    NoteItem &item = largeSubtree(s.document().root(), count);
    for (auto _ : state) {
        state.PauseTiming();
        s.deleteItem(item, prompts);
        state.ResumeTiming();
        s.undo();
    }
    state.counters["items"] = double(count);
}
BENCHMARK(BM_UndoLargeSubtreeDeletion)->Unit(benchmark::kMillisecond);

// A thousand random edits of every kind, then all of them undone; the counters give the
// history's estimated memory for the thousand steps against the document's.
void BM_ThousandEditsThenUndoAll(benchmark::State &state)
{
    DocumentSession &s = session();
    static std::vector<NoteItem *> items = itemsOf(s.document().root());
    TreeEditor &editor = s.editor();
    YesPrompts prompts;
    std::mt19937 random(11);
    size_t historyBytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            NoteItem &item = *items[random() % items.size()];
            editor.select(&item);
            switch (random() % 10) {
            case 0:
                s.addItem(static_cast<InsertLevel>(random() % 3));
                break;
            case 1:
                s.deleteItem(item, prompts);
                break;
            case 2:
                s.rename(item, u"Edited name");
                break;
            case 3:
                s.moveDown(item);
                break;
            case 4:
                s.setPriority(item, static_cast<uint16_t>(1 + random() % 20));
                break;
            case 5:
                s.dragMove(item, *items[random() % items.size()]);
                break;
            case 6:
                s.statusClick(item);
                break;
            case 7:
                s.setNote(item, {'a', 0, 'b', 0, 0, 0});
                break;
            case 8:
                s.createCopy(item);
                break;
            default:
                s.setColour(item, static_cast<uint16_t>(random() % 28));
                break;
            }
        }
        historyBytes = s.history().bytes();
        while (s.undo()) {
        }
    }
    state.counters["history_bytes"] = double(historyBytes);
    const double document = double(documentBytes(s.document().root()));
    state.counters["document_bytes"] = document;
    state.counters["history_share"] = double(historyBytes) / document;
}
BENCHMARK(BM_ThousandEditsThenUndoAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
