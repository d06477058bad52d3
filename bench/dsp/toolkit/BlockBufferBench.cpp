// The cost of running a stereo element through the block buffer, per host
// block, for the block lengths the elements use. Reports only; gates nothing.
#include "dsp/toolkit/BlockBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Arguments: block length B, host block length, in place (1) or separate
// outputs (0). The element itself only scales, so the buffer's copies show.
void BM_BlockBuffer(benchmark::State& state) {
    const uint32_t uBlock = uint32_t(state.range(0));
    const uint32_t uFrames = uint32_t(state.range(1));
    const bool bInPlace = state.range(2) != 0;
    DSP::BlockBuffer buffer(2, 2);
    buffer.Reserve(4096, uBlock);
    buffer.SetBlockSize(uBlock);
    std::vector<float> in[2] = {std::vector<float>(uFrames, 0.25f), std::vector<float>(uFrames, -0.25f)};
    std::vector<float> out[2] = {std::vector<float>(uFrames), std::vector<float>(uFrames)};
    float* ppIn[2] = {in[0].data(), in[1].data()};
    float* ppOut[2] = {out[0].data(), out[1].data()};
    checked_value<unsigned> first, second;
    for (auto _ : state) {
        buffer.Begin(uFrames, ppIn, bInPlace ? nullptr : ppOut, first, second);
        uint32_t n = 0;
        float* pIn[2];
        float* pOut[2];
        checked_value<unsigned> f, s;
        while (buffer.Next(n, pIn, bInPlace ? nullptr : pOut, f, s)) {
            for (int c = 0; c < 2; ++c) {
                float* pDestination = bInPlace ? pIn[c] : pOut[c];
                for (uint32_t i = 0; i < n; ++i)
                    pDestination[i] = pIn[c][i] * 0.5f;
            }
        }
        buffer.End(true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * uFrames);
}

BENCHMARK(BM_BlockBuffer)
    ->ArgNames({"B", "host", "inplace"})
    ->ArgsProduct({{64, 4096}, {64, 512, 4096}, {1, 0}});

} // namespace
