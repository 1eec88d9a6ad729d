// What a pre-commit hook pays per run: `oskaval check FILE` of one small
// document as a whole process, beside `xmllint --noout FILE` of the same file
// (x_xmllint, the reference a hook would otherwise run) and `true` (x_true,
// the cost of starting any process), each spawned directly (no shell) with
// its output sent to /dev/null. tool/startup/build times the tool of this
// build (shared libraries, found through its run path); tool/startup/static
// the static program that OSKAVAL_BENCH_STATIC_TOOL names (scripts/dist
// builds it), when set.
#include "Benchmarks.h"
#include "PairedTimes.h"
#include "ToolProcess.h"
#include "UpdateCorpus.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace bench {
namespace {

// One valid document, written once.
const std::string& smallDocument()
{
    static const std::string path = [] {
        const std::string file = makeTemporaryFolder("oskaval-startup") + "/" + generatedIdentifier(0) + ".xml";
        std::ofstream(file) << offeringText(generatedIdentifier(0), 412, 0);
        return file;
    }();
    return path;
}

void startupBesideXmllint(benchmark::State& state, const std::string& tool)
{
    const std::string& document = smallDocument();
    PairedTimes besideXmllint;
    PairedTimes besideTrue;
    for (auto _ : state) {
        int checked = -1, linted = -1, started = -1;
        const double seconds = besideXmllint.runBeside<1>(
            {&besideTrue},
            [&] {
                checked = spawnQuietly({tool, "check", document});
            },
            [&] {
                linted = spawnQuietly({"xmllint", "--noout", document});
            },
            [&] { started = spawnQuietly({"true"}); });
        if (checked != 0 || linted != 0 || started != 0) {
            state.SkipWithError("the tool, xmllint (libxml2-utils) or true did not take the document");
            break;
        }
        state.SetIterationTime(seconds);
    }
    besideXmllint.report(state, "x_xmllint", "xmllint_ms");
    besideTrue.report(state, "x_true", "true_ms");
}

}  // namespace

void registerStartupBenchmarks()
{
    benchmark::RegisterBenchmark("tool/startup/build", startupBesideXmllint, std::string(OSKAVAL_BENCH_TOOL))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    if (const char* program = std::getenv("OSKAVAL_BENCH_STATIC_TOOL"))
        benchmark::RegisterBenchmark("tool/startup/static", startupBesideXmllint, std::string(program))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
}

}  // namespace bench
