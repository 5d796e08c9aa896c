// From the start of the desktop program to its main window on screen with the tree
// painted: without a file (the fixed cost of a start) and for generated outlines of 10 to
// 1,000,000 items (a third of them with a 1 KB note). Run with QT_QPA_PLATFORM=offscreen.
// Each run is a fresh process; the time is the wall time until it quits once its event loop
// goes idle after the first paint of the tree, "cpu_s" the processor time it used (user and system, a figure
// that a busy machine disturbs less), "maxrss_MiB" the largest resident size of the runs.
#include "bench/support/generateddocument.h"
#include "core/model/treewalk.h"
#include "core/notefile/notefile.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace lumarind;

namespace {

std::string makeOutline(size_t items)
{
    const std::string path =
        "/tmp/lumarind-startup-" + std::to_string(getpid()) + "-" + std::to_string(items) + ".lrx";
    auto document = bench::generateDocument({items, false});
    // A 1 KB plain note: 511 characters and the terminating zero, UTF-16LE.
    std::vector<uint8_t> note(1024, 0);
    for (size_t i = 0; i + 2 < note.size(); i += 2)
        note[i] = uint8_t('a' + (i / 2) % 26);
    size_t n = 0;
    forEachPreOrder(document->root(), [&](TreeNode *node) {
        if (node->isItem() && n++ % 3 == 0)
            static_cast<NoteItem *>(node)->setNote(std::vector<uint8_t>(note));
    });
    if (!writeDocument(*document, path))
        std::abort();
    return path;
}

/// What the runs of one benchmark used.
struct Usage {
    long maxRssKiB = 0;
    double cpuSeconds = 0;
};

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

/// Runs the program on the file (none when empty) until it quits after its first paint,
/// and adds what it used to usage.
bool runOnce(const std::string &program, const std::string &file, Usage &usage)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    env.emplace_back("LUMARIND_QUIT_WHEN_SHOWN=1");
    env.emplace_back("XDG_CONFIG_HOME=/tmp/lumarind-startup-bench-config");
    std::vector<char *> envp;
    for (std::string &s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = program, arg1 = file;
    char *argv[] = {arg0.data(), file.empty() ? nullptr : arg1.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return false;
    int status = 0;
    rusage used{};
    if (wait4(pid, &status, 0, &used) != pid)
        return false;
    usage.maxRssKiB = std::max(usage.maxRssKiB, used.ru_maxrss);
    usage.cpuSeconds += seconds(used.ru_utime) + seconds(used.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void startUp(benchmark::State &state, const std::string &file)
{
    const std::string program = LUMARIND_DESKTOP_PROGRAM;
    Usage usage;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!runOnce(program, file, usage)) {
            state.SkipWithError("the program did not start and quit");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["maxrss_MiB"] = double(usage.maxRssKiB) / 1024.0;
    state.counters["cpu_s"] = benchmark::Counter(usage.cpuSeconds, benchmark::Counter::kAvgIterations);
}

void BM_StartUpEmptyWindow(benchmark::State &state)
{
    startUp(state, {});
}

void BM_StartUpToPaintedTree(benchmark::State &state)
{
    const std::string file = makeOutline(size_t(state.range(0)));
    startUp(state, file);
    std::filesystem::remove(file);
}

} // namespace

BENCHMARK(BM_StartUpEmptyWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToPaintedTree)
    ->Arg(10)
    ->Arg(10000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToPaintedTree)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToPaintedTree)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
