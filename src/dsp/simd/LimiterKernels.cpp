// Compiled once per target by Highway's foreach_target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/simd/LimiterKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

#include "dsp/simd/LimiterKernels.h"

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

// v after m falls of v = v > 1e-9 ? v fDecay : 0, m a multiple of 4 above 0.
// The products only fall, so when the last one before the final fall is
// above the floor every earlier one was too, and the plain products are the
// loop's values. Four a step: this serial chain is the join's whole cost.
HWY_INLINE float FallTimes(float v, uint32_t m, float fDecay)
{
    for (uint32_t i = 4; i < m; i += 4)
        v = v * fDecay * fDecay * fDecay * fDecay;
    const float fBeforeLast = v * fDecay * fDecay * fDecay;
    return fBeforeLast > 1e-9f ? fBeforeLast * fDecay : 0.0f;
}

float LimiterEnvelopeEndImpl(const float* HWY_RESTRICT pPeaks, uint32_t n, float e, float fDecay)
{
    const hn::ScalableTag<float> d;
    const hn::RebindToSigned<decltype(d)> di;
    const size_t N = hn::Lanes(d);
    // Lane g follows the run of m frames from g m on, starting from 0; the
    // falling start is then joined run by run: max(run, start decayed m times).
    // The frames past the runs follow one by one.
    const uint32_t m = N > 1 ? uint32_t(n / N) & ~3u : 0;
    size_t k = 0;
    if (m != 0) {
        const auto vDecay = hn::Set(d, fDecay);
        const auto vFloor = hn::Set(d, 1e-9f);
        const auto vIndex = hn::Mul(hn::Iota(di, 0), hn::Set(di, int32_t(m)));
        auto a = hn::Zero(d);
        for (uint32_t i = 0; i < m; ++i) {
            const auto p = hn::GatherIndex(d, pPeaks + i, vIndex);
            a = hn::Max(p, hn::IfThenElseZero(hn::Gt(a, vFloor), hn::Mul(a, vDecay)));
        }
        HWY_ALIGN float runs[HWY_MAX_BYTES / sizeof(float)];
        hn::Store(a, d, runs);
        for (size_t g = 0; g < N; ++g) {
            const float fFallen = FallTimes(e, m, fDecay);
            e = runs[g] > fFallen ? runs[g] : fFallen;
        }
        k = N * m;
    }
    for (; k < n; ++k) {
        const float fFallen = e > 1e-9f ? e * fDecay : 0.0f;
        e = pPeaks[k] > fFallen ? pPeaks[k] : fFallen;
    }
    return e;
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

float LimiterEnvelopeEnd(const float* pPeaks, uint32_t n, float e, float fDecay)
{
    return HWY_DYNAMIC_DISPATCH(LimiterEnvelopeEndImpl)(pPeaks, n, e, fDecay);
}

} // namespace Simd
#endif
