// Compiled once per target by Highway's foreach_target, like Kernels.cpp.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/simd/DoubleBiquadKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

#include "dsp/simd/DoubleBiquadKernels.h"

#include <algorithm>
#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace Simd {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Samples per stretch: a group's widened stretch (4 x 64 doubles) stays in
// the first-level cache.
constexpr size_t kStretch = 64;
constexpr size_t kMaxGroups = 4;

// At most four doubles per vector, so a vector never spans two groups.
using DD = hn::CappedTag<double, 4>;
using DF = hn::Rebind<float, DD>;

// One vector's share of a group: lanes uOffset .. uOffset + N - 1.
struct Unit {
    double* pData; // the group's interleaved stretch, sample n at 4 n
    BiquadLanes* pGroup;
    size_t uOffset;
};

// Both sections of U units per sample: the units' recursions are independent
// and hide each other's latency. The arithmetic is the one-signal loop's.
template <size_t U>
HWY_INLINE void RunUnits(size_t uCount, const Unit* pUnits)
{
    const DD d;
    using V = hn::Vec<DD>;
    V t[U][2][5];
    V s[U][2][2];
    for (size_t u = 0; u < U; ++u)
        for (size_t k = 0; k < 2; ++k) {
            for (size_t j = 0; j < 5; ++j)
                t[u][k][j] = hn::LoadU(d, pUnits[u].pGroup->taps[k][j] + pUnits[u].uOffset);
            for (size_t i = 0; i < 2; ++i)
                s[u][k][i] = hn::LoadU(d, pUnits[u].pGroup->state[k][i] + pUnits[u].uOffset);
        }
    for (size_t n = 0; n < uCount; ++n)
        for (size_t u = 0; u < U; ++u) {
            double* p = pUnits[u].pData + 4 * n + pUnits[u].uOffset;
            V x = hn::LoadU(d, p);
            for (size_t k = 0; k < 2; ++k) {
                const V y = hn::Add(hn::Mul(t[u][k][0], x), s[u][k][0]);
                s[u][k][0] = hn::Sub(hn::Add(hn::Mul(t[u][k][1], x), s[u][k][1]), hn::Mul(t[u][k][3], y));
                s[u][k][1] = hn::Sub(hn::Mul(t[u][k][2], x), hn::Mul(t[u][k][4], y));
                x = y;
            }
            hn::StoreU(x, d, p);
        }
    for (size_t u = 0; u < U; ++u)
        for (size_t k = 0; k < 2; ++k)
            for (size_t i = 0; i < 2; ++i)
                hn::StoreU(s[u][k][i], d, pUnits[u].pGroup->state[k][i] + pUnits[u].uOffset);
}

// The group's four inputs, widened and interleaved.
void Gather(const BiquadLanes& g, size_t uFrom, size_t uCount, double* HWY_RESTRICT pData)
{
    const DD d;
    const DF df;
    const size_t N = hn::Lanes(d);
    size_t n = 0;
    for (; n + N <= uCount; n += N)
        hn::StoreInterleaved4(hn::PromoteTo(d, hn::LoadU(df, g.in[0] + uFrom + n)),
                              hn::PromoteTo(d, hn::LoadU(df, g.in[1] + uFrom + n)),
                              hn::PromoteTo(d, hn::LoadU(df, g.in[2] + uFrom + n)),
                              hn::PromoteTo(d, hn::LoadU(df, g.in[3] + uFrom + n)), d, pData + 4 * n);
    for (; n < uCount; ++n)
        for (size_t l = 0; l < 4; ++l)
            pData[4 * n + l] = double(g.in[l][uFrom + n]);
}

// The group's results, de-interleaved and narrowed, through the offset and
// gain when there are offsets.
void Scatter(const BiquadLanes& g, size_t uFrom, size_t uCount, const double* HWY_RESTRICT pData,
             const float* pOffsets)
{
    const DD d;
    const DF df;
    const size_t N = hn::Lanes(d);
    // The scalar target's narrowing clamps infinities and overflows to the
    // largest float; the plain conversion below keeps them as the others do.
    const size_t uVectorEnd = HWY_TARGET == HWY_SCALAR ? 0 : uCount;
    size_t n = 0;
    for (; n + N <= uVectorEnd; n += N) {
        hn::Vec<DD> v[4];
        hn::LoadInterleaved4(d, pData + 4 * n, v[0], v[1], v[2], v[3]);
        for (size_t l = 0; l < 4; ++l) {
            if (!g.out[l])
                continue;
            auto f = hn::DemoteTo(df, v[l]);
            if (pOffsets)
                f = hn::Mul(hn::Add(f, hn::LoadU(df, pOffsets + uFrom + n)), hn::Set(df, g.gain[l]));
            hn::StoreU(f, df, g.out[l] + uFrom + n);
        }
    }
    for (; n < uCount; ++n)
        for (size_t l = 0; l < 4; ++l) {
            if (!g.out[l])
                continue;
            float f = float(pData[4 * n + l]);
            if (pOffsets)
                f = (f + pOffsets[uFrom + n]) * g.gain[l];
            g.out[l][uFrom + n] = f;
        }
}

void CascadeTwoBiquadLanesImpl(uint32_t uCount, BiquadLanes* pGroups, uint32_t uGroups, const float* pOffsets)
{
    const DD d;
    const size_t N = hn::Lanes(d);
    const size_t uPerGroup = 4 / N;
    HWY_ALIGN double data[kMaxGroups][4 * kStretch];
    Unit units[kMaxGroups * 4];
    // Batches of at most kMaxGroups groups share the stack stretch.
    for (uint32_t g0 = 0; g0 < uGroups; g0 += kMaxGroups) {
        const size_t G = std::min<size_t>(kMaxGroups, uGroups - g0);
        BiquadLanes* pBatch = pGroups + g0;
        size_t T = 0;
        for (size_t g = 0; g < G; ++g)
            for (size_t v = 0; v < uPerGroup; ++v)
                units[T++] = Unit{data[g], pBatch + g, v * N};
        for (size_t uFrom = 0; uFrom < uCount; uFrom += kStretch) {
            const size_t n = std::min<size_t>(kStretch, uCount - uFrom);
            for (size_t g = 0; g < G; ++g)
                Gather(pBatch[g], uFrom, n, data[g]);
            size_t u = 0;
            for (; u + 2 <= T; u += 2)
                RunUnits<2>(n, units + u);
            if (u < T)
                RunUnits<1>(n, units + u);
            for (size_t g = 0; g < G; ++g)
                Scatter(pBatch[g], uFrom, n, data[g], pOffsets);
        }
    }
}

// With u[n] = b0 x[n] + b1 x[n - 1] and q = -a1, y[n] = u[n] + q y[n - 1]:
// a vector of N outputs from sample i is sum_j C_j u[i + j] + P y, with C_j
// lane l = q^(l - j) where l >= j (else 0), P lane l = q^(l + 1) and y the
// output before the vector. Only that last output runs serially, one
// multiply and one add per N samples. The u values are read back one at a
// time (broadcast), never across the vectors they were stored as.
void FirstOrderInPlaceImpl(uint32_t uCount, float* HWY_RESTRICT pData, double b0, double b1, double a1,
                           double* HWY_RESTRICT pState)
{
    const DD d;
    const DF df;
    const size_t N = hn::Lanes(d);
    const double q = -a1;
    double powers[5];
    powers[0] = 1.0;
    for (size_t i = 1; i <= 4; ++i)
        powers[i] = powers[i - 1] * q;
    HWY_ALIGN double weights[4][4];
    HWY_ALIGN double growth[4];
    for (size_t l = 0; l < 4; ++l) {
        for (size_t j = 0; j < 4; ++j)
            weights[j][l] = l >= j ? powers[l - j] : 0.0;
        growth[l] = powers[l + 1];
    }
    hn::Vec<DD> C[4];
    // Lanes before j leave u[i + j] out altogether (not times 0), so that a
    // NaN does not reach the outputs before it.
    hn::Mask<DD> early[4];
    for (size_t j = 0; j < 4; ++j) {
        C[j] = hn::Load(d, weights[j]);
        early[j] = hn::FirstN(d, j);
    }
    const auto P = hn::Load(d, growth);
    const double qN = powers[N];
    const auto vb0 = hn::Set(d, b0), vb1 = hn::Set(d, b1);

    HWY_ALIGN double u[kStretch];
    double y = 0.0;     // the last output; the state enters through u[0]
    double xPrev = 0.0; // the input before the stretch, once the first is done
    double xLast = 0.0;
    for (size_t uFrom = 0; uFrom < uCount; uFrom += kStretch) {
        const size_t n = std::min<size_t>(kStretch, uCount - uFrom);
        float* p = pData + uFrom;
        // The first vector's worth one by one: sample -1 is overwritten by
        // now (or, for the first stretch, only in the state).
        size_t i = 0;
        for (; i < std::min(N, n); ++i)
            u[i] = b0 * double(p[i]) + b1 * (i == 0 ? xPrev : double(p[i - 1]));
        if (uFrom == 0)
            u[0] = b0 * double(p[0]) + *pState;
        // Times zero, every u stays zero unless one is not finite.
        auto finite = hn::Zero(d);
        for (size_t k = 0; k < i; ++k)
            finite = hn::Add(finite, hn::Set(d, 0.0 * u[k]));
        for (; i + N <= n; i += N) {
            const auto v = hn::Add(hn::Mul(vb0, hn::PromoteTo(d, hn::LoadU(df, p + i))),
                                   hn::Mul(vb1, hn::PromoteTo(d, hn::LoadU(df, p + i - 1))));
            finite = hn::Add(finite, hn::Mul(v, hn::Zero(d)));
            hn::Store(v, d, u + i);
        }
        for (; i < n; ++i)
            u[i] = b0 * double(p[i]) + b1 * double(p[i - 1]);
        xLast = double(p[n - 1]);

        const auto store = [&](size_t k, hn::Vec<DD> v) {
#if HWY_TARGET == HWY_SCALAR
            // The scalar target's narrowing would clamp infinities.
            p[k] = float(hn::GetLane(v));
#else
            hn::StoreU(hn::DemoteTo(df, v), df, p + k);
#endif
        };
        if (hn::AllTrue(d, hn::Eq(finite, hn::Zero(d)))) {
            const hn::CappedTag<double, 1> d1;
            const auto vqN = hn::Set(d1, qN);
            // All finite: the lanes before j take u[i + j] times 0, exactly 0.
            for (i = 0; i + N <= n; i += N) {
                auto f = hn::Mul(C[0], hn::Set(d, u[i]));
                for (size_t j = 1; j < N; ++j)
                    f = hn::MulAdd(C[j], hn::Set(d, u[i + j]), f);
                store(i, hn::MulAdd(P, hn::Set(d, y), f));
                // The serial step fused too, as the last lane's output is.
                y = hn::GetLane(hn::MulAdd(vqN, hn::Set(d1, y), hn::Set(d1, hn::ExtractLane(f, N - 1))));
            }
        } else {
            for (i = 0; i + N <= n; i += N) {
                auto f = hn::Mul(C[0], hn::Set(d, u[i]));
                for (size_t j = 1; j < N; ++j)
                    f = hn::Add(f, hn::IfThenZeroElse(early[j], hn::Mul(C[j], hn::Set(d, u[i + j]))));
                store(i, hn::Add(f, hn::Mul(P, hn::Set(d, y))));
                y = hn::ExtractLane(f, N - 1) + qN * y;
            }
        }
        for (; i < n; ++i) {
            y = u[i] + q * y;
            p[i] = float(y);
        }
        xPrev = xLast;
    }
    *pState = b1 * xLast - a1 * y;
}


// The pairs' two lanes: A in lane 0, B in lane 1.
using D2 = hn::CappedTag<double, 2>;
using DF2 = hn::Rebind<float, D2>;

HWY_INLINE hn::Vec<D2> PairOf(double a, double b)
{
    HWY_ALIGN double v[2] = {a, b};
    return hn::Load(D2(), v);
}

struct PairTaps {
    hn::Vec<D2> b0, b1, b2, a1, a2;
};

HWY_INLINE PairTaps MakePairTaps(const double* pA, const double* pB)
{
    return {PairOf(pA[0], pB[0]), PairOf(pA[1], pB[1]), PairOf(pA[2], pB[2]), PairOf(pA[3], pB[3]),
            PairOf(pA[4], pB[4])};
}

HWY_INLINE void StorePair(hn::Vec<D2> v, double* pA, double* pB)
{
    HWY_ALIGN double t[2];
    hn::Store(v, D2(), t);
    *pA = t[0];
    *pB = t[1];
}

#if HWY_TARGET != HWY_SCALAR
// Transposed direct form II over the pair: y = b0 x + s0, s0 = b1 x + s1 -
// a1 y, s1 = b2 x - a2 y.
struct TransposedPair {
    PairTaps t;
    hn::Vec<D2> s0, s1;

    TransposedPair(const double* pTapsA, const double* pTapsB, const double* pStateA, const double* pStateB)
        : t(MakePairTaps(pTapsA, pTapsB)), s0(PairOf(pStateA[0], pStateB[0])), s1(PairOf(pStateA[1], pStateB[1]))
    {
    }
    HWY_INLINE hn::Vec<D2> Step(hn::Vec<D2> x)
    {
        const auto y = hn::Add(hn::Mul(t.b0, x), s0);
        s0 = hn::Sub(hn::Add(hn::Mul(t.b1, x), s1), hn::Mul(t.a1, y));
        s1 = hn::Sub(hn::Mul(t.b2, x), hn::Mul(t.a2, y));
        return y;
    }
    void Store(double* pStateA, double* pStateB) const
    {
        StorePair(s0, pStateA, pStateB);
        StorePair(s1, pStateA + 1, pStateB + 1);
    }
};

// kSections direct form II sections in a row over the pair: w = (x - a2 w2)
// - a1 w1, y = b0 w + b1 w1 + b2 w2; taps and registers section after
// section, five and two per section.
template <size_t kSections>
struct DirectPair {
    PairTaps t[kSections];
    hn::Vec<D2> w1[kSections], w2[kSections];

    DirectPair(const double* pTapsA, const double* pTapsB, const double* pStateA, const double* pStateB)
    {
        for (size_t k = 0; k < kSections; ++k) {
            t[k] = MakePairTaps(pTapsA + 5 * k, pTapsB + 5 * k);
            w1[k] = PairOf(pStateA[2 * k], pStateB[2 * k]);
            w2[k] = PairOf(pStateA[2 * k + 1], pStateB[2 * k + 1]);
        }
    }
    HWY_INLINE hn::Vec<D2> Step(hn::Vec<D2> x)
    {
        for (size_t k = 0; k < kSections; ++k) {
            const auto w = hn::Sub(hn::Sub(x, hn::Mul(t[k].a2, w2[k])), hn::Mul(t[k].a1, w1[k]));
            x = hn::Add(hn::Add(hn::Mul(t[k].b0, w), hn::Mul(t[k].b1, w1[k])), hn::Mul(t[k].b2, w2[k]));
            w2[k] = w1[k];
            w1[k] = w;
        }
        return x;
    }
    void Store(double* pStateA, double* pStateB) const
    {
        for (size_t k = 0; k < kSections; ++k) {
            StorePair(w1[k], pStateA + 2 * k, pStateB + 2 * k);
            StorePair(w2[k], pStateA + 2 * k + 1, pStateB + 2 * k + 1);
        }
    }
};

// Two frames of the float pair through a transposed pair: each signal's two
// samples in one load, regrouped into frames and back.
HWY_INLINE void FloatFrames(TransposedPair& f, const float* pInA, float* pOutA, const float* pInB, float* pOutB)
{
    const D2 d;
    const DF2 df;
    const auto a = hn::PromoteTo(d, hn::LoadU(df, pInA));
    const auto b = hn::PromoteTo(d, hn::LoadU(df, pInB));
    const auto y0 = f.Step(hn::InterleaveLower(d, a, b));
    const auto y1 = f.Step(hn::InterleaveUpper(d, a, b));
    hn::StoreU(hn::DemoteTo(df, hn::InterleaveLower(d, y0, y1)), df, pOutA);
    hn::StoreU(hn::DemoteTo(df, hn::InterleaveUpper(d, y0, y1)), df, pOutB);
}

HWY_INLINE void FloatFrame(TransposedPair& f, const float* pInA, float* pOutA, const float* pInB, float* pOutB)
{
    HWY_ALIGN double y[2];
    hn::Store(f.Step(PairOf(*pInA, *pInB)), D2(), y);
    *pOutA = float(y[0]);
    *pOutB = float(y[1]);
}

// The same for doubles in place.
template <size_t kSections>
HWY_INLINE void DoubleFrames(DirectPair<kSections>& f, double* pA, double* pB)
{
    const D2 d;
    const auto a = hn::LoadU(d, pA);
    const auto b = hn::LoadU(d, pB);
    const auto y0 = f.Step(hn::InterleaveLower(d, a, b));
    const auto y1 = f.Step(hn::InterleaveUpper(d, a, b));
    hn::StoreU(hn::InterleaveLower(d, y0, y1), d, pA);
    hn::StoreU(hn::InterleaveUpper(d, y0, y1), d, pB);
}

template <size_t kSections>
HWY_INLINE void DoubleFrame(DirectPair<kSections>& f, double* pA, double* pB)
{
    StorePair(f.Step(PairOf(*pA, *pB)), pA, pB);
}
#else
// One lane: each signal's plain loop.
void PlainTransposed(uint32_t uCount, const float* pIn, float* pOut, const double* t, double* pState)
{
    double s0 = pState[0], s1 = pState[1];
    for (uint32_t i = 0; i < uCount; ++i) {
        const double x = pIn[i];
        const double y = t[0] * x + s0;
        s0 = t[1] * x + s1 - t[3] * y;
        s1 = t[2] * x - t[4] * y;
        pOut[i] = float(y);
    }
    pState[0] = s0;
    pState[1] = s1;
}

template <size_t kSections>
void PlainDirect(uint32_t uCount, double* pData, const double* pTaps, double* pState)
{
    for (uint32_t i = 0; i < uCount; ++i)
        for (size_t k = 0; k < kSections; ++k) {
            const double* t = pTaps + 5 * k;
            double* w1 = pState + 2 * k;
            double* w2 = w1 + 1;
            const double w = (pData[i] - t[4] * *w2) - t[3] * *w1;
            pData[i] = t[0] * w + t[1] * *w1 + t[2] * *w2;
            *w2 = *w1;
            *w1 = w;
        }
}
#endif

void BiquadPairFromFloatImpl(uint32_t uCount, const float* pInA, float* pOutA, const float* pInB, float* pOutB,
                             const double* pTapsA, const double* pTapsB, double* pStateA, double* pStateB)
{
#if HWY_TARGET != HWY_SCALAR
    TransposedPair f(pTapsA, pTapsB, pStateA, pStateB);
    uint32_t n = 0;
    for (; n + 2 <= uCount; n += 2)
        FloatFrames(f, pInA + n, pOutA + n, pInB + n, pOutB + n);
    if (n < uCount)
        FloatFrame(f, pInA + n, pOutA + n, pInB + n, pOutB + n);
    f.Store(pStateA, pStateB);
#else
    PlainTransposed(uCount, pInA, pOutA, pTapsA, pStateA);
    PlainTransposed(uCount, pInB, pOutB, pTapsB, pStateB);
#endif
}

template <size_t kSections>
void DirectBiquadPairRun(uint32_t uCount, double* pA, double* pB, const double* pTapsA, const double* pTapsB,
                         double* pStateA, double* pStateB)
{
#if HWY_TARGET != HWY_SCALAR
    DirectPair<kSections> f(pTapsA, pTapsB, pStateA, pStateB);
    uint32_t n = 0;
    for (; n + 2 <= uCount; n += 2)
        DoubleFrames(f, pA + n, pB + n);
    if (n < uCount)
        DoubleFrame(f, pA + n, pB + n);
    f.Store(pStateA, pStateB);
#else
    PlainDirect<kSections>(uCount, pA, pTapsA, pStateA);
    PlainDirect<kSections>(uCount, pB, pTapsB, pStateB);
#endif
}

void DirectBiquadPairInPlaceImpl(uint32_t uCount, double* pA, double* pB, const double* pTapsA,
                                 const double* pTapsB, double* pStateA, double* pStateB)
{
    DirectBiquadPairRun<1>(uCount, pA, pB, pTapsA, pTapsB, pStateA, pStateB);
}

void DirectBiquadChainPairInPlaceImpl(uint32_t uCount, double* pA, double* pB, const double* pTapsA,
                                      const double* pTapsB, double* pStateA, double* pStateB)
{
    DirectBiquadPairRun<2>(uCount, pA, pB, pTapsA, pTapsB, pStateA, pStateB);
}

// A rotation's values in locals: through the arguments they would be
// stored and loaded again on every step.
struct Rotation {
    double* pOut;
    double dScale, dSin, dCos, dStepSin, dStepCos, dPhase, dPhaseStep, dWrap;

    explicit Rotation(const RotationArgs& r)
        : pOut(r.pOut), dScale(r.dScale), dSin(r.dSin), dCos(r.dCos), dStepSin(r.dStepSin), dStepCos(r.dStepCos),
          dPhase(r.dPhase), dPhaseStep(r.dPhaseStep), dWrap(r.dWrap)
    {
    }
    // Step j, with the plain loop's operations.
    HWY_INLINE void Step(uint32_t j)
    {
        const double dOld = dSin;
        pOut[j] = dOld * dScale;
        dSin = dOld * dStepCos + dCos * dStepSin;
        dCos = dCos * dStepCos - dOld * dStepSin;
        dPhase += dPhaseStep;
        if (dPhase >= dWrap)
            dPhase -= dWrap;
    }
    void Store(RotationArgs& r) const
    {
        r.dSin = dSin;
        r.dCos = dCos;
        r.dPhase = dPhase;
    }
};

void BiquadPairBesideChainPairImpl(uint32_t uCount, const TransposedPairArgs& tone, const DirectPairArgs& chain,
                                   RotationArgs* pRotation)
{
    static const RotationArgs kNone{};
    Rotation rotation(pRotation ? *pRotation : kNone);
    const uint32_t uSteps = pRotation ? pRotation->uCount : 0;
    uint32_t n = 0;
#if HWY_TARGET != HWY_SCALAR
    TransposedPair f(tone.pTapsA, tone.pTapsB, tone.pStateA, tone.pStateB);
    DirectPair<2> g(chain.pTapsA, chain.pTapsB, chain.pStateA, chain.pStateB);
    // The pairs' steps and the rotation's side by side: none waits on another.
    for (; n + 2 <= std::min(uCount, uSteps); n += 2) {
        FloatFrames(f, tone.pInA + n, tone.pOutA + n, tone.pInB + n, tone.pOutB + n);
        DoubleFrames(g, chain.pA + n, chain.pB + n);
        rotation.Step(n);
        rotation.Step(n + 1);
    }
    for (uint32_t i = n; i + 2 <= uCount; i += 2) {
        FloatFrames(f, tone.pInA + i, tone.pOutA + i, tone.pInB + i, tone.pOutB + i);
        DoubleFrames(g, chain.pA + i, chain.pB + i);
    }
    if (uCount % 2 != 0) {
        const uint32_t i = uCount - 1;
        FloatFrame(f, tone.pInA + i, tone.pOutA + i, tone.pInB + i, tone.pOutB + i);
        DoubleFrame(g, chain.pA + i, chain.pB + i);
    }
    f.Store(tone.pStateA, tone.pStateB);
    g.Store(chain.pStateA, chain.pStateB);
#else
    PlainTransposed(uCount, tone.pInA, tone.pOutA, tone.pTapsA, tone.pStateA);
    PlainTransposed(uCount, tone.pInB, tone.pOutB, tone.pTapsB, tone.pStateB);
    PlainDirect<2>(uCount, chain.pA, chain.pTapsA, chain.pStateA);
    PlainDirect<2>(uCount, chain.pB, chain.pTapsB, chain.pStateB);
#endif
    for (; n < uSteps; ++n)
        rotation.Step(n);
    if (pRotation)
        rotation.Store(*pRotation);
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

HWY_EXPORT(CascadeTwoBiquadLanesImpl);
HWY_EXPORT(FirstOrderInPlaceImpl);
HWY_EXPORT(BiquadPairFromFloatImpl);
HWY_EXPORT(DirectBiquadPairInPlaceImpl);
HWY_EXPORT(DirectBiquadChainPairInPlaceImpl);
HWY_EXPORT(BiquadPairBesideChainPairImpl);

void CascadeTwoBiquadLanes(uint32_t uCount, BiquadLanes* pGroups, uint32_t uGroups, const float* pOffsets)
{
    if (uCount == 0 || uGroups == 0 || !pGroups)
        return;
    HWY_DYNAMIC_DISPATCH(CascadeTwoBiquadLanesImpl)(uCount, pGroups, uGroups, pOffsets);
}

void FirstOrderInPlace(uint32_t uCount, float* pData, double b0, double b1, double a1, double* pState)
{
    if (uCount == 0 || !pData || !pState)
        return;
    HWY_DYNAMIC_DISPATCH(FirstOrderInPlaceImpl)(uCount, pData, b0, b1, a1, pState);
}

void BiquadPairFromFloat(uint32_t uCount, const float* pInA, float* pOutA, const float* pInB, float* pOutB,
                         const double* pTapsA, const double* pTapsB, double* pStateA, double* pStateB)
{
    if (uCount == 0)
        return;
    HWY_DYNAMIC_DISPATCH(BiquadPairFromFloatImpl)(uCount, pInA, pOutA, pInB, pOutB, pTapsA, pTapsB, pStateA, pStateB);
}

void DirectBiquadPairInPlace(uint32_t uCount, double* pA, double* pB, const double* pTapsA, const double* pTapsB,
                             double* pStateA, double* pStateB)
{
    if (uCount == 0)
        return;
    HWY_DYNAMIC_DISPATCH(DirectBiquadPairInPlaceImpl)(uCount, pA, pB, pTapsA, pTapsB, pStateA, pStateB);
}

void DirectBiquadChainPairInPlace(uint32_t uCount, double* pA, double* pB, const double* pTapsA,
                                  const double* pTapsB, double* pStateA, double* pStateB)
{
    if (uCount == 0)
        return;
    HWY_DYNAMIC_DISPATCH(DirectBiquadChainPairInPlaceImpl)(uCount, pA, pB, pTapsA, pTapsB, pStateA, pStateB);
}

void BiquadPairBesideChainPair(uint32_t uCount, const TransposedPairArgs& tone, const DirectPairArgs& chain,
                               RotationArgs* pRotation)
{
    if (uCount == 0 && !pRotation)
        return;
    HWY_DYNAMIC_DISPATCH(BiquadPairBesideChainPairImpl)(uCount, tone, chain, pRotation);
}

} // namespace Simd
#endif
