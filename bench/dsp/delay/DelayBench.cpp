// The delay, stereo at 48 kHz, per mode: its processing alone, and the element
// through its processing entry (command drain, block handling, the processing
// itself). The counter is the time per stereo frame. Reports only; gates nothing.
#include "dsp/delay/Delay.h"
#include "dsp/delay/DelayImpl.h"

#include "support/BenchElementHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using DSP::ScrallElements::Delay::Delay;
using DSP::ScrallElements::Delay::DelayDefaults;
using DSP::ScrallElements::Delay::DelayImpl;

constexpr uint32_t kFrames = 512;

// Times blocks of the same stereo input through delay.Process.
template <typename Processor>
void RunStereoBlocks(benchmark::State& state, Processor& delay)
{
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

// Argument: the distortion mode (0 Tape ... 5 Digital).
void BM_DelayStereo(benchmark::State& state)
{
    DelayDefaults defaults;
    defaults.m_uMode = uint32_t(state.range(0));
    defaults.m_fWetPercent = 70.0f;
    defaults.m_fFeedbackPercent = 60.0f;
    defaults.m_fAmount = 0.6f;
    defaults.m_fDelayMs = 330.0f;
    DelayImpl delay(2, defaults, 48000.0f);
    RunStereoBlocks(state, delay);
}
BENCHMARK(BM_DelayStereo)->DenseRange(0, 5);

// Argument: the distortion mode (0 Tape ... 5 Digital).
void BM_DelayElementStereo(benchmark::State& state)
{
    BenchElementHost host;
    Delay delay(&host, 1, DelayDefaults(), 48000.0f);
    delay.SetBoolParam(0, Delay::kBypass, false);
    delay.SetFloatParam(0, Delay::kWetGain, -3.0f);
    delay.SetFloatParam(0, Delay::kFeedback, 60.0f);
    delay.SetFloatParam(0, Delay::kScrall, 0.6f);
    delay.SetFloatParam(0, Delay::kDelay, 330.0f);
    delay.SetEnumParam(0, Delay::kDistortionMode, static_cast<unsigned int>(state.range(0)));
    RunStereoBlocks(state, delay);
}
BENCHMARK(BM_DelayElementStereo)->DenseRange(0, 5);

} // namespace
