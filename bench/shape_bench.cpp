// The shape check and check's explainer on texts built to be hard for a
// backtracking matcher: a declaration's end repeated, blanks and "?" before
// it, long runs of non-word characters before a tail that fails. Each text
// comes in three sizes, ten times apart; a cost linear in the text shows as
// the same bytes per second at every size.
#include "Benchmarks.h"

#include "OskavalTestPeer.h"

#include <ShapeExplainer.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace bench {

namespace {

const char kBody[] =
    "<serviceOffering>\n  <ApplicationId>6f9619ff-8b86-d011-b42d-00c04fc964ff</ApplicationId>\n"
    "  <VersionNumber>3</VersionNumber>\n";

std::string repeated(const std::string& unit, std::size_t size)
{
    std::string text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    return text;
}

struct HardText {
    const char* name;
    std::string (*make)(std::size_t size);
};

const HardText kHardTexts[] = {
    {"repeated_declaration_end",
     [](std::size_t size) { return "<?xml version=\"1\"" + repeated("?>", size) + " <serviceOffering>x"; }},
    {"repeated_blank_declaration_end",
     [](std::size_t size) { return "<?xml version=\"1\"" + repeated(" ?>", size) + " <serviceOffering>x"; }},
    {"repeated_question_mark",
     [](std::size_t size) { return "<?xml version=\"1\"" + repeated("?", size) + " <serviceOffering>x"; }},
    {"run_before_a_failing_root",
     [](std::size_t size) { return "<?xml version=\"1.0\"?>" + repeated("<? ->", size) + "<serviceOffering>x"; }},
    {"run_before_a_failing_end",
     [](std::size_t size) { return "<?xml version=\"1.0\"?>\n" + std::string(kBody) + repeated(" \n", size) +
                                   "</serviceOffering>x"; }},
};

void check(benchmark::State& state, const HardText& hard)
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

void explain(benchmark::State& state, const HardText& hard)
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
    for (const HardText& hard : kHardTexts) {
        benchmark::RegisterBenchmark((std::string("shape_check/") + hard.name).c_str(), check, hard)
            ->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("shape_explain/") + hard.name).c_str(), explain, hard)
            ->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
    }
    // A large document that fails only at its very end, in KiB: 1, 10 and
    // 96 MiB.
    benchmark::RegisterBenchmark("shape_explain/large_rejected_at_its_end", explain, kHardTexts[4])
        ->Arg(1 << 10)->Arg(10 << 10)->Arg(96 << 10)->Unit(benchmark::kMillisecond);
}

}  // namespace bench
