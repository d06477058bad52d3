// Compiled once per target by Highway's foreach_target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/simd/LimiterKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

#include "dsp/simd/LimiterKernels.h"

#include <algorithm>
#include <cstddef>
#include <limits>

HWY_BEFORE_NAMESPACE();
namespace Simd {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The finite magnitudes of x at p, others as 0 (a NaN fails the comparison).
template <class D>
HWY_INLINE hn::Vec<D> FiniteMagnitude(D d, const float* HWY_RESTRICT p)
{
    const auto a = hn::Abs(hn::LoadU(d, p));
    return hn::IfThenElseZero(hn::Le(a, hn::Set(d, std::numeric_limits<float>::max())), a);
}

float LimiterPeaksImpl(const float* const* ppChannels, uint32_t uChannels, uint32_t n, float* HWY_RESTRICT pPeaks)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    auto vBlock = hn::Zero(d);
    size_t k = 0;
    for (; k + N <= n; k += N) {
        auto v = hn::Zero(d);
        for (uint32_t c = 0; c < uChannels; ++c)
            v = hn::Max(v, FiniteMagnitude(d, ppChannels[c] + k));
        hn::StoreU(v, d, pPeaks + k);
        vBlock = hn::Max(vBlock, v);
    }
    float fBlock = hn::GetLane(hn::MaxOfLanes(d, vBlock));
    const hn::CappedTag<float, 1> d1;
    for (; k < n; ++k) {
        auto v = hn::Zero(d1);
        for (uint32_t c = 0; c < uChannels; ++c)
            v = hn::Max(v, FiniteMagnitude(d1, ppChannels[c] + k));
        const float fPeak = hn::GetLane(v);
        pPeaks[k] = fPeak;
        fBlock = fPeak > fBlock ? fPeak : fBlock;
    }
    return fBlock;
}

void LimiterTargetsImpl(float* HWY_RESTRICT x, uint32_t n, float fTheta)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    const auto vTheta = hn::Set(d, fTheta);
    const auto vOne = hn::Set(d, 1.0f);
    size_t k = 0;
    for (; k + N <= n; k += N) {
        const auto v = hn::LoadU(d, x + k);
        hn::StoreU(hn::IfThenElse(hn::Ge(v, vTheta), hn::Div(vTheta, v), vOne), d, x + k);
    }
    for (; k < n; ++k)
        x[k] = x[k] >= fTheta ? fTheta / x[k] : 1.0f;
}

void ClampedGainStepsImpl(const float* HWY_RESTRICT pTargets, uint32_t n, float fAttack, float fAttackComplement,
                          float fRelease, float fReleaseComplement, float* HWY_RESTRICT pSteps)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    const auto vAttack = hn::Set(d, fAttack), vAttackComplement = hn::Set(d, fAttackComplement);
    const auto vRelease = hn::Set(d, fRelease), vReleaseComplement = hn::Set(d, fReleaseComplement);
    size_t k = 1;
    for (; k + N <= n; k += N) {
        const auto g = hn::LoadU(d, pTargets + k - 1);
        const auto t = hn::LoadU(d, pTargets + k);
        const auto vTowards = hn::Add(hn::Mul(g, vAttack), hn::Mul(vAttackComplement, t));
        const auto vRecover = hn::Add(hn::Mul(g, vRelease), vReleaseComplement);
        hn::StoreU(hn::Min(hn::IfThenElse(hn::Gt(g, t), vTowards, vRecover), t), d, pSteps + k);
    }
    for (; k < n; ++k) {
        const float g = pTargets[k - 1], t = pTargets[k];
        const float fNext = g > t ? g * fAttack + fAttackComplement * t : g * fRelease + fReleaseComplement;
        pSteps[k] = fNext < t ? fNext : t;
    }
}

void ApplyGainsImpl(const float* pSource, const float* HWY_RESTRICT pGains, float fScale, uint32_t n, float* pOut)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    const auto vScale = hn::Set(d, fScale);
    size_t k = 0;
    for (; k + N <= n; k += N)
        hn::StoreU(hn::Mul(hn::Mul(vScale, hn::LoadU(d, pGains + k)), hn::LoadU(d, pSource + k)), d, pOut + k);
    for (; k < n; ++k)
        pOut[k] = (fScale * pGains[k]) * pSource[k];
}

// v after m plain falls v fDecay, sixteen a step.
HWY_INLINE float Fall(float v, uint32_t m, float fDecay)
{
    const float d = fDecay;
    uint32_t i = 0;
    for (; i + 16 <= m; i += 16)
        v = v * d * d * d * d * d * d * d * d * d * d * d * d * d * d * d * d;
    for (; i + 4 <= m; i += 4)
        v = v * d * d * d * d;
    for (; i < m; ++i)
        v *= fDecay;
    return v;
}

float LimiterEnvelopeEndImpl(const float* HWY_RESTRICT pPeaks, uint32_t n, float e, float fDecay,
                             const float* HWY_RESTRICT pRises)
{
    // The end is the largest of the start fallen n times and of every peak
    // fallen to the end: the fall is monotonic, so it commutes with the
    // maximum. pPeaks[k] pRises[k + 1] ranks peak k's term to within a few
    // rounding steps of each fall; only terms that close to the largest are
    // fallen exactly, each one as a plain chain of products: all of them stay
    // far above the floor, so none of its checks would act.
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    size_t k = 0;
    auto vLargest = hn::Zero(d);
    for (; k + N <= n; k += N)
        vLargest = hn::Max(vLargest, hn::Mul(hn::LoadU(d, pPeaks + k), hn::LoadU(d, pRises + k + 1)));
    float fLargest = std::max(e, hn::GetLane(hn::MaxOfLanes(d, vLargest)));
    for (; k < n; ++k)
        fLargest = std::max(fLargest, pPeaks[k] * pRises[k + 1]);
    if (!(pRises[n] <= std::numeric_limits<float>::max()) || !(fLargest > 1e-6f * pRises[n])) {
        // Near the floor (or past the ranks' range): the plain loop.
        for (k = 0; k < n; ++k) {
            const float fFallen = e > 1e-9f ? e * fDecay : 0.0f;
            e = pPeaks[k] > fFallen ? pPeaks[k] : fFallen;
        }
        return e;
    }
    // Each exact fall is within (n + 1) 2^-24 of its rank, the ranks within 2^-23.
    const float fNear = fLargest * (1.0f - 3e-7f * float(n + 16));
    float fEnd = e >= fNear ? Fall(e, n, fDecay) : 0.0f;
    const auto vNear = hn::Set(d, fNear);
    for (k = 0; k + N <= n; k += N) {
        if (hn::AllFalse(d, hn::Ge(hn::Mul(hn::LoadU(d, pPeaks + k), hn::LoadU(d, pRises + k + 1)), vNear)))
            continue;
        for (size_t j = k; j < k + N; ++j)
            if (pPeaks[j] * pRises[j + 1] >= fNear)
                fEnd = std::max(fEnd, Fall(pPeaks[j], uint32_t(n - 1 - j), fDecay));
    }
    for (; k < n; ++k)
        if (pPeaks[k] * pRises[k + 1] >= fNear)
            fEnd = std::max(fEnd, Fall(pPeaks[k], uint32_t(n - 1 - k), fDecay));
    return fEnd;
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

HWY_EXPORT(LimiterPeaksImpl);
HWY_EXPORT(ApplyGainsImpl);
HWY_EXPORT(LimiterTargetsImpl);
HWY_EXPORT(ClampedGainStepsImpl);
HWY_EXPORT(LimiterEnvelopeEndImpl);

void ClampedGainSteps(const float* pTargets, uint32_t n, float fAttack, float fAttackComplement, float fRelease,
                      float fReleaseComplement, float* pSteps)
{
    HWY_DYNAMIC_DISPATCH(ClampedGainStepsImpl)
    (pTargets, n, fAttack, fAttackComplement, fRelease, fReleaseComplement, pSteps);
}

void LimiterTargets(float* x, uint32_t n, float fTheta)
{
    HWY_DYNAMIC_DISPATCH(LimiterTargetsImpl)(x, n, fTheta);
}

float LimiterPeaks(const float* const* ppChannels, uint32_t uChannels, uint32_t n, float* pPeaks)
{
    return HWY_DYNAMIC_DISPATCH(LimiterPeaksImpl)(ppChannels, uChannels, n, pPeaks);
}

void ApplyGains(const float* pSource, const float* pGains, float fScale, uint32_t n, float* pOut)
{
    HWY_DYNAMIC_DISPATCH(ApplyGainsImpl)(pSource, pGains, fScale, n, pOut);
}

float LimiterEnvelopeEnd(const float* pPeaks, uint32_t n, float e, float fDecay, const float* pRises)
{
    return HWY_DYNAMIC_DISPATCH(LimiterEnvelopeEndImpl)(pPeaks, n, e, fDecay, pRises);
}

} // namespace Simd
#endif
