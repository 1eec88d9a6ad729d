// oskaval fix as whole processes of the built tool, output to /dev/null:
// - fix of a catalogue whose every document needs three repairs (a
//   byte-order mark, single quotes in the declaration, braces around the
//   ApplicationId; every tenth is renamed too), beside a check of the same
//   documents before they are fixed (x_check). Each iteration fixes a fresh
//   copy, made outside the timing; in `fix_on_disk_beside_check` the copy
//   is flushed to the disk before it is timed, as a catalogue's documents
//   lie there (a fresh copy is still in the page cache only, and replacing
//   a file the disk has not seen costs the file system far less);
// - fix of a catalogue that needs nothing, beside its check (x_check);
// - fix of one large document that needs the same repairs, written and as
//   --diff, in milliseconds per MiB: the same at 1, 10 and 100 MiB when its
//   cost stays linear.
#include "Benchmarks.h"
#include "PairedTimes.h"
#include "ToolProcess.h"
#include "UpdateCorpus.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace bench {
namespace {

namespace fs = std::filesystem;

// A document with the three repairs, of about `padding` more bytes of
// blank lines between its tags.
std::string brokenDocument(const std::string& id, unsigned version, std::size_t padding = 0)
{
    std::string text = "\xEF\xBB\xBF<?xml version='1.0'?>\n<serviceOffering>\n";
    for (std::size_t line = 0; line * 64 < padding; ++line)
        text.append(63, ' ').push_back('\n');
    return text + "  <ApplicationId>{" + id + "}</ApplicationId>\n  <VersionNumber>" + std::to_string(version) +
           "</VersionNumber>\n</serviceOffering>\n";
}

// The folders made here: a master copy each, and the scratch copy that an
// iteration fixes. Removed when the process ends.
class Corpora {
public:
    ~Corpora()
    {
        std::error_code ignored;
        for (const std::string& folder : m_folders)
            fs::remove_all(folder, ignored);
    }
    std::string make(const std::string& prefix)
    {
        m_folders.push_back(makeTemporaryFolder(prefix));
        return m_folders.back();
    }

private:
    std::vector<std::string> m_folders;
};
Corpora& corpora()
{
    static Corpora kept;
    return kept;
}

// The var folder of `documents` broken documents, a hundred to a folder.
const std::string& brokenCatalogue(std::size_t documents)
{
    static std::map<std::size_t, std::string> made;
    std::string& var = made[documents];
    if (!var.empty())
        return var;
    var = corpora().make("oskaval-bench-fix-");
    for (std::size_t i = 0; i < documents; ++i) {
        const std::string id = generatedIdentifier(i);
        const std::string folder = var + "/updateinfo/" + std::to_string(i / 100);
        fs::create_directories(folder);
        std::ofstream(folder + "/" + (i % 10 == 9 ? "offering-" + std::to_string(i) : id) + ".xml", std::ios::binary)
            << brokenDocument(id, static_cast<unsigned>(i % 100000));
    }
    return var;
}

// A fresh copy of `master` in `scratch`, outside the timing.
bool copyOf(const std::string& master, const std::string& scratch)
{
    std::error_code error;
    fs::remove_all(scratch, error);
    fs::copy(master, scratch, fs::copy_options::recursive, error);
    return !error;
}

// Flushes the file system that holds `folder` to the disk. Returns false
// when it cannot.
bool flushedToDisk(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::syncfs(fd) == 0;
    ::close(fd);
    return flushed;
}

void fixBesideCheck(benchmark::State& state, std::size_t documents, bool onDisk)
{
    const std::string& master = brokenCatalogue(documents);
    const std::string scratch = master + "-scratch";
    const std::string option = " --var-path '" + scratch + "'";
    std::vector<double> ratios;
    std::vector<double> checks;
    for (auto _ : state) {
        if (!copyOf(master, scratch) || (onDisk && !flushedToDisk(scratch))) {
            state.SkipWithError("the corpus cannot be copied");
            break;
        }
        int checked = -1;
        int fixed = -1;
        // check first: it must see the documents before fix mends them.
        const double checkTime = secondsOf([&] { checked = runTool("check" + option); });
        const double fixTime = secondsOf([&] { fixed = runTool("fix" + option); });
        if (checked != 2 || fixed != 0 || runTool("check" + option) != 0) {
            state.SkipWithError("fix did not mend the corpus");
            break;
        }
        ratios.push_back(fixTime / checkTime);
        checks.push_back(checkTime);
        state.SetIterationTime(fixTime);
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    if (ratios.empty())
        return;
    const auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    state.counters["x_check"] = median(ratios);
    state.counters["x_check_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["check_ms"] = median(checks) * 1e3;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * documents));
}

void cleanFixBesideCheck(benchmark::State& state, std::size_t documents)
{
    const std::string option = " --var-path '" + UpdateCorpus::withDocuments(documents).varPath() + "'";
    PairedTimes besideCheck;
    for (auto _ : state) {
        int fixed = -1;
        int checked = -1;
        const double seconds = besideCheck.run([&] { fixed = runTool("fix" + option); },
                                               [&] { checked = runTool("check" + option); });
        if (fixed != 0 || checked != 0) {
            state.SkipWithError("the tool did not take the corpus");
            break;
        }
        state.SetIterationTime(seconds);
    }
    besideCheck.report(state, "x_check", "check_ms");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * documents));
}

void fixLarge(benchmark::State& state, std::size_t mebibytes, bool diff)
{
    const std::string master = corpora().make("oskaval-bench-fix-large-");
    const std::string name = generatedIdentifier(0) + ".xml";
    std::ofstream(master + "/" + name, std::ios::binary) << brokenDocument(generatedIdentifier(0), 1, mebibytes << 20);
    // The copy that a write mends, in a folder of its own.
    const std::string scratch = master + "/scratch/" + name;
    fs::create_directories(master + "/scratch");
    std::vector<double> times;
    for (auto _ : state) {
        int status = -1;
        double seconds = 0;
        if (diff) {
            seconds = secondsOf([&] { status = runTool("fix --diff '" + master + "/" + name + "'"); });
        } else {
            std::error_code error;
            fs::copy_file(master + "/" + name, scratch, fs::copy_options::overwrite_existing, error);
            if (error) {
                state.SkipWithError("the document cannot be copied");
                break;
            }
            seconds = secondsOf([&] { status = runTool("fix '" + scratch + "'"); });
        }
        if (status != 0) {
            state.SkipWithError("fix did not mend the document");
            break;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["ms_per_MiB"] = times[times.size() / 2] * 1e3 / static_cast<double>(mebibytes);
}

}  // namespace

void registerFixBenchmarks(const std::vector<std::size_t>& sizes)
{
    for (const std::size_t size : sizes) {
        // Five fresh copies: the median and the largest ratio say how far
        // the machine's load moved it.
        for (const bool onDisk : {false, true})
            benchmark::RegisterBenchmark(
                ("tool/fix_" + std::string(onDisk ? "on_disk_" : "") + "beside_check/" + std::to_string(size)).c_str(),
                fixBesideCheck, size, onDisk)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        benchmark::RegisterBenchmark(("tool/fix_clean_beside_check/" + std::to_string(size)).c_str(),
                                     cleanFixBesideCheck, size)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    }
    for (const std::size_t mebibytes : {1, 10, 100})
        for (const bool diff : {false, true})
            benchmark::RegisterBenchmark(
                ("tool/fix_large" + std::string(diff ? "_diff/" : "/") + std::to_string(mebibytes)).c_str(), fixLarge,
                mebibytes, diff)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
}

}  // namespace bench
