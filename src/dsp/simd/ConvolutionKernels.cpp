// Compiled once per target by Highway's foreach_target, like Kernels.cpp.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each further target, so it must name this very
// file. The code up to HWY_AFTER_NAMESPACE is then compiled once per target, each time into
// another HWY_NAMESPACE.
#define HWY_TARGET_INCLUDE "dsp/simd/ConvolutionKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

#include "dsp/simd/ConvolutionKernels.h"

#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace Simd {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

template <class D>
HWY_INLINE void ComplexMultiplyLanes(D d, const float* a, const float* b, float* out)
{
    hn::Vec<D> ar, ai, br, bi;
    hn::LoadInterleaved2(d, a, ar, ai);
    hn::LoadInterleaved2(d, b, br, bi);
    // Products and sums stay separate operations: a MulAdd would round once where the target has
    // fused instructions, and the bits would differ between processors. (1 + 2i)(3 + 4i) gives 3 -
    // 8 = -5 and 4 + 6 = 10.
    const auto re = hn::Sub(hn::Mul(ar, br), hn::Mul(ai, bi));
    const auto im = hn::Add(hn::Mul(ar, bi), hn::Mul(ai, br));
    hn::StoreInterleaved2(re, im, d, out);
}

// Not restrict: out may be one of the sources (each step loads its values
// before it stores them). The remainder runs one lane at a time through the
// same operations: a plain loop there is vectorised with fused
// multiply-adds whatever the contraction setting.
void ComplexMultiplyImpl(uint32_t n, const float* a, const float* b, float* out)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    // k counts complex values, hence 2 * k in floats. With n = 10 and 8 lanes, one vector takes
    // values 0 to 7 and the one-lane loop takes 8 and 9.
    size_t k = 0;
    for (; k + N <= n; k += N)
        ComplexMultiplyLanes(d, a + 2 * k, b + 2 * k, out + 2 * k);
    const hn::CappedTag<float, 1> d1;
    for (; k < n; ++k)
        ComplexMultiplyLanes(d1, a + 2 * k, b + 2 * k, out + 2 * k);
}

// Whole groups at up to 8 lanes; narrower targets take a group in parts.
using GroupTag = hn::CappedTag<float, kGroupBins>;

// Turns r0 i0 r1 i1 ... into r0..r7 i0..i7 by way of a copy of the group. With 4 lanes the first
// stores go to floats 0 to 3 and 8 to 11, and the latter still hold bins 4 and 5 of the
// interleaved form.
void InterleavedToGroupedImpl(uint32_t uGroups, float* p)
{
    const GroupTag d;
    const size_t N = hn::Lanes(d);
    HWY_ALIGN float group[2 * kGroupBins];
    for (uint32_t g = 0; g < uGroups; ++g, p += 2 * kGroupBins) {
        for (size_t i = 0; i < 2 * kGroupBins; i += N)
            hn::Store(hn::LoadU(d, p + i), d, group + i);
        for (size_t k = 0; k < kGroupBins; k += N) {
            hn::Vec<GroupTag> re, im;
            hn::LoadInterleaved2(d, group + 2 * k, re, im);
            hn::StoreU(re, d, p + k);
            hn::StoreU(im, d, p + kGroupBins + k);
        }
    }
}

void GroupedToInterleavedImpl(uint32_t uGroups, float* p)
{
    const GroupTag d;
    const size_t N = hn::Lanes(d);
    HWY_ALIGN float group[2 * kGroupBins];
    for (uint32_t g = 0; g < uGroups; ++g, p += 2 * kGroupBins) {
        // The copy is needed in this direction too: at 4 lanes the first step yields 8 floats,
        // which written straight to p would cover the real parts of bins 4 to 7 before they are
        // read.
        for (size_t k = 0; k < kGroupBins; k += N)
            hn::StoreInterleaved2(hn::LoadU(d, p + k), hn::LoadU(d, p + kGroupBins + k), d, group + 2 * k);
        for (size_t i = 0; i < 2 * kGroupBins; i += N)
            hn::StoreU(hn::Load(d, group + i), d, p + i);
    }
}

// Vectors at (re, re + kGroupBins) pairs; two at a time share each pair's
// pointer loads.
void GroupedMultiplyAccumulateImpl(uint32_t uGroups, uint32_t uPairs, const float* const* ppA,
                                   const float* const* ppB, float* acc, bool bAdd)
{
    const GroupTag d;
    const size_t N = hn::Lanes(d);
    const size_t uPerGroup = kGroupBins / N;
    const size_t uVectors = size_t(uGroups) * uPerGroup;
    // Float index of vector v's real parts. With 4 lanes there are 2 vectors a group, so v = 3
    // gives 1 * 16 + 1 * 4 = 20, the real parts of bins 12 to 15; their imaginary parts start at
    // 28.
    auto reAt = [&](size_t v) { return v / uPerGroup * 2 * kGroupBins + v % uPerGroup * N; };
    size_t v = 0;
    for (; v + 2 <= uVectors; v += 2) {
        const size_t uRe0 = reAt(v), uIm0 = uRe0 + kGroupBins, uRe1 = reAt(v + 1), uIm1 = uRe1 + kGroupBins;
        // Without bAdd acc is not read at all, so it may hold anything beforehand, and a call with
        // no pairs sets it to zero.
        auto re0 = bAdd ? hn::LoadU(d, acc + uRe0) : hn::Zero(d);
        auto im0 = bAdd ? hn::LoadU(d, acc + uIm0) : hn::Zero(d);
        auto re1 = bAdd ? hn::LoadU(d, acc + uRe1) : hn::Zero(d);
        auto im1 = bAdd ? hn::LoadU(d, acc + uIm1) : hn::Zero(d);
        for (uint32_t j = 0; j < uPairs; ++j) {
            const float* a = ppA[j];
            const float* b = ppB[j];
            const auto ar0 = hn::LoadU(d, a + uRe0), ai0 = hn::LoadU(d, a + uIm0);
            const auto br0 = hn::LoadU(d, b + uRe0), bi0 = hn::LoadU(d, b + uIm0);
            const auto ar1 = hn::LoadU(d, a + uRe1), ai1 = hn::LoadU(d, a + uIm1);
            const auto br1 = hn::LoadU(d, b + uRe1), bi1 = hn::LoadU(d, b + uIm1);
            // Each product is completed before it joins the sum, and the pairs are added in the
            // order of j; grouping them otherwise would change the rounding.
            re0 = hn::Add(re0, hn::Sub(hn::Mul(ar0, br0), hn::Mul(ai0, bi0)));
            im0 = hn::Add(im0, hn::Add(hn::Mul(ar0, bi0), hn::Mul(ai0, br0)));
            re1 = hn::Add(re1, hn::Sub(hn::Mul(ar1, br1), hn::Mul(ai1, bi1)));
            im1 = hn::Add(im1, hn::Add(hn::Mul(ar1, bi1), hn::Mul(ai1, br1)));
        }
        hn::StoreU(re0, d, acc + uRe0);
        hn::StoreU(im0, d, acc + uIm0);
        hn::StoreU(re1, d, acc + uRe1);
        hn::StoreU(im1, d, acc + uIm1);
    }
    // One vector is left only when it holds a whole group and uGroups is odd: 3 groups are 3
    // vectors at 8 lanes, but 6 at 4 lanes.
    if (v < uVectors) {
        const size_t uRe = reAt(v), uIm = uRe + kGroupBins;
        auto re = bAdd ? hn::LoadU(d, acc + uRe) : hn::Zero(d);
        auto im = bAdd ? hn::LoadU(d, acc + uIm) : hn::Zero(d);
        for (uint32_t j = 0; j < uPairs; ++j) {
            const auto ar = hn::LoadU(d, ppA[j] + uRe), ai = hn::LoadU(d, ppA[j] + uIm);
            const auto br = hn::LoadU(d, ppB[j] + uRe), bi = hn::LoadU(d, ppB[j] + uIm);
            re = hn::Add(re, hn::Sub(hn::Mul(ar, br), hn::Mul(ai, bi)));
            im = hn::Add(im, hn::Add(hn::Mul(ar, bi), hn::Mul(ai, br)));
        }
        hn::StoreU(re, d, acc + uRe);
        hn::StoreU(im, d, acc + uIm);
    }
}

void OverlapAddImpl(uint32_t n, const float* HWY_RESTRICT pSum, float* HWY_RESTRICT pDue,
                    float* HWY_RESTRICT pNext, float* HWY_RESTRICT pOut)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    size_t i = 0;
    // pSum holds 2n floats: the first half completes pDue, the second goes into pNext. pDue is
    // read before it is cleared, and its zeros let it collect a later block.
    for (; i + N <= n; i += N) {
        hn::StoreU(hn::Add(hn::LoadU(d, pDue + i), hn::LoadU(d, pSum + i)), d, pOut + i);
        hn::StoreU(hn::Zero(d), d, pDue + i);
        hn::StoreU(hn::Add(hn::LoadU(d, pNext + i), hn::LoadU(d, pSum + n + i)), d, pNext + i);
    }
    // Single additions leave nothing to fuse, so a plain loop gives the same bits here.
    for (; i < n; ++i) {
        pOut[i] = pDue[i] + pSum[i];
        pDue[i] = 0.0f;
        pNext[i] += pSum[n + i];
    }
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

// Each export builds a table of the per-target versions, from which HWY_DYNAMIC_DISPATCH picks at
// run time; HWY_ONCE keeps the tables and wrappers from being defined again for each target.
HWY_EXPORT(ComplexMultiplyImpl);
HWY_EXPORT(InterleavedToGroupedImpl);
HWY_EXPORT(GroupedToInterleavedImpl);
HWY_EXPORT(GroupedMultiplyAccumulateImpl);
HWY_EXPORT(OverlapAddImpl);

void ComplexMultiply(uint32_t n, const float* a, const float* b, float* out)
{
    HWY_DYNAMIC_DISPATCH(ComplexMultiplyImpl)(n, a, b, out);
}

void InterleavedToGrouped(uint32_t uGroups, float* p)
{
    HWY_DYNAMIC_DISPATCH(InterleavedToGroupedImpl)(uGroups, p);
}

void GroupedToInterleaved(uint32_t uGroups, float* p)
{
    HWY_DYNAMIC_DISPATCH(GroupedToInterleavedImpl)(uGroups, p);
}

void GroupedMultiplyAccumulate(uint32_t uGroups, uint32_t uPairs, const float* const* ppA, const float* const* ppB,
                               float* acc, bool bAdd)
{
    HWY_DYNAMIC_DISPATCH(GroupedMultiplyAccumulateImpl)(uGroups, uPairs, ppA, ppB, acc, bAdd);
}

void OverlapAdd(uint32_t n, const float* pSum, float* pDue, float* pNext, float* pOut)
{
    HWY_DYNAMIC_DISPATCH(OverlapAddImpl)(n, pSum, pDue, pNext, pOut);
}

} // namespace Simd
#endif
