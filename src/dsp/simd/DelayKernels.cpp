// Compiled once per target by Highway's foreach_target, like Kernels.cpp.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/simd/DelayKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

#include "dsp/simd/DelayKernels.h"

#include <algorithm>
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

// As many floats as dd has doubles.
template <class DD>
void PowerArctangentLanes(DD dd, float* HWY_RESTRICT x, double dPower, double dInversePower, float fFloor)
{
    const hn::Rebind<float, DD> df;
    const auto u = hn::LoadU(df, x);
    const auto a = hn::Abs(u);
    // Below the floor, and 0 itself, the shape is 0; infinity is the
    // largest float (whose shape is already the limit). NaN is kept apart.
    const auto nan = hn::IsNaN(u);
    const auto zero = hn::Or(hn::Lt(a, hn::Set(df, fFloor)), nan);
    const auto ad = hn::PromoteTo(dd, hn::IfThenElse(zero, hn::Set(df, 1.0f),
                                                     hn::Min(a, hn::Set(df, 3.4028234663852886e38f))));
    // a >= fFloor > 0: both logarithms see normal positive values, and the
    // power stays far inside the exponential's range.
    const auto t = hn::Exp(dd, hn::Mul(hn::Set(dd, dPower), hn::Log(dd, ad)));
    const auto y = hn::Exp(dd, hn::Mul(hn::Set(dd, dInversePower), hn::Log(dd, hn::Atan(dd, t))));
    const auto m = hn::IfThenZeroElse(zero, hn::DemoteTo(df, y));
    const auto v = hn::IfThenElse(hn::Lt(u, hn::Zero(df)), hn::Neg(m), m);
    hn::StoreU(hn::IfThenElse(nan, u, v), df, x);
}

void PowerArctangentShapeImpl(float* HWY_RESTRICT x, uint32_t n, float fPower, float fInversePower, float fFloor)
{
    const hn::ScalableTag<double> dd;
    const size_t N = hn::Lanes(dd);
    size_t i = 0;
    for (; i + N <= n; i += N)
        PowerArctangentLanes(dd, x + i, fPower, fInversePower, fFloor);
    for (; i < n; ++i)
        PowerArctangentLanes(hn::CappedTag<double, 1>(), x + i, fPower, fInversePower, fFloor);
}

float PeakOfProductsImpl(uint32_t n, const float* HWY_RESTRICT a, const float* HWY_RESTRICT b,
                         const float* HWY_RESTRICT c, float fPeak)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    auto vPeak = hn::Zero(d);
    size_t i = 0;
    for (; i + N <= n; i += N) {
        auto p = hn::Mul(hn::LoadU(d, a + i), hn::LoadU(d, b + i));
        if (c)
            p = hn::Mul(p, hn::LoadU(d, c + i));
        p = hn::Abs(p);
        vPeak = hn::Max(vPeak, hn::IfThenZeroElse(hn::IsNaN(p), p));
    }
    // Magnitudes only: the largest is the same in any order.
    fPeak = std::max(fPeak, hn::GetLane(hn::MaxOfLanes(d, vPeak)));
    for (; i < n; ++i)
        fPeak = std::max(fPeak, std::fabs(c ? a[i] * b[i] * c[i] : a[i] * b[i]));
    return fPeak;
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

HWY_EXPORT(SineShapeImpl);
HWY_EXPORT(PowerArctangentShapeImpl);
HWY_EXPORT(PeakOfProductsImpl);

void SineShape(float* x, uint32_t n, float fDrive, float fAngle, float fNorm)
{
    HWY_DYNAMIC_DISPATCH(SineShapeImpl)(x, n, fDrive, fAngle, fNorm);
}

void PowerArctangentShape(float* x, uint32_t n, float fPower, float fInversePower, float fFloor)
{
    HWY_DYNAMIC_DISPATCH(PowerArctangentShapeImpl)(x, n, fPower, fInversePower, fFloor);
}

float PeakOfProducts(uint32_t n, const float* a, const float* b, const float* c, float fPeak)
{
    return HWY_DYNAMIC_DISPATCH(PeakOfProductsImpl)(n, a, b, c, fPeak);
}

} // namespace Simd
#endif
