// The level meter's per-sample statistics (the tapered running sums of its
// 0.3 s and 2 s windows, the one-pole RMS average) in ns per sample and
// channel, and the time one Leq weighting design takes at construction.
// Reports only.
#include "dsp/meters/LeqWeighting.h"
#include "dsp/meters/RunningExp.h"
#include "dsp/meters/RunningSum.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kChannels = 2;
constexpr uint32_t kFrames = 512;

std::vector<double> Squares()
{
    std::vector<double> x(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        const double v = std::sin(0.01 * double(i));
        x[i] = v * v;
    }
    return x;
}

void SetCounters(benchmark::State& state)
{
    state.counters["ns/sample/channel"] = benchmark::Counter(
        double(kFrames) * kChannels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RunningSums(benchmark::State& state)
{
    const uint32_t uLength = uint32_t(state.range(0));
    RunningSums<double> sums;
    sums.Setup(kChannels, uLength, 0.0, 0.999);
    const std::vector<double> x = Squares();
    for (auto _ : state) {
        for (uint32_t c = 0; c < kChannels; ++c)
            for (uint32_t n = 0; n < kFrames; ++n)
                sums[c].Process(x[n]);
        benchmark::DoNotOptimize(sums[0].GetSum());
    }
    SetCounters(state);
}
// 0.3 s and 2 s at 48 kHz.
BENCHMARK(BM_RunningSums)->Arg(14400)->Arg(96000);

void BM_RunningExps(benchmark::State& state)
{
    RunningExps<float> avg;
    avg.Setup(kChannels, 0.15f, 48000.0f, 0.0f);
    std::vector<float> x(kFrames);
    const std::vector<double> squares = Squares();
    for (uint32_t n = 0; n < kFrames; ++n)
        x[n] = float(squares[n]);
    for (auto _ : state) {
        for (uint32_t c = 0; c < kChannels; ++c)
            for (uint32_t n = 0; n < kFrames; ++n)
                avg[c].Process(x[n]);
        benchmark::DoNotOptimize(avg[0].GetState());
    }
    SetCounters(state);
}
BENCHMARK(BM_RunningExps);

void BM_LeqWeightingDesign(benchmark::State& state)
{
    std::vector<double> c(DSP::Meter::Level::kLeqCoefficientCount);
    for (auto _ : state) {
        DSP::Meter::Level::DesignLeqWeightingFilter(DSP::Meter::Level::kLeqWeightingM, 48000.0f, c.data());
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(BM_LeqWeightingDesign)->Unit(benchmark::kMillisecond);

} // namespace
