/*
 * Times placeholder substitution with string, integer and floating-point arguments, and the
 * parsing of text to a double. The inputs are built before each timing loop, and every result goes
 * through DoNotOptimize so the work cannot be discarded.
 */
#include "base/String.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ArgString(benchmark::State& state) {
    const String tmpl("Band %1 Overdrive %2");
    const String band("3");
    const String name("Drive");
    for (auto _ : state)
        benchmark::DoNotOptimize(tmpl.Arg(band).Arg(name));
}
BENCHMARK(BM_ArgString);

void BM_ArgInt(benchmark::State& state) {
    const String tmpl("%1 Critical Section");
    int n = 0;
    // The pre-increment gives each pass a new number, starting at 1, so no single result can be
    // reused.
    for (auto _ : state)
        benchmark::DoNotOptimize(tmpl.Arg(++n, 10, 4));
}
BENCHMARK(BM_ArgInt);

void BM_ArgDouble(benchmark::State& state) {
    const String tmpl("Gain %1 dB");
    double d = 0.0;
    for (auto _ : state) {
        // A step of 0.125 is exact in binary, so the argument changes every pass without picking
        // up rounding noise early on.
        d += 0.125;
        benchmark::DoNotOptimize(tmpl.Arg(d, 2));
    }
}
BENCHMARK(BM_ArgDouble);

void BM_ToDouble(benchmark::State& state) {
    const String text(" -12,375 ");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.ToDouble());
}
BENCHMARK(BM_ToDouble);

void BM_ToDoubleFullWidth(benchmark::State& state) {
    const String text("\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95"); // full-width "12.5"
    for (auto _ : state)
        benchmark::DoNotOptimize(text.ToDouble());
}
BENCHMARK(BM_ToDoubleFullWidth);

} // namespace
