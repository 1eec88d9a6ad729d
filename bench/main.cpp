// The benchmark runner. Besides Google Benchmark's own flags it takes
// --sizes=N,N,... (the corpus sizes, 1000,10000,100000 unless given). The
// generated update folders are removed before it exits.
#include "Benchmarks.h"
#include "UpdateCorpus.h"

#include <Logger.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

namespace {

const char kSizesFlag[] = "--sizes=";

// Returns the sizes of a --sizes= flag, and removes the flag from argv.
std::vector<std::size_t> takeSizes(int& argc, char** argv)
{
    std::vector<std::size_t> sizes = {1000, 10000, 100000};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kSizesFlag, sizeof kSizesFlag - 1) != 0)
            continue;
        sizes.clear();
        std::istringstream list(argv[i] + sizeof kSizesFlag - 1);
        std::string item;
        while (std::getline(list, item, ','))
            sizes.push_back(std::strtoul(item.c_str(), nullptr, 10));
        sizes.erase(std::remove(sizes.begin(), sizes.end(), 0u), sizes.end());
        std::sort(sizes.begin(), sizes.end());
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        --i;
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::vector<std::size_t> sizes = takeSizes(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (sizes.empty()) {
        std::cerr << "--sizes= names no size\n";
        return 1;
    }
    // A lookup of an absent identifier logs one line per call; a host that
    // lists often would send the log elsewhere too.
    Logger::getDefaultInstance()->setSink([](const std::string&) {});

#if OSKAVAL_BENCH_POSIX
    bench::registerMemoryBenchmarks(sizes.back());
#endif
    bench::registerDocumentBenchmarks();
    bench::registerShapeBenchmarks();
    bench::registerQueryBenchmarks(sizes);
#if OSKAVAL_BENCH_POSIX
    bench::registerDepthBenchmarks();
#endif
#ifdef OSKAVAL_BENCH_TOOL
    bench::registerToolBenchmarks(sizes);
    bench::registerFixBenchmarks(sizes);
    bench::registerStartupBenchmarks();
#endif
#ifdef OSKAVAL_BENCH_LSP
    bench::registerLspBenchmarks();
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::UpdateCorpus::removeAll();
    return 0;
}
