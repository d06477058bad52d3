#include "dsp/filters/FilterNodeEngine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using DSP::FilterNode::FilterNodeEngine;

// Six nodes of one model family in series, stereo, 512-frame blocks of
// noise; the counter is the time per sample and channel.
static void BM_SixNodeEngine(benchmark::State& state)
{
    const uint32_t uType = uint32_t(state.range(0));
    const uint32_t uTrigger = uint32_t(state.range(1));
    constexpr uint32_t kFrames = 512;
    FilterNodeEngine engine(2, 48000.0f, checked_value<unsigned>(1u));
    const float kFrequencies[] = {120, 400, 900, 2000, 4500, 9000};
    for (uint32_t n = 0; n < FilterNodeEngine::kNodeCount; ++n)
    {
        engine.SetFilterType(n, uType);
        engine.SetNodeParam(n, FilterNodeEngine::kFrequency, kFrequencies[n]);
        engine.SetNodeParam(n, FilterNodeEngine::kGain, 3.0f);
        engine.SetNodeParam(n, FilterNodeEngine::kQ, 2.0f);
        engine.SetNodeParam(n, FilterNodeEngine::kResonance, 0.6f);
        engine.SetTriggerType(n, uTrigger);
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> source(kFrames);
    for (float& v : source)
        v = noise(rng);
    std::vector<float> l(kFrames), r(kFrames);
    float* ch[2] = {l.data(), r.data()};
    for (auto _ : state)
    {
        std::copy(source.begin(), source.end(), l.begin());
        std::copy(source.begin(), source.end(), r.begin());
        engine.Process(kFrames, ch);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    // Inverted rate of samples counted in billions: nanoseconds per sample.
    state.counters["ns_per_sample_channel"] =
        benchmark::Counter(double(state.iterations()) * kFrames * 2 * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One type per model family (peak, synth, ladder, retro, drum, rez,
// saturated, vocal); trigger 0 off, 1 LFO.
BENCHMARK(BM_SixNodeEngine)
    ->ArgNames({"type", "trigger"})
    ->ArgsProduct({{5, 7, 9, 11, 13, 15, 19, 21, 22}, {0, 1}});
