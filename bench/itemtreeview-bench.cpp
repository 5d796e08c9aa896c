// The item tree control on a generated outline of 100,000 items, all expanded, painted on
// the offscreen platform.
#include "bench/support/generateddocument.h"
#include "core/session/documentsession.h"
#include "core/tree/quickfilter.h"
#include "widgets/tree/itemtreeview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <benchmark/benchmark.h>

using namespace lumarind;

namespace {

constexpr size_t kItems = 100000;
const QSize kViewSize(400, 700);

/// A session on a generated document of kItems items.
void showGenerated(DocumentSession &session, bool withNotes = false)
{
    std::unique_ptr<NoteDocument> generated =
        bench::generateDocument({.items = kItems, .withNotes = withNotes});
    session.beginReplace();
    session.document().newDocument({}, generated->noteKind());
    session.document().setRoot(generated->takeRoot());
    session.endReplace();
}

/// The session, its editor and a control showing it with every item expanded.
struct Shown {
    Shown()
    {
        showGenerated(session);
        editor.expandAll();
        view = std::make_unique<ItemTreeView>(session);
        view->resize(kViewSize);
        view->show();
        view->refresh();
        QApplication::processEvents();
    }
    DocumentSession session;
    TreeEditor &editor = session.editor();
    std::unique_ptr<ItemTreeView> view;
};

Shown &shown()
{
    static Shown instance;
    return instance;
}

// One screen of rows at the top, the middle and the end of the list.
void BM_PaintScreen(benchmark::State &state)
{
    Shown &s = shown();
    QScrollBar *bar = s.view->verticalScrollBar();
    const int target = int(state.range(0)) * bar->maximum() / 2;
    bar->setValue(target);
    s.view->viewport()->repaint(); // rows come on screen for the first time: measured
    bar->setValue(target);         // the end may have moved with the measured heights
    for (auto _ : state)
        s.view->viewport()->repaint();
    state.counters["rows"] = double(s.view->rowCount());
}
BENCHMARK(BM_PaintScreen)->DenseRange(0, 2)->ArgName("top_middle_end")->Unit(benchmark::kMillisecond);

// Expand All on a collapsed tree, then the first paint of a control that has never shown
// these rows.
void BM_ExpandAllThenFirstPaint(benchmark::State &state)
{
    DocumentSession session;
    showGenerated(session);
    TreeEditor &editor = session.editor();
    for (auto _ : state) {
        state.PauseTiming();
        editor.collapseAll();
        auto view = std::make_unique<ItemTreeView>(session);
        view->resize(kViewSize);
        view->show();
        QApplication::processEvents();
        state.ResumeTiming();

        editor.expandAll();
        view->refresh();
        view->viewport()->repaint();

        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(editor.rows().size());
}
BENCHMARK(BM_ExpandAllThenFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

// Down from the first row to the next, with the repaint of the whole screen.
void BM_KeyDown(benchmark::State &state)
{
    Shown &s = shown();
    s.view->verticalScrollBar()->setValue(0);
    TreeNode *first = s.editor.rows().firstRow();
    s.view->setFocus();
    for (auto _ : state) {
        state.PauseTiming();
        s.view->select(first);
        s.view->viewport()->repaint();
        state.ResumeTiming();

        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(s.view.get(), &press);
        s.view->viewport()->repaint();
    }
    if (s.editor.selection() == first)
        state.SkipWithError("Down did not move the selection");
}
BENCHMARK(BM_KeyDown)->Unit(benchmark::kMicrosecond);

// One keystroke of the quick filter as the user sees it on a collapsed outline where one item
// in three has a note: the pass over every item, the rows rebuilt with the matches and their
// ancestors open, the control laid out anew and the screen painted.
void BM_QuickFilterKeystrokeInView(benchmark::State &state)
{
    static const char16_t *const queries[] = {u"a", u"ce", u"zq", u"item 7"};
    DocumentSession session;
    showGenerated(session, true);
    TreeEditor &editor = session.editor();
    ItemTreeView view(session);
    view.resize(kViewSize);
    view.show();
    QApplication::processEvents();
    auto index = std::make_shared<QuickFilterIndex>();
    index->start(session.document().root(), session.document().noteKind(), Locale::current());
    index->prepareAll();
    QuickFilter filter(editor);
    size_t rows = 0;
    for (auto _ : state) {
        QuickFilterPass pass(index, queries[state.range(0)]);
        pass.finish();
        if (TreeNode *wanted = filter.show(std::make_shared<QuickFilterHits>(pass.hits())))
            view.select(wanted);
        view.ensureVisible(editor.selection());
        view.viewport()->repaint();

        state.PauseTiming();
        rows = editor.rows().size();
        if (TreeNode *back = filter.clear())
            view.select(back);
        view.viewport()->repaint();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_QuickFilterKeystrokeInView)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
