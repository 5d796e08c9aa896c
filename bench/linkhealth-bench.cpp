// The link check on a large document: 100,000 items with 300,000 file links, most of them
// to files that exist (in a partner folder of 1,000 files), some relative, some missing.
#include "bench/support/generateddocument.h"
#include "core/model/treewalk.h"
#include "core/tree/linkhealth.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace lumarind;

namespace {

constexpr size_t kFiles = 1000;

struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<NoteDocument> document;

    // The folder name carries the process id, so runs in separate processes do not share files.
    Fixture()
    {
        folder =
            std::filesystem::temp_directory_path() / ("lumarind-linkbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "sub");
        for (size_t i = 0; i < kFiles; ++i)
            std::ofstream(folder / "sub" / ("file" + std::to_string(i) + ".txt")) << "x";
        // The generator adds no links; exactly three per item are added below, 300,000 for 100,000
        // items.
        document = bench::generateDocument({.items = 100000, .withLinks = false});
        const Text base = fromUtf8(folder.string());
        size_t n = 0;
        forEachPreOrder(document->root(), [&](TreeNode *node) {
            NoteItem *item = asItem(node);
            if (!item)
                return;
            // n counts links across the whole walk, not items, and file names cycle through the
            // kFiles files as n % kFiles.
            for (int k = 0; k < 3; ++k, ++n) {
                const Text name = u"file" + decimalText(static_cast<long long>(n % kFiles)) + u".txt";
                // One link in 50 points to a file that does not exist (n = 0, 50, 100...). Other
                // even n are relative, e.g. n = 1002 gives sub/file2.txt; odd n are absolute, e.g.
                // n = 3 gives folder/sub/file3.txt.
                if (n % 50 == 0)
                    item->links().push_back(u"sub/gone" + decimalText(static_cast<long long>(n)) + u".txt");
                else if (n % 2 == 0)
                    item->links().push_back(u"sub/" + name); // relative to the partner folder
                else
                    item->links().push_back(base + u"/sub/" + name);
            }
        });
    }
    ~Fixture()
    {
        // The error_code overload keeps remove_all from throwing in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Fixture &fixture()
{
    // Built on first use and shared by every run; it is destroyed at exit, which removes the
    // folder.
    static Fixture shared;
    return shared;
}

void BM_CheckFileLinks(benchmark::State &state)
{
    Fixture &f = fixture();
    LinkCheckOptions options;
    // Relative links such as sub/file2.txt are resolved against this folder.
    options.partnerFolder = fromUtf8(f.folder.string());
    options.threads = unsigned(state.range(0));
    size_t broken = 0, checked = 0;
    for (auto _ : state) {
        const LinkReport report = checkLinks(*f.document, options);
        // The counts are from the last iteration; every iteration checks the same document.
        broken = report.broken.size();
        checked = report.linksChecked;
    }
    state.counters["links"] = double(checked);
    state.counters["broken"] = double(broken);
    // Throughput is counted in links checked.
    state.SetItemsProcessed(int64_t(checked) * state.iterations());
}
// 0: the default number of workers.
BENCHMARK(BM_CheckFileLinks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
