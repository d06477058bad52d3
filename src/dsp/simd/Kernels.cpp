// Compiled once per target by Highway's foreach_target: everything inside
// HWY_NAMESPACE exists for each instruction set, the dispatchers once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/simd/Kernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

#include "dsp/simd/Kernels.h"

#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace Simd {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

float DotImpl(const float* HWY_RESTRICT a, const float* HWY_RESTRICT b, uint32_t n)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    // Four sums hide the latency of the multiply-adds.
    auto s0 = hn::Zero(d), s1 = hn::Zero(d), s2 = hn::Zero(d), s3 = hn::Zero(d);
    size_t i = 0;
    for (; i + 4 * N <= n; i += 4 * N) {
        s0 = hn::MulAdd(hn::LoadU(d, a + i), hn::LoadU(d, b + i), s0);
        s1 = hn::MulAdd(hn::LoadU(d, a + i + N), hn::LoadU(d, b + i + N), s1);
        s2 = hn::MulAdd(hn::LoadU(d, a + i + 2 * N), hn::LoadU(d, b + i + 2 * N), s2);
        s3 = hn::MulAdd(hn::LoadU(d, a + i + 3 * N), hn::LoadU(d, b + i + 3 * N), s3);
    }
    for (; i + N <= n; i += N)
        s0 = hn::MulAdd(hn::LoadU(d, a + i), hn::LoadU(d, b + i), s0);
    float fSum = hn::GetLane(hn::SumOfLanes(d, hn::Add(hn::Add(s0, s1), hn::Add(s2, s3))));
    for (; i < n; ++i)
        fSum += a[i] * b[i];
    return fSum;
}

#if HWY_TARGET != HWY_SCALAR
// K vectors' sums of lanes (K a multiple of four), stored as K floats:
// pairs of them interleaved and added, then their halves, rather than K
// reductions of their own. Vectors of eight lanes or more.
template <size_t K, class D>
HWY_INLINE void StoreSums(D d, const hn::Vec<D>* s, float* HWY_RESTRICT out)
{
    if constexpr (hn::MaxLanes(d) > 8) {
        const hn::Half<D> dh;
        hn::Vec<decltype(dh)> half[K];
        for (size_t k = 0; k < K; ++k)
            half[k] = hn::Add(hn::LowerHalf(dh, s[k]), hn::UpperHalf(dh, s[k]));
        StoreSums<K>(dh, half, out);
    } else {
        const hn::Repartition<double, D> dd;
        // Within each block of four: a, b to a0 + a2, b0 + b2, a1 + a3, b1 + b3.
        const auto pairs = [&](hn::Vec<D> a, hn::Vec<D> b) {
            return hn::Add(hn::InterleaveLower(d, a, b), hn::InterleaveUpper(d, a, b));
        };
        // Then to the blocks' sums of s[k] .. s[k + 3] side by side.
        const auto quads = [&](size_t k) {
            const auto l = hn::BitCast(dd, pairs(s[k], s[k + 1])), r = hn::BitCast(dd, pairs(s[k + 2], s[k + 3]));
            return hn::Add(hn::BitCast(d, hn::InterleaveLower(dd, l, r)), hn::BitCast(d, hn::InterleaveUpper(dd, l, r)));
        };
        size_t k = 0;
        for (; k + 8 <= K; k += 8) {
            const auto q0 = quads(k), q1 = quads(k + 4);
            hn::StoreU(hn::Add(hn::ConcatLowerLower(d, q1, q0), hn::ConcatUpperUpper(d, q1, q0)), d, out + k);
        }
        if (k < K) {
            const hn::Half<D> dh;
            const auto q = quads(k);
            hn::StoreU(hn::Add(hn::LowerHalf(dh, q), hn::UpperHalf(dh, q)), dh, out + k);
        }
    }
}
#endif

// K outputs from one load of each tap vector. With at least a vector of
// taps, the last few join the sums as one more vector: the last N taps, those
// already taken zeroed, so that every read stays within the taps. A stride
// known here (kStride not 0) puts every input at a fixed offset from one
// address.
template <size_t K, size_t kStride, class D>
HWY_INLINE void StridedFirOutputs(D d, const float* HWY_RESTRICT h, size_t uTaps, size_t uVector,
                                  hn::Vec<D> tail, const float* HWY_RESTRICT x, size_t uStride,
                                  float* HWY_RESTRICT out)
{
    const size_t N = hn::Lanes(d);
    const size_t uStep = kStride != 0 ? kStride : uStride;
    hn::Vec<D> s[K];
#pragma GCC unroll 16
    for (size_t k = 0; k < K; ++k)
        s[k] = hn::Zero(d);
#pragma GCC unroll 4
    for (size_t j = 0; j < uVector; j += N) {
        const auto c = hn::LoadU(d, h + j);
        // Hidden from the optimiser: with the stride a vector wide, one
        // output's next inputs are the next output's present ones, and it
        // would keep them in registers the sums need.
        const float* pX = x + j;
        asm("" : "+r"(pX));
#pragma GCC unroll 16
        for (size_t k = 0; k < K; ++k)
            s[k] = hn::MulAdd(c, hn::LoadU(d, pX + k * uStep), s[k]);
    }
    const bool bVectorTail = uVector < uTaps && uTaps >= N;
    if (bVectorTail) {
#pragma GCC unroll 16
        for (size_t k = 0; k < K; ++k)
            s[k] = hn::MulAdd(tail, hn::LoadU(d, x + k * uStep + uTaps - N), s[k]);
    }
#if HWY_TARGET != HWY_SCALAR
    if constexpr (K % 4 == 0 && hn::MaxLanes(d) >= 8) {
        if (bVectorTail || uVector == uTaps) {
            StoreSums<K>(d, s, out);
            return;
        }
    }
#endif
#pragma GCC unroll 16
    for (size_t k = 0; k < K; ++k) {
        float f = hn::GetLane(hn::SumOfLanes(d, s[k]));
        if (!bVectorTail) {
            const float* pX = x + k * uStep;
            for (size_t j = uVector; j < uTaps; ++j)
                f += h[j] * pX[j];
        }
        out[k] = f;
    }
}

template <size_t kStride>
void StridedFirRun(const float* HWY_RESTRICT h, uint32_t uTaps, const float* HWY_RESTRICT x, uint32_t uStride,
                   uint32_t uOutputs, float* HWY_RESTRICT out)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    const size_t uVector = uTaps - uTaps % N;
    auto tail = hn::Zero(d);
    if (uTaps >= N) {
        // Lanes below N - (uTaps - uVector) repeat taps the vectors took.
        tail = hn::IfThenZeroElse(hn::FirstN(d, N - (uTaps - uVector)), hn::LoadU(d, h + uTaps - N));
    }
    size_t m = 0;
    // Twelve outputs share each load of the taps: the loads, not the
    // multiply-adds, bound the loop with fewer; with more, the sums would
    // leave the registers.
    for (; m + 12 <= uOutputs; m += 12)
        StridedFirOutputs<12, kStride>(d, h, uTaps, uVector, tail, x + m * uStride, uStride, out + m);
    for (; m + 4 <= uOutputs; m += 4)
        StridedFirOutputs<4, kStride>(d, h, uTaps, uVector, tail, x + m * uStride, uStride, out + m);
    for (; m < uOutputs; ++m)
        out[m] = DotImpl(h, x + m * uStride, uTaps);
}

void StridedFirImpl(const float* HWY_RESTRICT h, uint32_t uTaps, const float* HWY_RESTRICT x, uint32_t uStride,
                    uint32_t uOutputs, float* HWY_RESTRICT out)
{
    // The decimation factors the resamplers use, and the plain FIR.
    switch (uStride) {
    case 1:
        return StridedFirRun<1>(h, uTaps, x, uStride, uOutputs, out);
    case 2:
        return StridedFirRun<2>(h, uTaps, x, uStride, uOutputs, out);
    case 4:
        return StridedFirRun<4>(h, uTaps, x, uStride, uOutputs, out);
    case 8:
        return StridedFirRun<8>(h, uTaps, x, uStride, uOutputs, out);
    default:
        return StridedFirRun<0>(h, uTaps, x, uStride, uOutputs, out);
    }
}

// All phases in one vector (hT rows of N): K inputs' outputs at once, each
// input broadcast once and multiplied into every sum it reaches, so that a
// tap vector is a memory operand rather than a load of its own. Input m
// meets sum k through tap m - k; the sums still take their taps in order, as
// InterpolateLanes does, so the bits are the same.
template <size_t K, class D>
HWY_INLINE void InterpolateOneGroup(D d, const float* HWY_RESTRICT hT, size_t uTaps, const float* HWY_RESTRICT x,
                                    float* HWY_RESTRICT out)
{
    const size_t N = hn::Lanes(d);
    hn::Vec<D> s[K];
#pragma GCC unroll 16
    for (size_t k = 0; k < K; ++k)
        s[k] = hn::Zero(d);
    // The first K - 1 inputs reach only the sums up to their own.
#pragma GCC unroll 16
    for (size_t m = 0; m + 1 < K; ++m) {
        const auto v = hn::Set(d, x[m]);
#pragma GCC unroll 16
        for (size_t k = 0; k <= m; ++k)
            s[k] = hn::MulAdd(hn::LoadU(d, hT + (m - k) * N), v, s[k]);
    }
    const auto step = [&](size_t m) {
        const auto v = hn::Set(d, x[m]);
        const float* pH = hT + m * N;
        // Hidden from the optimiser: it would keep the tap vectors the next
        // input shares in registers, run out of them and shuffle the rest.
        asm("" : "+r"(pH));
#pragma GCC unroll 16
        for (size_t k = 0; k < K; ++k)
            s[k] = hn::MulAdd(hn::LoadU(d, pH - k * N), v, s[k]);
    };
    size_t m = K - 1;
    // Two inputs a pass halve the loop's own instructions.
    for (; m + 2 <= uTaps; m += 2) {
        step(m);
        step(m + 1);
    }
    if (m < uTaps)
        step(m);
    // The last K - 1 inputs reach only the later sums.
#pragma GCC unroll 16
    for (size_t r = 0; r + 1 < K; ++r) {
        const auto v = hn::Set(d, x[uTaps + r]);
        const float* pH = hT + (uTaps + r) * N;
#pragma GCC unroll 16
        for (size_t k = r + 1; k < K; ++k)
            s[k] = hn::MulAdd(hn::LoadU(d, pH - k * N), v, s[k]);
    }
#pragma GCC unroll 16
    for (size_t k = 0; k < K; ++k)
        hn::StoreU(s[k], d, out + k * N);
}

// One group of phases at a time, D at most as wide as the phase count
// divides; eight inputs share each load of the transposed taps, and their
// eight sums hide the multiply-adds' latency.
template <class D>
void InterpolateLanes(D d, const float* HWY_RESTRICT hT, size_t uPhases, size_t uTaps, const float* HWY_RESTRICT x,
                      size_t uInputs, float* HWY_RESTRICT out)
{
    const size_t N = hn::Lanes(d);
    size_t n = 0;
    if (uPhases == N && uTaps >= 14) {
        for (; n + 14 <= uInputs; n += 14)
            InterpolateOneGroup<14>(d, hT, uTaps, x + n, out + n * N);
        // The rest as one smaller group: one input at a time would load and
        // broadcast for every tap of every input.
        const size_t uRest = uInputs - n;
        if (uRest >= 8) {
            InterpolateOneGroup<8>(d, hT, uTaps, x + n, out + n * N);
            n += 8;
        }
        if (uInputs - n >= 4) {
            InterpolateOneGroup<4>(d, hT, uTaps, x + n, out + n * N);
            n += 4;
        }
        if (uInputs - n >= 2) {
            InterpolateOneGroup<2>(d, hT, uTaps, x + n, out + n * N);
            n += 2;
        }
    }
    for (; n + 8 <= uInputs; n += 8)
        for (size_t p = 0; p < uPhases; p += N) {
            auto s0 = hn::Zero(d), s1 = hn::Zero(d), s2 = hn::Zero(d), s3 = hn::Zero(d);
            auto s4 = hn::Zero(d), s5 = hn::Zero(d), s6 = hn::Zero(d), s7 = hn::Zero(d);
            const float* pX = x + n;
            const float* pH = hT + p;
            for (size_t j = 0; j < uTaps; ++j, ++pX, pH += uPhases) {
                const auto c = hn::LoadU(d, pH);
                s0 = hn::MulAdd(c, hn::Set(d, pX[0]), s0);
                s1 = hn::MulAdd(c, hn::Set(d, pX[1]), s1);
                s2 = hn::MulAdd(c, hn::Set(d, pX[2]), s2);
                s3 = hn::MulAdd(c, hn::Set(d, pX[3]), s3);
                s4 = hn::MulAdd(c, hn::Set(d, pX[4]), s4);
                s5 = hn::MulAdd(c, hn::Set(d, pX[5]), s5);
                s6 = hn::MulAdd(c, hn::Set(d, pX[6]), s6);
                s7 = hn::MulAdd(c, hn::Set(d, pX[7]), s7);
            }
            float* pOut = out + n * uPhases + p;
            hn::StoreU(s0, d, pOut);
            hn::StoreU(s1, d, pOut + uPhases);
            hn::StoreU(s2, d, pOut + 2 * uPhases);
            hn::StoreU(s3, d, pOut + 3 * uPhases);
            hn::StoreU(s4, d, pOut + 4 * uPhases);
            hn::StoreU(s5, d, pOut + 5 * uPhases);
            hn::StoreU(s6, d, pOut + 6 * uPhases);
            hn::StoreU(s7, d, pOut + 7 * uPhases);
        }
    for (; n < uInputs; ++n)
        for (size_t p = 0; p < uPhases; p += N) {
            auto s = hn::Zero(d);
            for (size_t j = 0; j < uTaps; ++j)
                s = hn::MulAdd(hn::LoadU(d, hT + j * uPhases + p), hn::Set(d, x[n + j]), s);
            hn::StoreU(s, d, out + n * uPhases + p);
        }
}

void PolyphaseInterpolateImpl(const float* HWY_RESTRICT hT, uint32_t uPhases, uint32_t uTaps,
                              const float* HWY_RESTRICT x, uint32_t uInputs, float* HWY_RESTRICT out)
{
    if (uPhases % 8 == 0)
        InterpolateLanes(hn::CappedTag<float, 8>(), hT, uPhases, uTaps, x, uInputs, out);
    else if (uPhases % 4 == 0)
        InterpolateLanes(hn::CappedTag<float, 4>(), hT, uPhases, uTaps, x, uInputs, out);
    else
        InterpolateLanes(hn::CappedTag<float, 1>(), hT, uPhases, uTaps, x, uInputs, out);
}

void ComplexMultiplyAccumulateImpl(uint32_t n, const float* HWY_RESTRICT a, const float* HWY_RESTRICT b,
                                   float* HWY_RESTRICT acc)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    size_t k = 0;
    for (; k + N <= n; k += N) {
        hn::Vec<decltype(d)> ar, ai, br, bi, cr, ci;
        hn::LoadInterleaved2(d, a + 2 * k, ar, ai);
        hn::LoadInterleaved2(d, b + 2 * k, br, bi);
        hn::LoadInterleaved2(d, acc + 2 * k, cr, ci);
        cr = hn::NegMulAdd(ai, bi, hn::MulAdd(ar, br, cr));
        ci = hn::MulAdd(ai, br, hn::MulAdd(ar, bi, ci));
        hn::StoreInterleaved2(cr, ci, d, acc + 2 * k);
    }
    for (; k < n; ++k) {
        const float ar = a[2 * k], ai = a[2 * k + 1];
        const float br = b[2 * k], bi = b[2 * k + 1];
        acc[2 * k] += ar * br - ai * bi;
        acc[2 * k + 1] += ar * bi + ai * br;
    }
}

template <class D, class V>
V SignOf(D d, V v)
{
    return hn::IfThenElse(hn::Gt(v, hn::Zero(d)), hn::Set(d, 1.0f),
                          hn::IfThenElseZero(hn::Lt(v, hn::Zero(d)), hn::Set(d, -1.0f)));
}

// Cephes' single-precision logarithm, for x >= 1 (NaN and infinity pass).
template <class D, class V>
V CephesLog(D d, V x)
{
    const hn::RebindToSigned<D> di;
    const auto one = hn::Set(d, 1.0f);
    const auto bits = hn::BitCast(di, x);
    // frexp: x = m 2^e with m in [0.5, 1).
    auto e = hn::Sub(hn::And(hn::ShiftRight<23>(bits), hn::Set(di, 0xff)), hn::Set(di, 126));
    auto m = hn::BitCast(d, hn::Or(hn::And(bits, hn::Set(di, int32_t(0x807fffff))), hn::Set(di, 0x3f000000)));
    const auto small = hn::Lt(m, hn::Set(d, 0.707106781186547524f));
    e = hn::IfThenElse(hn::RebindMask(di, small), hn::Sub(e, hn::Set(di, 1)), e);
    m = hn::IfThenElse(small, hn::Sub(hn::Add(m, m), one), hn::Sub(m, one));
    const auto z = hn::Mul(m, m);
    auto y = hn::Set(d, 7.0376836292e-2f);
    y = hn::Sub(hn::Mul(y, m), hn::Set(d, 1.1514610310e-1f));
    y = hn::Add(hn::Mul(y, m), hn::Set(d, 1.1676998740e-1f));
    y = hn::Sub(hn::Mul(y, m), hn::Set(d, 1.2420140846e-1f));
    y = hn::Add(hn::Mul(y, m), hn::Set(d, 1.4249322787e-1f));
    y = hn::Sub(hn::Mul(y, m), hn::Set(d, 1.6668057665e-1f));
    y = hn::Add(hn::Mul(y, m), hn::Set(d, 2.0000714765e-1f));
    y = hn::Sub(hn::Mul(y, m), hn::Set(d, 2.4999993993e-1f));
    y = hn::Add(hn::Mul(y, m), hn::Set(d, 3.3333331174e-1f));
    y = hn::Mul(hn::Mul(y, m), z);
    const auto fe = hn::ConvertTo(d, e);
    y = hn::Add(y, hn::Mul(fe, hn::Set(d, -2.12194440e-4f)));
    y = hn::Add(y, hn::Mul(hn::Set(d, -0.5f), z));
    const auto r = hn::Add(hn::Add(m, y), hn::Mul(fe, hn::Set(d, 0.693359375f)));
    return hn::IfThenElse(hn::Or(hn::IsNaN(x), hn::IsInf(x)), x, r);
}

// Cephes' single-precision exponential, for 0 <= x <= 88.37626 (NaN passes).
template <class D, class V>
V CephesExp(D d, V x)
{
    const hn::RebindToSigned<D> di;
    const auto fx = hn::Floor(hn::Add(hn::Mul(x, hn::Set(d, 1.44269504088896341f)), hn::Set(d, 0.5f)));
    auto r = hn::Sub(x, hn::Mul(fx, hn::Set(d, 0.693359375f)));
    r = hn::Sub(r, hn::Mul(fx, hn::Set(d, -2.12194440e-4f)));
    const auto z = hn::Mul(r, r);
    auto y = hn::Set(d, 1.9875691500e-4f);
    y = hn::Add(hn::Mul(y, r), hn::Set(d, 1.3981999507e-3f));
    y = hn::Add(hn::Mul(y, r), hn::Set(d, 8.3334519073e-3f));
    y = hn::Add(hn::Mul(y, r), hn::Set(d, 4.1665795894e-2f));
    y = hn::Add(hn::Mul(y, r), hn::Set(d, 1.6666665459e-1f));
    y = hn::Add(hn::Mul(y, r), hn::Set(d, 5.0000001201e-1f));
    y = hn::Add(hn::Add(hn::Mul(y, z), r), hn::Set(d, 1.0f));
    // ldexp in two steps, so that 2^128 at the top of the range stays exact.
    const auto n = hn::ConvertTo(di, hn::IfThenElseZero(hn::Not(hn::IsNaN(fx)), fx));
    const auto n1 = hn::ShiftRight<1>(n);
    const auto n2 = hn::Sub(n, n1);
    const auto p1 = hn::BitCast(d, hn::ShiftLeft<23>(hn::Add(n1, hn::Set(di, 127))));
    const auto p2 = hn::BitCast(d, hn::ShiftLeft<23>(hn::Add(n2, hn::Set(di, 127))));
    return hn::IfThenElse(hn::IsNaN(x), x, hn::Mul(hn::Mul(y, p1), p2));
}

// sign(u) ln(49 |u| + 1) / ln 50 and its inverse, as the log-domain table
// reading maps its input and output.
template <class D, class V>
V Warp(D d, V u)
{
    const auto l = CephesLog(d, hn::Add(hn::Mul(hn::Set(d, 49.0f), hn::Abs(u)), hn::Set(d, 1.0f)));
    return hn::Mul(hn::Mul(SignOf(d, u), l), hn::Set(d, 0.2556222f));
}

template <class D, class V>
V Unwarp(D d, V t)
{
    const auto vLimit = hn::Set(d, 88.37626f);
    const auto a = hn::Mul(hn::Abs(t), hn::Set(d, 3.912023f));
    // NaN reads as the limit, as a comparison that fails would choose.
    const auto e = CephesExp(d, hn::IfThenElse(hn::Lt(a, vLimit), a, vLimit));
    return hn::Mul(hn::Mul(SignOf(d, t), hn::Sub(e, hn::Set(d, 1.0f))), hn::Set(d, 0.02f));
}

struct TableReading {
    const float* pTable;
    float fLo, fScale, fTop;
};

// The reading's variant is a template argument, so that the loop carries no
// test of it.
template <bool kSymmetric, bool kLog, class D>
void ShapeLanes(D d, float* HWY_RESTRICT x, const TableReading& r)
{
    const hn::RebindToSigned<D> di;
    const auto vZero = hn::Zero(d), vOne = hn::Set(d, 1.0f);
    const auto vFadeStart = hn::Set(d, 1e-7f), vFadeEnd = hn::Set(d, 1e-6f);
    const auto v = hn::LoadU(d, x);
    const auto a = hn::Abs(v);
    auto m = kSymmetric ? a : v;
    if (kLog)
        m = Warp(d, m);
    const auto pos = hn::Mul(hn::Sub(m, hn::Set(d, r.fLo)), hn::Set(d, r.fScale));
    // Clamped before truncation; NaN gives an index inside the table too
    // (0, or the top where Max passes NaN on), and a NaN value all the same.
    const auto c = hn::Min(hn::Max(pos, vZero), hn::Set(d, r.fTop));
    const auto idx = hn::ConvertTo(di, c);
    const auto t0 = hn::GatherIndex(d, r.pTable, idx);
    const auto t1 = hn::GatherIndex(d, r.pTable + 1, idx);
    auto f = hn::Add(t0, hn::Mul(hn::Sub(pos, hn::ConvertTo(d, idx)), hn::Sub(t1, t0)));
    if (kLog)
        f = Unwarp(d, f);
    if (kSymmetric)
        f = hn::IfThenElse(hn::Ge(v, vZero), f, hn::Neg(f));
    // Audio seldom comes near the fade: most vectors are fully shaped, where
    // the blend below is f + 0 v (NaN for an infinite input, as there).
    const auto bSmall = hn::Lt(a, vFadeEnd);
    if (hn::AllFalse(d, bSmall)) {
        hn::StoreU(hn::MulAdd(vZero, v, f), d, x);
        return;
    }
    // The fade's slope 1 / 9e-7 as a product, not a division.
    const auto w = hn::IfThenElse(
        bSmall, hn::IfThenElseZero(hn::Ge(a, vFadeStart), hn::Mul(hn::Sub(a, vFadeStart), hn::Set(d, 1111111.1f))),
        vOne);
    hn::StoreU(hn::Add(hn::Mul(f, w), hn::Mul(hn::Sub(vOne, w), v)), d, x);
}

template <bool kSymmetric, bool kLog>
void ShapeAll(float* HWY_RESTRICT x, uint32_t n, const TableReading& r)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    size_t i = 0;
    for (; i + N <= n; i += N)
        ShapeLanes<kSymmetric, kLog>(d, x + i, r);
    for (; i < n; ++i)
        ShapeLanes<kSymmetric, kLog>(hn::CappedTag<float, 1>(), x + i, r);
}

void ShapeThroughTableImpl(float* HWY_RESTRICT x, uint32_t n, const float* HWY_RESTRICT pTable, float fLo,
                           float fScale, float fTop, bool bSymmetric, bool bLog)
{
    const TableReading r = {pTable, fLo, fScale, fTop};
    if (bSymmetric)
        bLog ? ShapeAll<true, true>(x, n, r) : ShapeAll<true, false>(x, n, r);
    else
        bLog ? ShapeAll<false, true>(x, n, r) : ShapeAll<false, false>(x, n, r);
}

// The gains folded into the two products the shape needs: the argument
// x fIn fDrive fSlope and the dry term x fIn fDry fOut. Each fold moves the
// result by a rounding of its own, far below the arctangent's error.
struct ArctangentGains {
    float fArgument, fWet, fDry;
};

// Highway's arctangent polynomial, the argument folded into [0, 1] as
// min(1, a) / max(1, a): a / 1 is exact below 1, so this quotient equals the
// blend of a and 1 / a at two instructions fewer (the operand order keeps a
// NaN argument NaN on x86). Horner's steps take each coefficient straight
// from memory, where Estrin's pairs copy and reload them; the roundings move
// by an ULP at most, still within 3 of the exact arctangent.
template <class D, class V>
V Arctangent(D d, V x)
{
    static constexpr float kPoly[8] = {-0.333331018686294555664062f, +0.199926957488059997558594f,
                                       -0.142027363181114196777344f, +0.106347933411598205566406f,
                                       -0.0748900920152664184570312f, +0.0425049886107444763183594f,
                                       -0.0159569028764963150024414f, +0.00282363896258175373077393f};
    const auto vOne = hn::Set(d, 1.0f);
    const auto vSign = hn::And(hn::SignBit(d), x);
    const auto a = hn::Xor(x, vSign);
    const auto bAbove = hn::Gt(a, vOne);
    const auto r = hn::Div(hn::Min(vOne, a), hn::Max(vOne, a));
    const auto r2 = hn::Mul(r, r);
    auto p = hn::Set(d, kPoly[7]);
    for (int k = 6; k >= 0; --k)
        p = hn::MulAdd(p, r2, hn::Set(d, kPoly[k]));
    const auto t = hn::MulAdd(p, hn::Mul(r2, r), r);
    return hn::Or(hn::IfThenElse(bAbove, hn::Sub(hn::Set(d, 1.57079632679489661923132169f), t), t), vSign);
}

template <class D>
void ArctangentLanes(D d, float* HWY_RESTRICT x, const ArctangentGains& g)
{
    const auto v = hn::LoadU(d, x);
    const auto y = Arctangent(d, hn::Mul(v, hn::Set(d, g.fArgument)));
    hn::StoreU(hn::MulAdd(v, hn::Set(d, g.fDry), hn::Mul(y, hn::Set(d, g.fWet))), d, x);
}

void ArctangentShapeImpl(float* HWY_RESTRICT x, uint32_t n, const ShapeGains& gains, float fSlope)
{
    // Local, so that the stores to x cannot reach them: their broadcasts
    // leave the loop.
    const ArctangentGains g = {gains.fIn * gains.fDrive * fSlope, gains.fWet * gains.fOut,
                               gains.fIn * gains.fDry * gains.fOut};
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    size_t i = 0;
    // Four vectors a pass share the loop's own instructions.
#pragma GCC unroll 4
    for (; i + N <= n; i += N)
        ArctangentLanes(d, x + i, g);
    // The tail through the same polynomial, one lane at a time.
    for (; i < n; ++i)
        ArctangentLanes(hn::CappedTag<float, 1>(), x + i, g);
}

// The float part of a curve reading: u, and the two weighted points.
template <class DF, class V = hn::Vec<DF>>
void CurvePoints(DF df, const float* HWY_RESTRICT x, const ShapeGains& g, float fScale, const float* HWY_RESTRICT pCurve,
                 uint32_t uHalf, V& u, V& w0, V& w1)
{
    const hn::RebindToSigned<DF> di;
    const auto vZero = hn::Zero(df), vHalf = hn::Set(df, float(uHalf));
    u = hn::Mul(hn::LoadU(df, x), hn::Set(df, g.fIn));
    const auto d = hn::Mul(hn::Mul(u, hn::Set(df, g.fDrive)), hn::Set(df, fScale));
    const auto bPositive = hn::Ge(d, vZero);
    const auto vSide = hn::IfThenZeroElse(hn::RebindMask(di, bPositive), hn::Set(di, 1));
    const auto p = hn::IfThenElse(bPositive, hn::Mul(d, vHalf), hn::Mul(hn::Neg(d), vHalf));
    const auto bInside = hn::Lt(p, vHalf);
    // Outside, the end point with weight 1 and its own index again (weight 0).
    const auto k = hn::ConvertTo(di, hn::IfThenElse(bInside, p, vHalf));
    const auto f = hn::IfThenElseZero(bInside, hn::Sub(p, hn::ConvertTo(df, k)));
    const auto i0 = hn::Add(hn::Add(k, k), vSide);
    const auto i1 = hn::IfThenElse(hn::RebindMask(di, bInside), hn::Add(i0, hn::Set(di, 2)), i0);
    w0 = hn::Mul(hn::Sub(hn::Set(df, 1.0f), f), hn::GatherIndex(df, pCurve, i0));
    w1 = hn::Mul(f, hn::GatherIndex(df, pCurve, i1));
}

template <class DF, class V>
V CurveOutput(DF df, V u, V y, const ShapeGains& g)
{
    return hn::Mul(hn::Add(hn::Mul(y, hn::Set(df, g.fWet)), hn::Mul(u, hn::Set(df, g.fDry))), hn::Set(df, g.fOut));
}

// Times the reciprocal of 32767: within a double rounding of the quotient,
// far below the float the sum becomes.
constexpr double kCurveUnit = 1.0 / 32767.0;

// As many floats as dd has doubles.
template <class DD>
void CurveLanes(DD dd, float* HWY_RESTRICT x, const ShapeGains& g, float fScale, const float* HWY_RESTRICT pCurve,
                uint32_t uHalf)
{
    const hn::Rebind<float, DD> df;
    hn::Vec<decltype(df)> u, w0, w1;
    CurvePoints(df, x, g, fScale, pCurve, uHalf, u, w0, w1);
    const auto vUnit = hn::Set(dd, kCurveUnit);
    const auto y = hn::Add(hn::Mul(hn::PromoteTo(dd, w0), vUnit), hn::Mul(hn::PromoteTo(dd, w1), vUnit));
    hn::StoreU(CurveOutput(df, u, hn::DemoteTo(df, y), g), df, x);
}

void CurveTableShapeImpl(float* HWY_RESTRICT x, uint32_t n, const ShapeGains& gains, float fScale,
                         const float* HWY_RESTRICT pCurve, uint32_t uHalf)
{
    // A copy the stores to x cannot reach, as in ArctangentShapeImpl.
    const ShapeGains g = gains;
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    // Full float vectors, each half summed in double.
    const hn::ScalableTag<float> df;
    const hn::Half<decltype(df)> dh;
    const hn::Repartition<double, decltype(df)> dd;
    const size_t N = hn::Lanes(df);
    const auto vUnit = hn::Set(dd, kCurveUnit);
    for (; i + N <= n; i += N) {
        hn::Vec<decltype(df)> u, w0, w1;
        CurvePoints(df, x + i, g, fScale, pCurve, uHalf, u, w0, w1);
        const auto lo = hn::Add(hn::Mul(hn::PromoteTo(dd, hn::LowerHalf(dh, w0)), vUnit),
                                hn::Mul(hn::PromoteTo(dd, hn::LowerHalf(dh, w1)), vUnit));
        const auto hi = hn::Add(hn::Mul(hn::PromoteTo(dd, hn::UpperHalf(dh, w0)), vUnit),
                                hn::Mul(hn::PromoteTo(dd, hn::UpperHalf(dh, w1)), vUnit));
        const auto y = hn::Combine(df, hn::DemoteTo(dh, hi), hn::DemoteTo(dh, lo));
        hn::StoreU(CurveOutput(df, u, y, g), df, x + i);
    }
#endif
    for (; i < n; ++i)
        CurveLanes(hn::CappedTag<double, 1>(), x + i, g, fScale, pCurve, uHalf);
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

HWY_EXPORT(DotImpl);
HWY_EXPORT(StridedFirImpl);
HWY_EXPORT(PolyphaseInterpolateImpl);
HWY_EXPORT(ComplexMultiplyAccumulateImpl);
HWY_EXPORT(ShapeThroughTableImpl);
HWY_EXPORT(ArctangentShapeImpl);
HWY_EXPORT(CurveTableShapeImpl);

float Dot(const float* a, const float* b, uint32_t n)
{
    return HWY_DYNAMIC_DISPATCH(DotImpl)(a, b, n);
}

void StridedFir(const float* h, uint32_t uTaps, const float* x, uint32_t uStride, uint32_t uOutputs, float* out)
{
    HWY_DYNAMIC_DISPATCH(StridedFirImpl)(h, uTaps, x, uStride, uOutputs, out);
}

void PolyphaseInterpolate(const float* hT, uint32_t uPhases, uint32_t uTaps, const float* x, uint32_t uInputs,
                          float* out)
{
    HWY_DYNAMIC_DISPATCH(PolyphaseInterpolateImpl)(hT, uPhases, uTaps, x, uInputs, out);
}

void ComplexMultiplyAccumulate(uint32_t n, const float* a, const float* b, float* acc)
{
    HWY_DYNAMIC_DISPATCH(ComplexMultiplyAccumulateImpl)(n, a, b, acc);
}

void ShapeThroughTable(float* x, uint32_t n, const float* pTable, float fLo, float fScale, float fTop, bool bSymmetric,
                       bool bLog)
{
    HWY_DYNAMIC_DISPATCH(ShapeThroughTableImpl)(x, n, pTable, fLo, fScale, fTop, bSymmetric, bLog);
}

void ArctangentShape(float* x, uint32_t n, const ShapeGains& gains, float fSlope)
{
    HWY_DYNAMIC_DISPATCH(ArctangentShapeImpl)(x, n, gains, fSlope);
}

void CurveTableShape(float* x, uint32_t n, const ShapeGains& gains, float fScale, const float* pCurve, uint32_t uHalf)
{
    HWY_DYNAMIC_DISPATCH(CurveTableShapeImpl)(x, n, gains, fScale, pCurve, uHalf);
}

} // namespace Simd
#endif
