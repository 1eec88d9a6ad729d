// The two queries, each beside the QtCore calls it must make and beside its
// floor: the listing beside the catalogue's own walk and reads (x_qt) and
// the floor walk that reads every document (x_floor), a lookup beside the
// catalogue's own walk (x_qt_walk), that walk into the lookup's list of
// paths (x_qt_walk_list) and the bare floor walk (x_walk). The
// floor is POSIX's (OSKAVAL_BENCH_POSIX); on Windows the queries are timed
// beside QtCore's calls alone.
#include "Benchmarks.h"
#include "PairedTimes.h"
#include "QtFloor.h"
#include "UpdateCorpus.h"

#include "OskavalTestPeer.h"
#include "catalogue/CatalogueFiles.h"

#include <Oskaval.h>

#include <benchmark/benchmark.h>

#include <array>

#if OSKAVAL_BENCH_POSIX
#include "FloorWalk.h"
#endif

namespace bench {

namespace {

// A well-formed identifier that no generated document carries.
const char kAbsentIdentifier[] = "00000000-0000-4000-8000-000000000000";

// The identifier in the file name of the last document, in walk order, that
// the catalogue lists below `updatePath`.
std::string lastListedIdentifier(const std::string& updatePath)
{
    const std::list<QString> files = OskavalTestPeer::readDirectoryFileNames(*Singleton<Oskaval>::instance(),
                                                                             updatePath, "*.xml");
    if (files.empty())
        return std::string();
    return oskaval::identifierTextOf(files.back());
}

#if OSKAVAL_BENCH_POSIX
void floorRead(benchmark::State& state, std::size_t documents)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDocuments(documents);
    FloorWalk floor;
    for (auto _ : state) {
        const std::size_t bytes = floor.readAll(corpus.updatePath());
        if (bytes != corpus.documentBytes()) {
            state.SkipWithError("the floor read other bytes than the documents hold");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * documents));
}

void floorWalk(benchmark::State& state, std::size_t documents)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDocuments(documents);
    FloorWalk floor;
    for (auto _ : state) {
        if (floor.walk(corpus.updatePath()) != documents) {
            state.SkipWithError("the floor found another number of documents");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * documents));
}
#endif

// The listing beside the QtCore walk and reads it cannot do without (x_qt:
// what the catalogue's own work per document adds to them) and beside the
// floor.
void listing(benchmark::State& state, std::size_t documents)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDocuments(documents);
    corpus.select();
    Oskaval* catalogue = Singleton<Oskaval>::instance();
    const QtFloor qt;
    PairedTimes besideQt;
#if OSKAVAL_BENCH_POSIX
    FloorWalk floor;
    PairedTimes besideFloor;
#endif
    for (auto _ : state) {
        std::list<ServiceOfferingEntity> offerings;
        const auto query = [&] { offerings = catalogue->getServiceOfferings(); };
        const auto qtCalls = [&] { benchmark::DoNotOptimize(qt.readAll(corpus.updatePath())); };
#if OSKAVAL_BENCH_POSIX
        const double seconds = besideQt.runBeside(std::array<PairedTimes*, 1>{{&besideFloor}}, query, qtCalls, [&] {
            benchmark::DoNotOptimize(floor.readAll(corpus.updatePath()));
        });
#else
        const double seconds = besideQt.run(query, qtCalls);
#endif
        if (offerings.size() != documents) {
            state.SkipWithError("the listing returned another number of offerings");
            break;
        }
        state.SetIterationTime(seconds);
    }
    besideQt.report(state, "x_qt", "qt_ms");
#if OSKAVAL_BENCH_POSIX
    besideFloor.report(state, "x_floor", "floor_ms");
#endif
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * documents));
}

// A lookup beside the QtCore walk (x_qt_walk), beside the same walk into the
// list of paths that the lookup must build before it compares a name
// (x_qt_walk_list: what the lookup adds to that list, its comparison of the
// names and the configuration) and beside the bare floor walk (x_walk).
void lookup(benchmark::State& state, std::size_t documents, bool present)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDocuments(documents);
    corpus.select();
    Oskaval* catalogue = Singleton<Oskaval>::instance();
    const UUId id(present ? lastListedIdentifier(corpus.updatePath()) : kAbsentIdentifier);
    const Oskaval::Error expected = present ? Oskaval::SUCCESS : Oskaval::NOT_FOUND;
    const QtFloor qt;
    PairedTimes besideQt;
#if OSKAVAL_BENCH_POSIX
    PairedTimes besideList;
    FloorWalk floor;
    PairedTimes besideFloor;
#endif
    for (auto _ : state) {
        ServiceOfferingEntity entity;
        Oskaval::Error result = Oskaval::SUCCESS;
        const auto query = [&] { result = catalogue->getServiceOfferingEntity(id, entity); };
        const auto qtWalk = [&] { benchmark::DoNotOptimize(qt.walk(corpus.updatePath())); };
#if OSKAVAL_BENCH_POSIX
        const double seconds = besideQt.runBeside(
            std::array<PairedTimes*, 2>{{&besideList, &besideFloor}}, query, qtWalk,
            [&] { benchmark::DoNotOptimize(qt.walkIntoList(corpus.updatePath())); },
            [&] { benchmark::DoNotOptimize(floor.walk(corpus.updatePath())); });
#else
        const double seconds = besideQt.run(query, qtWalk);
#endif
        if (result != expected || (present && entity.getApplicationID() != id)) {
            state.SkipWithError("the lookup gave another result");
            break;
        }
        state.SetIterationTime(seconds);
    }
    besideQt.report(state, "x_qt_walk", "qt_walk_ms");
#if OSKAVAL_BENCH_POSIX
    besideList.report(state, "x_qt_walk_list", "qt_walk_list_ms");
    besideFloor.report(state, "x_walk", "walk_ms");
#endif
}

#if OSKAVAL_BENCH_POSIX

// The QtCore walk (QDirIterator) beside the floor walk: the part of a lookup
// that no change in the catalogue can remove.
void qtWalk(benchmark::State& state, std::size_t documents)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDocuments(documents);
    FloorWalk floor;
    const QtFloor qt;
    PairedTimes times;
    for (auto _ : state) {
        std::size_t listed = 0;
        const double seconds = times.run([&] { listed = qt.walk(corpus.updatePath()); },
                                         [&] { benchmark::DoNotOptimize(floor.walk(corpus.updatePath())); });
        if (listed != documents) {
            state.SkipWithError("the walk found another number of documents");
            break;
        }
        state.SetIterationTime(seconds);
    }
    times.report(state, "x_walk", "walk_ms");
}

// The QtCore walk into the list of paths that a lookup must build before it
// compares a name, beside the bare QtCore walk (x_qt_walk): the share of a
// lookup's x_qt_walk that is the list itself.
void qtWalkList(benchmark::State& state, std::size_t documents)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDocuments(documents);
    const QtFloor qt;
    PairedTimes times;
    for (auto _ : state) {
        std::size_t listed = 0;
        const double seconds = times.run([&] { listed = qt.walkIntoList(corpus.updatePath()); },
                                         [&] { benchmark::DoNotOptimize(qt.walk(corpus.updatePath())); });
        if (listed != documents) {
            state.SkipWithError("the walk found another number of documents");
            break;
        }
        state.SetIterationTime(seconds);
    }
    times.report(state, "x_qt_walk", "qt_walk_ms");
}

// The QtCore walk and reads (QDirIterator, then QFile in the catalogue's
// open mode, read to its end, for each document) beside the floor: what a
// listing costs before any document is checked or bound.
void qtRead(benchmark::State& state, std::size_t documents)
{
    const UpdateCorpus& corpus = UpdateCorpus::withDocuments(documents);
    FloorWalk floor;
    const QtFloor qt;
    PairedTimes times;
    for (auto _ : state) {
        std::size_t bytes = 0;
        const double seconds = times.run([&] { bytes = qt.readAll(corpus.updatePath()); },
                                         [&] { benchmark::DoNotOptimize(floor.readAll(corpus.updatePath())); });
        if (bytes == 0) {
            state.SkipWithError("nothing was read");
            break;
        }
        state.SetIterationTime(seconds);
    }
    times.report(state, "x_floor", "floor_ms");
}
#endif

// The listing of `large` documents as a multiple of the listing of `small`,
// beside the same multiple of the floor where there is one.
void listingGrowth(benchmark::State& state, std::size_t small, std::size_t large)
{
    const UpdateCorpus& smallCorpus = UpdateCorpus::withDocuments(small);
    const UpdateCorpus& largeCorpus = UpdateCorpus::withDocuments(large);
    Oskaval* catalogue = Singleton<Oskaval>::instance();
    PairedTimes listings;
#if OSKAVAL_BENCH_POSIX
    FloorWalk floor;
    PairedTimes floors;
#endif
    for (auto _ : state) {
        std::size_t smallCount = 0;
        std::size_t largeCount = 0;
        const double seconds = listings.run(
            [&] {
                largeCorpus.select();
                largeCount = catalogue->getServiceOfferings().size();
            },
            [&] {
                smallCorpus.select();
                smallCount = catalogue->getServiceOfferings().size();
            });
#if OSKAVAL_BENCH_POSIX
        floors.run([&] { benchmark::DoNotOptimize(floor.readAll(largeCorpus.updatePath())); },
                   [&] { benchmark::DoNotOptimize(floor.readAll(smallCorpus.updatePath())); });
#endif
        if (smallCount != small || largeCount != large) {
            state.SkipWithError("a listing returned another number of offerings");
            break;
        }
        state.SetIterationTime(seconds);
    }
    const std::string n = std::to_string(small);
    listings.report(state, "x_" + n, "ms_" + n);
#if OSKAVAL_BENCH_POSIX
    floors.report(state, "floor_x_" + n, "floor_ms_" + n);
#endif
}

// Enough paired runs for a steady median, in a few seconds for the largest
// folders.
benchmark::internal::Benchmark* paired(benchmark::internal::Benchmark* registered, std::size_t documents)
{
    registered->UseManualTime()->Unit(benchmark::kMillisecond);
    if (documents >= 100000)
        return registered->Iterations(3);
    return registered->MinTime(1.5);
}

}  // namespace

void registerQueryBenchmarks(const std::vector<std::size_t>& sizes)
{
    for (const std::size_t size : sizes) {
        const std::string n = "/" + std::to_string(size);
#if OSKAVAL_BENCH_POSIX
        benchmark::RegisterBenchmark(("floor_read" + n).c_str(), floorRead, size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("floor_walk" + n).c_str(), floorWalk, size)->Unit(benchmark::kMillisecond);
#endif
        paired(benchmark::RegisterBenchmark(("listing" + n).c_str(), listing, size), size);
        paired(benchmark::RegisterBenchmark(("lookup_last" + n).c_str(), lookup, size, true), size);
        paired(benchmark::RegisterBenchmark(("lookup_absent" + n).c_str(), lookup, size, false), size);
#if OSKAVAL_BENCH_POSIX
        paired(benchmark::RegisterBenchmark(("qt_walk" + n).c_str(), qtWalk, size), size);
        paired(benchmark::RegisterBenchmark(("qt_walk_list" + n).c_str(), qtWalkList, size), size);
        paired(benchmark::RegisterBenchmark(("qt_read" + n).c_str(), qtRead, size), size);
#endif
    }
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        const std::string name = "listing_growth/" + std::to_string(sizes[i]) + "_over_" + std::to_string(sizes[i - 1]);
        paired(benchmark::RegisterBenchmark(name.c_str(), listingGrowth, sizes[i - 1], sizes[i]), sizes[i]);
    }
}

}  // namespace bench
