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
    // Interleaved stretches, sample n at 4 n: the widened inputs, which
    // groups with the same inputs share, and the group's results.
    const double* pIn;
    double* pOut;
    BiquadLanes* pGroup;
    size_t uOffset;
};

// Both sections of U units per sample, samples uFrom .. uTo - 1 of their
// stretches: the units' recursions are independent and hide each other's
// latency. The arithmetic is the one-signal loop's.
template <size_t U>
HWY_INLINE void RunUnits(size_t uFrom, size_t uTo, const Unit* pUnits)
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
    // Locals, which the stores cannot be taken to overwrite.
    const double* in[U];
    double* out[U];
    for (size_t u = 0; u < U; ++u) {
        in[u] = pUnits[u].pIn + pUnits[u].uOffset;
        out[u] = pUnits[u].pOut + pUnits[u].uOffset;
    }
    for (size_t n = uFrom; n < uTo; ++n)
        for (size_t u = 0; u < U; ++u) {
            V x = hn::LoadU(d, in[u] + 4 * n);
            for (size_t k = 0; k < 2; ++k) {
                const V y = hn::Add(hn::Mul(t[u][k][0], x), s[u][k][0]);
                s[u][k][0] = hn::Sub(hn::Add(hn::Mul(t[u][k][1], x), s[u][k][1]), hn::Mul(t[u][k][3], y));
                s[u][k][1] = hn::Sub(hn::Mul(t[u][k][2], x), hn::Mul(t[u][k][4], y));
                x = y;
            }
            hn::StoreU(x, d, out[u] + 4 * n);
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
    // Locals, which the double stores cannot be taken to overwrite.
    const float* in[4];
    for (size_t l = 0; l < 4; ++l)
        in[l] = g.in[l] + uFrom;
    size_t n = 0;
    for (; n + N <= uCount; n += N)
        hn::StoreInterleaved4(hn::PromoteTo(d, hn::LoadU(df, in[0] + n)), hn::PromoteTo(d, hn::LoadU(df, in[1] + n)),
                              hn::PromoteTo(d, hn::LoadU(df, in[2] + n)), hn::PromoteTo(d, hn::LoadU(df, in[3] + n)),
                              d, pData + 4 * n);
    for (; n < uCount; ++n)
        for (size_t l = 0; l < 4; ++l)
            pData[4 * n + l] = double(in[l][n]);
}

// The group's results, de-interleaved and narrowed, through the offset and
// gain with kOffsets. The pointers and gains are copied first: the float
// stores could otherwise overwrite them for all the compiler knows. Idle
// lanes write to a scratch stretch instead of taking a branch each.
template <bool kOffsets>
void ScatterRun(const BiquadLanes& g, size_t uFrom, size_t uCount, const double* HWY_RESTRICT pData,
                const float* pOffsets)
{
    const DD d;
    const DF df;
    const size_t N = hn::Lanes(d);
    HWY_ALIGN float sink[kStretch];
    float* out[4];
    float gain[4];
    for (size_t l = 0; l < 4; ++l) {
        out[l] = g.out[l] ? g.out[l] + uFrom : sink;
        gain[l] = g.gain[l];
    }
    const float* const pOff = kOffsets ? pOffsets + uFrom : nullptr;
    // The scalar target's narrowing clamps infinities and overflows to the
    // largest float; the plain conversion below keeps them as the others do.
    const size_t uVectorEnd = HWY_TARGET == HWY_SCALAR ? 0 : uCount;
    size_t n = 0;
    if (uVectorEnd >= N) {
        hn::Vec<DF> vGain[4];
        for (size_t l = 0; l < 4; ++l)
            vGain[l] = hn::Set(df, gain[l]);
        for (; n + N <= uVectorEnd; n += N) {
            hn::Vec<DD> v[4];
            hn::LoadInterleaved4(d, pData + 4 * n, v[0], v[1], v[2], v[3]);
            hn::Vec<DF> off;
            if (kOffsets)
                off = hn::LoadU(df, pOff + n);
            for (size_t l = 0; l < 4; ++l) {
                auto f = hn::DemoteTo(df, v[l]);
                if (kOffsets)
                    f = hn::Mul(hn::Add(f, off), vGain[l]);
                hn::StoreU(f, df, out[l] + n);
            }
        }
    }
    for (; n < uCount; ++n)
        for (size_t l = 0; l < 4; ++l) {
            float f = float(pData[4 * n + l]);
            if (kOffsets)
                f = (f + pOff[n]) * gain[l];
            out[l][n] = f;
        }
}

void Scatter(const BiquadLanes& g, size_t uFrom, size_t uCount, const double* HWY_RESTRICT pData,
             const float* pOffsets)
{
    if (pOffsets)
        ScatterRun<true>(g, uFrom, uCount, pData, pOffsets);
    else
        ScatterRun<false>(g, uFrom, uCount, pData, nullptr);
}

// T units over samples uFrom .. uTo - 1, in threes where that leaves no
// unit alone.
void RunAll(size_t uFrom, size_t uTo, const Unit* pUnits, size_t T)
{
    if (uFrom >= uTo)
        return;
    size_t u = 0;
    for (; T - u > 4 || T - u == 3; u += 3)
        RunUnits<3>(uFrom, uTo, pUnits + u);
    for (; u + 2 <= T; u += 2)
        RunUnits<2>(uFrom, uTo, pUnits + u);
    if (u < T)
        RunUnits<1>(uFrom, uTo, pUnits + u);
}

// At most kMaxGroups groups: G0 first ones with the offsets, then G1 that
// may read the first ones' outputs and so run one stretch behind them, their
// recursions alongside those of the first ones' next stretch.
void RunBatch(uint32_t uCount, BiquadLanes* pFirst, size_t G0, BiquadLanes* pThen, size_t G1,
              const float* pOffsets)
{
    const DD d;
    const size_t N = hn::Lanes(d);
    const size_t uPerGroup = 4 / N;
    const size_t G = G0 + G1;
    HWY_ALIGN double widened[kMaxGroups][4 * kStretch];
    HWY_ALIGN double results[kMaxGroups][4 * kStretch];
    BiquadLanes* groups[kMaxGroups];
    // source[g]: the first group of g's stage with g's inputs, whose widened
    // stretch g reads.
    size_t source[kMaxGroups];
    Unit units[kMaxGroups * 4];
    size_t T = 0;
    for (size_t g = 0; g < G; ++g) {
        groups[g] = g < G0 ? pFirst + g : pThen + (g - G0);
        source[g] = g;
        for (size_t h = g < G0 ? 0 : G0; h < g; ++h)
            if (std::equal(groups[g]->in, groups[g]->in + 4, groups[h]->in)) {
                source[g] = h;
                break;
            }
        for (size_t v = 0; v < uPerGroup; ++v)
            units[T++] = Unit{widened[source[g]], results[g], groups[g], v * N};
    }
    const size_t T0 = G0 * uPerGroup;
    const size_t uStretches = (uCount + kStretch - 1) / kStretch;
    for (size_t k = 0; k < uStretches + (G1 > 0 ? 1 : 0); ++k) {
        // The first groups' stretch k and the others' stretch k - 1.
        const size_t uFrom[2] = {k * kStretch, (k - 1) * kStretch};
        const size_t n[2] = {k < uStretches ? std::min<size_t>(kStretch, uCount - uFrom[0]) : 0,
                             k > 0 && G1 > 0 ? std::min<size_t>(kStretch, uCount - uFrom[1]) : 0};
        for (size_t g = 0; g < G; ++g) {
            const size_t i = g < G0 ? 0 : 1;
            if (source[g] == g && n[i] > 0)
                Gather(*groups[g], uFrom[i], n[i], widened[g]);
        }
        const size_t uBoth = std::min(n[0], n[1]);
        RunAll(0, uBoth, units, T);
        RunAll(uBoth, n[0], units, T0);
        RunAll(uBoth, n[1], units + T0, T - T0);
        for (size_t g = 0; g < G; ++g) {
            const size_t i = g < G0 ? 0 : 1;
            if (n[i] > 0)
                Scatter(*groups[g], uFrom[i], n[i], results[g], i == 0 ? pOffsets : nullptr);
        }
    }
}

#if HWY_MAX_BYTES >= 32 && HWY_TARGET != HWY_SCALAR
// Up to three groups of whole vectors with no idle lane: four samples of a
// group's lanes at a time, turned between lanes and samples in registers
// rather than through the widened and result stretches. The arithmetic is
// RunUnits' to the bit.
using VD = hn::Vec<DD>;
using VF = hn::Vec<DF>;

// Afterwards lane j of v[k] holds what lane k of v[j] held.
HWY_INLINE void Transpose4(VF (&v)[4])
{
    const DF df;
    const hn::Repartition<double, DF> d64;
    const auto t0 = hn::BitCast(d64, hn::InterleaveLower(df, v[0], v[1]));
    const auto t1 = hn::BitCast(d64, hn::InterleaveLower(df, v[2], v[3]));
    const auto t2 = hn::BitCast(d64, hn::InterleaveUpper(df, v[0], v[1]));
    const auto t3 = hn::BitCast(d64, hn::InterleaveUpper(df, v[2], v[3]));
    v[0] = hn::BitCast(df, hn::InterleaveLower(d64, t0, t1));
    v[1] = hn::BitCast(df, hn::InterleaveUpper(d64, t0, t1));
    v[2] = hn::BitCast(df, hn::InterleaveLower(d64, t2, t3));
    v[3] = hn::BitCast(df, hn::InterleaveUpper(d64, t2, t3));
}

// G0 first groups with the offsets (if any), then G1 that may read the
// first ones' outputs and so run four samples behind them. With bShared the
// second group reads the first one's inputs, which are widened once.
template <size_t G0, size_t G1, bool bShared>
void RunInRegisters(size_t uCount, BiquadLanes* pFirst, BiquadLanes* pThen, const float* pOffsets)
{
    constexpr size_t G = G0 + G1;
    const DD d;
    const DF df;
    VD t[G][2][5];
    VD s[G][2][2];
    // Locals, which the float stores cannot be taken to overwrite.
    const float* in[G][4];
    float* out[G][4];
    float gain[G][4];
    for (size_t g = 0; g < G; ++g) {
        const BiquadLanes& b = g < G0 ? pFirst[g] : pThen[g - G0];
        for (size_t k = 0; k < 2; ++k) {
            for (size_t j = 0; j < 5; ++j)
                t[g][k][j] = hn::LoadU(d, b.taps[k][j]);
            for (size_t i = 0; i < 2; ++i)
                s[g][k][i] = hn::LoadU(d, b.state[k][i]);
        }
        for (size_t l = 0; l < 4; ++l) {
            in[g][l] = b.in[l];
            out[g][l] = b.out[l];
            gain[g][l] = b.gain[l];
        }
    }
    const auto step = [&](size_t g, VD x) __attribute__((always_inline)) {
        for (size_t k = 0; k < 2; ++k) {
            const VD y = hn::Add(hn::Mul(t[g][k][0], x), s[g][k][0]);
            s[g][k][0] = hn::Sub(hn::Add(hn::Mul(t[g][k][1], x), s[g][k][1]), hn::Mul(t[g][k][3], y));
            s[g][k][1] = hn::Sub(hn::Mul(t[g][k][2], x), hn::Mul(t[g][k][4], y));
            x = y;
        }
        return x;
    };
    const auto load = [&](size_t g, size_t m, VD (&x)[4]) __attribute__((always_inline)) {
        VF v[4];
        for (size_t l = 0; l < 4; ++l)
            v[l] = hn::LoadU(df, in[g][l] + m);
        Transpose4(v);
        for (size_t j = 0; j < 4; ++j)
            x[j] = hn::PromoteTo(d, v[j]);
    };
    const auto store = [&](size_t g, size_t m, const VD (&x)[4]) __attribute__((always_inline)) {
        VF v[4];
        for (size_t j = 0; j < 4; ++j)
            v[j] = hn::DemoteTo(df, x[j]);
        Transpose4(v);
        if (g < G0 && pOffsets) {
            const VF off = hn::LoadU(df, pOffsets + m);
            for (size_t l = 0; l < 4; ++l)
                v[l] = hn::Mul(hn::Add(v[l], off), hn::Set(df, gain[g][l]));
        }
        for (size_t l = 0; l < 4; ++l)
            hn::StoreU(v[l], df, out[g][l] + m);
    };
    // Four samples: the first groups' from n on (when bFirst), the others'
    // from n - 4 (when bThen). The first groups' inputs are all read before
    // any of their outputs is written; a group's four recursions at a time
    // keep its values in registers.
    const auto run = [&](size_t g, size_t m, const VD (&x)[4]) __attribute__((always_inline)) {
        VD y[4];
        for (size_t j = 0; j < 4; ++j)
            y[j] = step(g, x[j]);
        store(g, m, y);
    };
    const auto window = [&](size_t n, bool bFirst, bool bThen) __attribute__((always_inline)) {
        if (bFirst) {
            VD x[G0][4];
            for (size_t g = 0; g < G0; ++g)
                if (!(bShared && g == 1))
                    load(g, n, x[g]);
            for (size_t g = 0; g < G0; ++g)
                run(g, n, x[bShared && g == 1 ? 0 : g]);
        }
        for (size_t g = G0; bThen && g < G; ++g) {
            VD x[4];
            load(g, n - 4, x);
            run(g, n - 4, x);
        }
    };
    // One sample of the first groups or of the others.
    const auto sample = [&](size_t n, bool bFirst) __attribute__((always_inline)) {
        HWY_ALIGN double x[G][4];
        for (size_t g = bFirst ? 0 : G0; g < (bFirst ? G0 : G); ++g)
            for (size_t l = 0; l < 4; ++l)
                x[g][l] = double(in[g][l][n]);
        for (size_t g = bFirst ? 0 : G0; g < (bFirst ? G0 : G); ++g) {
            hn::Store(step(g, hn::Load(d, x[g])), d, x[g]);
            for (size_t l = 0; l < 4; ++l) {
                float f = float(x[g][l]);
                if (bFirst && pOffsets)
                    f = (f + pOffsets[n]) * gain[g][l];
                out[g][l][n] = f;
            }
        }
    };
    const size_t uWhole = uCount & ~size_t(3);
    if (uWhole > 0)
        window(0, true, false);
    for (size_t n = 4; n < uWhole; n += 4)
        window(n, true, true);
    if (G1 > 0 && uWhole > 0)
        window(uWhole, false, true);
    for (size_t n = uWhole; n < uCount; ++n)
        sample(n, true);
    for (size_t n = uWhole; G1 > 0 && n < uCount; ++n)
        sample(n, false);
    for (size_t g = 0; g < G; ++g) {
        BiquadLanes& b = g < G0 ? pFirst[g] : pThen[g - G0];
        for (size_t k = 0; k < 2; ++k)
            for (size_t i = 0; i < 2; ++i)
                hn::StoreU(s[g][k][i], d, b.state[k][i]);
    }
}

// The groups in registers where they fit that form, else through RunBatch.
void RunGroups(uint32_t uCount, BiquadLanes* pFirst, size_t G0, BiquadLanes* pThen, size_t G1,
               const float* pOffsets)
{
    bool bWhole = hn::Lanes(DD()) == 4 && G0 + G1 <= 3;
    for (size_t g = 0; bWhole && g < G0 + G1; ++g) {
        const BiquadLanes& b = g < G0 ? pFirst[g] : pThen[g - G0];
        bWhole = b.out[0] && b.out[1] && b.out[2] && b.out[3];
    }
    if (!bWhole) {
        RunBatch(uCount, pFirst, G0, pThen, G1, pOffsets);
        return;
    }
    // [shared][G0 - 1][G1]; null where the groups do not fit.
    using Run = void (*)(size_t, BiquadLanes*, BiquadLanes*, const float*);
    static constexpr Run kRuns[2][3][3] = {
        {{RunInRegisters<1, 0, false>, RunInRegisters<1, 1, false>, RunInRegisters<1, 2, false>},
         {RunInRegisters<2, 0, false>, RunInRegisters<2, 1, false>, nullptr},
         {RunInRegisters<3, 0, false>, nullptr, nullptr}},
        {{nullptr, nullptr, nullptr},
         {RunInRegisters<2, 0, true>, RunInRegisters<2, 1, true>, nullptr},
         {RunInRegisters<3, 0, true>, nullptr, nullptr}}};
    const bool bShared = G0 >= 2 && std::equal(pFirst[0].in, pFirst[0].in + 4, pFirst[1].in);
    const Run run = G0 >= 1 ? kRuns[bShared][G0 - 1][G1] : nullptr;
    if (run)
        run(uCount, pFirst, pThen, pOffsets);
    else
        RunBatch(uCount, pFirst, G0, pThen, G1, pOffsets);
}
#else
void RunGroups(uint32_t uCount, BiquadLanes* pFirst, size_t G0, BiquadLanes* pThen, size_t G1,
               const float* pOffsets)
{
    RunBatch(uCount, pFirst, G0, pThen, G1, pOffsets);
}
#endif

void CascadeTwoBiquadLanesImpl(uint32_t uCount, BiquadLanes* pGroups, uint32_t uGroups, const float* pOffsets,
                               BiquadLanes* pThen, uint32_t uThen)
{
    if (uGroups + uThen <= kMaxGroups) {
        RunGroups(uCount, pGroups, uGroups, pThen, uThen, pOffsets);
        return;
    }
    // Batches of at most kMaxGroups groups.
    for (uint32_t g = 0; g < uGroups; g += kMaxGroups)
        RunGroups(uCount, pGroups + g, std::min<size_t>(kMaxGroups, uGroups - g), nullptr, 0, pOffsets);
    for (uint32_t g = 0; g < uThen; g += kMaxGroups)
        RunGroups(uCount, pThen + g, std::min<size_t>(kMaxGroups, uThen - g), nullptr, 0, nullptr);
}

#if HWY_TARGET != HWY_SCALAR
// Lane l of the result is sum_{j <= l} q^(l - j) u_j: two steps of shifted
// multiply-adds over four lanes (one over two). The lanes below a shift take
// exact zeros, so that a NaN reaches only the lanes from its own on.
template <class D, class V = hn::Vec<D>>
HWY_INLINE V PrefixRecursion(D d, V u, V vq, V vq2)
{
    const auto zero = hn::Zero(d);
    if constexpr (hn::MaxLanes(d) == 4) {
        const auto v = hn::MulAdd(vq, hn::CombineShiftRightLanes<1>(d, u, hn::ConcatLowerLower(d, u, zero)), u);
        return hn::MulAdd(vq2, hn::ConcatLowerLower(d, v, zero), v);
    } else {
        (void)vq2;
        return hn::MulAdd(vq, hn::ConcatLowerLower(d, u, zero), u);
    }
}

template <class D, class V = hn::Vec<D>>
HWY_INLINE V BroadcastLast(D d, V v)
{
    if constexpr (hn::MaxLanes(d) == 4) {
        HWY_ALIGN static constexpr int64_t kLast[4] = {3, 3, 3, 3};
        return hn::TableLookupLanes(v, hn::SetTableIndices(d, kLast));
    } else {
        (void)d;
        return hn::Broadcast<1>(v);
    }
}
#endif

// With u[n] = b0 x[n] + b1 x[n - 1] and q = -a1, y[n] = u[n] + q y[n - 1]:
// a vector of N outputs from sample i is the prefix recursion of its u
// values (taken within the vector) plus P y, P lane l = q^(l + 1) and y the
// output before the vector. Only that last output runs serially, one
// multiply-add per N samples, kept broadcast in a vector.
void FirstOrderInPlaceImpl(uint32_t uCount, float* HWY_RESTRICT pData, double b0, double b1, double a1,
                           double* HWY_RESTRICT pState)
{
    const double q = -a1;
    // The first sample takes the state; it is written once the vectors have
    // read it as an input.
    double xPrev = double(pData[0]);
    double y = b0 * xPrev + *pState;
    const float fFirst = float(y);
    size_t i = 1;
#if HWY_TARGET != HWY_SCALAR
    const DD d;
    const DF df;
    const size_t N = hn::Lanes(d);
    if (i + N <= uCount) {
        HWY_ALIGN double growth[4];
        double power = 1.0;
        for (size_t l = 0; l < N; ++l) {
            power *= q;
            growth[l] = power;
        }
        const auto P = hn::Load(d, growth);
        const auto vqN = hn::Set(d, power);
        const auto vq = hn::Set(d, q), vq2 = hn::Set(d, q * q);
        const auto vb0 = hn::Set(d, b0), vb1 = hn::Set(d, b1);
        auto vy = hn::Set(d, y);
        const auto outputs = [&](hn::Vec<DD> x, hn::Vec<DD> xBefore) {
            const auto v = PrefixRecursion(d, hn::MulAdd(vb1, xBefore, hn::Mul(vb0, x)), vq, vq2);
            // The last lane of those outputs, by the same operation; taken
            // first, so that the outputs can be summed over v, not a copy.
            const auto last = BroadcastLast(d, v);
            const auto out = hn::DemoteTo(df, hn::MulAdd(P, vy, v));
            vy = hn::MulAdd(vqN, vy, last);
            return out;
        };
        // Each vector's inputs and the ones before them are read before the
        // vector before is stored over them.
        const auto load = [&](size_t k) { return hn::PromoteTo(d, hn::LoadU(df, pData + k)); };
        auto x = load(i), xBefore = load(i - 1);
        // Two vectors a pass halve the loop's own instructions.
#pragma GCC unroll 2
        for (; i + 2 * N <= uCount; i += N) {
            const auto out = outputs(x, xBefore);
            x = load(i + N);
            xBefore = load(i + N - 1);
            hn::StoreU(out, df, pData + i);
        }
        hn::StoreU(outputs(x, xBefore), df, pData + i);
        i += N;
        xPrev = hn::GetLane(BroadcastLast(d, x));
        y = hn::GetLane(vy);
    }
#endif
    pData[0] = fFirst;
    for (; i < uCount; ++i) {
        const double x = double(pData[i]);
        y = b0 * x + (b1 * xPrev + q * y);
        pData[i] = float(y);
        xPrev = x;
    }
    *pState = b1 * xPrev + q * y;
}

// The state after n inputs is q^n s + (b1 - a1 b0) T, T = sum_k q^(n-1-k)
// x[k]: the first n % (4 N) inputs by Horner's rule, then blocks of four
// vectors, the sums scaled by q^(4 N) a block and each vector's inputs
// weighted by their powers of q within the block.
void FirstOrderStateAfterImpl(uint32_t uCount, const float* HWY_RESTRICT pData, double b0, double b1, double a1,
                              double* HWY_RESTRICT pState)
{
    const double q = -a1;
    const DD d;
    const DF df;
    const size_t N = hn::Lanes(d);
    const size_t uBlock = 4 * N;
    const size_t uHead = uCount % uBlock;
    double t = 0.0, power = 1.0;
    for (size_t i = 0; i < uHead; ++i) {
        t = t * q + double(pData[i]);
        power *= q;
    }
    if (uHead < uCount) {
        HWY_ALIGN double weights[4 * 4];
        double w = 1.0;
        for (size_t k = uBlock; k-- > 0;) {
            weights[k] = w;
            w *= q;
        }
        const auto vBlock = hn::Set(d, w);
        const auto w0 = hn::Load(d, weights), w1 = hn::Load(d, weights + N);
        const auto w2 = hn::Load(d, weights + 2 * N), w3 = hn::Load(d, weights + 3 * N);
        auto acc = hn::Zero(d);
        double blockPower = 1.0;
        for (size_t i = uHead; i < uCount; i += uBlock) {
            const float* p = pData + i;
            acc = hn::MulAdd(hn::PromoteTo(d, hn::LoadU(df, p)), w0, hn::Mul(acc, vBlock));
            acc = hn::MulAdd(hn::PromoteTo(d, hn::LoadU(df, p + N)), w1, acc);
            acc = hn::MulAdd(hn::PromoteTo(d, hn::LoadU(df, p + 2 * N)), w2, acc);
            acc = hn::MulAdd(hn::PromoteTo(d, hn::LoadU(df, p + 3 * N)), w3, acc);
            blockPower *= w;
        }
        t = t * blockPower + hn::GetLane(hn::SumOfLanes(d, acc));
        power *= blockPower;
    }
    *pState = power * *pState + (b1 - a1 * b0) * t;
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

// The tone pair's outputs: the two signals' arrays apart, or laid frame by
// frame (A, B, A, B, ...), as the pair computes them.
struct SplitTone {
    float* pA;
    float* pB;
    HWY_INLINE void Frames(TransposedPair& f, const float* pInA, const float* pInB, uint32_t n) const
    {
        FloatFrames(f, pInA + n, pA + n, pInB + n, pB + n);
    }
    HWY_INLINE void Frame(TransposedPair& f, const float* pInA, const float* pInB, uint32_t n) const
    {
        FloatFrame(f, pInA + n, pA + n, pInB + n, pB + n);
    }
};
struct LaidTone {
    float* p;
    HWY_INLINE void Frames(TransposedPair& f, const float* pInA, const float* pInB, uint32_t n) const
    {
        const D2 d;
        const DF2 df;
        const auto a = hn::PromoteTo(d, hn::LoadU(df, pInA + n));
        const auto b = hn::PromoteTo(d, hn::LoadU(df, pInB + n));
        hn::StoreU(hn::DemoteTo(df, f.Step(hn::InterleaveLower(d, a, b))), df, p + 2 * n);
        hn::StoreU(hn::DemoteTo(df, f.Step(hn::InterleaveUpper(d, a, b))), df, p + 2 * n + 2);
    }
    HWY_INLINE void Frame(TransposedPair& f, const float* pInA, const float* pInB, uint32_t n) const
    {
        FloatFrame(f, pInA + n, p + 2 * n, pInB + n, p + 2 * n + 1);
    }
};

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
void PlainTransposed(uint32_t uCount, const float* pIn, float* pOut, const double* t, double* pState,
                     uint32_t uStride = 1)
{
    double s0 = pState[0], s1 = pState[1];
    for (uint32_t i = 0; i < uCount; ++i) {
        const double x = pIn[i];
        const double y = t[0] * x + s0;
        s0 = t[1] * x + s1 - t[3] * y;
        s1 = t[2] * x - t[4] * y;
        pOut[i * uStride] = float(y);
    }
    pState[0] = s0;
    pState[1] = s1;
}

struct SplitTone {
    float* pA;
    float* pB;
    void Plain(uint32_t uCount, const TransposedPairArgs& tone) const
    {
        PlainTransposed(uCount, tone.pInA, pA, tone.pTapsA, tone.pStateA);
        PlainTransposed(uCount, tone.pInB, pB, tone.pTapsB, tone.pStateB);
    }
};
struct LaidTone {
    float* p;
    void Plain(uint32_t uCount, const TransposedPairArgs& tone) const
    {
        PlainTransposed(uCount, tone.pInA, p, tone.pTapsA, tone.pStateA, 2);
        PlainTransposed(uCount, tone.pInB, p + 1, tone.pTapsB, tone.pStateB, 2);
    }
};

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
#if HWY_TARGET != HWY_SCALAR
// The sine and cosine side by side: (sin, cos) times the step's cosine plus
// (cos, sin) times (sin, -sin) of the step are both plain-loop lines, the
// second's difference taken as the sum of the negated product, which is the
// same in floating point.
struct Rotation {
    double* pOut;
    hn::Vec<D2> sc, stepCos, stepSin;
    double dScale, dPhase, dPhaseStep, dWrap;

    explicit Rotation(const RotationArgs& r)
        : pOut(r.pOut), sc(PairOf(r.dSin, r.dCos)), stepCos(hn::Set(D2(), r.dStepCos)),
          stepSin(PairOf(r.dStepSin, -r.dStepSin)), dScale(r.dScale), dPhase(r.dPhase), dPhaseStep(r.dPhaseStep),
          dWrap(r.dWrap)
    {
    }
    HWY_INLINE void Turn()
    {
        sc = hn::Add(hn::Mul(sc, stepCos), hn::Mul(hn::Reverse2(D2(), sc), stepSin));
        dPhase += dPhaseStep;
        if (dPhase >= dWrap)
            dPhase -= dWrap;
    }
    // Step j.
    HWY_INLINE void Step(uint32_t j)
    {
        pOut[j] = hn::GetLane(sc) * dScale;
        Turn();
    }
    // Steps j and j + 1.
    HWY_INLINE void Step2(uint32_t j)
    {
        const auto first = sc;
        Turn();
        hn::StoreU(hn::Mul(hn::InterleaveLower(D2(), first, sc), hn::Set(D2(), dScale)), D2(), pOut + j);
        Turn();
    }
    void Store(RotationArgs& r) const
    {
        HWY_ALIGN double v[2];
        hn::Store(sc, D2(), v);
        r.dSin = v[0];
        r.dCos = v[1];
        r.dPhase = dPhase;
    }
};
#else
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
    HWY_INLINE void Step2(uint32_t j)
    {
        Step(j);
        Step(j + 1);
    }
    void Store(RotationArgs& r) const
    {
        r.dSin = dSin;
        r.dCos = dCos;
        r.dPhase = dPhase;
    }
};
#endif

void RotateImpl(RotationArgs& args)
{
    Rotation rotation(args);
    uint32_t j = 0;
    for (; j + 2 <= args.uCount; j += 2)
        rotation.Step2(j);
    if (j < args.uCount)
        rotation.Step(j);
    rotation.Store(args);
}

#if HWY_TARGET != HWY_SCALAR && HWY_MAX_BYTES >= 32 && !HWY_HAVE_SCALABLE
// DirectPair<2> with its second section two frames behind the first, so that
// all four recursions step in one vector: lanes 0 and 1 hold A's first and
// second section, lanes 2 and 3 B's, and a second section's input is its
// first's output of two steps before. Each lane takes DirectPair's
// operations. Two steps apart, a step waits on the first section's output
// only every other step, and the two sections' recursions overlap; with
// each signal's sections side by side, the inputs and outputs are regrouped
// within each signal's half.
struct SkewedChainPair {
    using D4 = hn::CappedTag<double, 4>;
    using V4 = hn::Vec<D4>;
    V4 b0, b1, b2, a1, a2, w1, w2;
    // The last two steps' results: the older one's first sections feed the
    // second sections next.
    V4 y, yBefore;

    static V4 Quad(double a0, double a1, double b0, double b1)
    {
        HWY_ALIGN double v[4] = {a0, a1, b0, b1};
        return hn::Load(D4(), v);
    }
    SkewedChainPair(const double* pTapsA, const double* pTapsB, const double* pStateA, const double* pStateB)
        : b0(Quad(pTapsA[0], pTapsA[5], pTapsB[0], pTapsB[5])), b1(Quad(pTapsA[1], pTapsA[6], pTapsB[1], pTapsB[6])),
          b2(Quad(pTapsA[2], pTapsA[7], pTapsB[2], pTapsB[7])), a1(Quad(pTapsA[3], pTapsA[8], pTapsB[3], pTapsB[8])),
          a2(Quad(pTapsA[4], pTapsA[9], pTapsB[4], pTapsB[9])),
          w1(Quad(pStateA[0], pStateA[2], pStateB[0], pStateB[2])),
          w2(Quad(pStateA[1], pStateA[3], pStateB[1], pStateB[3])), y(hn::Zero(D4())), yBefore(hn::Zero(D4()))
    {
    }
    // One step with the first sections' inputs in lanes 0 and 2: returns
    // the second sections' outputs of the frame two before in lanes 1 and 3.
    HWY_INLINE V4 Step(V4 x)
    {
        const V4 v = hn::InterleaveLower(D4(), x, yBefore);
        const V4 w = hn::Sub(hn::Sub(v, hn::Mul(a2, w2)), hn::Mul(a1, w1));
        yBefore = y;
        y = hn::Add(hn::Add(hn::Mul(b0, w), hn::Mul(b1, w1)), hn::Mul(b2, w2));
        w2 = w1;
        w1 = w;
        return y;
    }
    // A step of the first sections only (bFirst: the first two frames) or
    // of the second ones only (the last two).
    HWY_INLINE V4 StepOnly(V4 x, bool bFirst)
    {
        const V4 v1 = w1, v2 = w2;
        const V4 out = Step(x);
        const auto first = hn::Eq(Quad(1.0, 0.0, 1.0, 0.0), hn::Set(D4(), 1.0));
        const auto m = bFirst ? first : hn::Not(first);
        w1 = hn::IfThenElse(m, w1, v1);
        w2 = hn::IfThenElse(m, w2, v2);
        return out;
    }
    // A step of neither section: the last result is the next one in line
    // for the second sections.
    HWY_INLINE void Skip() { yBefore = y; }
    void Store(double* pStateA, double* pStateB) const
    {
        HWY_ALIGN double v1[4], v2[4];
        hn::Store(w1, D4(), v1);
        hn::Store(w2, D4(), v2);
        for (size_t k = 0; k < 2; ++k) {
            pStateA[2 * k] = v1[k];
            pStateA[2 * k + 1] = v2[k];
            pStateB[2 * k] = v1[2 + k];
            pStateB[2 * k + 1] = v2[2 + k];
        }
    }
};

// One frame j through the skewed chain: the output of j - 2. iOnly > 0: a
// step of the first sections only, with no output; iOnly < 0: of the second
// ones only, reading no input.
HWY_INLINE void SkewedFrame(SkewedChainPair& g, double* pA, double* pB, uint32_t j, int iOnly = 0)
{
    const auto x = iOnly < 0 ? hn::Zero(SkewedChainPair::D4()) : SkewedChainPair::Quad(pA[j], 0.0, pB[j], 0.0);
    const auto y = iOnly == 0 ? g.Step(x) : g.StepOnly(x, iOnly > 0);
    if (iOnly > 0)
        return;
    HWY_ALIGN double v[4];
    hn::Store(y, SkewedChainPair::D4(), v);
    pA[j - 2] = v[1];
    pB[j - 2] = v[3];
}

// Frames i and i + 1 through the skewed chain: the outputs of i - 2 and
// i - 1.
HWY_INLINE void SkewedFrames(SkewedChainPair& g, double* pA, double* pB, uint32_t i)
{
    const D2 d;
    const SkewedChainPair::D4 d4;
    // A's two frames, then B's: frame i's inputs in lanes 0 and 2, i + 1's
    // in lanes 1 and 3.
    const auto x = hn::Combine(d4, hn::LoadU(d, pB + i), hn::LoadU(d, pA + i));
    const auto y0 = g.Step(x);
    const auto y1 = g.Step(hn::InterleaveUpper(d4, x, x));
    const auto out = hn::InterleaveUpper(d4, y0, y1);
    hn::StoreU(hn::LowerHalf(d, out), d, pA + i - 2);
    hn::StoreU(hn::UpperHalf(d, out), d, pB + i - 2);
}

// The filters' frames with the rotation's first steps beside them: returns
// how many steps were taken.
template <class ToneOut>
HWY_INLINE uint32_t PairsBeside(uint32_t uCount, const TransposedPairArgs& tone, const ToneOut& out,
                                const DirectPairArgs& chain, Rotation& rotation, uint32_t uSteps)
{
    uint32_t r = 0;
    if (uCount != 0) {
        // Locals: through the arguments, every store would reload them.
        double* const pA = chain.pA;
        double* const pB = chain.pB;
        const float* const pInA = tone.pInA;
        const float* const pInB = tone.pInB;
        const ToneOut toneOut = out;
        TransposedPair f(tone.pTapsA, tone.pTapsB, tone.pStateA, tone.pStateB);
        SkewedChainPair g(chain.pTapsA, chain.pTapsB, chain.pStateA, chain.pStateB);
        // Frames 0 and 1 enter the first sections only.
        SkewedFrame(g, pA, pB, 0, 1);
        if (uCount >= 2)
            SkewedFrame(g, pA, pB, 1, 1);
        else
            g.Skip();
        // The tone's frames n, n + 1 beside the chain's n + 2, n + 3 and the
        // rotation's steps: none waits on another.
        uint32_t n = 0;
        for (; n + 4 <= uCount && n + 2 <= uSteps; n += 2) {
            toneOut.Frames(f, pInA, pInB, n);
            SkewedFrames(g, pA, pB, n + 2);
            rotation.Step2(n);
        }
        r = n;
        for (; n + 4 <= uCount; n += 2) {
            toneOut.Frames(f, pInA, pInB, n);
            SkewedFrames(g, pA, pB, n + 2);
        }
        // At most one frame left for the first section.
        const uint32_t i = n + 2;
        for (; n + 2 <= uCount; n += 2)
            toneOut.Frames(f, pInA, pInB, n);
        if (n < uCount)
            toneOut.Frame(f, pInA, pInB, n);
        if (i < uCount)
            SkewedFrame(g, pA, pB, i);
        // The last two frames leave the second sections.
        if (uCount >= 2)
            SkewedFrame(g, pA, pB, uCount, -1);
        SkewedFrame(g, pA, pB, uCount + 1, -1);
        f.Store(tone.pStateA, tone.pStateB);
        g.Store(chain.pStateA, chain.pStateB);
    }
    return r;
}
#else
template <class ToneOut>
HWY_INLINE uint32_t PairsBeside(uint32_t uCount, const TransposedPairArgs& tone, const ToneOut& out,
                                const DirectPairArgs& chain, Rotation& rotation, uint32_t uSteps)
{
    uint32_t n = 0;
#if HWY_TARGET != HWY_SCALAR
    TransposedPair f(tone.pTapsA, tone.pTapsB, tone.pStateA, tone.pStateB);
    DirectPair<2> g(chain.pTapsA, chain.pTapsB, chain.pStateA, chain.pStateB);
    // The pairs' steps and the rotation's side by side: none waits on another.
    for (; n + 2 <= std::min(uCount, uSteps); n += 2) {
        out.Frames(f, tone.pInA, tone.pInB, n);
        DoubleFrames(g, chain.pA + n, chain.pB + n);
        rotation.Step2(n);
    }
    for (uint32_t i = n; i + 2 <= uCount; i += 2) {
        out.Frames(f, tone.pInA, tone.pInB, i);
        DoubleFrames(g, chain.pA + i, chain.pB + i);
    }
    if (uCount % 2 != 0) {
        const uint32_t i = uCount - 1;
        out.Frame(f, tone.pInA, tone.pInB, i);
        DoubleFrame(g, chain.pA + i, chain.pB + i);
    }
    f.Store(tone.pStateA, tone.pStateB);
    g.Store(chain.pStateA, chain.pStateB);
#else
    out.Plain(uCount, tone);
    PlainDirect<2>(uCount, chain.pA, chain.pTapsA, chain.pStateA);
    PlainDirect<2>(uCount, chain.pB, chain.pTapsB, chain.pStateB);
    (void)rotation;
    (void)uSteps;
#endif
    return n;
}
#endif

void BiquadPairBesideChainPairImpl(uint32_t uCount, const TransposedPairArgs& tone, const DirectPairArgs& chain,
                                   RotationArgs* pRotation)
{
    static const RotationArgs kNone{};
    Rotation rotation(pRotation ? *pRotation : kNone);
    const uint32_t uSteps = pRotation ? pRotation->uCount : 0;
    uint32_t r = tone.pOutB ? PairsBeside(uCount, tone, SplitTone{tone.pOutA, tone.pOutB}, chain, rotation, uSteps)
                            : PairsBeside(uCount, tone, LaidTone{tone.pOutA}, chain, rotation, uSteps);
    for (; r < uSteps; ++r)
        rotation.Step(r);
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
HWY_EXPORT(FirstOrderStateAfterImpl);
HWY_EXPORT(BiquadPairFromFloatImpl);
HWY_EXPORT(DirectBiquadPairInPlaceImpl);
HWY_EXPORT(DirectBiquadChainPairInPlaceImpl);
HWY_EXPORT(RotateImpl);
HWY_EXPORT(BiquadPairBesideChainPairImpl);

void CascadeTwoBiquadLanes(uint32_t uCount, BiquadLanes* pGroups, uint32_t uGroups, const float* pOffsets)
{
    if (uCount == 0 || uGroups == 0 || !pGroups)
        return;
    HWY_DYNAMIC_DISPATCH(CascadeTwoBiquadLanesImpl)(uCount, pGroups, uGroups, pOffsets, nullptr, 0);
}

void CascadeTwoBiquadLanesThen(uint32_t uCount, BiquadLanes* pGroups, uint32_t uGroups, const float* pOffsets,
                               BiquadLanes* pThen, uint32_t uThen)
{
    if (!pThen)
        uThen = 0;
    if (!pGroups)
        uGroups = 0;
    if (uCount == 0 || uGroups + uThen == 0)
        return;
    HWY_DYNAMIC_DISPATCH(CascadeTwoBiquadLanesImpl)(uCount, pGroups, uGroups, pOffsets, pThen, uThen);
}

void FirstOrderInPlace(uint32_t uCount, float* pData, double b0, double b1, double a1, double* pState)
{
    if (uCount == 0 || !pData || !pState)
        return;
    HWY_DYNAMIC_DISPATCH(FirstOrderInPlaceImpl)(uCount, pData, b0, b1, a1, pState);
}

void FirstOrderStateAfter(uint32_t uCount, const float* pData, double b0, double b1, double a1, double* pState)
{
    if (uCount == 0 || !pData || !pState)
        return;
    HWY_DYNAMIC_DISPATCH(FirstOrderStateAfterImpl)(uCount, pData, b0, b1, a1, pState);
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

void Rotate(RotationArgs& rotation)
{
    HWY_DYNAMIC_DISPATCH(RotateImpl)(rotation);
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
