// Memory: what a listing of many documents holds at its peak beside what it
// returns, and the peak of loading one large document beside its size.
#include "Benchmarks.h"
#include "MemoryProbe.h"
#include "UpdateCorpus.h"

#include "OskavalTestPeer.h"

#include <Oskaval.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <list>
#include <string>
#include <utility>

namespace bench {

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::size_t kLargeDocumentBytes = 48 * 1024 * 1024;
constexpr std::size_t kListedDocumentBytes = 96 * 1024 * 1024;

// The peak of a listing, beside the heap that its result and its file list
// take on their own. The listing keeps no more than those two at once, and
// one document, when the peak is not above their sum.
void listingMemory(benchmark::State& state, std::size_t documents)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDocuments(documents);
    corpus.select();
    Oskaval* catalogue = Singleton<Oskaval>::instance();
    MemoryProbe probe;
    double files = 0;
    {
        probe.start();
        const std::list<QString> list = OskavalTestPeer::readDirectoryFileNames(*catalogue, corpus.updatePath(),
                                                                                "*.xml");
        files = probe.heapGrowth();
    }
    double peak = 0;
    double result = 0;
    for (auto _ : state) {
        if (!probe.start()) {
            state.SkipWithError("the peak resident set cannot be reset here");
            break;
        }
        const std::list<ServiceOfferingEntity> offerings = catalogue->getServiceOfferings();
        peak = probe.peakGrowth();
        result = probe.heapGrowth();
        if (offerings.size() != documents) {
            state.SkipWithError("the listing returned another number of offerings");
            break;
        }
    }
    state.counters["peak_MiB"] = peak / kMiB;
    state.counters["result_MiB"] = result / kMiB;
    state.counters["file_list_MiB"] = files / kMiB;
    state.counters["peak_over_both"] = peak / (result + files);
}

// The peak of loading one large document, and what the process still holds
// once the record is gone.
void largeDocumentMemory(benchmark::State& state)
{
    const UpdateCorpus& corpus = UpdateCorpus::withLargeDocument(kLargeDocumentBytes);
    corpus.select();
    Oskaval* catalogue = Singleton<Oskaval>::instance();
    const UUId id(generatedIdentifier(0));
    MemoryProbe probe;
    double peak = 0;
    double held = 0;
    for (auto _ : state) {
        if (!probe.start()) {
            state.SkipWithError("the peak resident set cannot be reset here");
            break;
        }
        Oskaval::Error result = Oskaval::LOAD_FAILED;
        unsigned version = 0;
        {
            ServiceOfferingEntity entity;
            result = catalogue->getServiceOfferingEntity(id, entity);
            version = entity.getVersionNumber();
        }
        peak = probe.peakGrowth();
        held = std::max(held, probe.heapGrowth());
        if (result != Oskaval::SUCCESS || version != 7) {
            state.SkipWithError("the large document did not load");
            break;
        }
    }
    const double size = static_cast<double>(corpus.documentBytes());
    state.counters["size_MiB"] = size / kMiB;
    state.counters["peak_MiB"] = peak / kMiB;
    state.counters["x_size"] = peak / size;
    state.counters["held_after_MiB"] = held / kMiB;
}

// The peak of a host's listing of one document of 96 MiB, beside its size,
// with the bulk in each of three places. Where each copy goes: the file's
// bytes (freed once the text is made), the document text (held to the end
// of the load), the shape check's copy (during the check only), and while
// it is parsed, the parser's text of the element whose own text is the
// bulk and the tree's pool that keeps it, or expat's buffer that holds a
// comment whole.
void largeDocumentListingMemory(benchmark::State& state, LargeForm form)
{
    const UpdateCorpus& corpus = UpdateCorpus::withLargeDocument(kListedDocumentBytes, form);
    corpus.select();
    Oskaval* catalogue = Singleton<Oskaval>::instance();
    MemoryProbe probe;
    double peak = 0;
    for (auto _ : state) {
        if (!probe.start()) {
            state.SkipWithError("the peak resident set cannot be reset here");
            break;
        }
        std::size_t listed = 0;
        {
            const std::list<ServiceOfferingEntity> offerings = catalogue->getServiceOfferings();
            listed = offerings.size();
        }
        peak = std::max(peak, probe.peakGrowth());
        if (listed != 1) {
            state.SkipWithError("the large document was not listed");
            break;
        }
    }
    const double size = static_cast<double>(corpus.documentBytes());
    state.counters["size_MiB"] = size / kMiB;
    state.counters["peak_MiB"] = peak / kMiB;
    state.counters["x_size"] = peak / size;
}

}  // namespace

void registerMemoryBenchmarks(std::size_t largestSize)
{
    const std::string name = "memory/listing/" + std::to_string(largestSize);
    benchmark::RegisterBenchmark(name.c_str(), listingMemory, largestSize)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("memory/large_document", largeDocumentMemory)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    for (const auto& [form, formName] :
         {std::pair{LargeForm::BLANK_LINES, "blank_lines"}, std::pair{LargeForm::ROOT_TEXT, "root_text"},
          std::pair{LargeForm::COMMENT, "comment"}}) {
        const std::string listing = std::string("memory/large_document_listing/") + formName;
        benchmark::RegisterBenchmark(listing.c_str(), largeDocumentListingMemory, form)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace bench
