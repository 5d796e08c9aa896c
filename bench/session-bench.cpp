// The editing session on the 1,000,000-item document: what recording a command costs over
// the same edit on the editor alone, deleting and restoring a large subtree, and the
// history's time and memory for a thousand random edits.
#include "bench/support/generateddocument.h"
#include "core/model/treewalk.h"
#include "core/session/documentsession.h"
#include "core/tree/treeeditorcommands.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace lumarind;

namespace {

struct YesPrompts : EditPrompts {
    bool confirmDelete(const NoteItem &) override { return true; }
    bool pasteChildren(const NoteItem &) override { return false; }
};

// A session showing the generated document (ten top items of 100,000 each); the benchmarks share it and leave
// it as they found it (commands come in pairs that cancel out, or are undone).
DocumentSession &session()
{
    static std::unique_ptr<DocumentSession> shared = [] {
        auto made = std::make_unique<DocumentSession>();
        std::unique_ptr<NoteDocument> generated =
            bench::generateDocument({.items = 1000000, .withNotes = true, .fanOut = 10});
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

// The editor alone, with no session around it, over its own copy of the generated document:
// what the session adds is measured against it.
struct BareEditor {
    std::unique_ptr<NoteDocument> document =
        bench::generateDocument({.items = 1000000, .withNotes = true, .fanOut = 10});
    TreeEditorCommands editor{*document};
};

TreeEditorCommands &bareEditor()
{
    static BareEditor shared;
    return shared.editor;
}

// Argument 1: every item expanded (as generated, a million rows); 0: all collapsed (a
// handful of rows). The row list's refreshes make the difference.
void showRows(DocumentSession &s, int64_t expanded)
{
    if (expanded)
        s.expandAll();
    else
        s.collapseAll();
}

void showRows(TreeEditor &e, int64_t expanded)
{
    if (expanded)
        e.expandAll();
    else
        e.collapseAll();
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
        bytes += sizeof(NoteItem) + node->name().size() * sizeof(char16_t);
        if (const NoteItem *item = asItem(node))
            bytes += item->note().capacity() + item->links().size() * sizeof(Text);
    });
    return bytes;
}

enum Command { Rename, Priority, MoveDownUp, AddAndDelete };

// One command pair on random items (or on a few, see below), either through the session or
// on the editor alone.
void runCommand(benchmark::State &state, bool throughSession)
{
    DocumentSession &s = session();
    TreeEditorCommands &bare = bareEditor();
    static std::vector<NoteItem *> sessionItems = itemsOf(s.document().root());
    static std::vector<NoteItem *> bareItems = itemsOf(bare.document().root());
    const std::vector<NoteItem *> &items = throughSession ? sessionItems : bareItems;
    TreeEditorCommands &editor = bare;
    TreeEditor &shown = throughSession ? s.editor() : bare;
    YesPrompts prompts;
    std::mt19937 random(5);
    const auto command = static_cast<Command>(state.range(0));
    if (throughSession)
        showRows(s, state.range(1));
    else
        showRows(bare, state.range(1));
    // Argument 2, when 1: the commands go to 64 items only, which stay in the processor's
    // cache, so that what is left is the work itself rather than the wait for memory.
    std::vector<NoteItem *> hot;
    for (int64_t i = 0; i < 64 * state.range(2); ++i)
        hot.push_back(items[random() % items.size()]);
    const Text names[2] = {u"Renamed for the benchmark", u"Renamed again"};
    size_t flip = 0;
    for (auto _ : state) {
        NoteItem &item = *(hot.empty() ? items[random() % items.size()] : hot[random() % hot.size()]);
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
            shown.select(&item);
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
BENCHMARK(BM_CommandOnEditor)
    ->ArgsProduct({{Rename, Priority, MoveDownUp, AddAndDelete}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_CommandThroughSession(benchmark::State &state)
{
    runCommand(state, true);
}
BENCHMARK(BM_CommandThroughSession)
    ->ArgsProduct({{Rename, Priority, MoveDownUp, AddAndDelete}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The item near the top whose subtree is nearest to 100,000 items.
NoteItem &largeSubtree(TreeNode &root, size_t &count)
{
    NoteItem *best = nullptr;
    size_t bestCount = 0;
    const auto distance = [](size_t n) { return n > 100000 ? n - 100000 : 100000 - n; };
    walkShownPreOrder(root, [&](TreeNode *node, size_t depth) {
        const size_t n = countDescendants(*node) + 1;
        if (node->isItem() && (!best || distance(n) < distance(bestCount))) {
            best = asItem(node);
            bestCount = n;
        }
        return depth < 3 ? WalkStep::Continue : WalkStep::SkipChildren;
    });
    count = bestCount;
    return *best;
}

// Deleting the subtree and undoing the deletion, one of them timed (Arg 0: the delete, 1:
// the undo), with every item expanded or not (Arg 1, as showRows).
void BM_LargeSubtreeDeletion(benchmark::State &state)
{
    DocumentSession &s = session();
    YesPrompts prompts;
    size_t count = 0;
    NoteItem &item = largeSubtree(s.document().root(), count);
    const bool timeUndo = state.range(0);
    showRows(s, state.range(1));
    for (auto _ : state) {
        if (timeUndo)
            state.PauseTiming();
        s.deleteItem(item, prompts);
        if (timeUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        s.undo();
        if (!timeUndo)
            state.ResumeTiming();
    }
    state.counters["items"] = double(count);
}
BENCHMARK(BM_LargeSubtreeDeletion)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);

// A thousand random edits of every kind, through the session and then all undone, or on
// the editor alone (whose document stays changed: run it last). The counters give the
// history's estimated memory for the thousand steps against the document's.
void thousandEdits(benchmark::State &state, bool throughSession)
{
    DocumentSession &s = session();
    TreeEditorCommands &e = bareEditor();
    static std::vector<NoteItem *> sessionItems = itemsOf(s.document().root());
    static std::vector<NoteItem *> bareItems = itemsOf(e.document().root());
    const std::vector<NoteItem *> &items = throughSession ? sessionItems : bareItems;
    TreeEditor &shown = throughSession ? s.editor() : e;
    YesPrompts prompts;
    std::mt19937 random(11);
    size_t historyBytes = 0;
    if (throughSession)
        showRows(s, state.range(0));
    else
        showRows(e, state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            NoteItem &item = *items[random() % items.size()];
            if (!item.parent() && !throughSession)
                continue; // deleted by an earlier edit on the editor
            shown.select(&item);
            InsertLevel level = static_cast<InsertLevel>(random() % 3);
            switch (random() % 10) {
            case 0:
                throughSession ? s.addItem(level) : e.insertItem(e.newItem(level), level);
                break;
            case 1:
                // The editor destroys what it deletes; the session keeps it.
                if (throughSession)
                    s.deleteItem(item, prompts);
                break;
            case 2:
                throughSession ? s.rename(item, u"Edited name") : e.rename(item, u"Edited name");
                break;
            case 3:
                throughSession ? s.moveDown(item) : e.moveDown(item);
                break;
            case 4: {
                const auto priority = static_cast<uint16_t>(1 + random() % 20);
                throughSession ? s.setPriority(item, priority) : e.setPriority(item, priority);
                break;
            }
            case 5: {
                NoteItem &target = *items[random() % items.size()];
                if (target.parent() || throughSession)
                    throughSession ? s.dragMove(item, target) : e.dragMove(item, target);
                break;
            }
            case 6:
                throughSession ? s.statusClick(item) : e.statusClick(item);
                break;
            case 7:
                if (throughSession)
                    s.setNote(item, {'a', 0, 'b', 0, 0, 0});
                else
                    item.setNote(std::vector<uint8_t>{'a', 0, 'b', 0, 0, 0});
                break;
            case 8:
                throughSession ? s.createCopy(item) : e.createCopy(item);
                break;
            default: {
                const auto colour = static_cast<uint16_t>(random() % 28);
                throughSession ? s.setColour(item, colour) : AttributeCommands::setColour(item, colour);
                break;
            }
            }
        }
        if (!throughSession)
            continue;
        historyBytes = s.history().bytes();
        while (s.undo()) {
        }
    }
    if (!throughSession)
        return;
    state.counters["history_bytes"] = double(historyBytes);
    const double document = double(documentBytes(s.document().root()));
    state.counters["document_bytes"] = document;
    state.counters["history_share"] = double(historyBytes) / document;
}

void BM_ThousandEditsThenUndoAll(benchmark::State &state)
{
    thousandEdits(state, true);
}
BENCHMARK(BM_ThousandEditsThenUndoAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ThousandEditsOnEditor(benchmark::State &state)
{
    thousandEdits(state, false);
}
BENCHMARK(BM_ThousandEditsOnEditor)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
