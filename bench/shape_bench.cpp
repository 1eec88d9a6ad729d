// The shape check and check's explainer on texts built to be hard for a
// backtracking matcher (HardShapeTexts.h). Each text comes in three sizes,
// ten times apart; a cost linear in the text shows as the same bytes per
// second at every size, and the explanation's cost in shape checks as the
// ratio of a text's two rows.
#include "Benchmarks.h"

#include "HardShapeTexts.h"
#include "OskavalTestPeer.h"

#include <catalogue/ShapeExplainer.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace bench {

namespace {

void check(benchmark::State& state, const hard_shape_texts::HardText& hard)
{
    const std::string text = hard.make(static_cast<std::size_t>(state.range(0)) << 10);
    for (auto _ : state) {
        if (OskavalTestPeer::isValid(text)) {
            state.SkipWithError("a hard text passed the shape check");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void explain(benchmark::State& state, const hard_shape_texts::HardText& hard)
{
    const std::string text = hard.make(static_cast<std::size_t>(state.range(0)) << 10);
    for (auto _ : state) {
        const oskaval::ShapeFinding finding = oskaval::explainText(text);
        if (finding.fits) {
            state.SkipWithError("a hard text fits the shape");
            break;
        }
        benchmark::DoNotOptimize(finding.offset);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

void registerShapeBenchmarks()
{
    // Runs of 1, 10 and 100 MiB, in KiB. An explanation costs one shape
    // check for the verdict and one reading of the text: the two rows of a
    // text compare as about 2 to 1, whatever the text and its size.
    for (const hard_shape_texts::HardText& hard : hard_shape_texts::kHardTexts) {
        benchmark::RegisterBenchmark((std::string("shape_check/") + hard.name).c_str(), check, hard)
            ->Arg(1 << 10)
            ->Arg(10 << 10)
            ->Arg(100 << 10)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("shape_explain/") + hard.name).c_str(), explain, hard)
            ->Arg(1 << 10)
            ->Arg(10 << 10)
            ->Arg(100 << 10)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace bench
