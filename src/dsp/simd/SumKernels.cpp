// Compiled once per target by Highway's foreach_target, like Kernels.cpp.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each target, so it must name this very file as
// seen from the include root.
#define HWY_TARGET_INCLUDE "dsp/simd/SumKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

#include "dsp/simd/SumKernels.h"

#include <algorithm>
#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace Simd {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Up to four inputs a pass, so that each output is loaded and stored once
// per four; later passes continue from the output.
constexpr uint32_t kPerPass = 4;

template <size_t K, bool kOntoOut>
void SumPass(size_t n, const float* const* ppIn, float* pOut)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    const float* in[K];
    for (size_t k = 0; k < K; ++k)
        in[k] = ppIn[k];
    size_t i = 0;
    for (; i + N <= n; i += N) {
        // Starting from zero even for the first pass turns a lone -0.0 into +0.0, as the serial
        // sum does; a later pass resumes the running sum from pOut, which keeps the order.
        auto acc = kOntoOut ? hn::LoadU(d, pOut + i) : hn::Zero(d);
        for (size_t k = 0; k < K; ++k)
            acc = hn::Add(acc, hn::LoadU(d, in[k] + i));
        // Stored only after this pass has read its inputs at i, so pOut may be the first input; an
        // array belonging to a later pass would already be overwritten.
        hn::StoreU(acc, d, pOut + i);
    }
    // With n = 10 and N = 4 the vectors cover 0 to 7 and this loop 8 and 9, adding in the same
    // order.
    for (; i < n; ++i) {
        float s = kOntoOut ? pOut[i] : 0.0f;
        for (size_t k = 0; k < K; ++k)
            s += in[k][i];
        pOut[i] = s;
    }
}

template <bool kOntoOut>
void SumPassOf(uint32_t uIn, size_t n, const float* const* ppIn, float* pOut)
{
    switch (uIn) {
    case 1:
        SumPass<1, kOntoOut>(n, ppIn, pOut);
        break;
    case 2:
        SumPass<2, kOntoOut>(n, ppIn, pOut);
        break;
    case 3:
        SumPass<3, kOntoOut>(n, ppIn, pOut);
        break;
    // Reached with 4 only, since the caller caps the count at kPerPass and never passes 0.
    default:
        SumPass<kPerPass, kOntoOut>(n, ppIn, pOut);
        break;
    }
}

void SumInOrderImpl(uint32_t n, const float* const* ppIn, uint32_t uIn, float* pOut)
{
    if (uIn == 0) {
        std::fill(pOut, pOut + n, 0.0f);
        return;
    }
    // Six inputs: this pass writes the sum of inputs 0 to 3, then k = 4 adds the remaining two.
    SumPassOf<false>(std::min(uIn, kPerPass), n, ppIn, pOut);
    for (uint32_t k = kPerPass; k < uIn; k += kPerPass)
        SumPassOf<true>(std::min(uIn - k, kPerPass), n, ppIn + k, pOut);
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

HWY_EXPORT(SumInOrderImpl);

void SumInOrder(uint32_t n, const float* const* ppIn, uint32_t uIn, float* pOut)
{
    if (n == 0 || !pOut)
        return;
    HWY_DYNAMIC_DISPATCH(SumInOrderImpl)(n, ppIn, uIn, pOut);
}

} // namespace Simd
#endif
