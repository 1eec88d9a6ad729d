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
#include <string>
#include <vector>

namespace bench {

// The queries beside their floors, and the growth from one size to the next.
void registerQueryBenchmarks(const std::vector<std::size_t>& sizes);

// The shape check, the binding and the loading of one document on their own.
void registerDocumentBenchmarks();

// The memory of a listing of the largest size, and of one large document.
void registerMemoryBenchmarks(std::size_t largestSize);

// The identifier in the file name of the last document, in walk order, that
// the catalogue lists below `updatePath`.
std::string lastListedIdentifier(const std::string& updatePath);

// A well-formed identifier that no generated document carries.
extern const char kAbsentIdentifier[];

}  // namespace bench
