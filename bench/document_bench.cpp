// One document on its own: the shape check of its text, the binding of its
// text into a record, and the whole loading of its file beside the floor's
// read of the same file (on Windows, which has no floor here, on its own).
#include "Benchmarks.h"
#include "PairedTimes.h"
#include "UpdateCorpus.h"

#include "OskavalTestPeer.h"
#include "binding/OfferingBinding.h"

#include <Oskaval.h>

#include <QString>

#include <boost/any.hpp>

#include <benchmark/benchmark.h>

#if OSKAVAL_BENCH_POSIX
#include "FloorWalk.h"
#endif

namespace bench {

namespace {

// The text is made before the loop, so that its generation is not timed. Testing the result ends
// the run with an error when the check fails, instead of reporting a time for it.
void shapeCheck(benchmark::State& state)
{
    const std::string text = offeringText(generatedIdentifier(0), 12345, 0);
    for (auto _ : state) {
        if (!OskavalTestPeer::isValid(text)) {
            state.SkipWithError("the document failed the shape check");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

void binding(benchmark::State& state)
{
    const std::string text = offeringText(generatedIdentifier(0), 12345, 0);
    const boost::any options(0);
    const std::string prefix;
    for (auto _ : state) {
        // A new entity in each pass keeps a version number bound earlier from satisfying the test
        // below; making it is part of the time.
        ServiceOfferingEntity entity;
        if (!oskaval::deserializeEntity(text, entity, options, prefix) || entity.getVersionNumber() != 12345) {
            state.SkipWithError("the document did not bind");
            break;
        }
    }
}

void loadOne(benchmark::State& state)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDocuments(1);
    // Document 0 falls into leaf 0, so this path must follow the folder and file names that
    // withDocuments() gives.
    const std::string path = corpus.updatePath() + "vendor0/product0/" + generatedIdentifier(0) + ".xml";
    const QString file = QString::fromStdString(path);
    Oskaval* catalogue = Singleton<Oskaval>::instance();
#if OSKAVAL_BENCH_POSIX
    FloorWalk floor;
    PairedTimes times;
#endif
    for (auto _ : state) {
        // Starts as a failure and is set anew in each pass, outside the timed call, so an earlier
        // success cannot hide a failed load.
        Oskaval::Error result = Oskaval::LOAD_FAILED;
        ServiceOfferingEntity entity;
        const auto load = [&] { result = OskavalTestPeer::createServiceOfferingEntity(*catalogue, file, entity); };
#if OSKAVAL_BENCH_POSIX
        const double seconds = times.run(load, [&] { benchmark::DoNotOptimize(floor.readFile(path)); });
#else
        const double seconds = secondsOf(load);
#endif
        if (result != Oskaval::SUCCESS) {
            state.SkipWithError("the document did not load");
            break;
        }
        // A pass also holds the floor's read, so the load's seconds alone are handed over as the
        // iteration's time.
        state.SetIterationTime(seconds);
    }
#if OSKAVAL_BENCH_POSIX
    times.report(state, "x_floor", "floor_ms");
#endif
}

}  // namespace

void registerDocumentBenchmarks()
{
    benchmark::RegisterBenchmark("one_document/shape_check", shapeCheck);
    benchmark::RegisterBenchmark("one_document/binding", binding);
    // UseManualTime() makes the library report the seconds that loadOne() sets; without it, the
    // time of the whole pass would be reported.
    benchmark::RegisterBenchmark("one_document/load", loadOne)->UseManualTime();
}

}  // namespace bench
