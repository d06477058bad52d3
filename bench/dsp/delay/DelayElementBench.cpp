// The delay element, stereo at 48 kHz, through its processing entry (command
// drain, block handling, the processing itself); the counter is the time per
// stereo frame. Reports only; gates nothing.
#include "dsp/delay/Delay.h"

#include "support/BenchElementHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using DSP::ScrallElements::Delay::Delay;
using DSP::ScrallElements::Delay::DelaySettings;

// Argument: the distortion mode (0 Tape ... 5 Digital).
void BM_DelayElementStereo(benchmark::State& state)
{
    constexpr uint32_t kFrames = 512;
    const DelaySettings settings = {0,  100, 0,   80,    0.2f, 10000, 0.2f, 200, 20, 0.25f, 1.0f,
                                    0,  100, 0,   100,   20,   20000, 0.2f, 12,  40, 1000,  333.3f,
                                    2000, 0, 3,   0,     200,  0,     1,    0,   2};
    BenchElementHost host;
    Delay delay(&host, 1, settings, 48000.0f);
    delay.SetBoolParam(0, Delay::kBypass, false);
    delay.SetFloatParam(0, Delay::kWetGain, -3.0f);
    delay.SetFloatParam(0, Delay::kFeedback, 60.0f);
    delay.SetFloatParam(0, Delay::kScrall, 0.6f);
    delay.SetFloatParam(0, Delay::kDelay, 330.0f);
    delay.SetEnumParam(0, Delay::kDistortionMode, static_cast<unsigned int>(state.range(0)));
    std::vector<float> channels[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    for (uint32_t i = 0; i < kFrames; ++i) {
        channels[0][i] = 0.5f * std::sin(0.01f * float(i));
        channels[1][i] = 0.5f * std::cos(0.013f * float(i));
    }
    const std::vector<float> input[2] = {channels[0], channels[1]};
    float* ppChannels[2] = {channels[0].data(), channels[1].data()};
    for (auto _ : state) {
        channels[0] = input[0];
        channels[1] = input[1];
        delay.Process(kFrames, ppChannels);
        benchmark::ClobberMemory();
    }
    // Seconds per frame, shown scaled (n = nanoseconds).
    state.counters["per_frame"] =
        benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DelayElementStereo)->DenseRange(0, 5);

} // namespace
