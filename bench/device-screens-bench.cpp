// The handheld program's two screens, offscreen: a 100,000-item note file tapped in the
// file list until its document screen has painted the tree, and the file list of a folder
// holding 1,000 note files, from the window's creation until the list has painted.
#include "bench/support/generateddocument.h"
#include "core/notefile/notefile.h"
#include "core/platform/memorysettingsstore.h"
#include "device/documentwindow.h"
#include "device/filelistwindow.h"
#include "widgets/tree/itemtreeview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace lumarind;

namespace {

/// Lifecycle questions are not expected: any is answered with No or nothing.
class SilentUi final : public LifecycleUi {
public:
    bool askYesNo(const Text &, MessageIcon) override { return false; }
    bool askOkCancel(const Text &, MessageIcon) override { return false; }
    // Each message shown is counted here; BM_OpenToPaintedTree reads the count after its loop and
    // reports the run as an error if any message appeared while opening or closing.
    void showMessage(const Text &, MessageIcon) override { ++messages; }
    std::optional<std::string> chooseSavePath() override { return std::nullopt; }
    std::optional<std::string> chooseOpenPath() override { return std::nullopt; }
    std::optional<NoteKind> chooseNoteKind(NoteKind) override { return std::nullopt; }
    // Overwrite is the one answer here that is neither a refusal nor empty.
    ExternalChangeChoice askExternalChange() override { return ExternalChangeChoice::Overwrite; }
    std::optional<PasswordEntry> askPassword(const PasswordDialogSetup &) override { return std::nullopt; }
    void setWaitCursor(bool) override {}
    int messages = 0;
};

/// Runs the event loop until the widget has painted (or a generous time ran out).
bool waitForPaint(QObject *sender, void (ItemTreeView::*signal)())
{
    // The painted signal quits the loop with exec code 0; the 30-second timer exits with 1, which
    // makes this return false. The timer uses the loop as its context, so it cannot fire after the
    // loop is gone.
    QEventLoop loop;
    QObject::connect(static_cast<ItemTreeView *>(sender), signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

// Each timed iteration covers opening the file and running events until the tree's first paint;
// closing the document is excluded.
void BM_OpenToPaintedTree(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.lrx"));
    auto document = bench::generateDocument({size_t(state.range(0)), true});
    if (!writeDocument(*document, path.toStdString())) {
        state.SkipWithError("cannot write the note file");
        return;
    }
    // The generated tree is freed before timing, since the window reads its own copy from the
    // file.
    document.reset();
    MemorySettingsStore store;
    DeviceSettings settings;
    auto ui = std::make_unique<SilentUi>();
    // A reference is taken before ownership moves into the window, so the message count can still
    // be read after the loop.
    SilentUi &silent = *ui;
    FileListWindow window(settings, store, dir.path(), DeviceDisplay{}, std::move(ui));
    window.resize(480, 640);
    window.show();
    // Lets the file list show before the first timed open.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (!window.openFile(path) || !window.documentWindow()) {
            state.SkipWithError("the file did not open");
            break;
        }
        if (!waitForPaint(&window.documentWindow()->treeView(), &ItemTreeView::painted)) {
            state.SkipWithError("the tree was not painted");
            break;
        }
        // Closing is untimed and its result ignored, so each iteration opens the file into a
        // window with no document open.
        state.PauseTiming();
        (void)window.lifecycle().closeWithOk();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (silent.messages)
        state.SkipWithError("a message was shown");
}
BENCHMARK(BM_OpenToPaintedTree)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FileListShown(benchmark::State &state)
{
    QTemporaryDir dir;
    auto document = bench::generateDocument({50, true});
    const QString first = dir.filePath(QStringLiteral("note-0000.lrx"));
    if (!writeDocument(*document, first.toStdString())) {
        state.SkipWithError("cannot write the note files");
        return;
    }
    // Copies of the one written file fill the folder: with Arg(1000) this makes note-0001 to
    // note-0999 next to note-0000, 1,000 files in all; for example, i = 7 is padded to
    // note-0007.lrx.
    for (int i = 1; i < state.range(0); ++i)
        QFile::copy(first, dir.filePath(QStringLiteral("note-%1.lrx").arg(i, 4, 10, QLatin1Char('0'))));
    MemorySettingsStore store;
    DeviceSettings settings;
    for (auto _ : state) {
        // A new window each iteration, so reading and listing the folder is measured from the
        // window's creation.
        FileListWindow window(settings, store, dir.path(), DeviceDisplay{}, std::make_unique<SilentUi>());
        window.resize(480, 640);
        window.show();
        // Shown: the list's visible rows painted.
        window.fileList().viewport()->repaint();
        QCoreApplication::processEvents();
        // A copy that failed leaves fewer rows than range(0), and the run is reported as an error.
        if (window.fileList().count() != state.range(0)) {
            state.SkipWithError("not every file was listed");
            break;
        }
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FileListShown)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
