#include "product/dsp/Analyser.h"

#include "dsp/toolkit/FFTPool.h"
#include "support/BenchElementHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using DSP::Meter::SpectrumMeter::NimbrelSpectrum;

namespace {

// The benchmark host with the plug-in's kind of FFT pool.
class AnalyserBenchHost : public BenchElementHost {
public:
    void PrepareFFT(uint32_t uOrder) override { m_fft.Prepare(uOrder); }
    IPP::FFTState_Float* GetFFT(uint32_t uOrder) override { return m_fft.Get(uOrder); }
    uint8_t* GetFFTWorkBuffer() override { return m_fft.GetWorkBuffer(); }

private:
    Util::FFTPool m_fft{String("Bench FFT Pool")};
};

// One stereo block through the analyser with the UI pump of a running
// editor. Arguments: block size, spectrum type, window size index, overlap
// index, mode (1: the sum only; 0: all four channels).
void BM_AnalyserProcess(benchmark::State& state)
{
    const uint32_t uBlock = uint32_t(state.range(0));
    AnalyserBenchHost host;
    NimbrelSpectrum spectrum(&host, 1, uint32_t(state.range(4)), 48000.0f);
    spectrum.SetEnumParam(0, NimbrelSpectrum::kType, unsigned(state.range(1)));
    spectrum.SetEnumParam(0, NimbrelSpectrum::kWindowSize, unsigned(state.range(2)));
    spectrum.SetEnumParam(0, NimbrelSpectrum::kOverlap, unsigned(state.range(3)));
    spectrum.Start();
    spectrum.SetActive(true);
    for (uint32_t c = 0; c < 4; ++c)
        spectrum.AcquireChannel(c);
    std::vector<float> left(uBlock), right(uBlock);
    for (uint32_t i = 0; i < uBlock; ++i) {
        left[i] = float(std::sin(0.01 * i));
        right[i] = float(std::sin(0.013 * i));
    }
    float* channels[2] = {left.data(), right.data()};
    for (auto _ : state) {
        spectrum.Process(uBlock, channels);
        spectrum.PumpUICommands();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * uBlock);
    spectrum.Stop();
    spectrum.PumpUICommands();
}
BENCHMARK(BM_AnalyserProcess)
    ->Args({512, 0, 3, 1, 1})
    ->Args({512, 0, 3, 3, 1})
    ->Args({512, 0, 3, 1, 0})
    ->Args({4096, 0, 4, 3, 0})
    ->Args({512, 1, 3, 1, 1})
    ->Args({64, 0, 0, 3, 1});

} // namespace
