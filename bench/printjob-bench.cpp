// A print job of a 10,000-item list (about 200 pages) into a PDF file, through the desktop's
// print controller: list assembly, page layout and drawing.
#include "bench/support/generateddocument.h"
#include "core/platform/memorysettingsstore.h"
#include "desktop/printcontroller.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QToolBar>
#include <benchmark/benchmark.h>

namespace lumarind {
namespace {

// Answers the controller's prompts without a dialog: it keeps the list options, takes the printer
// as it is with every page, and declines the page setup.
class AcceptAll final : public PrintPrompts {
public:
    bool askListOptions(PrintOptions &) override { return true; }
    bool askPrinter(QPrinter &printer, int) override
    {
        printer.setPrintRange(QPrinter::AllPages);
        return true;
    }
    // Returning false declines the page setup, so the page layout stays as the printer has it.
    bool askPageSetup(QPrinter &) override { return false; }
};

void BM_PrintJobToPdf(benchmark::State &state)
{
    bench::GeneratedShape shape;
    shape.items = size_t(state.range(0));
    std::unique_ptr<NoteDocument> document = bench::generateDocument(shape);
    TreeEditor editor(*document);
    editor.documentReplaced();
    MemorySettingsStore store;
    AppSettings settings;
    QMainWindow frame;
    QToolBar *toolbar = frame.addToolBar(QStringLiteral("toolbar"));
    // The controller takes ownership of the prompts and prints through the given editor's
    // document.
    PrintController print(frame, *toolbar, settings, store, editor, std::make_unique<AcceptAll>());
    QTemporaryDir dir;
    // Printing goes to a PDF file in a temporary directory, which QTemporaryDir removes with its
    // contents when it goes out of scope.
    print.printer().setOutputFormat(QPrinter::PdfFormat);
    print.printer().setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));
    for (auto _ : state)
        print.print();
    // This reports the page count of the last print job.
    state.counters["pages"] = print.pageCount();
}
BENCHMARK(BM_PrintJobToPdf)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lumarind
