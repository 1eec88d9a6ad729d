// The command-line host as a user runs it: a check of a whole catalogue
// beside a listing of it (x_list), each a whole process of the built tool
// with its output sent to /dev/null. Both walk the folder and load every
// document; check also reads what it needs for its warnings and prints a
// line per document.
#include "Benchmarks.h"
#include "PairedTimes.h"
#include "UpdateCorpus.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace bench {
namespace {

// Runs the tool with `arguments` (already quoted for the shell) and returns
// its exit status, or -1 when it did not exit.
int runTool(const std::string& arguments)
{
    const std::string command = "'" OSKAVAL_BENCH_TOOL "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void checkBesideList(benchmark::State& state, std::size_t documents)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDocuments(documents);
    const std::string varPath = " --var-path '" + corpus.varPath() + "'";
    PairedTimes besideList;
    for (auto _ : state) {
        int checked = -1;
        int listed = -1;
        const double seconds = besideList.run([&] { checked = runTool("check" + varPath); },
                                              [&] { listed = runTool("list" + varPath); });
        if (checked != 0 || listed != 0) {
            state.SkipWithError("the tool did not take the corpus");
            break;
        }
        state.SetIterationTime(seconds);
    }
    besideList.report(state, "x_list", "list_ms");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * documents));
}

}  // namespace

void registerToolBenchmarks(const std::vector<std::size_t>& sizes)
{
    for (const std::size_t size : sizes)
        benchmark::RegisterBenchmark(("tool/check_beside_list/" + std::to_string(size)).c_str(), checkBesideList, size)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
}

}  // namespace bench
