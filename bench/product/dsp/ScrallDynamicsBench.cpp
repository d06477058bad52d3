/*
 * Times one block through a single ScrallDynamics at three block sizes, each with multiband off
 * and on. The element is set up once, outside the timed loop, with bypass off and a ratio of 4.0
 * for all five compressors. Each timed pass hands a band both its detector signals before
 * selecting it and calling Process, all on the same two buffers.
 */
#include "product/dsp/ScrallDynamics.h"

#include "dsp/framework/ElementDispatcherParam.h"
#include "support/BenchElementHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using DSP::ScrallDynamics::ScrallDynamics;

namespace {

// One stereo host block through the product dynamics the way the transform
// drives it: the single band, or the four crossover bands one after the
// other, each with its detector signals. Arguments: block size, multiband.
void BM_ScrallDynamicsBlock(benchmark::State& state)
{
    const uint32_t uBlock = uint32_t(state.range(0));
    const bool bMultiband = state.range(1) != 0;
    BenchElementHost host;
    ScrallDynamics element(&host, 1, nullptr, 48000.0f);
    element.SetBoolParam(0, element.GetBoolParamImpl("Bypass")->GetIndex(), false);
    element.SetBoolParam(0, element.GetBoolParamImpl("Enable Multiband")->GetIndex(), bMultiband);
    for (const char* pName : {"Band 1 Comp Ratio", "Band 2 Comp Ratio", "Band 3 Comp Ratio", "Band 4 Comp Ratio",
                              "Single-band Comp Ratio"})
        element.SetFloatParam(0, element.GetFloatParamImpl(pName)->GetIndex(), 4.0f);

    std::vector<float> left(uBlock), right(uBlock);
    for (uint32_t i = 0; i < uBlock; ++i) {
        // At 48 kHz, 0.01 radians a sample is about 76 Hz and 0.013 about 99 Hz, so the channels
        // differ.
        left[i] = 0.7f * float(std::sin(0.01 * i));
        right[i] = 0.7f * float(std::sin(0.013 * i));
    }
    float* channels[2] = {left.data(), right.data()};
    // Index 4 is the single band, 0 to 3 the crossover bands.
    const uint32_t uFirst = bMultiband ? 0 : 4;
    const uint32_t uEnd = bMultiband ? 4 : 5;
    for (auto _ : state) {
        for (uint32_t b = uFirst; b < uEnd; ++b) {
            element.SetDetectorSignal(checked_value<unsigned>(b), uBlock, channels, 2, false);
            element.SetDetectorSignal(checked_value<unsigned>(b), uBlock, channels, 2, true);
            element.SetCurrentBand(b, false);
            element.Process(uBlock, channels);
        }
        benchmark::DoNotOptimize(left.data());
    }
    // A block counts once in either mode, though multiband calls Process four times for it.
    state.SetItemsProcessed(int64_t(state.iterations()) * uBlock);
}
BENCHMARK(BM_ScrallDynamicsBlock)->ArgsProduct({{64, 512, 4096}, {0, 1}});

} // namespace
