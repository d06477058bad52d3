// Compiled once per target by Highway's foreach_target (see Kernels.cpp).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/simd/FilterNodeKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

#include "dsp/simd/FilterNodeKernels.h"

#include <cstddef>
#include <limits>

HWY_BEFORE_NAMESPACE();
namespace Simd {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Samples widened and interleaved per piece, on the stack.
constexpr uint32_t kPiece = 64;

// The value rounded to float and widened again, as a float buffer between
// two filters does; the scalar target's DemoteTo would clamp infinities.
template <class D>
HWY_INLINE hn::Vec<D> RoundToFloat(D d, hn::Vec<D> x)
{
#if HWY_TARGET == HWY_SCALAR
    return hn::Set(d, double(float(hn::GetLane(x))));
#else
    return hn::PromoteTo(d, hn::DemoteTo(hn::Rebind<float, D>(), x));
#endif
}

// K sections over one piece of interleaved samples, the lanes of d being
// channels starting at uLane. The sections are skewed: in one iteration
// section k takes sample it - k, whose input section k - 1 rounded in the
// iteration before, so no section waits on another within an iteration and
// only each section's own recursion limits the pace.
template <uint32_t K, class D>
class CascadePiece
{
public:
    using V = hn::Vec<D>;

    CascadePiece(D d, const double* HWY_RESTRICT pTaps, double* HWY_RESTRICT pState, size_t uLane)
        : m_d(d), m_pTaps(pTaps + uLane), m_pState(pState + uLane)
    {
        for (uint32_t k = 0; k < K; ++k)
        {
            m_s0[k] = hn::LoadU(d, m_pState + 4 * k);
            m_s1[k] = hn::LoadU(d, m_pState + 4 * k + 2);
        }
    }

    void Run(double* HWY_RESTRICT pData, uint32_t uFrames)
    {
        const uint32_t uEnd = uFrames + K - 1;
        uint32_t it = 0;
        for (; it < K - 1 && it < uEnd; ++it)
            Iterate<true>(pData, uFrames, it);
        for (; it < uFrames; ++it)
            Iterate<false>(pData, uFrames, it);
        for (; it < uEnd; ++it)
            Iterate<true>(pData, uFrames, it);
    }

    ~CascadePiece()
    {
        for (uint32_t k = 0; k < K; ++k)
        {
            hn::StoreU(m_s0[k], m_d, m_pState + 4 * k);
            hn::StoreU(m_s1[k], m_d, m_pState + 4 * k + 2);
        }
    }

private:
    template <bool bCheck>
    HWY_INLINE void Iterate(double* HWY_RESTRICT pData, uint32_t uFrames, uint32_t it)
    {
        // The last section first: each reads the input the one before it
        // left in the previous iteration.
        for (uint32_t kk = K; kk-- > 0;)
        {
            const uint32_t k = kk;
            if (bCheck && (it < k || it - k >= uFrames))
                continue;
            double* pSample = pData + 2 * size_t(it - k);
            const V x = k == 0 ? hn::LoadU(m_d, pSample) : m_in[k];
            const double* t = m_pTaps + 10 * k;
            const V y = hn::Add(hn::Mul(hn::LoadU(m_d, t), x), m_s0[k]);
            m_s0[k] = hn::Sub(hn::Add(hn::Mul(hn::LoadU(m_d, t + 2), x), m_s1[k]), hn::Mul(hn::LoadU(m_d, t + 6), y));
            m_s1[k] = hn::Sub(hn::Mul(hn::LoadU(m_d, t + 4), x), hn::Mul(hn::LoadU(m_d, t + 8), y));
            if (k + 1 == K)
                hn::StoreU(y, m_d, pSample);
            else
                m_in[k + 1] = RoundToFloat(m_d, y);
        }
    }

    D m_d;
    const double* HWY_RESTRICT m_pTaps;
    double* HWY_RESTRICT m_pState;
    V m_s0[K], m_s1[K];
    // m_in[k]: section k's next input; m_in[0] unused.
    V m_in[K];
};

// Two float channels into interleaved doubles (A, B, A, B, ...) and back.
template <class D>
HWY_INLINE void Interleave(D d, const float* HWY_RESTRICT pA, const float* HWY_RESTRICT pB, double* HWY_RESTRICT pData,
                           uint32_t uFrames)
{
    uint32_t n = 0;
#if HWY_TARGET != HWY_SCALAR && !HWY_HAVE_SCALABLE
    const hn::CappedTag<double, 4> d4;
    if constexpr (hn::MaxLanes(d4) == 4)
    {
        const hn::Rebind<float, decltype(d4)> df4;
        for (; n + 4 <= uFrames; n += 4)
        {
            const auto a = hn::PromoteTo(d4, hn::LoadU(df4, pA + n));
            const auto b = hn::PromoteTo(d4, hn::LoadU(df4, pB + n));
            // (a0 b0 a2 b2) and (a1 b1 a3 b3), their halves put in order.
            const auto even = hn::InterleaveLower(d4, a, b);
            const auto odd = hn::InterleaveUpper(d4, a, b);
            hn::StoreU(hn::ConcatLowerLower(d4, odd, even), d4, pData + 2 * n);
            hn::StoreU(hn::ConcatUpperUpper(d4, odd, even), d4, pData + 2 * n + 4);
        }
    }
#endif
#if HWY_TARGET != HWY_SCALAR
    const hn::Rebind<float, D> df;
    for (; n + 2 <= uFrames; n += 2)
    {
        const auto a = hn::PromoteTo(d, hn::LoadU(df, pA + n));
        const auto b = hn::PromoteTo(d, hn::LoadU(df, pB + n));
        hn::StoreU(hn::InterleaveLower(d, a, b), d, pData + 2 * n);
        hn::StoreU(hn::InterleaveUpper(d, a, b), d, pData + 2 * n + 2);
    }
#else
    (void)d;
#endif
    for (; n < uFrames; ++n)
    {
        pData[2 * n] = double(pA[n]);
        pData[2 * n + 1] = double(pB[n]);
    }
}

template <class D>
HWY_INLINE void Deinterleave(D d, const double* HWY_RESTRICT pData, float* HWY_RESTRICT pA, float* HWY_RESTRICT pB,
                             uint32_t uFrames)
{
    uint32_t n = 0;
#if HWY_TARGET != HWY_SCALAR && !HWY_HAVE_SCALABLE
    const hn::CappedTag<double, 4> d4;
    if constexpr (hn::MaxLanes(d4) == 4)
    {
        const hn::Rebind<float, decltype(d4)> df4;
        for (; n + 4 <= uFrames; n += 4)
        {
            // (a0 b0 a1 b1) and (a2 b2 a3 b3) into (a0 b0 a2 b2) and
            // (a1 b1 a3 b3), whose lanes then pair up per channel.
            const auto lo = hn::LoadU(d4, pData + 2 * n);
            const auto hi = hn::LoadU(d4, pData + 2 * n + 4);
            const auto even = hn::ConcatLowerLower(d4, hi, lo);
            const auto odd = hn::ConcatUpperUpper(d4, hi, lo);
            hn::StoreU(hn::DemoteTo(df4, hn::InterleaveLower(d4, even, odd)), df4, pA + n);
            hn::StoreU(hn::DemoteTo(df4, hn::InterleaveUpper(d4, even, odd)), df4, pB + n);
        }
    }
#endif
#if HWY_TARGET != HWY_SCALAR
    const hn::Rebind<float, D> df;
    for (; n + 2 <= uFrames; n += 2)
    {
        const auto lo = hn::LoadU(d, pData + 2 * n);
        const auto hi = hn::LoadU(d, pData + 2 * n + 2);
        hn::StoreU(hn::DemoteTo(df, hn::InterleaveLower(d, lo, hi)), df, pA + n);
        hn::StoreU(hn::DemoteTo(df, hn::InterleaveUpper(d, lo, hi)), df, pB + n);
    }
#else
    (void)d;
#endif
    for (; n < uFrames; ++n)
    {
        pA[n] = float(pData[2 * n]);
        pB[n] = float(pData[2 * n + 1]);
    }
}

template <uint32_t K>
void Cascade(const double* HWY_RESTRICT pTaps, double* HWY_RESTRICT pState, float* HWY_RESTRICT pA,
             float* HWY_RESTRICT pB, uint32_t uFrames)
{
    // Both channels in one vector where the target has two double lanes.
    const hn::CappedTag<double, 2> d;
    const size_t N = hn::Lanes(d);
    HWY_ALIGN double data[2 * kPiece];
    for (uint32_t uDone = 0; uDone < uFrames; uDone += kPiece)
    {
        const uint32_t m = uFrames - uDone < kPiece ? uFrames - uDone : kPiece;
        Interleave(d, pA + uDone, pB + uDone, data, m);
        for (size_t uLane = 0; uLane < 2; uLane += N)
            CascadePiece<K, decltype(d)>(d, pTaps, pState, uLane).Run(data + uLane, m);
        Deinterleave(d, data, pA + uDone, pB + uDone, m);
    }
}

// One section needs no skew: where a vector holds four doubles, both
// channels go straight from the float buffers through it and back, four
// frames a load and the rest one by one; elsewhere as Cascade<1>.
void SingleSection(const double* HWY_RESTRICT pTaps, double* HWY_RESTRICT pState, float* HWY_RESTRICT pA,
                   float* HWY_RESTRICT pB, uint32_t uFrames)
{
    uint32_t n = 0;
#if HWY_TARGET != HWY_SCALAR && !HWY_HAVE_SCALABLE
    const hn::CappedTag<double, 4> d4;
    if constexpr (hn::MaxLanes(d4) == 4)
    {
        const hn::Half<decltype(d4)> d;
        const hn::Rebind<float, decltype(d4)> df4;
        const auto b0 = hn::LoadU(d, pTaps), b1 = hn::LoadU(d, pTaps + 2), b2 = hn::LoadU(d, pTaps + 4);
        const auto a1 = hn::LoadU(d, pTaps + 6), a2 = hn::LoadU(d, pTaps + 8);
        auto s0 = hn::LoadU(d, pState), s1 = hn::LoadU(d, pState + 2);
        const auto step = [&](hn::Vec<decltype(d)> x) {
            const auto y = hn::Add(hn::Mul(b0, x), s0);
            s0 = hn::Sub(hn::Add(hn::Mul(b1, x), s1), hn::Mul(a1, y));
            s1 = hn::Sub(hn::Mul(b2, x), hn::Mul(a2, y));
            return y;
        };
        for (; n + 4 <= uFrames; n += 4)
        {
            const auto a = hn::PromoteTo(d4, hn::LoadU(df4, pA + n));
            const auto b = hn::PromoteTo(d4, hn::LoadU(df4, pB + n));
            // (a0 b0 a2 b2) and (a1 b1 a3 b3): a frame in each half.
            const auto even = hn::InterleaveLower(d4, a, b);
            const auto odd = hn::InterleaveUpper(d4, a, b);
            const auto y0 = step(hn::LowerHalf(d, even));
            const auto y1 = step(hn::LowerHalf(d, odd));
            const auto y2 = step(hn::UpperHalf(d, even));
            const auto y3 = step(hn::UpperHalf(d, odd));
            const auto yEven = hn::Combine(d4, y2, y0);
            const auto yOdd = hn::Combine(d4, y3, y1);
            hn::StoreU(hn::DemoteTo(df4, hn::InterleaveLower(d4, yEven, yOdd)), df4, pA + n);
            hn::StoreU(hn::DemoteTo(df4, hn::InterleaveUpper(d4, yEven, yOdd)), df4, pB + n);
        }
        for (; n < uFrames; ++n)
        {
            const auto y = step(hn::InterleaveLower(d, hn::Set(d, double(pA[n])), hn::Set(d, double(pB[n]))));
            pA[n] = float(hn::GetLane(y));
            pB[n] = float(hn::ExtractLane(y, 1));
        }
        hn::StoreU(s0, d, pState);
        hn::StoreU(s1, d, pState + 2);
    }
#endif
    if (n < uFrames)
        Cascade<1>(pTaps, pState, pA + n, pB + n, uFrames - n);
}

void BiquadCascadePairImpl(uint32_t uSections, const double* HWY_RESTRICT pTaps, double* HWY_RESTRICT pState,
                           float* HWY_RESTRICT pA, float* HWY_RESTRICT pB, uint32_t uFrames)
{
    switch (uSections)
    {
    case 1: SingleSection(pTaps, pState, pA, pB, uFrames); break;
    case 2: Cascade<2>(pTaps, pState, pA, pB, uFrames); break;
    case 3: Cascade<3>(pTaps, pState, pA, pB, uFrames); break;
    case 4: Cascade<4>(pTaps, pState, pA, pB, uFrames); break;
    case 5: Cascade<5>(pTaps, pState, pA, pB, uFrames); break;
    case 6: Cascade<6>(pTaps, pState, pA, pB, uFrames); break;
    default: break;
    }
}

// V vectors of lanes from pCurrent on, stepped together so that their
// recursions overlap.
template <size_t V, class D>
HWY_INLINE void StepVectors(D d, float* HWY_RESTRICT pCurrent, const float* HWY_RESTRICT pTarget,
                            const float* HWY_RESTRICT pK, const float* HWY_RESTRICT pLow, uint32_t uSteps)
{
    const size_t N = hn::Lanes(d);
    using V_ = hn::Vec<D>;
    V_ c[V], t[V], k[V], lo[V];
    for (size_t i = 0; i < V; ++i)
    {
        c[i] = hn::LoadU(d, pCurrent + i * N);
        t[i] = hn::LoadU(d, pTarget + i * N);
        k[i] = hn::LoadU(d, pK + i * N);
        lo[i] = hn::LoadU(d, pLow + i * N);
    }
    const V_ vMin = hn::Set(d, std::numeric_limits<float>::min());
    const auto step = [&] {
        for (size_t i = 0; i < V; ++i)
        {
            V_ v = hn::Add(c[i], hn::Mul(hn::Sub(t[i], c[i]), k[i]));
            v = hn::IfThenZeroElse(hn::And(hn::Gt(v, lo[i]), hn::Lt(v, vMin)), v);
            c[i] = hn::IfThenElse(hn::Ne(c[i], t[i]), v, c[i]);
        }
    };
    // Two steps a round: the loop's own count and branch weigh as much as a
    // step of a single vector.
    uint32_t n = 0;
    for (; n + 2 <= uSteps; n += 2)
    {
        step();
        step();
    }
    if (n < uSteps)
        step();
    for (size_t i = 0; i < V; ++i)
        hn::StoreU(c[i], d, pCurrent + i * N);
}

void SmootherStepsImpl(float* HWY_RESTRICT pCurrent, const float* HWY_RESTRICT pTarget, const float* HWY_RESTRICT pK,
                       const float* HWY_RESTRICT pLow, uint32_t uLanes, uint32_t uSteps)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    // Up to eight vectors at a time, never reading past the lanes rounded up
    // to a vector (N divides kSmootherLaneBlock).
    for (size_t i = 0; i < uLanes;)
    {
        const size_t v = (uLanes - i + N - 1) / N;
        float* c = pCurrent + i;
        const float *t = pTarget + i, *k = pK + i, *lo = pLow + i;
        switch (v < 8 ? v : 8)
        {
        case 1: StepVectors<1>(d, c, t, k, lo, uSteps); break;
        case 2: StepVectors<2>(d, c, t, k, lo, uSteps); break;
        case 3: StepVectors<3>(d, c, t, k, lo, uSteps); break;
        case 4: StepVectors<4>(d, c, t, k, lo, uSteps); break;
        case 5: StepVectors<5>(d, c, t, k, lo, uSteps); break;
        case 6: StepVectors<6>(d, c, t, k, lo, uSteps); break;
        case 7: StepVectors<7>(d, c, t, k, lo, uSteps); break;
        default: StepVectors<8>(d, c, t, k, lo, uSteps); break;
        }
        i += (v < 8 ? v : 8) * N;
    }
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

HWY_EXPORT(BiquadCascadePairImpl);
HWY_EXPORT(SmootherStepsImpl);

void SmootherSteps(float* pCurrent, const float* pTarget, const float* pK, const float* pLow, uint32_t uLanes,
                   uint32_t uSteps)
{
    HWY_DYNAMIC_DISPATCH(SmootherStepsImpl)(pCurrent, pTarget, pK, pLow, uLanes, uSteps);
}

void BiquadCascadePair(uint32_t uSections, const double* pTaps, double* pState, float* pA, float* pB,
                       uint32_t uFrames)
{
    HWY_DYNAMIC_DISPATCH(BiquadCascadePairImpl)(uSections, pTaps, pState, pA, pB, uFrames);
}

} // namespace Simd
#endif
