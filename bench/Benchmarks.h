// Benchmarks.h - the benchmark groups and what they share.
//
// Each group registers its benchmarks with Google Benchmark for the corpus
// sizes given on the command line. Every benchmark selects its corpus
// ("Directories/VarPath") before it runs and asks the process's one
// catalogue, as a host does.
//
// Threads: registration and runs happen on the benchmark runner's thread.
#pragma once

#include <cstddef>
#include <vector>

namespace bench {

// The queries beside their floors, and the growth from one size to the next.
void registerQueryBenchmarks(const std::vector<std::size_t>& sizes);

// The shape check, the binding and the loading of one document on their own.
void registerDocumentBenchmarks();

// The shape check and check's explainer on hard texts of growing size.
void registerShapeBenchmarks();

// The memory of a listing of the largest size, and of one large document.
// Where OSKAVAL_BENCH_POSIX is set only (the probe reads Linux's /proc).
void registerMemoryBenchmarks(std::size_t largestSize);

// Listings of deep chains of nested folders, one document per level. Where
// OSKAVAL_BENCH_POSIX is set only (the chain is made with mkdirat/openat).
void registerDepthBenchmarks();

// The command-line host as whole processes: its check of a whole catalogue
// beside its listing, its check of documents that bind one ApplicationId,
// and its listing's peak memory beside a host's; registered only in a build
// with the tool.
void registerToolBenchmarks(const std::vector<std::size_t>& sizes);

// oskaval fix as whole processes: a catalogue that needs repairs beside its
// check, one that needs none, and one large document; with the tool only.
void registerFixBenchmarks(const std::vector<std::size_t>& sizes);

// The start-up a pre-commit hook pays: check of one document as a whole
// process beside xmllint --noout of it, for this build's tool and the static
// program that OSKAVAL_BENCH_STATIC_TOOL names; registered only in a build
// with the tool.
void registerStartupBenchmarks();

// The language server: from a change of a buffer to its diagnostics, for
// buffers of 1 KiB to 100 MiB; registered only in a build with the tool.
void registerLspBenchmarks();

}  // namespace bench
