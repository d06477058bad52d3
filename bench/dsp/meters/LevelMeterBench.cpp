// The level meter with everything on (true peak, RMS, gated loudness, Leq),
// stereo at 48 kHz, in ns per sample frame. Reports only.
#include "dsp/meters/Level.h"

#include "support/BenchElementHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Replays one fixed stereo block through the level meter after its optional detectors are switched
// on, so building the meter and the test tones stays outside the timed loop. The result is time
// per frame, both channels together.
void BM_LevelMeterEverythingOnStereo(benchmark::State& state)
{
    constexpr uint32_t kFrames = 512;
    using DSP::Meter::Level::Level;
    BenchElementHost host(true);
    Level level(&host, 1, "Filter1Level", 1, false, 48000.0f, -23.0f, 1, false);
    level.SetBoolParam(0, Level::kDetectIntersamplePeaks, true);
    level.SetBoolParam(0, Level::kEnableLufs, true);
    level.SetBoolParam(0, Level::kEnableLeq, true);
    std::vector<float> left(kFrames), right(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        left[i] = 0.5f * std::sin(0.05f * float(i));
        right[i] = 0.25f * std::sin(0.031f * float(i));
    }
    float* channels[] = {left.data(), right.data()};
    for (auto _ : state) {
        level.Process(kFrames, channels);
        benchmark::ClobberMemory();
    }
    // The library multiplies 512 by the iteration count and inverts the rate, giving seconds per
    // frame: a block taking 5.12 us shows as 10 ns.
    state.counters["ns/sample"] =
        benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelMeterEverythingOnStereo);

} // namespace
