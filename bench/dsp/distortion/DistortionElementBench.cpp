// The whole distortion element, stereo, all four bands with both slots and
// every stage on, oversampling off and on, in 512-frame blocks: ns per
// stereo frame of the full signal (all four bands). Then one preset-table
// rebuild, the work an Overdrive change does on the processing thread, set
// against a 64-frame block at 192 kHz (333 us). Reports only.
#include "dsp/distortion/DistortionElement.h"
#include "dsp/distortion/WaveshaperPresetBank.h"
#include "dsp/toolkit/MemoryPool.h"
#include "support/BenchElementHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using DSP::ScrallElements::Distortion::Distortion;

constexpr uint32_t kFrames = 512;

// The bench host with a real scratch pool, which the element needs.
class PoolHost : public BenchElementHost {
public:
    void Reserve(uint32_t uBytes) override { m_pool.Reserve(uBytes); }
    void* Allocate(uint32_t uBytes) override { return m_pool.Allocate(uBytes); }
    void Release(void* pMemory, uint32_t uBytes) override { m_pool.Release(pMemory, uBytes); }
    uint32_t GetUsedBytes() override { return m_pool.GetUsedBytes(); }
    uint32_t GetMaxBlockSize() override { return kFrames; }

private:
    Util::MemoryPool m_pool{String("BenchPool"), 0};
};

void BM_DistortionElement(benchmark::State& state)
{
    const bool bOversampling = state.range(0) != 0;
    PoolHost host;
    Distortion element(&host, 1, 48000.0f);
    for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
        for (uint32_t s = 0; s < Distortion::kNumSlots; ++s) {
            element.SetBoolParam(0, Distortion::ParamIndex(b, Distortion::kSlotEnable, s), true);
            element.SetBoolParam(0, Distortion::ParamIndex(b, Distortion::kPostFilterEnable, s), true);
            element.SetFloatParam(0, Distortion::ParamIndex(b, Distortion::kMixPercent, s), 70.0f);
            element.SetEnumParam(0, Distortion::ParamIndex(b, Distortion::kAlgorithm, s), s == 0 ? 30 : 9);
        }
    }
    element.SetBoolParam(0, Distortion::kOversampling, bOversampling);
    std::vector<float> left(kFrames), right(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i)
        left[i] = right[i] = 0.5f * std::sin(0.031f * float(i));
    float* channels[] = {left.data(), right.data()};
    for (auto _ : state) {
        for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
            element.SetCurrentBand(b);
            element.Process(kFrames, channels);
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(bOversampling ? "oversampled" : "base rate");
    state.counters["ns/frame"] = benchmark::Counter(
        double(kFrames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DistortionElement)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The shipped presets file, found from this source file's place in the tree.
std::string ShippedPresets()
{
    std::string sPath = __FILE__;
    sPath = sPath.substr(0, sPath.rfind("/bench/")) + "/resources/DSP/WaveshaperPresets.xml";
    std::ifstream in(sPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_PresetTableRebuild(benchmark::State& state)
{
    const std::string text = ShippedPresets();
    if (text.empty()) {
        state.SkipWithError("presets file not found");
        return;
    }
    DSP::ScrallShared::Distortion::WaveshaperPresetBank bank(text.data(), text.size());
    bank.SelectAlgorithm(uint32_t(state.range(0)));
    float fAmount = 0.0f;
    for (auto _ : state) {
        fAmount = fAmount > 0.5f ? 0.1f : 0.9f;
        bank.SetAmount(fAmount);
        benchmark::ClobberMemory();
    }
    state.SetLabel(bank.GetAlgorithmName(uint32_t(state.range(0))).CString());
    // The share of a 64-frame block at 192 kHz one rebuild takes (1 = all of it).
    state.counters["share of 64 at 192k"] = benchmark::Counter(
        64.0 / 192000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PresetTableRebuild)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace
