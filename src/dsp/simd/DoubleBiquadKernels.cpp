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

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

HWY_EXPORT(CascadeTwoBiquadLanesImpl);

void CascadeTwoBiquadLanes(uint32_t uCount, BiquadLanes* pGroups, uint32_t uGroups, const float* pOffsets)
{
    if (uCount == 0 || uGroups == 0 || !pGroups)
        return;
    HWY_DYNAMIC_DISPATCH(CascadeTwoBiquadLanesImpl)(uCount, pGroups, uGroups, pOffsets);
}

} // namespace Simd
#endif
