// The level meter with everything on (true peak, RMS, gated loudness, Leq),
// stereo at 48 kHz, in ns per sample frame. Reports only.
#include "base/Atomic.h"
#include "dsp/framework/ElementHost.h"
#include "dsp/meters/Level.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

class EditorHost : public DSP::ElementHost {
public:
    EditorHost() : m_lock("Bench Processing CritSec") {}
    void Reserve(uint32_t) override {}
    void* Allocate(uint32_t) override { return nullptr; }
    void Release(void*, uint32_t) override {}
    uint32_t GetUsedBytes() override { return 0; }
    void Prepare(uint32_t) override {}
    IPP::FFTState_Float* Get(uint32_t) override { return nullptr; }
    uint8_t* GetWorkBuffer() override { return nullptr; }
    bool IsProcessingActive() override { return true; }
    Atomic::CriticalSection& GetProcessingLock() override { return m_lock; }
    void LatencyChanged(DSP::ElementThreadID) override {}
    bool IsSettingUp() override { return false; }
    DSP::ElementThreadID GetCurrentThreadID() override { return 0; }
    bool MayRunProcessingWork() override { return true; }
    bool IsRebuilding() override { return false; }
    void RegisterCommand(DSP::Element*, DSP::DSPCommand*) override {}
    void UnregisterCommand(DSP::Element*, DSP::DSPCommand*) override {}
    void PrepareFFT(uint32_t) override {}
    IPP::FFTState_Float* GetFFT(uint32_t) override { return nullptr; }
    uint8_t* GetFFTWorkBuffer() override { return nullptr; }
    bool IsEditorOpen() override { return true; }
    void BeginParamGesture(DSP::Element*, const String&) override {}
    void EndParamGesture(DSP::Element*, const String&) override {}
    void ParamValueChanged(DSP::Element*, const String&) override {}

private:
    Atomic::CriticalSection m_lock;
};

void BM_LevelMeterEverythingOnStereo(benchmark::State& state)
{
    constexpr uint32_t kFrames = 512;
    using DSP::Meter::Level::Level;
    EditorHost host;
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
    state.counters["ns/sample"] =
        benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelMeterEverythingOnStereo);

} // namespace
