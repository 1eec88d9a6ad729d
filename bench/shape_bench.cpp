// The shape check and check's explainer on texts built to be hard for a
// backtracking matcher (HardShapeTexts.h). Each text comes in three sizes,
// ten times apart; a cost linear in the text shows as the same bytes per
// second at every size.
#include "Benchmarks.h"

#include "HardShapeTexts.h"
#include "OskavalTestPeer.h"

#include <ShapeExplainer.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <iterator>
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
        const oskaval::tool::ShapeFinding finding = oskaval::tool::explainText(text);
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
    for (const hard_shape_texts::HardText& hard : hard_shape_texts::kHardTexts) {
        benchmark::RegisterBenchmark((std::string("shape_check/") + hard.name).c_str(), check, hard)
            ->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("shape_explain/") + hard.name).c_str(), explain, hard)
            ->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
    }
    // A large document that fails only at its very end, in KiB: 1, 10 and
    // 96 MiB.
    const hard_shape_texts::HardText& atTheEnd = std::end(hard_shape_texts::kHardTexts)[-1];
    benchmark::RegisterBenchmark("shape_explain/large_rejected_at_its_end", explain, atTheEnd)
        ->Arg(1 << 10)->Arg(10 << 10)->Arg(96 << 10)->Unit(benchmark::kMillisecond);
}

}  // namespace bench
