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

// The full chain's heavy setting of one filter element: the default nodes,
// node 2 swept by a 7 Hz LFO with 6 dB gain, node 4 following the envelope
// with -6 dB; stereo noise, after a second of warm-up. Argument: block size.
static void BM_HeavyEngine(benchmark::State& state)
{
    const uint32_t uFrames = uint32_t(state.range(0));
    FilterNodeEngine engine(2, 48000.0f, checked_value<unsigned>(1u));
    engine.SetTriggerType(1, 1);
    engine.SetNodeParam(1, FilterNodeEngine::kLFOPeriod, 1000.0f / 7.0f);
    engine.SetNodeParam(1, FilterNodeEngine::kGain, 6.0f);
    engine.SetTriggerType(3, 2);
    engine.SetNodeParam(3, FilterNodeEngine::kGain, -6.0f);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> source(2 * uFrames);
    for (float& v : source)
        v = noise(rng);
    std::vector<float> l(uFrames), r(uFrames);
    float* ch[2] = {l.data(), r.data()};
    const auto run = [&] {
        std::copy(source.begin(), source.begin() + uFrames, l.begin());
        std::copy(source.begin() + uFrames, source.end(), r.begin());
        engine.Process(uFrames, ch);
    };
    for (uint32_t uDone = 0; uDone < 48000; uDone += uFrames)
        run();
    for (auto _ : state)
    {
        run();
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter(double(state.iterations()) * uFrames * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeavyEngine)->Arg(64)->Arg(512);
