// The maximizer element in "Hard" mode with lookahead, stereo, on a signal
// that never falls below the threshold (the costly path: every frame asks
// for a gain and the lookahead window grows with the rate), or on one that
// never reaches it (the usual path of an output limiter). Arguments: the
// sample rate, whether the channels are linked and whether the tone is
// above the threshold. The counter is the time per sample (frames x
// channels). Reports only; gates nothing.
#include "dsp/dynamics/Maximizer.h"

#include "support/BenchElementHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using DSP::Shared::Maximizer::Maximizer;

void BM_MaximizerHard(benchmark::State& state)
{
    constexpr uint32_t kFrames = 512;
    constexpr uint32_t kChannels = 2;
    const float fRate = float(state.range(0));
    BenchElementHost host;
    Maximizer maximizer(&host, 1, {false, false}, fRate);
    maximizer.SetEnumParam(0, Maximizer::kMode, Maximizer::kHard);
    maximizer.SetFloatParam(0, Maximizer::kThreshold, -12.0f);
    maximizer.SetBoolParam(0, Maximizer::kStereoLink, state.range(1) != 0);

    // A 1 kHz tone at 0.9: its envelope stays far above -12 dB; at 0.2 below.
    const float fLevel = state.range(2) != 0 ? 0.9f : 0.2f;
    std::vector<float> input[kChannels];
    for (uint32_t c = 0; c < kChannels; ++c) {
        input[c].resize(kFrames);
        for (uint32_t i = 0; i < kFrames; ++i)
            input[c][i] = fLevel * std::sin(2.0f * float(M_PI) * 1000.0f * float(i) / fRate + 0.3f * float(c));
    }
    std::vector<float> channels[kChannels] = {input[0], input[1]};
    float* ppChannels[kChannels] = {channels[0].data(), channels[1].data()};
    for (auto _ : state) {
        for (uint32_t c = 0; c < kChannels; ++c)
            channels[c] = input[c];
        maximizer.Process(kFrames, ppChannels);
        benchmark::ClobberMemory();
    }
    // Seconds per sample, shown scaled (n = nanoseconds).
    state.counters["per_sample"] = benchmark::Counter(double(kFrames * kChannels),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_MaximizerHard)
    ->ArgsProduct({{48000, 192000}, {1, 0}, {1, 0}})
    ->ArgNames({"rate", "link", "above"});

} // namespace
