// Every built-in distortion algorithm on one 512-frame block at the default
// drive, and the waveshaper kernels on the same block; one row per
// algorithm, the cost in ns per sample. Reports only.
#include "dsp/distortion/AlgorithmInfo.h"
#include "dsp/distortion/Distortion.h"
#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/TransferTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrames = 512;

std::vector<float> Sine()
{
    std::vector<float> x(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i)
        x[i] = 0.8f * std::sin(0.031f * float(i));
    return x;
}

void SetCounters(benchmark::State& state)
{
    state.counters["ns/sample"] =
        benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DistortionAlgorithm(benchmark::State& state)
{
    const uint32_t uAlgorithm = uint32_t(state.range(0));
    DSP::ScrallShared::Distortion::Distortion bank(48000.0f);
    bank.SetAlgorithm(0, uAlgorithm, 0);
    const std::vector<float> source = Sine();
    std::vector<float> x = source;
    for (auto _ : state)
    {
        // A fresh copy each time (included in the time, as "<None>" shows),
        // so clipping algorithms don't settle on a constant.
        std::copy(source.begin(), source.end(), x.begin());
        bank.Process(0, 0, kFrames, x.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(DSP::ScrallShared::Distortion::kAlgorithms[uAlgorithm].m_pName);
    SetCounters(state);
}
BENCHMARK(BM_DistortionAlgorithm)->DenseRange(0, DSP::ScrallShared::Distortion::kNumAlgorithms - 1);

void BM_WaveshaperKernel(benchmark::State& state)
{
    const bool bBipolar = state.range(0) != 0;
    const bool bLog = state.range(1) != 0;
    DSP::Waveshaper::PiecewiseCurve curve;
    curve.AddPoint({0.4f, 0.7f});
    curve.SetCurve(1, DSP::Waveshaper::TensionSpline(0.8f, 0.0f));
    const DSP::Waveshaper::TransferTable table(curve, bBipolar);
    std::vector<float> x = Sine();
    float* p[1] = {x.data()};
    for (auto _ : state)
    {
        if (bBipolar)
            DSP::Waveshaper::ProcessBipolar(1, kFrames, p, table, bLog);
        else
            DSP::Waveshaper::ProcessSymmetric(1, kFrames, p, table, bLog);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(bBipolar ? "bipolar" : "symmetric") + (bLog ? ", log" : ", linear"));
    SetCounters(state);
}
BENCHMARK(BM_WaveshaperKernel)->ArgsProduct({{0, 1}, {0, 1}});

} // namespace
