// The command-line host as a user runs it, each a whole process of the built
// tool with its output sent to /dev/null:
// - a check of a whole catalogue beside a listing of it (x_list). Both walk
//   the folder and load every document; check also reads what it needs for
//   its warnings and prints a line per document;
// - a check of a catalogue whose documents all bind one ApplicationId, beside
//   a listing of it, with the bytes it writes per document: both stay the
//   same from 1,000 to 10,000 documents when the output grows linearly;
// - the peak memory of 'oskaval list' and 'oskaval list --json' beside that
//   of a host that only lists the same folder (x_host).
#include "Benchmarks.h"
#include "PairedTimes.h"
#include "ToolProcess.h"
#include "UpdateCorpus.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace bench {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// Duplicates are checked up to this many: today's quadratic output would
// not end in a benchmark's time beyond it.
constexpr std::size_t kMostDuplicates = 10000;

// Runs the tool with `arguments` and returns how many bytes it writes to
// standard output.
double outputBytesOf(const std::string& arguments)
{
    const std::string command = "'" OSKAVAL_BENCH_TOOL "' " + arguments + " 2>/dev/null";
    std::FILE* const output = ::popen(command.c_str(), "r");
    if (!output)
        return 0;
    std::vector<char> piece(1 << 16);
    double bytes = 0;
    for (std::size_t got; (got = std::fread(piece.data(), 1, piece.size(), output)) > 0;)
        bytes += static_cast<double>(got);
    ::pclose(output);
    return bytes;
}

// Runs `argv` with its output sent to /dev/null and returns its peak
// resident set in bytes, or 0 when it did not exit with status 0.
double peakOf(const std::vector<std::string>& argv)
{
    struct rusage usage {};
    return spawnQuietly(argv, &usage) == 0 ? static_cast<double>(usage.ru_maxrss) * 1024 : 0;
}

// Times 'oskaval check' beside 'oskaval list' of the catalogue below
// `varPath`, back to back in each iteration, and reports the ratio; returns
// check's time of each iteration.
std::vector<double> timeCheckBesideList(benchmark::State& state, const std::string& varPath)
{
    const std::string option = " --var-path '" + varPath + "'";
    PairedTimes besideList;
    std::vector<double> checkTimes;
    for (auto _ : state) {
        int checked = -1;
        int listed = -1;
        const double seconds = besideList.run([&] { checked = runTool("check" + option); },
                                              [&] { listed = runTool("list" + option); });
        if (checked != 0 || listed != 0) {
            state.SkipWithError("the tool did not take the corpus");
            break;
        }
        checkTimes.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    besideList.report(state, "x_list", "list_ms");
    return checkTimes;
}

void checkBesideList(benchmark::State& state, std::size_t documents)
{
    timeCheckBesideList(state, UpdateCorpus::withDocuments(documents).varPath());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * documents));
}

// check of `documents` documents that all bind one ApplicationId: each but
// the first draws a duplicate-application-id warning (exit status 0: a
// warning fails nothing without --strict).
void duplicatesBesideList(benchmark::State& state, std::size_t documents)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDuplicates(documents);
    const double bytes = outputBytesOf("check --var-path '" + corpus.varPath() + "'");
    std::vector<double> checkTimes = timeCheckBesideList(state, corpus.varPath());
    if (!checkTimes.empty()) {
        std::nth_element(checkTimes.begin(), checkTimes.begin() + checkTimes.size() / 2, checkTimes.end());
        state.counters["check_us_per_document"] = checkTimes[checkTimes.size() / 2] * 1e6 / documents;
    }
    state.counters["output_bytes_per_document"] = bytes / static_cast<double>(documents);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * documents));
}

// The peaks of 'oskaval list' and 'oskaval list --json' beside that of a
// host's listing of the same folder, each the lowest of the iterations'.
void listMemoryBesideHost(benchmark::State& state, std::size_t documents)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDocuments(documents);
    double host = 0, list = 0, json = 0;
    const auto lowest = [](double& kept, double peak) { kept = kept == 0 ? peak : std::min(kept, peak); };
    for (auto _ : state) {
        const double peaks[] = {peakOf({OSKAVAL_BENCH_LISTING_HOST, corpus.varPath()}),
                                peakOf({OSKAVAL_BENCH_TOOL, "list", "--var-path", corpus.varPath()}),
                                peakOf({OSKAVAL_BENCH_TOOL, "list", "--json", "--var-path", corpus.varPath()})};
        if (std::find(std::begin(peaks), std::end(peaks), 0.0) != std::end(peaks)) {
            state.SkipWithError("a listing did not take the corpus");
            break;
        }
        lowest(host, peaks[0]);
        lowest(list, peaks[1]);
        lowest(json, peaks[2]);
    }
    if (host == 0)
        return;
    state.counters["host_MiB"] = host / kMiB;
    state.counters["list_MiB"] = list / kMiB;
    state.counters["json_MiB"] = json / kMiB;
    state.counters["list_x_host"] = list / host;
    state.counters["json_x_host"] = json / host;
}

// The peaks of 'oskaval list' and 'oskaval check' of a folder of `entries`
// entries, one document among them, beside that of a host's listing: what
// the tools hold must follow what the walk yields, not the folder's size.
void wideFolderMemory(benchmark::State& state, std::size_t entries)
{
    const UpdateCorpus& corpus = UpdateCorpus::withWideFolder(entries);
    double host = 0, list = 0, check = 0;
    const auto lowest = [](double& kept, double peak) { kept = kept == 0 ? peak : std::min(kept, peak); };
    for (auto _ : state) {
        const double peaks[] = {peakOf({OSKAVAL_BENCH_LISTING_HOST, corpus.varPath()}),
                                peakOf({OSKAVAL_BENCH_TOOL, "list", "--var-path", corpus.varPath()}),
                                peakOf({OSKAVAL_BENCH_TOOL, "check", "--var-path", corpus.varPath()})};
        if (std::find(std::begin(peaks), std::end(peaks), 0.0) != std::end(peaks)) {
            state.SkipWithError("a listing did not take the corpus");
            break;
        }
        lowest(host, peaks[0]);
        lowest(list, peaks[1]);
        lowest(check, peaks[2]);
    }
    if (host == 0)
        return;
    state.counters["host_MiB"] = host / kMiB;
    state.counters["list_MiB"] = list / kMiB;
    state.counters["check_MiB"] = check / kMiB;
    state.counters["list_x_host"] = list / host;
    state.counters["check_x_host"] = check / host;
}

// The peaks of 'oskaval check' in each format beside that of 'oskaval list'
// of a catalogue in which a warning in every folder waits for the end of the
// walk (UpdateCorpus::withHeldWarnings()): what check holds back until then
// must not grow with the documents after the first such warning.
void heldWarningsMemory(benchmark::State& state, std::size_t folders)
{
    const UpdateCorpus& corpus = UpdateCorpus::withHeldWarnings(folders);
    const std::vector<std::vector<std::string>> runs = {
        {"list"}, {"check"}, {"check", "--json"}, {"check", "--format", "sarif"}, {"check", "--format", "gcc"}};
    std::vector<double> peaks(runs.size(), 0.0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            std::vector<std::string> argv = {OSKAVAL_BENCH_TOOL};
            argv.insert(argv.end(), runs[i].begin(), runs[i].end());
            argv.insert(argv.end(), {"--var-path", corpus.varPath()});
            const double peak = peakOf(argv);
            if (peak == 0) {
                state.SkipWithError("the tool did not take the corpus");
                return;
            }
            peaks[i] = peaks[i] == 0 ? peak : std::min(peaks[i], peak);
        }
    }
    state.counters["list_MiB"] = peaks[0] / kMiB;
    state.counters["check_x_list"] = peaks[1] / peaks[0];
    state.counters["json_x_list"] = peaks[2] / peaks[0];
    state.counters["sarif_x_list"] = peaks[3] / peaks[0];
    state.counters["gcc_x_list"] = peaks[4] / peaks[0];
}

}  // namespace

void registerToolBenchmarks(const std::vector<std::size_t>& sizes)
{
    for (const std::size_t size : sizes) {
        benchmark::RegisterBenchmark(("tool/check_beside_list/" + std::to_string(size)).c_str(), checkBesideList, size)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        if (size <= kMostDuplicates)
            benchmark::RegisterBenchmark(("tool/duplicates/" + std::to_string(size)).c_str(), duplicatesBesideList,
                                         size)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(2.0);
        benchmark::RegisterBenchmark(("tool/list_memory/" + std::to_string(size)).c_str(), listMemoryBesideHost, size)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    // 2,000 folders of 102 documents, a warning held in each.
    benchmark::RegisterBenchmark("tool/held_warnings_memory/2000", heldWarningsMemory, std::size_t{2000})
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    // A folder of a million entries: the corpus takes a minute to write.
    benchmark::RegisterBenchmark("tool/wide_folder_memory/1000000", wideFolderMemory, std::size_t{1000000})
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
