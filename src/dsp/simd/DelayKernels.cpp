// Compiled once per target by Highway's foreach_target, like Kernels.cpp.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/simd/DelayKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

#include "dsp/simd/DelayKernels.h"

#include <cmath>
#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace Simd {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The polynomial holds within this angle; beyond it (or for NaN) the lane
// is taken again through the library.
constexpr float kSineRange = 39000.0f;

template <class D>
void SineLanes(D d, float* HWY_RESTRICT x, float fDrive, float fAngle, float fNorm)
{
    const auto a = hn::Mul(hn::Mul(hn::LoadU(d, x), hn::Set(d, fDrive)), hn::Set(d, fAngle));
    const auto inRange = hn::Le(hn::Abs(a), hn::Set(d, kSineRange));
    hn::StoreU(hn::Div(hn::Sin(d, a), hn::Set(d, fNorm)), d, x);
    if (!hn::AllTrue(d, inRange)) {
        float angles[64 / sizeof(float)]; // the widest vector here: 512 bits
        hn::StoreU(a, d, angles);
        for (size_t i = 0; i < hn::Lanes(d); ++i)
            if (!(std::fabs(angles[i]) <= kSineRange))
                x[i] = std::sin(angles[i]) / fNorm;
    }
}

void SineShapeImpl(float* HWY_RESTRICT x, uint32_t n, float fDrive, float fAngle, float fNorm)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    size_t i = 0;
    for (; i + N <= n; i += N)
        SineLanes(d, x + i, fDrive, fAngle, fNorm);
    // The tail through the same polynomial, one lane at a time.
    for (; i < n; ++i)
        SineLanes(hn::CappedTag<float, 1>(), x + i, fDrive, fAngle, fNorm);
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

HWY_EXPORT(SineShapeImpl);

void SineShape(float* x, uint32_t n, float fDrive, float fAngle, float fNorm)
{
    HWY_DYNAMIC_DISPATCH(SineShapeImpl)(x, n, fDrive, fAngle, fNorm);
}

} // namespace Simd
#endif
