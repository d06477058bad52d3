// The multiband crossover element's Analog bands, stereo at 48 kHz, noise;
// arguments: block size, band count. Reports only.
#include "dsp/filters/CrossOver.h"

#include "support/BenchElementHost.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using DSP::CrossOver::CrossOver;

static void BM_CrossOverAnalog(benchmark::State& state)
{
    const uint32_t uFrames = uint32_t(state.range(0));
    const unsigned int uBands = unsigned(state.range(1));
    BenchElementHost host;
    // Channel configuration 1: stereo. Digital and Hybrid withdrawn: the
    // Digital convolver needs the host's pools, which this host lacks.
    CrossOver x(&host, 1, nullptr, uBands, CrossOver::kAnalog, 48000.0f, {{120.0f, 2000.0f, 10000.0f}}, true, 4,
                CrossOver::kDigitalWithdrawn | CrossOver::kHybridWithdrawn);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> source(uFrames);
    for (float& v : source)
        v = noise(rng);
    std::vector<float> l(uFrames), r(uFrames);
    float* ch[2] = {l.data(), r.data()};
    for (auto _ : state)
    {
        std::copy(source.begin(), source.end(), l.begin());
        std::copy(source.begin(), source.end(), r.begin());
        x.Process(uFrames, ch);
        benchmark::DoNotOptimize(x.GetBandChannel(0, 0));
    }
    // Nanoseconds per stereo frame.
    state.counters["ns_per_frame"] = benchmark::Counter(double(state.iterations()) * uFrames * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_CrossOverAnalog)->ArgNames({"block", "bands"})->ArgsProduct({{64, 512}, {2, 4}});
