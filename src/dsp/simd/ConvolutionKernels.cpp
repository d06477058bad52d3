// Compiled once per target by Highway's foreach_target, like Kernels.cpp.
#undef HWY_TARGET_INCLUDE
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
    size_t k = 0;
    for (; k + N <= n; k += N)
        ComplexMultiplyLanes(d, a + 2 * k, b + 2 * k, out + 2 * k);
    const hn::CappedTag<float, 1> d1;
    for (; k < n; ++k)
        ComplexMultiplyLanes(d1, a + 2 * k, b + 2 * k, out + 2 * k);
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

HWY_EXPORT(ComplexMultiplyImpl);

void ComplexMultiply(uint32_t n, const float* a, const float* b, float* out)
{
    HWY_DYNAMIC_DISPATCH(ComplexMultiplyImpl)(n, a, b, out);
}

} // namespace Simd
#endif
