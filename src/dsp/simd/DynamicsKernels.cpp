// Compiled once per target by Highway's foreach_target, like Kernels.cpp.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/simd/DynamicsKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

#include "dsp/simd/DynamicsKernels.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

HWY_BEFORE_NAMESPACE();
namespace Simd {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::ScalableTag<float>;
using VF = hn::Vec<DF>;

constexpr size_t kMaxLanes = HWY_MAX_BYTES / sizeof(float);

// The plain loops' choices "a where a < b, else b" and "b where a < b, else
// a", NaN included. The x86 minimum and maximum make exactly these choices
// (their second operand unless the first is smaller or larger) in one
// instruction; elsewhere a comparison and a select.
#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
template <class V>
HWY_INLINE V SmallerOr(V a, V b)
{
    return hn::Min(a, b);
}
template <class V>
HWY_INLINE V LargerOr(V a, V b)
{
    return hn::Max(b, a);
}
#else
template <class V>
HWY_INLINE V SmallerOr(V a, V b)
{
    return hn::IfThenElse(hn::Lt(a, b), a, b);
}
template <class V>
HWY_INLINE V LargerOr(V a, V b)
{
    return hn::IfThenElse(hn::Lt(a, b), b, a);
}
#endif

// Runs body(offset, inputs..., output) over whole vectors; the last partial
// vector goes through the same body on padded copies, so that a sample's
// result never depends on its place in the block.
template <size_t kInputs, class Body>
void ForEachVector(uint32_t n, const float* const (&inputs)[kInputs], float* pOut, const Body& body)
{
    const DF d;
    const size_t N = hn::Lanes(d);
    size_t i = 0;
    for (; i + N <= n; i += N) {
        VF v[kInputs];
        for (size_t k = 0; k < kInputs; ++k)
            v[k] = hn::LoadU(d, inputs[k] + i);
        hn::StoreU(body(v), d, pOut + i);
    }
    if (i == n)
        return;
    const size_t uRest = n - i;
    HWY_ALIGN float padded[kInputs][kMaxLanes] = {};
    HWY_ALIGN float result[kMaxLanes];
    VF v[kInputs];
    for (size_t k = 0; k < kInputs; ++k) {
        std::copy(inputs[k] + i, inputs[k] + n, padded[k]);
        v[k] = hn::Load(d, padded[k]);
    }
    hn::Store(body(v), d, result);
    std::copy(result, result + uRest, pOut + i);
}

// Table rows without gathers, which cost more than plain loads here: every
// lane's row of consecutive floats at pBase + pOffsets[lane] is loaded whole
// and the rows are transposed, so that vector j holds value j of each row.
// The rows of four start at pBase + 2 pOffsets[lane] (points of a table of
// pairs): the doubling goes into the addresses.
#if HWY_TARGET == HWY_SCALAR
HWY_INLINE void LoadRowPairs(DF d, const float* HWY_RESTRICT pBase, const uint32_t* pOffsets, VF& v0, VF& v1)
{
    v0 = hn::Set(d, pBase[pOffsets[0]]);
    v1 = hn::Set(d, pBase[pOffsets[0] + 1]);
}
HWY_INLINE void LoadRowQuads(DF d, const float* HWY_RESTRICT pBase, const uint32_t* pOffsets, VF& v0, VF& v1, VF& v2,
                             VF& v3)
{
    const float* pRow = pBase + 2 * size_t(pOffsets[0]);
    v0 = hn::Set(d, pRow[0]);
    v1 = hn::Set(d, pRow[1]);
    v2 = hn::Set(d, pRow[2]);
    v3 = hn::Set(d, pRow[3]);
}
#else
// Rows of two: consecutive rows side by side, the lower half first.
template <class D>
HWY_INLINE hn::Vec<D> RowsOfTwo(D d, const float* HWY_RESTRICT pBase, const uint32_t* pOffsets)
{
    constexpr size_t N = hn::MaxLanes(D());
    if constexpr (N == 2) {
        return hn::LoadU(d, pBase + pOffsets[0]);
    } else {
        const hn::Half<D> dh;
        return hn::Combine(d, RowsOfTwo(dh, pBase, pOffsets + N / 4), RowsOfTwo(dh, pBase, pOffsets));
    }
}

HWY_INLINE void LoadRowPairs(DF d, const float* HWY_RESTRICT pBase, const uint32_t* pOffsets, VF& v0, VF& v1)
{
    const size_t N = hn::MaxLanes(d);
    const hn::Half<DF> dh;
    const VF lo = hn::Combine(d, RowsOfTwo(dh, pBase, pOffsets + N / 4), RowsOfTwo(dh, pBase, pOffsets));
    const VF hi = hn::Combine(d, RowsOfTwo(dh, pBase, pOffsets + 3 * N / 4), RowsOfTwo(dh, pBase, pOffsets + N / 2));
    v0 = hn::ConcatEven(d, hi, lo);
    v1 = hn::ConcatOdd(d, hi, lo);
}

// Rows of four, one per 128-bit block: rows k, k + 4, k + 8, ... (offsets
// taken with a stride of 4).
template <class D>
HWY_INLINE hn::Vec<D> RowsOfFour(D d, const float* HWY_RESTRICT pBase, const uint32_t* pOffsets)
{
    constexpr size_t N = hn::MaxLanes(D());
    if constexpr (N == 4) {
        return hn::LoadU(d, pBase + 2 * size_t(pOffsets[0]));
    } else {
        const hn::Half<D> dh;
        return hn::Combine(d, RowsOfFour(dh, pBase, pOffsets + N / 2), RowsOfFour(dh, pBase, pOffsets));
    }
}

HWY_INLINE void LoadRowQuads(DF d, const float* HWY_RESTRICT pBase, const uint32_t* pOffsets, VF& v0, VF& v1, VF& v2,
                             VF& v3)
{
    // Within each block the four rows transpose as a 4 x 4 matrix.
    const VF r0 = RowsOfFour(d, pBase, pOffsets), r1 = RowsOfFour(d, pBase, pOffsets + 1);
    const VF r2 = RowsOfFour(d, pBase, pOffsets + 2), r3 = RowsOfFour(d, pBase, pOffsets + 3);
    const hn::Repartition<uint64_t, DF> d64;
    const auto t0 = hn::BitCast(d64, hn::InterleaveLower(d, r0, r1));
    const auto t1 = hn::BitCast(d64, hn::InterleaveLower(d, r2, r3));
    const auto t2 = hn::BitCast(d64, hn::InterleaveUpper(d, r0, r1));
    const auto t3 = hn::BitCast(d64, hn::InterleaveUpper(d, r2, r3));
    v0 = hn::BitCast(d, hn::InterleaveLower(d64, t0, t1));
    v1 = hn::BitCast(d, hn::InterleaveUpper(d64, t0, t1));
    v2 = hn::BitCast(d, hn::InterleaveLower(d64, t2, t3));
    v3 = hn::BitCast(d, hn::InterleaveUpper(d64, t2, t3));
}
#endif

// The integer part of v, 0 <= v < 2^23, without ConvertTo's handling of
// overflow: in the low bits of v + 2^23 once v is whole.
HWY_INLINE hn::Vec<hn::RebindToSigned<DF>> WholeToInt(VF v)
{
    const DF d;
    const hn::RebindToSigned<DF> di;
    const VF vMagic = hn::Set(d, 8388608.0f);
    return hn::Sub(hn::BitCast(di, hn::Add(v, vMagic)), hn::BitCast(di, vMagic));
}

// A table position's entry offsets and fractions, for readings of tables of
// the same size.
struct TableIndex {
    HWY_ALIGN uint32_t offsets[kMaxLanes];
    VF f;
};

// The index of the position v >= 0 (not NaN).
HWY_INLINE void IndexTable(VF v, VF vTop, VF vLastIndex, TableIndex& index)
{
    v = SmallerOr(v, vTop);
    // Floor is truncation here, and exactly the index's float.
    const VF whole = hn::Floor(SmallerOr(v, vLastIndex));
    index.f = hn::Sub(v, whole);
    // Unsigned, so that the addresses take the indices without a sign
    // extension each.
    const hn::RebindToUnsigned<DF> du;
    hn::Store(hn::BitCast(du, WholeToInt(whole)), du, index.offsets);
}

HWY_INLINE VF ReadAt(const float* HWY_RESTRICT pTable, const TableIndex& index)
{
    const DF d;
    VF t0, t1;
    LoadRowPairs(d, pTable, index.offsets, t0, t1);
    return hn::Add(t0, hn::Mul(hn::Sub(t1, t0), index.f));
}

// The table reading at v >= 0 (not NaN).
HWY_INLINE VF ReadTable(const float* HWY_RESTRICT pTable, VF v, VF vTop, VF vLastIndex)
{
    TableIndex index;
    IndexTable(v, vTop, vLastIndex, index);
    return ReadAt(pTable, index);
}

HWY_INLINE VF TablePosition(VF level, VF vScale)
{
    const DF d;
    return hn::IfThenElseZero(hn::Gt(level, hn::Zero(d)), hn::Mul(hn::Sqrt(level), vScale));
}

void LookupGainTableImpl(const float* HWY_RESTRICT pTable, uint32_t uSize, float fScale, const float* pLevels,
                         uint32_t n, float* pOut)
{
    const DF d;
    const VF vScale = hn::Set(d, fScale), vTop = hn::Set(d, float(uSize - 1)), vLast = hn::Set(d, float(uSize - 2));
    const float* const inputs[1] = {pLevels};
    ForEachVector(n, inputs, pOut,
                  [&](const VF* v) { return ReadTable(pTable, TablePosition(v[0], vScale), vTop, vLast); });
}

// Whether every lane's level L is at least the level max(0, w)^(1/4) k k1
// of its fourth-power mean (at which a reading at max(L, m) is the reading
// at L): checked on the fourth powers, w K <= L^4 (L4) with K = (k k1)^4
// and a margin (in K) far beyond the roundings of both sides and of m. A
// level below 1e-9, whose fourth power could leave the normal range, or a
// NaN fails: the reading at the mean then gives the same.
HWY_INLINE bool LevelCovers(VF L, VF L4, VF w, VF vK)
{
    const DF d;
    return hn::AllTrue(d, hn::And(hn::Ge(L, hn::Set(d, 1e-9f)), hn::Le(hn::Mul(w, vK), L4)));
}

void LookupGainTablesAtMeansImpl(const float* HWY_RESTRICT pTableA, const float* HWY_RESTRICT pTableB,
                                 uint32_t uSize, float fScale, const float* pLevels, const float* pMeansA,
                                 const float* pMeansB, float fKA, float fKB, float fK1, uint32_t n, float* pOutA,
                                 float* pOutB, float* pOutLevel)
{
    const DF d;
    const size_t N = hn::Lanes(d);
    const VF vScale = hn::Set(d, fScale), vTop = hn::Set(d, float(uSize - 1)), vLast = hn::Set(d, float(uSize - 2));
    const VF vKA = hn::Set(d, fKA), vKB = hn::Set(d, fKB), vK1 = hn::Set(d, fK1);
    const auto fourth = [](double k) { return float(k * k * (k * k) * (1.0 + 1e-4)); };
    const VF vCoverA = hn::Set(d, fourth(double(fKA) * double(fK1)));
    const VF vCoverB = hn::Set(d, fourth(double(fKB) * double(fK1)));
    // The reading at L once, for the plain reading and for each mean that L
    // covers; the others at max(L, m).
    const auto body = [&](VF L, VF wA, VF wB, VF& gA, VF& gB, VF& gL) {
        TableIndex atLevel;
        IndexTable(TablePosition(L, vScale), vTop, vLast, atLevel);
        gL = ReadAt(pTableB, atLevel);
        const auto atMean = [&](const float* pTable, VF w, VF vK) {
            const VF m = hn::Mul(hn::Mul(hn::Sqrt(hn::Sqrt(LargerOr(hn::Zero(d), w))), vK), vK1);
            return ReadTable(pTable, TablePosition(LargerOr(L, m), vScale), vTop, vLast);
        };
        const VF L2 = hn::Mul(L, L), L4 = hn::Mul(L2, L2);
        gA = LevelCovers(L, L4, wA, vCoverA) ? ReadAt(pTableA, atLevel) : atMean(pTableA, wA, vKA);
        gB = LevelCovers(L, L4, wB, vCoverB) ? gL : atMean(pTableB, wB, vKB);
    };
    size_t i = 0;
    for (; i + N <= n; i += N) {
        VF gA, gB, gL;
        body(hn::LoadU(d, pLevels + i), hn::LoadU(d, pMeansA + i), hn::LoadU(d, pMeansB + i), gA, gB, gL);
        hn::StoreU(gA, d, pOutA + i);
        hn::StoreU(gB, d, pOutB + i);
        hn::StoreU(gL, d, pOutLevel + i);
    }
    if (i == n)
        return;
    // The last partial vector on padded copies, as ForEachVector takes it.
    const size_t uRest = n - i;
    HWY_ALIGN float in[3][kMaxLanes] = {};
    HWY_ALIGN float out[3][kMaxLanes];
    std::copy(pLevels + i, pLevels + n, in[0]);
    std::copy(pMeansA + i, pMeansA + n, in[1]);
    std::copy(pMeansB + i, pMeansB + n, in[2]);
    VF gA, gB, gL;
    body(hn::Load(d, in[0]), hn::Load(d, in[1]), hn::Load(d, in[2]), gA, gB, gL);
    hn::Store(gA, d, out[0]);
    hn::Store(gB, d, out[1]);
    hn::Store(gL, d, out[2]);
    std::copy(out[0], out[0] + uRest, pOutA + i);
    std::copy(out[1], out[1] + uRest, pOutB + i);
    std::copy(out[2], out[2] + uRest, pOutLevel + i);
}

void CappedFourthPowerImpl(const float* pLevels, float fFloor, float fCap, uint32_t n, float* pOut)
{
    const DF d;
    const VF vFloor = hn::Set(d, fFloor), vCap = hn::Set(d, fCap);
    const float* const inputs[1] = {pLevels};
    ForEachVector(n, inputs, pOut, [&](const VF* v) {
        const VF c = SmallerOr(vCap, v[0]);
        const VF q = LargerOr(vFloor, c);
        const VF q2 = hn::Mul(q, q);
        return hn::Mul(q2, q2);
    });
}

bool ExcitationShapeImpl(const float* const* ppInput, const float* const* ppEnvelope,
                         const float* HWY_RESTRICT pEntries, float fScale, float fOffset, int32_t nMaxIndex, float k,
                         uint32_t uChannels, uint32_t n, float* const* ppOut)
{
    const DF d;
    const hn::RebindToUnsigned<DF> du;
    const VF vScale = hn::Set(d, fScale), vOffset = hn::Set(d, fOffset), vMax = hn::Set(d, float(nMaxIndex));
    const VF vK = hn::Set(d, k), v08 = hn::Set(d, 0.8f), v125 = hn::Set(d, 1.25f), v03 = hn::Set(d, 0.3f),
             vHalf = hn::Set(d, 0.5f);
    // y 0 is 0 for every finite y and NaN otherwise: their sum tells whether
    // all were finite, in one fused instruction a vector where the target
    // fuses (the product is exact, so fusing changes no sum).
    VF vZeros = hn::Zero(d);
    for (uint32_t c = 0; c < uChannels; ++c) {
        const float* const inputs[2] = {ppInput[c], ppEnvelope[c]};
        ForEachVector(n, inputs, ppOut[c], [&](const VF* v) {
            const VF x = v[0];
            const VF x08 = hn::Mul(v08, x);
            const VF pos = hn::Add(hn::Mul(vScale, x08), vOffset);
            // The position is limited in float first, so that a huge or NaN
            // value never reaches the integer conversion: 0 for NaN and below,
            // then at most the last index (which is not negative).
            const VF clamped = SmallerOr(LargerOr(hn::Zero(d), pos), vMax);
            const VF whole = hn::Floor(clamped);
            const VF f = hn::Sub(pos, whole);
            HWY_ALIGN uint32_t offsets[kMaxLanes];
            hn::Store(hn::BitCast(du, WholeToInt(whole)), du, offsets);
            VF a0, b0, a1, b1;
            LoadRowQuads(d, pEntries, offsets, a0, b0, a1, b1);
            const VF a = hn::Add(a0, hn::Mul(hn::Sub(a1, a0), f));
            const VF b = hn::Add(b0, hn::Mul(hn::Sub(b1, b0), f));
            const VF p = hn::Add(hn::Mul(v125, a), x);
            const VF q = hn::Add(hn::Mul(v125, b), x);
            const VF s = hn::Add(hn::Mul(hn::Mul(hn::Abs(x08), v03), v[1]), x);
            const VF blend = hn::Sub(hn::Add(hn::Mul(vHalf, hn::Sub(q, s)), s), p);
            const VF y = hn::Add(p, hn::Mul(vK, blend));
            vZeros = hn::MulAdd(y, hn::Zero(d), vZeros);
            return y;
        });
    }
    return hn::AllTrue(d, hn::IsFinite(vZeros));
}

bool ExcitationGainImpl(const float* const* ppInPower, const float* const* ppOutPower, const float* const* ppY,
                        uint32_t uChannels, uint32_t n, float* const* ppOut)
{
    const DF d;
    const VF vEps = hn::Set(d, 1e-15f), vOne = hn::Set(d, 1.0f), vLo = hn::Set(d, 0.03f), vHi = hn::Set(d, 10.0f);
    // As in the shaping: the outputs times 0 add up to NaN unless all are finite.
    VF vZeros = hn::Zero(d);
    for (uint32_t c = 0; c < uChannels; ++c) {
        const float* const inputs[3] = {ppInPower[c], ppOutPower[c], ppY[c]};
        ForEachVector(n, inputs, ppOut[c], [&](const VF* v) {
            VF g = hn::Sqrt(hn::Div(hn::Add(v[0], vEps), hn::Add(v[1], vEps)));
            g = hn::IfThenElse(hn::IsNaN(g), vOne, g);
            g = LargerOr(g, vLo);
            g = SmallerOr(vHi, g);
            const VF out = hn::Mul(g, v[2]);
            vZeros = hn::MulAdd(out, hn::Zero(d), vZeros);
            return out;
        });
    }
    return hn::AllTrue(d, hn::IsFinite(vZeros));
}

void RootOfMeansImpl(const double* pMeans, double dFloor, float fScale, uint32_t n, float* pOut)
{
    const hn::ScalableTag<double> dd;
    const hn::Rebind<float, decltype(dd)> df;
    const size_t N = hn::Lanes(dd);
    const auto vFloor = hn::Set(dd, dFloor);
    const auto vScale = hn::Set(df, fScale);
    auto level = [&](hn::Vec<decltype(dd)> m) {
        const auto root = hn::IfThenElseZero(hn::Gt(m, vFloor), hn::Sqrt(m));
        return hn::Mul(hn::DemoteTo(df, root), vScale);
    };
    size_t i = 0;
    for (; i + N <= n; i += N)
        hn::StoreU(level(hn::LoadU(dd, pMeans + i)), df, pOut + i);
    if (i == n)
        return;
    // The tail through the same body on a padded copy.
    HWY_ALIGN double padded[kMaxLanes] = {};
    HWY_ALIGN float result[kMaxLanes];
    std::copy(pMeans + i, pMeans + n, padded);
    hn::Store(level(hn::Load(dd, padded)), df, result);
    std::copy(result, result + (n - i), pOut + i);
}

void OffsetFiniteImpl(float* x, uint32_t n, float fOffset)
{
    const DF d;
    const VF vOffset = hn::Set(d, fOffset);
    const float* const inputs[1] = {x};
    // x - x is 0 exactly where x is finite (NaN for an infinity or a NaN):
    // one instruction less than the finiteness test.
    ForEachVector(n, inputs, x, [&](const VF* v) {
        return hn::IfThenElse(hn::Eq(hn::Sub(v[0], v[0]), hn::Zero(d)), hn::Add(v[0], vOffset), vOffset);
    });
}

void CopyOffsetFiniteImpl(const float* HWY_RESTRICT pSource, float* HWY_RESTRICT pOut, uint32_t n, float fOffset)
{
    const DF d;
    const VF vOffset = hn::Set(d, fOffset);
    const float* const inputs[1] = {pSource};
    ForEachVector(n, inputs, pOut, [&](const VF* v) {
        return hn::IfThenElse(hn::Eq(hn::Sub(v[0], v[0]), hn::Zero(d)), hn::Add(v[0], vOffset), vOffset);
    });
}

void FillImpl(float* p, uint32_t n, float fValue)
{
    const DF d;
    const size_t N = hn::Lanes(d);
    const VF v = hn::Set(d, fValue);
    size_t i = 0;
    // Four stores a turn: the loop's own steps weigh as much as a store.
    for (; i + 4 * N <= n; i += 4 * N) {
        hn::StoreU(v, d, p + i);
        hn::StoreU(v, d, p + i + N);
        hn::StoreU(v, d, p + i + 2 * N);
        hn::StoreU(v, d, p + i + 3 * N);
    }
    for (; i + N <= n; i += N)
        hn::StoreU(v, d, p + i);
    for (; i < n; ++i)
        p[i] = fValue;
}

// The wet gain's offsets from phase p on: 1e-10 while bit 7 of the phase is
// clear, else -1e-10, and twice that (2 e in float is exact); a period and a
// vector more, so that a vector from any phase reads them in a row.
struct OffsetPeriods {
    float once[256 + kMaxLanes];
    float twice[256 + kMaxLanes];
};

constexpr OffsetPeriods MakeOffsetPeriods()
{
    OffsetPeriods periods{};
    for (size_t k = 0; k < 256 + kMaxLanes; ++k) {
        periods.once[k] = (k & 0x80) ? -1e-10f : 1e-10f;
        periods.twice[k] = 2.0f * periods.once[k];
    }
    return periods;
}

// Built by the compiler: nothing is initialised on the processing thread.
constexpr OffsetPeriods kOffsetPeriods = MakeOffsetPeriods();

void WetGainImpl(float* const* ppChannels, uint32_t uChannels, const float* pGain, float fMix, uint8_t uCounter,
                 uint32_t n, float* pSumIn, float* pSumOut)
{
    const DF d;
    const size_t N = hn::Lanes(d);
    const bool bStereo = uChannels > 1;
    const VF vOne = hn::Set(d, 1.0f), vMix = hn::Set(d, fMix);
    // One vector of frames from i on: the channels in x0 and x1 (x1 unused
    // for one channel), their outputs back into them.
    auto frames = [&](size_t i, VF g, VF& x0, VF& x1, VF& sumIn, VF& sumOut) {
        const VF w = hn::Add(hn::Mul(hn::Sub(g, vOne), vMix), vOne);
        const VF y0 = hn::Mul(x0, w);
        const size_t uPhase = uint8_t(uCounter + i);
        sumIn = hn::Abs(x0);
        sumOut = hn::Abs(y0);
        if (bStereo) {
            const VF y1 = hn::Mul(x1, w);
            sumIn = hn::Add(sumIn, hn::Abs(x1));
            sumOut = hn::Add(sumOut, hn::Abs(y1));
            x1 = hn::Add(y1, hn::LoadU(d, kOffsetPeriods.twice + uPhase));
        }
        x0 = hn::Add(y0, hn::LoadU(d, kOffsetPeriods.once + uPhase));
    };
    float* p0 = ppChannels[0];
    float* p1 = bStereo ? ppChannels[1] : nullptr;
    size_t i = 0;
    for (; i + N <= n; i += N) {
        VF x0 = hn::LoadU(d, p0 + i), x1 = bStereo ? hn::LoadU(d, p1 + i) : hn::Zero(d);
        VF sumIn, sumOut;
        frames(i, hn::LoadU(d, pGain + i), x0, x1, sumIn, sumOut);
        hn::StoreU(x0, d, p0 + i);
        if (bStereo)
            hn::StoreU(x1, d, p1 + i);
        hn::StoreU(sumIn, d, pSumIn + i);
        hn::StoreU(sumOut, d, pSumOut + i);
    }
    if (i == n)
        return;
    const size_t uRest = n - i;
    HWY_ALIGN float padded[3][kMaxLanes] = {};
    std::copy(pGain + i, pGain + n, padded[0]);
    std::copy(p0 + i, p0 + n, padded[1]);
    if (bStereo)
        std::copy(p1 + i, p1 + n, padded[2]);
    VF x0 = hn::Load(d, padded[1]), x1 = hn::Load(d, padded[2]);
    VF sumIn, sumOut;
    frames(i, hn::Load(d, padded[0]), x0, x1, sumIn, sumOut);
    HWY_ALIGN float result[4][kMaxLanes];
    hn::Store(x0, d, result[0]);
    hn::Store(x1, d, result[1]);
    hn::Store(sumIn, d, result[2]);
    hn::Store(sumOut, d, result[3]);
    std::copy(result[0], result[0] + uRest, p0 + i);
    if (bStereo)
        std::copy(result[1], result[1] + uRest, p1 + i);
    std::copy(result[2], result[2] + uRest, pSumIn + i);
    std::copy(result[3], result[3] + uRest, pSumOut + i);
}

// Recurrences side by side: four frames at a time are transposed so that
// one vector holds a frame's values of four recurrences, stepped frame by
// frame and transposed back. The plain loops' tails and the scalar target
// take the frames one at a time with the same operations.
#if HWY_TARGET != HWY_SCALAR
using D4 = hn::FixedTag<float, 4>;
using V4 = hn::Vec<D4>;

// Afterwards lane j of v[k] holds what lane k of v[j] held, within each
// block of four lanes.
template <class V>
HWY_INLINE void Transpose4(V (&v)[4])
{
    const hn::DFromV<V> d;
    const hn::Repartition<uint64_t, decltype(d)> d64;
    auto lower = [&](V a, V b) {
        return hn::BitCast(d, hn::InterleaveLower(d64, hn::BitCast(d64, a), hn::BitCast(d64, b)));
    };
    auto upper = [&](V a, V b) {
        return hn::BitCast(d, hn::InterleaveUpper(d64, hn::BitCast(d64, a), hn::BitCast(d64, b)));
    };
    const V t0 = hn::InterleaveLower(d, v[0], v[1]), t1 = hn::InterleaveLower(d, v[2], v[3]);
    const V t2 = hn::InterleaveUpper(d, v[0], v[1]), t3 = hn::InterleaveUpper(d, v[2], v[3]);
    v[0] = lower(t0, t1);
    v[1] = upper(t0, t1);
    v[2] = lower(t2, t3);
    v[3] = upper(t2, t3);
}

// The dual running sums' four frames: u holds each frame's input and the
// two scaled tails, series by series; the states s take the frames in turn
// at rate vAlpha, and u is left with the states after each frame.
template <class V>
HWY_INLINE void StepDualSums(V& s, V (&u)[4], V vAlpha)
{
    Transpose4(u);
    for (V& v : u) {
        s = hn::Add(s, hn::Mul(hn::Sub(v, s), vAlpha));
        v = s;
    }
    Transpose4(u);
}

// Two recurrences in lanes 0 and 1, four frames at a time: frame j of a and
// b in lanes 0 and 1 of u[j] (lanes 2 and 3 run along unused), in half the
// shuffles of a transpose of the pair twice over.
HWY_INLINE void SplitPairFrames(V4 a, V4 b, V4 (&u)[4])
{
    const D4 d;
    u[0] = hn::InterleaveLower(d, a, b);
    u[1] = hn::ShiftRightLanes<2>(d, u[0]);
    u[2] = hn::InterleaveUpper(d, a, b);
    u[3] = hn::ShiftRightLanes<2>(d, u[2]);
}

// The reverse: lanes 0 and 1 of u[j] as frame j of a and of b.
HWY_INLINE void JoinPairFrames(const V4 (&u)[4], V4& a, V4& b)
{
    const D4 d;
    const hn::Repartition<uint64_t, D4> d64;
    const V4 lo = hn::BitCast(d, hn::InterleaveLower(d64, hn::BitCast(d64, u[0]), hn::BitCast(d64, u[1])));
    const V4 hi = hn::BitCast(d, hn::InterleaveLower(d64, hn::BitCast(d64, u[2]), hn::BitCast(d64, u[3])));
    a = hn::ConcatEven(d, hi, lo);
    b = hn::ConcatOdd(d, hi, lo);
}
#endif

#if HWY_TARGET != HWY_SCALAR && HWY_MAX_BYTES >= 32
using D8 = hn::FixedTag<float, 8>;
using V8 = hn::Vec<D8>;

// Afterwards lane j of v[k] holds what lane k of v[j] held.
HWY_INLINE void Transpose8(V8 (&v)[8])
{
    const D8 d8;
    V8 lo[4] = {v[0], v[1], v[2], v[3]}, hi[4] = {v[4], v[5], v[6], v[7]};
    Transpose4(lo);
    Transpose4(hi);
    for (int k = 0; k < 4; ++k) {
        v[k] = hn::ConcatLowerLower(d8, hi[k], lo[k]);
        v[4 + k] = hn::ConcatUpperUpper(d8, hi[k], lo[k]);
    }
}

// Four recurrences over eight frames with frames k and 4 + k in the two
// blocks of one vector: two frames share the loads, stores and
// transpositions. step(s, v) steps the state s by one frame's values v
// (and leaves the results in v); the lower blocks go first, then the upper.
// u[k] holds series k of the eight frames, before and after.
template <class Step>
HWY_INLINE void StepEightFrames(V4& s, V8 (&u)[4], const Step& step)
{
    const D4 d;
    const D8 d8;
    Transpose4(u);
    V4 lower[4], upper[4];
    for (int k = 0; k < 4; ++k) {
        lower[k] = hn::LowerHalf(d, u[k]);
        step(s, lower[k]);
    }
    for (int k = 0; k < 4; ++k) {
        upper[k] = hn::UpperHalf(d, u[k]);
        step(s, upper[k]);
    }
    for (int k = 0; k < 4; ++k)
        u[k] = hn::Combine(d8, upper[k], lower[k]);
    Transpose4(u);
}
#endif

// One smoother step as the plain loop takes it.
HWY_INLINE float SmootherStep(float& fState, float fCoeff, float u)
{
    const float fNext = fState + (u - fState) * fCoeff;
    fState = fNext > FLT_MAX ? FLT_MAX : fNext;
    return fNext;
}

// The level followers' range 1e-15 ... the largest float as one comparison:
// a value lies outside (NaN, of either sign, too) where its bits less the
// lower end's, unsigned, exceed the range's span; that is a signed
// comparison with both sides offset by 2^31.
struct LevelRangeBits {
    int32_t iLow, iSpan;
};

HWY_INLINE LevelRangeBits GetLevelRangeBits()
{
    const float fLow = 1e-15f, fHigh = FLT_MAX;
    uint32_t uLow, uHigh;
    std::memcpy(&uLow, &fLow, 4);
    std::memcpy(&uHigh, &fHigh, 4);
    return {int32_t(uLow ^ 0x80000000u), int32_t((uHigh - uLow) ^ 0x80000000u)};
}

template <class V, class VI>
HWY_INLINE auto OutsideLevelRange(V v, VI vLowBits, VI vSpanBits)
{
    const hn::DFromV<V> d;
    const hn::RebindToSigned<decltype(d)> di;
    return hn::RebindMask(d, hn::Gt(hn::Sub(hn::BitCast(di, v), vLowBits), vSpanBits));
}

// The level followers' step as FollowLevels takes it.
HWY_INLINE void LevelStep(float& fState, float fCoef, float u)
{
    fState += (u - fState) * fCoef;
    if (!(fState >= 1e-15f && fState <= FLT_MAX))
        fState = 0.0f;
}

void ExcitationSmoothersImpl(const float* const* ppInput, const float* const* ppShaped, const float* const* ppSums,
                             float* pStates, const float* pCoeffs, uint32_t n, float* const* ppOutputs)
{
    const bool bIn = ppInput != nullptr, bOut = ppShaped != nullptr;
    const bool bLevels = bOut && ppSums != nullptr;
    const float *x0 = bIn ? ppInput[0] : nullptr, *x1 = bIn ? ppInput[1] : nullptr;
    const float *y0 = bOut ? ppShaped[0] : nullptr, *y1 = bOut ? ppShaped[1] : nullptr;
    const float *a0 = bLevels ? ppSums[0] : nullptr, *a1 = bLevels ? ppSums[1] : nullptr;
    float *p0 = ppOutputs[0], *p1 = ppOutputs[1], *e0 = ppOutputs[2], *e1 = ppOutputs[3];
    float *q0 = ppOutputs[4], *q1 = ppOutputs[5];
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    // The two powers and magnitudes in one vector, the output powers in
    // another, with the level followers in its last two lanes (else the
    // output powers again).
    const D4 d;
    HWY_ALIGN float states[8], coeffs[8];
    for (int k = 0; k < 4; ++k) {
        states[k] = pStates[k];
        coeffs[k] = pCoeffs[k];
        states[4 + k] = bLevels && k >= 2 ? pStates[4 + k] : pStates[4 + (k & 1)];
        coeffs[4 + k] = bLevels && k >= 2 ? pCoeffs[6] : pCoeffs[4 + (k & 1)];
    }
    V4 sA = hn::Load(d, states), sB = hn::Load(d, states + 4);
    const V4 cA = hn::Load(d, coeffs), cB = hn::Load(d, coeffs + 4), vMax = hn::Set(d, FLT_MAX);
    auto stepSmoothers = [](auto& s, auto c, auto vMax, auto& v) {
        const auto next = hn::Add(s, hn::Mul(hn::Sub(v, s), c));
        s = SmallerOr(vMax, next);
        v = next;
    };
    // Steps the state s over the four frames of u, series by series.
    auto fourFrames = [](auto& s, auto (&u)[4], const auto& step) {
        Transpose4(u);
        for (auto& v : u)
            step(s, v);
        Transpose4(u);
    };
    // With the followers in the last two lanes of the output side: there
    // the minimum's bound is +inf (no bound), and a value outside their
    // range falls to 0; the smoothers' lanes (lower end 0, the whole range
    // as span) never fall.
    auto stepLevels = [](auto& s, auto c, auto vBound, auto vLowBits, auto vSpanBits, auto& v) {
        const auto next = hn::Add(s, hn::Mul(hn::Sub(v, s), c));
        const auto t = SmallerOr(vBound, next);
        s = hn::IfThenZeroElse(OutsideLevelRange(t, vLowBits, vSpanBits), t);
        v = next;
    };
    // The bounds of the output side's four lanes.
    const LevelRangeBits range = GetLevelRangeBits();
    HWY_ALIGN const float levelBound[4] = {FLT_MAX, FLT_MAX, INFINITY, INFINITY};
    HWY_ALIGN const int32_t levelLow[4] = {INT32_MIN, INT32_MIN, range.iLow, range.iLow};
    HWY_ALIGN const int32_t levelSpan[4] = {INT32_MAX, INT32_MAX, range.iSpan, range.iSpan};
    const hn::RebindToSigned<D4> di4;
    const V4 vBound4 = hn::Load(d, levelBound);
    const auto vLow4 = hn::Load(di4, levelLow), vSpan4 = hn::Load(di4, levelSpan);
#if HWY_MAX_BYTES >= 32
    if (bIn && bOut) {
        // Both sides in the two blocks of one wider vector: a frame's six
        // steps (and the two more) in one.
        const hn::FixedTag<float, 8> d8;
        auto s = hn::Combine(d8, sB, sA);
        const auto c = hn::Combine(d8, cB, cA), vMax8 = hn::Set(d8, FLT_MAX);
        auto both = [&](auto bWithLevels) {
            // The input side's lanes are smoothers' lanes.
            const hn::RebindToSigned<decltype(d8)> di8;
            const auto vBound8 = hn::Combine(d8, vBound4, vMax);
            const auto vLow8 = hn::Combine(di8, vLow4, hn::Set(di4, int32_t(0x80000000u)));
            const auto vSpan8 = hn::Combine(di8, vSpan4, hn::Set(di4, 0x7fffffff));
            // Eight frames at a time: one transposition of eight series, in
            // fewer shuffles a frame than two of four and their joins. The
            // bound and the followers' range leave a step's value as it is
            // unless they apply, which they seldom do: the eight steps are
            // taken without them, which shortens the serial step, and again
            // with them where they would have applied to any.
            auto eightFrames = [&](auto bExact) {
                const V8 X0 = hn::LoadU(d8, x0 + i), X1 = hn::LoadU(d8, x1 + i);
                const V8 Y0 = hn::LoadU(d8, y0 + i), Y1 = hn::LoadU(d8, y1 + i);
                const V8 Q0 = hn::Mul(Y0, Y0), Q1 = hn::Mul(Y1, Y1);
                const V8 L0 = bWithLevels ? hn::LoadU(d8, a0 + i) : Q0, L1 = bWithLevels ? hn::LoadU(d8, a1 + i) : Q1;
                V8 u[8] = {hn::Mul(X0, X0), hn::Mul(X1, X1), hn::Abs(X0), hn::Abs(X1), Q0, Q1, L0, L1};
                Transpose8(u);
                V8 t = s;
                auto applies = hn::Lt(vMax8, vMax8);
                for (V8& v : u) {
                    const V8 next = hn::Add(t, hn::Mul(hn::Sub(v, t), c));
                    if (!bExact) {
                        applies = hn::Or(applies, bWithLevels ? hn::Or(hn::Gt(next, vBound8),
                                                                       OutsideLevelRange(next, vLow8, vSpan8))
                                                              : hn::Gt(next, vMax8));
                        t = next;
                    } else if (bWithLevels) {
                        const V8 b = SmallerOr(vBound8, next);
                        t = hn::IfThenZeroElse(OutsideLevelRange(b, vLow8, vSpan8), b);
                    } else {
                        t = SmallerOr(vMax8, next);
                    }
                    v = next;
                }
                if (!bExact && !hn::AllFalse(d8, applies))
                    return false;
                s = t;
                Transpose8(u);
                hn::StoreU(u[0], d8, p0 + i);
                hn::StoreU(u[1], d8, p1 + i);
                hn::StoreU(u[2], d8, e0 + i);
                hn::StoreU(u[3], d8, e1 + i);
                hn::StoreU(u[4], d8, q0 + i);
                hn::StoreU(u[5], d8, q1 + i);
                return true;
            };
            for (; i + 8 <= n; i += 8)
                if (!eightFrames(std::false_type()))
                    eightFrames(std::true_type());
            for (; i + 4 <= n; i += 4) {
                const V4 X0 = hn::LoadU(d, x0 + i), X1 = hn::LoadU(d, x1 + i);
                const V4 Y0 = hn::LoadU(d, y0 + i), Y1 = hn::LoadU(d, y1 + i);
                const V4 Q0 = hn::Mul(Y0, Y0), Q1 = hn::Mul(Y1, Y1);
                const V4 L0 = bWithLevels ? hn::LoadU(d, a0 + i) : Q0, L1 = bWithLevels ? hn::LoadU(d, a1 + i) : Q1;
                decltype(s) u[4] = {hn::Combine(d8, Q0, hn::Mul(X0, X0)), hn::Combine(d8, Q1, hn::Mul(X1, X1)),
                                    hn::Combine(d8, L0, hn::Abs(X0)), hn::Combine(d8, L1, hn::Abs(X1))};
                if (bWithLevels)
                    fourFrames(s, u, [&](auto& t, auto& v) { stepLevels(t, c, vBound8, vLow8, vSpan8, v); });
                else
                    fourFrames(s, u, [&](auto& t, auto& v) { stepSmoothers(t, c, vMax8, v); });
                hn::StoreU(hn::LowerHalf(d, u[0]), d, p0 + i);
                hn::StoreU(hn::LowerHalf(d, u[1]), d, p1 + i);
                hn::StoreU(hn::LowerHalf(d, u[2]), d, e0 + i);
                hn::StoreU(hn::LowerHalf(d, u[3]), d, e1 + i);
                hn::StoreU(hn::UpperHalf(d, u[0]), d, q0 + i);
                hn::StoreU(hn::UpperHalf(d, u[1]), d, q1 + i);
            }
        };
        if (bLevels)
            both(std::true_type());
        else
            both(std::false_type());
        sA = hn::LowerHalf(d, s);
        sB = hn::UpperHalf(d, s);
    }
#endif
    // The two sides' recurrences are apart: each side alone over the frames
    // left in whole vectors.
    const size_t uWhole = i + ((n - i) & ~size_t(3));
    // frames(s, u, step) as fourFrames, over the frames of u.
    auto loneSides = [&](auto dTag, size_t uFrom, size_t uTo, const auto& frames) {
        using V = hn::Vec<decltype(dTag)>;
        const size_t N = hn::MaxLanes(dTag);
        for (size_t j = uFrom; bIn && j < uTo; j += N) {
            const V X0 = hn::LoadU(dTag, x0 + j), X1 = hn::LoadU(dTag, x1 + j);
            V a[4] = {hn::Mul(X0, X0), hn::Mul(X1, X1), hn::Abs(X0), hn::Abs(X1)};
            frames(sA, a, [&](V4& s, V4& v) { stepSmoothers(s, cA, vMax, v); });
            hn::StoreU(a[0], dTag, p0 + j);
            hn::StoreU(a[1], dTag, p1 + j);
            hn::StoreU(a[2], dTag, e0 + j);
            hn::StoreU(a[3], dTag, e1 + j);
        }
        for (size_t j = uFrom; bOut && j < uTo; j += N) {
            const V Y0 = hn::LoadU(dTag, y0 + j), Y1 = hn::LoadU(dTag, y1 + j);
            const V Q0 = hn::Mul(Y0, Y0), Q1 = hn::Mul(Y1, Y1);
            if (bLevels) {
                // As on both sides: the steps without the bound and the
                // followers' range first, again with them where they apply.
                V b[4] = {Q0, Q1, hn::LoadU(dTag, a0 + j), hn::LoadU(dTag, a1 + j)};
                const V kept[4] = {b[0], b[1], b[2], b[3]};
                const V4 sKept = sB;
                auto applies = hn::Lt(vMax, vMax);
                frames(sB, b, [&](V4& s, V4& v) {
                    const V4 next = hn::Add(s, hn::Mul(hn::Sub(v, s), cB));
                    applies = hn::Or(applies, hn::Or(hn::Gt(next, vBound4), OutsideLevelRange(next, vLow4, vSpan4)));
                    s = next;
                    v = next;
                });
                if (!hn::AllFalse(d, applies)) {
                    sB = sKept;
                    std::copy(kept, kept + 4, b);
                    frames(sB, b, [&](V4& s, V4& v) { stepLevels(s, cB, vBound4, vLow4, vSpan4, v); });
                }
                hn::StoreU(b[0], dTag, q0 + j);
                hn::StoreU(b[1], dTag, q1 + j);
            } else {
                V b[4] = {Q0, Q1, Q0, Q1};
                frames(sB, b, [&](V4& s, V4& v) { stepSmoothers(s, cB, vMax, v); });
                hn::StoreU(b[0], dTag, q0 + j);
                hn::StoreU(b[1], dTag, q1 + j);
            }
        }
    };
    size_t uFours = i;
#if HWY_MAX_BYTES >= 32
    // Eight frames a turn first, which also shares the squares.
    uFours = i + ((n - i) & ~size_t(7));
    loneSides(D8(), i, uFours, [](V4& s, V8(&u)[4], const auto& step) { StepEightFrames(s, u, step); });
#endif
    loneSides(d, uFours, uWhole, fourFrames);
    i = uWhole;
    hn::Store(sA, d, states);
    hn::Store(sB, d, states + 4);
    if (bIn)
        std::copy(states, states + 4, pStates);
    if (bOut)
        std::copy(states + 4, states + (bLevels ? 8 : 6), pStates + 4);
#endif
    for (; i < n; ++i) {
        if (bIn) {
            p0[i] = SmootherStep(pStates[0], pCoeffs[0], x0[i] * x0[i]);
            p1[i] = SmootherStep(pStates[1], pCoeffs[1], x1[i] * x1[i]);
            e0[i] = SmootherStep(pStates[2], pCoeffs[2], std::fabs(x0[i]));
            e1[i] = SmootherStep(pStates[3], pCoeffs[3], std::fabs(x1[i]));
        }
        if (bOut) {
            q0[i] = SmootherStep(pStates[4], pCoeffs[4], y0[i] * y0[i]);
            q1[i] = SmootherStep(pStates[5], pCoeffs[5], y1[i] * y1[i]);
        }
        if (bLevels) {
            LevelStep(pStates[6], pCoeffs[6], a0[i]);
            LevelStep(pStates[7], pCoeffs[6], a1[i]);
        }
    }
}

// SmoothGains' stages with an absent one reading 1 and resting at 1
// (coefficients 0): a factor of exactly 1 in the product.
struct GainStages {
    const float* const* ppGains;
    float states[4], rise[4], fall[4];
    bool bPresent[4];
    // An absent stage's reads go to a present one's gains (1 takes their
    // place), without a branch per stage and frame; null for none present.
    const float* pAny = nullptr;
    const float* pRead[4];
    unsigned uMask = 0;

    GainStages(const float* const* ppStageGains, const float* pStates, const float* pRise, const float* pFall)
        : ppGains(ppStageGains)
    {
        for (int k = 0; k < 4; ++k) {
            bPresent[k] = ppGains[k] != nullptr;
            states[k] = bPresent[k] ? pStates[k] : 1.0f;
            rise[k] = bPresent[k] ? pRise[k] : 0.0f;
            fall[k] = bPresent[k] ? pFall[k] : 0.0f;
            uMask |= unsigned(bPresent[k]) << k;
        }
        for (int k = 3; k >= 0; --k)
            pAny = bPresent[k] ? ppGains[k] : pAny;
        for (int k = 0; k < 4; ++k)
            pRead[k] = bPresent[k] ? ppGains[k] : pAny;
    }
    // Frames uFrom ... n - 1 one at a time, as the plain loop takes them.
    void PlainFrames(size_t uFrom, size_t n, float* pOut)
    {
        static const float kOne = 1.0f;
        for (size_t i = uFrom; i < n; ++i) {
            float fProduct = 1.0f;
            for (int k = 0; k < 4; ++k) {
                const float u = bPresent[k] ? ppGains[k][i] : kOne;
                states[k] += (u - states[k]) * (u > states[k] ? rise[k] : fall[k]);
                fProduct = k == 0 ? states[0] : fProduct * states[k];
            }
            pOut[i] = fProduct;
        }
    }
    void StoreStates(float* pStates) const
    {
        for (int k = 0; k < 4; ++k)
            if (bPresent[k])
                pStates[k] = states[k];
    }
    // f(integral_constant of the mask) with the compressor's three stages,
    // with or without the gate (the common cases), known at compile time.
    template <class F>
    void WithMask(const F& f) const
    {
        if (uMask == 7)
            f(std::integral_constant<unsigned, 7>());
        else if (uMask == 15)
            f(std::integral_constant<unsigned, 15>());
        else
            f(std::integral_constant<unsigned, 0>());
    }
};

#if HWY_TARGET != HWY_SCALAR
// The stages' vector steps, the four states in one vector: frames at
// multiples of four (eight where the vectors hold eight).
template <unsigned kMask>
struct GainStageSteps {
    const GainStages& stages;
    float* pOut;
    V4 s, vRise, vFall;

    GainStageSteps(const GainStages& g, float* pOutput)
        : stages(g),
          pOut(pOutput),
          s(hn::LoadU(D4(), g.states)),
          vRise(hn::LoadU(D4(), g.rise)),
          vFall(hn::LoadU(D4(), g.fall))
    {
    }
    template <class D>
    HWY_INLINE hn::Vec<D> Load(D dTag, int k, size_t i) const
    {
        const auto vOnes = hn::Set(dTag, 1.0f);
        if constexpr (kMask == 0)
            return hn::IfThenElse(hn::Eq(hn::Set(dTag, stages.bPresent[k] ? 1.0f : 0.0f), vOnes),
                                  hn::LoadU(dTag, stages.pRead[k] + i), vOnes);
        else
            return (kMask >> k) & 1 ? hn::LoadU(dTag, stages.pRead[k] + i) : vOnes;
    }
    HWY_INLINE void Step(V4& state, V4& u) const
    {
        state = hn::Add(state, hn::Mul(hn::Sub(u, state), hn::IfThenElse(hn::Gt(u, state), vRise, vFall)));
        u = state;
    }
    HWY_INLINE void FourFrames(size_t i)
    {
        const D4 d;
        V4 g[4] = {Load(d, 0, i), Load(d, 1, i), Load(d, 2, i), Load(d, 3, i)};
        Transpose4(g);
        for (V4& u : g)
            Step(s, u);
        Transpose4(g);
        hn::StoreU(hn::Mul(hn::Mul(hn::Mul(g[0], g[1]), g[2]), g[3]), d, pOut + i);
    }
    HWY_INLINE void EightFrames(size_t i)
    {
#if HWY_MAX_BYTES >= 32
        const D8 d8;
        V8 g[4] = {Load(d8, 0, i), Load(d8, 1, i), Load(d8, 2, i), Load(d8, 3, i)};
        StepEightFrames(s, g, [this](V4& state, V4& u) { Step(state, u); });
        hn::StoreU(hn::Mul(hn::Mul(hn::Mul(g[0], g[1]), g[2]), g[3]), d8, pOut + i);
#else
        FourFrames(i);
        FourFrames(i + 4);
#endif
    }
    void StoreStates(GainStages& g) const { hn::StoreU(s, D4(), g.states); }
};
#endif

// The stages over frames i ... n - 1, then their states to pStates.
void SmoothGainsFrom(GainStages& stages, size_t i, uint32_t n, float* pOut, float* pStates)
{
#if HWY_TARGET != HWY_SCALAR
    if (stages.pAny != nullptr)
        stages.WithMask([&](auto kStages) {
            GainStageSteps<decltype(kStages)::value> steps(stages, pOut);
#if HWY_MAX_BYTES >= 32
            for (; i + 8 <= n; i += 8)
                steps.EightFrames(i);
#endif
            for (; i + 4 <= n; i += 4)
                steps.FourFrames(i);
            steps.StoreStates(stages);
        });
#endif
    stages.PlainFrames(i, n, pOut);
    stages.StoreStates(pStates);
}

void SmoothGainsImpl(const float* const* ppGains, float* pStates, const float* pRise, const float* pFall, uint32_t n,
                     float* pOut)
{
    GainStages stages(ppGains, pStates, pRise, pFall);
    SmoothGainsFrom(stages, 0, n, pOut, pStates);
}

void ReleaseHistoryImpl(const float* pInput, const float* pRead0, const float* pRead1, float* pWrite,
                        const float* pCoeffs, float* pStates, uint32_t n, float* pOut0, float* pOut1)
{
    const float fAlpha0 = pCoeffs[0], fAlpha1 = pCoeffs[1], fTail0 = pCoeffs[2], fTail1 = pCoeffs[3];
    const float fInv0 = pCoeffs[4], fInv1 = pCoeffs[5];
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const D4 d;
    V4 s = hn::LoadU(d, pStates);
    const float alphas[4] = {fAlpha0, fAlpha0, fAlpha1, fAlpha1};
    const V4 vAlpha = hn::LoadU(d, alphas), vTail0 = hn::Set(d, fTail0), vTail1 = hn::Set(d, fTail1);
    const V4 vInv0 = hn::Set(d, fInv0), vInv1 = hn::Set(d, fInv1);
    for (; i + 4 <= n; i += 4) {
        const V4 x = hn::LoadU(d, pInput + i);
        V4 u[4] = {x, hn::Mul(vTail0, hn::LoadU(d, pRead0 + i)), x, hn::Mul(vTail1, hn::LoadU(d, pRead1 + i))};
        hn::StoreU(x, d, pWrite + i);
        StepDualSums(s, u, vAlpha);
        hn::StoreU(hn::Mul(hn::Sub(u[0], u[1]), vInv0), d, pOut0 + i);
        hn::StoreU(hn::Mul(hn::Sub(u[2], u[3]), vInv1), d, pOut1 + i);
    }
    hn::StoreU(s, d, pStates);
#endif
    float fS0 = pStates[0], fT0 = pStates[1], fS1 = pStates[2], fT1 = pStates[3];
    for (; i < n; ++i) {
        const float x = pInput[i];
        fS0 += (x - fS0) * fAlpha0;
        fT0 += (fTail0 * pRead0[i] - fT0) * fAlpha0;
        fS1 += (x - fS1) * fAlpha1;
        fT1 += (fTail1 * pRead1[i] - fT1) * fAlpha1;
        pWrite[i] = x;
        pOut0[i] = (fS0 - fT0) * fInv0;
        pOut1[i] = (fS1 - fT1) * fInv1;
    }
    pStates[0] = fS0;
    pStates[1] = fT0;
    pStates[2] = fS1;
    pStates[3] = fT1;
}

void PeakPairImpl(const float* const* ppComp, const float* const* ppGate, uint32_t uChannels, float* pStates,
                  float fScale, float fDecay, uint32_t n, float* pCompOut, float* pGateOut)
{
    const bool bStereo = uChannels > 1;
    // std::max's choice: the first unless it is below the second.
    auto larger = [](float a, float b) { return a < b ? b : a; };
    auto frame = [&](const float* const* pp, size_t i) {
        return bStereo ? larger(std::fabs(pp[0][i]), std::fabs(pp[1][i])) : std::fabs(pp[0][i]);
    };
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    // The two followers in lanes 0 and 1 of one vector.
    const D4 d;
    auto frames = [&](const float* const* pp, size_t j) {
        const V4 m = hn::Abs(hn::LoadU(d, pp[0] + j));
        return bStereo ? LargerOr(m, hn::Abs(hn::LoadU(d, pp[1] + j))) : m;
    };
    const float states[4] = {pStates[0], pStates[1], pStates[0], pStates[1]};
    V4 e = hn::LoadU(d, states);
    const V4 vDecay = hn::Set(d, fDecay), vScale = hn::Set(d, fScale);
    // One sidechain for both (the same buffers) is read once.
    const bool bSame = ppComp[0] == ppGate[0] && (!bStereo || ppComp[1] == ppGate[1]);
    for (; i + 4 <= n; i += 4) {
        V4 v[4];
        const V4 m = frames(ppComp, i);
        SplitPairFrames(m, bSame ? m : frames(ppGate, i), v);
        for (V4& u : v) {
            e = LargerOr(hn::Mul(e, vDecay), u);
            u = e;
        }
        V4 c, g;
        JoinPairFrames(v, c, g);
        hn::StoreU(hn::Mul(c, vScale), d, pCompOut + i);
        hn::StoreU(hn::Mul(g, vScale), d, pGateOut + i);
    }
    pStates[0] = hn::GetLane(e);
    pStates[1] = hn::ExtractLane(e, 1);
#endif
    for (; i < n; ++i) {
        pStates[0] = larger(pStates[0] * fDecay, frame(ppComp, i));
        pStates[1] = larger(pStates[1] * fDecay, frame(ppGate, i));
        pCompOut[i] = pStates[0] * fScale;
        pGateOut[i] = pStates[1] * fScale;
    }
}

#if HWY_TARGET != HWY_SCALAR
// PeakPair's and ReleaseHistory's four frames a step, one after the other:
// the history's serial steps wait on nothing of the detector's next ones,
// which run beside them.
struct PeakHistorySteps {
    const PeakPairArgs& peaks;
    bool bStereo, bSame;
    V4 e, vDecay, vScale, vFloor, vCap, s, vAlpha, vTail0, vTail1, vInv0, vInv1;
    const float *pRead0, *pRead1;
    float *pWrite, *pOut0, *pOut1;

    PeakHistorySteps(const PeakPairArgs& args, float fFloor, float fCap, const float* pReadFrom0,
                     const float* pReadFrom1, float* pWriteTo, const float* pCoeffs, const float* pHistoryStates,
                     float* pOutput0, float* pOutput1)
        : peaks(args), pRead0(pReadFrom0), pRead1(pReadFrom1), pWrite(pWriteTo), pOut0(pOutput0), pOut1(pOutput1)
    {
        const D4 d;
        bStereo = peaks.uChannels > 1;
        bSame = peaks.ppComp[0] == peaks.ppGate[0] && (!bStereo || peaks.ppComp[1] == peaks.ppGate[1]);
        const float peakStates[4] = {peaks.pStates[0], peaks.pStates[1], peaks.pStates[0], peaks.pStates[1]};
        e = hn::LoadU(d, peakStates);
        vDecay = hn::Set(d, peaks.fDecay);
        vScale = hn::Set(d, peaks.fScale);
        vFloor = hn::Set(d, fFloor);
        vCap = hn::Set(d, fCap);
        s = hn::LoadU(d, pHistoryStates);
        const float alphas[4] = {pCoeffs[0], pCoeffs[0], pCoeffs[1], pCoeffs[1]};
        vAlpha = hn::LoadU(d, alphas);
        vTail0 = hn::Set(d, pCoeffs[2]);
        vTail1 = hn::Set(d, pCoeffs[3]);
        vInv0 = hn::Set(d, pCoeffs[4]);
        vInv1 = hn::Set(d, pCoeffs[5]);
    }
    HWY_INLINE V4 Frames(const float* const* pp, size_t j) const
    {
        const D4 d;
        const V4 m = hn::Abs(hn::LoadU(d, pp[0] + j));
        return bStereo ? LargerOr(m, hn::Abs(hn::LoadU(d, pp[1] + j))) : m;
    }
    HWY_INLINE void FourFrames(size_t i)
    {
        const D4 d;
        V4 v[4];
        const V4 m = Frames(peaks.ppComp, i);
        SplitPairFrames(m, bSame ? m : Frames(peaks.ppGate, i), v);
        for (V4& u : v) {
            e = LargerOr(hn::Mul(e, vDecay), u);
            u = e;
        }
        V4 c, g;
        JoinPairFrames(v, c, g);
        const V4 level = hn::Mul(c, vScale);
        hn::StoreU(level, d, peaks.pCompOut + i);
        hn::StoreU(hn::Mul(g, vScale), d, peaks.pGateOut + i);
        const V4 q = LargerOr(vFloor, SmallerOr(vCap, level));
        const V4 q2 = hn::Mul(q, q);
        const V4 x = hn::Mul(q2, q2);
        V4 u[4] = {x, hn::Mul(vTail0, hn::LoadU(d, pRead0 + i)), x, hn::Mul(vTail1, hn::LoadU(d, pRead1 + i))};
        hn::StoreU(x, d, pWrite + i);
        StepDualSums(s, u, vAlpha);
        hn::StoreU(hn::Mul(hn::Sub(u[0], u[1]), vInv0), d, pOut0 + i);
        hn::StoreU(hn::Mul(hn::Sub(u[2], u[3]), vInv1), d, pOut1 + i);
    }
    void StoreStates(float* pHistoryStates) const
    {
        peaks.pStates[0] = hn::GetLane(e);
        peaks.pStates[1] = hn::ExtractLane(e, 1);
        hn::StoreU(s, D4(), pHistoryStates);
    }
};
#endif

// The frames from i on through PeakPair, CappedFourthPower and
// ReleaseHistory in turn, the fourth powers in pOut0.
void PeakPairThenHistoryRest(const PeakPairArgs& peaks, float fFloor, float fCap, const float* pRead0,
                             const float* pRead1, float* pWrite, const float* pCoeffs, float* pHistoryStates,
                             size_t i, uint32_t n, float* pOut0, float* pOut1)
{
    if (i == n)
        return;
    const uint32_t uRest = uint32_t(n - i);
    const float* comp[2] = {peaks.ppComp[0] + i, peaks.uChannels > 1 ? peaks.ppComp[1] + i : nullptr};
    const float* gate[2] = {peaks.ppGate[0] + i, peaks.uChannels > 1 ? peaks.ppGate[1] + i : nullptr};
    PeakPairImpl(comp, gate, peaks.uChannels, peaks.pStates, peaks.fScale, peaks.fDecay, uRest, peaks.pCompOut + i,
                 peaks.pGateOut + i);
    CappedFourthPowerImpl(peaks.pCompOut + i, fFloor, fCap, uRest, pOut0 + i);
    ReleaseHistoryImpl(pOut0 + i, pRead0 + i, pRead1 + i, pWrite + i, pCoeffs, pHistoryStates, uRest, pOut0 + i,
                       pOut1 + i);
}

// Frames i ... n - 1 of PeakPairThenHistory.
void PeakPairThenHistoryFrom(const PeakPairArgs& peaks, float fFloor, float fCap, const float* pRead0,
                             const float* pRead1, float* pWrite, const float* pCoeffs, float* pHistoryStates,
                             size_t i, uint32_t n, float* pOut0, float* pOut1)
{
#if HWY_TARGET != HWY_SCALAR
    PeakHistorySteps steps(peaks, fFloor, fCap, pRead0, pRead1, pWrite, pCoeffs, pHistoryStates, pOut0, pOut1);
    for (; i + 4 <= n; i += 4)
        steps.FourFrames(i);
    steps.StoreStates(pHistoryStates);
#endif
    PeakPairThenHistoryRest(peaks, fFloor, fCap, pRead0, pRead1, pWrite, pCoeffs, pHistoryStates, i, n, pOut0, pOut1);
}

void PeakPairThenHistoryImpl(const PeakPairArgs& peaks, float fFloor, float fCap, const float* pRead0,
                             const float* pRead1, float* pWrite, const float* pCoeffs, float* pHistoryStates,
                             uint32_t n, float* pOut0, float* pOut1)
{
    PeakPairThenHistoryFrom(peaks, fFloor, fCap, pRead0, pRead1, pWrite, pCoeffs, pHistoryStates, 0, n, pOut0,
                            pOut1);
}

void PeakPairThenHistoryBesideImpl(const PeakPairArgs& peaks, float fFloor, float fCap, const float* pRead0,
                                   const float* pRead1, float* pWrite, const float* pCoeffs, float* pHistoryStates,
                                   uint32_t n, float* pOut0, float* pOut1, const GainSmoothing& smoothing)
{
    GainStages stages(smoothing.ppGains, smoothing.pStates, smoothing.pRise, smoothing.pFall);
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    // Eight frames of each a turn, while both have them: two recurrences
    // apart, whose serial steps overlap.
    const size_t uBoth = std::min<size_t>(n, smoothing.n) & ~size_t(7);
    if (stages.pAny != nullptr && uBoth != 0)
        stages.WithMask([&](auto kStages) {
            PeakHistorySteps history(peaks, fFloor, fCap, pRead0, pRead1, pWrite, pCoeffs, pHistoryStates, pOut0,
                                     pOut1);
            GainStageSteps<decltype(kStages)::value> gains(stages, smoothing.pOut);
            for (; i < uBoth; i += 8) {
                history.FourFrames(i);
                gains.EightFrames(i);
                history.FourFrames(i + 4);
            }
            history.StoreStates(pHistoryStates);
            gains.StoreStates(stages);
        });
#endif
    PeakPairThenHistoryFrom(peaks, fFloor, fCap, pRead0, pRead1, pWrite, pCoeffs, pHistoryStates, i, n, pOut0,
                            pOut1);
    SmoothGainsFrom(stages, i, smoothing.n, smoothing.pOut, smoothing.pStates);
}

void PeakPairsOfFourImpl(const float* const* const* pppComp, const float* const* const* pppGate, float fOffset,
                         float* pStates, float fScale, float fDecay, uint32_t n, float* const* ppCompOut,
                         float* const* ppGateOut)
{
    size_t i = 0;
    // A sidechain read for both of its band's followers is read once.
    bool bSame[4];
    for (int b = 0; b < 4; ++b)
        bSame[b] = pppComp[b][0] == pppGate[b][0] && pppComp[b][1] == pppGate[b][1];
#if HWY_TARGET != HWY_SCALAR && HWY_MAX_BYTES >= 32
    // The eight followers in one vector: eight frames of each are transposed
    // into a vector a frame, stepped, and transposed back.
    const D8 d8;
    const V8 vOffset = hn::Set(d8, fOffset);
    // OffsetFinite's arithmetic on the fly.
    auto offset = [&](V8 x) { return hn::IfThenElse(hn::Eq(hn::Sub(x, x), hn::Zero(d8)), hn::Add(x, vOffset), vOffset); };
    auto peaks = [&](const float* const* pp, size_t j) {
        return LargerOr(hn::Abs(offset(hn::LoadU(d8, pp[0] + j))), hn::Abs(offset(hn::LoadU(d8, pp[1] + j))));
    };
    V8 e = hn::LoadU(d8, pStates);
    const V8 vDecay = hn::Set(d8, fDecay), vScale = hn::Set(d8, fScale);
    for (; i + 8 <= n; i += 8) {
        V8 v[8];
        for (int b = 0; b < 4; ++b) {
            v[2 * b] = peaks(pppComp[b], i);
            v[2 * b + 1] = bSame[b] ? v[2 * b] : peaks(pppGate[b], i);
        }
        Transpose8(v);
        for (V8& u : v) {
            e = LargerOr(hn::Mul(e, vDecay), u);
            u = e;
        }
        Transpose8(v);
        for (int b = 0; b < 4; ++b) {
            hn::StoreU(hn::Mul(v[2 * b], vScale), d8, ppCompOut[b] + i);
            hn::StoreU(hn::Mul(v[2 * b + 1], vScale), d8, ppGateOut[b] + i);
        }
    }
    hn::StoreU(e, d8, pStates);
#endif
    // The rest a band at a time through PeakPair, on offset copies of runs
    // of the sidechains.
    constexpr size_t kRun = 64;
    HWY_ALIGN float keys[4][kRun];
    auto offsetRun = [fOffset](const float* p, size_t m, float* pTo) {
        for (size_t k = 0; k < m; ++k)
            pTo[k] = p[k] - p[k] == 0.0f ? p[k] + fOffset : fOffset;
    };
    for (; i < n; i += kRun) {
        const size_t m = std::min(kRun, size_t(n) - i);
        for (int b = 0; b < 4; ++b) {
            for (int ch = 0; ch < 2; ++ch) {
                offsetRun(pppComp[b][ch] + i, m, keys[ch]);
                if (!bSame[b])
                    offsetRun(pppGate[b][ch] + i, m, keys[2 + ch]);
            }
            const float* const comp[2] = {keys[0], keys[1]};
            const float* const gate[2] = {keys[bSame[b] ? 0 : 2], keys[bSame[b] ? 1 : 3]};
            PeakPairImpl(comp, gate, 2, pStates + 2 * b, fScale, fDecay, uint32_t(m), ppCompOut[b] + i,
                         ppGateOut[b] + i);
        }
    }
}

void ReleaseHistoriesOfFourImpl(const float* const* ppInput, const float* const* ppRead0,
                                const float* const* ppRead1, float* const* ppWrite, const float* pCoeffs,
                                float* pStates, uint32_t n, float* const* ppOut0, float* const* ppOut1)
{
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR && HWY_MAX_BYTES >= 32
    // Two bands in the two blocks of one vector, each block stepped as
    // ReleaseHistory steps its four sums: one transposition takes both.
    const D8 d8;
    const D4 d;
    for (int p = 0; p < 2; ++p) {
        const int b0 = 2 * p, b1 = 2 * p + 1;
        const float* c0 = pCoeffs + 6 * b0;
        const float* c1 = pCoeffs + 6 * b1;
        const float alphas[8] = {c0[0], c0[0], c0[1], c0[1], c1[0], c1[0], c1[1], c1[1]};
        V8 s = hn::Combine(d8, hn::LoadU(d, pStates + 4 * b1), hn::LoadU(d, pStates + 4 * b0));
        const V8 vAlpha = hn::LoadU(d8, alphas);
        auto pair = [&](float f0, float f1) { return hn::Combine(d8, hn::Set(d, f1), hn::Set(d, f0)); };
        const V8 vTail0 = pair(c0[2], c1[2]), vTail1 = pair(c0[3], c1[3]);
        const V8 vInv0 = pair(c0[4], c1[4]), vInv1 = pair(c0[5], c1[5]);
        for (size_t j = 0; j + 4 <= n; j += 4) {
            const V4 x0 = hn::LoadU(d, ppInput[b0] + j), x1 = hn::LoadU(d, ppInput[b1] + j);
            const V8 x = hn::Combine(d8, x1, x0);
            const V8 r0 = hn::Combine(d8, hn::LoadU(d, ppRead0[b1] + j), hn::LoadU(d, ppRead0[b0] + j));
            const V8 r1 = hn::Combine(d8, hn::LoadU(d, ppRead1[b1] + j), hn::LoadU(d, ppRead1[b0] + j));
            V8 u[4] = {x, hn::Mul(vTail0, r0), x, hn::Mul(vTail1, r1)};
            hn::StoreU(x0, d, ppWrite[b0] + j);
            hn::StoreU(x1, d, ppWrite[b1] + j);
            StepDualSums(s, u, vAlpha);
            const V8 out0 = hn::Mul(hn::Sub(u[0], u[1]), vInv0), out1 = hn::Mul(hn::Sub(u[2], u[3]), vInv1);
            hn::StoreU(hn::LowerHalf(d, out0), d, ppOut0[b0] + j);
            hn::StoreU(hn::UpperHalf(d, out0), d, ppOut0[b1] + j);
            hn::StoreU(hn::LowerHalf(d, out1), d, ppOut1[b0] + j);
            hn::StoreU(hn::UpperHalf(d, out1), d, ppOut1[b1] + j);
        }
        hn::StoreU(hn::LowerHalf(d, s), d, pStates + 4 * b0);
        hn::StoreU(hn::UpperHalf(d, s), d, pStates + 4 * b1);
    }
    i = n & ~size_t(3);
#endif
    // The rest a band at a time, as ReleaseHistory takes it.
    for (int b = 0; b < 4 && i < n; ++b)
        ReleaseHistoryImpl(ppInput[b] + i, ppRead0[b] + i, ppRead1[b] + i, ppWrite[b] + i, pCoeffs + 6 * b,
                           pStates + 4 * b, uint32_t(n - i), ppOut0[b] + i, ppOut1[b] + i);
}

void FollowLevelsImpl(const float* pSumIn, const float* pSumOut, float* pStates, float fCoef, float fOutputGain,
                      uint32_t n, float* pGains)
{
    // The auto gain's compensation with std::max's and std::min's choices.
    auto gain = [fOutputGain](float fIn, float fOut) {
        const float r = (fIn + 1e-9f) / (fOut + 1e-9f);
        const float fLow = 0.03f < r ? r : 0.03f;
        return fOutputGain * (fLow < 10.0f ? fLow : 10.0f);
    };
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    // The two followers in lanes 0 and 1 of one vector.
    const D4 d;
    const float states[4] = {pStates[0], pStates[1], pStates[0], pStates[1]};
    V4 s = hn::LoadU(d, states);
    const V4 vCoef = hn::Set(d, fCoef);
    const V4 vEps = hn::Set(d, 1e-9f), vMin = hn::Set(d, 0.03f), vMax = hn::Set(d, 10.0f);
    const V4 vGain = hn::Set(d, fOutputGain);
    const LevelRangeBits range = GetLevelRangeBits();
    const hn::RebindToSigned<D4> di;
    const auto vLowBits = hn::Set(di, range.iLow), vSpanBits = hn::Set(di, range.iSpan);
    for (; i + 4 <= n; i += 4) {
        V4 v[4];
        SplitPairFrames(hn::LoadU(d, pSumIn + i), hn::LoadU(d, pSumOut + i), v);
        for (V4& u : v) {
            const V4 next = hn::Add(s, hn::Mul(hn::Sub(u, s), vCoef));
            s = hn::IfThenZeroElse(OutsideLevelRange(next, vLowBits, vSpanBits), next);
            u = s;
        }
        if (pGains != nullptr) {
            V4 a, b;
            JoinPairFrames(v, a, b);
            const V4 r = hn::Div(hn::Add(a, vEps), hn::Add(b, vEps));
            const V4 low = LargerOr(vMin, r);
            hn::StoreU(hn::Mul(vGain, SmallerOr(low, vMax)), d, pGains + i);
        }
    }
    pStates[0] = hn::GetLane(s);
    pStates[1] = hn::ExtractLane(s, 1);
#endif
    for (; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
            const float u = k == 0 ? pSumIn[i] : pSumOut[i];
            pStates[k] += (u - pStates[k]) * fCoef;
            if (!(pStates[k] >= 1e-15f && pStates[k] <= FLT_MAX))
                pStates[k] = 0.0f;
        }
        if (pGains != nullptr)
            pGains[i] = gain(pStates[0], pStates[1]);
    }
}

bool AllBelowImpl(const float* p, uint32_t n, float fBound)
{
    const DF d;
    const size_t N = hn::Lanes(d);
    const VF vBound = hn::Set(d, fBound);
    size_t i = 0;
    // Four vectors a test: fewer tests than one a vector, and a level above
    // ends the scan early.
    for (; i + 4 * N <= n; i += 4 * N) {
        const auto below01 = hn::And(hn::Lt(hn::LoadU(d, p + i), vBound), hn::Lt(hn::LoadU(d, p + i + N), vBound));
        const auto below23 =
            hn::And(hn::Lt(hn::LoadU(d, p + i + 2 * N), vBound), hn::Lt(hn::LoadU(d, p + i + 3 * N), vBound));
        if (!hn::AllTrue(d, hn::And(below01, below23)))
            return false;
    }
    auto below = hn::Not(hn::Lt(hn::Zero(d), hn::Zero(d)));
    for (; i + N <= n; i += N)
        below = hn::And(below, hn::Lt(hn::LoadU(d, p + i), vBound));
    bool bBelow = hn::AllTrue(d, below);
    for (; i < n; ++i)
        bBelow = bBelow && p[i] < fBound;
    return bBelow;
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

HWY_EXPORT(LookupGainTableImpl);
HWY_EXPORT(LookupGainTablesAtMeansImpl);
HWY_EXPORT(CappedFourthPowerImpl);
HWY_EXPORT(ExcitationShapeImpl);
HWY_EXPORT(ExcitationGainImpl);
HWY_EXPORT(OffsetFiniteImpl);
HWY_EXPORT(CopyOffsetFiniteImpl);
HWY_EXPORT(FillImpl);
HWY_EXPORT(RootOfMeansImpl);
HWY_EXPORT(WetGainImpl);
HWY_EXPORT(ExcitationSmoothersImpl);
HWY_EXPORT(SmoothGainsImpl);
HWY_EXPORT(ReleaseHistoryImpl);
HWY_EXPORT(PeakPairImpl);
HWY_EXPORT(PeakPairsOfFourImpl);
HWY_EXPORT(PeakPairThenHistoryImpl);
HWY_EXPORT(PeakPairThenHistoryBesideImpl);
HWY_EXPORT(ReleaseHistoriesOfFourImpl);
HWY_EXPORT(FollowLevelsImpl);
HWY_EXPORT(AllBelowImpl);

void LookupGainTable(const float* pTable, uint32_t uSize, float fScale, const float* pLevels, uint32_t n,
                     float* pOut)
{
    HWY_DYNAMIC_DISPATCH(LookupGainTableImpl)(pTable, uSize, fScale, pLevels, n, pOut);
}

void LookupGainTablesAtMeans(const float* pTableA, const float* pTableB, uint32_t uSize, float fScale,
                             const float* pLevels, const float* pMeansA, const float* pMeansB, float fKA, float fKB,
                             float fK1, uint32_t n, float* pOutA, float* pOutB, float* pOutLevel)
{
    HWY_DYNAMIC_DISPATCH(LookupGainTablesAtMeansImpl)(pTableA, pTableB, uSize, fScale, pLevels, pMeansA, pMeansB, fKA,
                                                      fKB, fK1, n, pOutA, pOutB, pOutLevel);
}

void CappedFourthPower(const float* pLevels, float fFloor, float fCap, uint32_t n, float* pOut)
{
    HWY_DYNAMIC_DISPATCH(CappedFourthPowerImpl)(pLevels, fFloor, fCap, n, pOut);
}

bool ExcitationShape(const float* const* ppInput, const float* const* ppEnvelope, const float* pEntries, float fScale,
                     float fOffset, int32_t nMaxIndex, float k, uint32_t uChannels, uint32_t n, float* const* ppOut)
{
    return HWY_DYNAMIC_DISPATCH(ExcitationShapeImpl)(ppInput, ppEnvelope, pEntries, fScale, fOffset, nMaxIndex, k,
                                                     uChannels, n, ppOut);
}

bool ExcitationGain(const float* const* ppInPower, const float* const* ppOutPower, const float* const* ppY,
                    uint32_t uChannels, uint32_t n, float* const* ppOut)
{
    return HWY_DYNAMIC_DISPATCH(ExcitationGainImpl)(ppInPower, ppOutPower, ppY, uChannels, n, ppOut);
}

void RootOfMeans(const double* pMeans, double dFloor, float fScale, uint32_t n, float* pOut)
{
    HWY_DYNAMIC_DISPATCH(RootOfMeansImpl)(pMeans, dFloor, fScale, n, pOut);
}

void OffsetFinite(float* x, uint32_t n, float fOffset) { HWY_DYNAMIC_DISPATCH(OffsetFiniteImpl)(x, n, fOffset); }

void CopyOffsetFinite(const float* pSource, float* pOut, uint32_t n, float fOffset)
{
    HWY_DYNAMIC_DISPATCH(CopyOffsetFiniteImpl)(pSource, pOut, n, fOffset);
}

void Fill(float* p, uint32_t n, float fValue) { HWY_DYNAMIC_DISPATCH(FillImpl)(p, n, fValue); }

void WetGain(float* const* ppChannels, uint32_t uChannels, const float* pGain, float fMix, uint8_t uCounter,
             uint32_t n, float* pSumIn, float* pSumOut)
{
    HWY_DYNAMIC_DISPATCH(WetGainImpl)(ppChannels, uChannels, pGain, fMix, uCounter, n, pSumIn, pSumOut);
}


void ExcitationSmoothers(const float* const* ppInput, const float* const* ppShaped, const float* const* ppSums,
                         float* pStates, const float* pCoeffs, uint32_t n, float* const* ppOutputs)
{
    HWY_DYNAMIC_DISPATCH(ExcitationSmoothersImpl)(ppInput, ppShaped, ppSums, pStates, pCoeffs, n, ppOutputs);
}


void SmoothGains(const float* const* ppGains, float* pStates, const float* pRise, const float* pFall, uint32_t n,
                 float* pOut)
{
    HWY_DYNAMIC_DISPATCH(SmoothGainsImpl)(ppGains, pStates, pRise, pFall, n, pOut);
}


void ReleaseHistory(const float* pInput, const float* pRead0, const float* pRead1, float* pWrite,
                    const float* pCoeffs, float* pStates, uint32_t n, float* pOut0, float* pOut1)
{
    HWY_DYNAMIC_DISPATCH(ReleaseHistoryImpl)(pInput, pRead0, pRead1, pWrite, pCoeffs, pStates, n, pOut0, pOut1);
}


void PeakPair(const float* const* ppComp, const float* const* ppGate, uint32_t uChannels, float* pStates,
              float fScale, float fDecay, uint32_t n, float* pCompOut, float* pGateOut)
{
    HWY_DYNAMIC_DISPATCH(PeakPairImpl)(ppComp, ppGate, uChannels, pStates, fScale, fDecay, n, pCompOut, pGateOut);
}


void PeakPairThenHistory(const PeakPairArgs& peaks, float fFloor, float fCap, const float* pRead0,
                         const float* pRead1, float* pWrite, const float* pCoeffs, float* pHistoryStates, uint32_t n,
                         float* pOut0, float* pOut1)
{
    HWY_DYNAMIC_DISPATCH(PeakPairThenHistoryImpl)(peaks, fFloor, fCap, pRead0, pRead1, pWrite, pCoeffs,
                                                  pHistoryStates, n, pOut0, pOut1);
}

void PeakPairThenHistoryBeside(const PeakPairArgs& peaks, float fFloor, float fCap, const float* pRead0,
                               const float* pRead1, float* pWrite, const float* pCoeffs, float* pHistoryStates,
                               uint32_t n, float* pOut0, float* pOut1, const GainSmoothing& smoothing)
{
    HWY_DYNAMIC_DISPATCH(PeakPairThenHistoryBesideImpl)(peaks, fFloor, fCap, pRead0, pRead1, pWrite, pCoeffs,
                                                        pHistoryStates, n, pOut0, pOut1, smoothing);
}

void PeakPairsOfFour(const float* const* const* pppComp, const float* const* const* pppGate, float fOffset,
                     float* pStates, float fScale, float fDecay, uint32_t n, float* const* ppCompOut,
                     float* const* ppGateOut)
{
    HWY_DYNAMIC_DISPATCH(PeakPairsOfFourImpl)(pppComp, pppGate, fOffset, pStates, fScale, fDecay, n, ppCompOut,
                                              ppGateOut);
}

void ReleaseHistoriesOfFour(const float* const* ppInput, const float* const* ppRead0, const float* const* ppRead1,
                            float* const* ppWrite, const float* pCoeffs, float* pStates, uint32_t n,
                            float* const* ppOut0, float* const* ppOut1)
{
    HWY_DYNAMIC_DISPATCH(ReleaseHistoriesOfFourImpl)(ppInput, ppRead0, ppRead1, ppWrite, pCoeffs, pStates, n, ppOut0,
                                                     ppOut1);
}

void FollowLevels(const float* pSumIn, const float* pSumOut, float* pStates, float fCoef, float fOutputGain,
                  uint32_t n, float* pGains)
{
    HWY_DYNAMIC_DISPATCH(FollowLevelsImpl)(pSumIn, pSumOut, pStates, fCoef, fOutputGain, n, pGains);
}


bool AllBelow(const float* p, uint32_t n, float fBound) { return HWY_DYNAMIC_DISPATCH(AllBelowImpl)(p, n, fBound); }

} // namespace Simd
#endif
