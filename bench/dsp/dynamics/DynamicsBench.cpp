// The dynamics element, stereo at 48 kHz, single band, compressing a tone
// that stays above the threshold, with the sidechains fed from the input as
// the container does. Argument: 0 "Digital" with RMS detection, 1 "Vintage"
// (three-stage compressor, pre-emphasis, release history). The counter is
// the time per sample (frames x channels). Reports only; gates nothing.
#include "dsp/dynamics/Dynamics.h"

#include "support/BenchElementHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using DSP::Dynamics::Dynamics;

void BM_DynamicsCompress(benchmark::State& state)
{
    constexpr uint32_t kFrames = 512;
    constexpr uint32_t kChannels = 2;
    const float fRate = 48000.0f;
    BenchElementHost host;
    Dynamics dyn(&host, 1, nullptr, nullptr, fRate);
    const uint32_t uBand = Dynamics::kSingleBand;
    dyn.SetEnumParam(0, Dynamics::kDetection, Dynamics::kDetectRMS);
    if (state.range(0) != 0) {
        dyn.SetEnumParam(0, Dynamics::kMode, Dynamics::kModeVintage);
        dyn.SetEnumParam(0, Dynamics::kVintageMode, Dynamics::kVintageVintage);
    }
    dyn.SetFloatParam(0, dyn.GetParamIndex(uBand, Dynamics::kCompThreshold), -24.0f);
    dyn.SetFloatParam(0, dyn.GetParamIndex(uBand, Dynamics::kCompRatio), 4.0f);

    std::vector<float> input[kChannels];
    for (uint32_t c = 0; c < kChannels; ++c) {
        input[c].resize(kFrames);
        for (uint32_t i = 0; i < kFrames; ++i)
            input[c][i] = 0.8f * std::sin(2.0f * float(M_PI) * 440.0f * float(i) / fRate + 0.3f * float(c));
    }
    std::vector<float> channels[kChannels] = {input[0], input[1]};
    float* ppChannels[kChannels] = {channels[0].data(), channels[1].data()};
    const float* ppInput[kChannels] = {input[0].data(), input[1].data()};
    for (auto _ : state) {
        for (uint32_t c = 0; c < kChannels; ++c)
            channels[c] = input[c];
        dyn.CopyCompSidechain(uBand, kFrames, ppInput, kChannels);
        dyn.CopyGateSidechain(uBand, kFrames, ppInput, kChannels);
        dyn.Process(kFrames, ppChannels);
        benchmark::ClobberMemory();
    }
    // Seconds per sample, shown scaled (n = nanoseconds).
    state.counters["per_sample"] = benchmark::Counter(double(kFrames * kChannels),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_DynamicsCompress)->Arg(0)->Arg(1)->ArgName("vintage");

} // namespace
