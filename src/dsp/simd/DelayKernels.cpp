// Compiled once per target by Highway's foreach_target, like Kernels.cpp.
#undef HWY_TARGET_INCLUDE
// The path foreach_target.h includes again for each further target. It must be this file's own, or
// another file's kernels would be compiled in place of these.
#define HWY_TARGET_INCLUDE "dsp/simd/DelayKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

#include "dsp/simd/DelayKernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

HWY_BEFORE_NAMESPACE();
namespace Simd {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The polynomial holds within this angle; beyond it (or for NaN) the lane
// is taken again through the library.
constexpr float kSineRange = 39000.0f;

// With kAdd, pAdd's values are added to the shapes afterwards, as a pass of
// their own would.
template <bool kAdd, class D>
void SineLanes(D d, float* HWY_RESTRICT x, float fDrive, float fAngle, float fNorm, const float* HWY_RESTRICT pAdd)
{
    // The order of the two products fixes their rounding. With x = 0.5, fDrive = 2 and fAngle =
    // 1.5 the angle is 1.5, and the shape is sin(1.5) / fNorm.
    const auto a = hn::Mul(hn::Mul(hn::LoadU(d, x), hn::Set(d, fDrive)), hn::Set(d, fAngle));
    // A comparison with NaN is false, so a NaN lane counts as out of range and goes the slow way.
    const auto inRange = hn::Le(hn::Abs(a), hn::Set(d, kSineRange));
    const auto y = hn::Div(hn::Sin(d, a), hn::Set(d, fNorm));
    if (HWY_LIKELY(hn::AllTrue(d, inRange))) {
        hn::StoreU(kAdd ? hn::Add(y, hn::LoadU(d, pAdd)) : y, d, x);
        return;
    }
    // Slow path: the polynomial's results are stored first and only the lanes out of range are
    // overwritten, so a lane's value does not depend on its neighbours. x no longer holds the
    // input by then, which is why the angles are kept in an array.
    hn::StoreU(y, d, x);
    float angles[64 / sizeof(float)]; // the widest vector here: 512 bits
    hn::StoreU(a, d, angles);
    for (size_t i = 0; i < hn::Lanes(d); ++i)
        if (!(std::fabs(angles[i]) <= kSineRange))
            x[i] = std::sin(angles[i]) / fNorm;
    // Added only now, since the library results above replace whole lanes and would wipe out an
    // earlier sum.
    if (kAdd)
        hn::StoreU(hn::Add(hn::LoadU(d, x), hn::LoadU(d, pAdd)), d, x);
}

// kAdd is a template parameter so that the loop carries no test for pAdd. Without it pAdd is null,
// and the offset stays 0 so that no arithmetic is done on a null pointer.
template <bool kAdd>
void SineShapeLoop(float* HWY_RESTRICT x, uint32_t n, float fDrive, float fAngle, float fNorm,
                   const float* HWY_RESTRICT pAdd)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    size_t i = 0;
    for (; i + N <= n; i += N)
        SineLanes<kAdd>(d, x + i, fDrive, fAngle, fNorm, pAdd + (kAdd ? i : 0));
    // The tail through the same polynomial, one lane at a time.
    for (; i < n; ++i)
        SineLanes<kAdd>(hn::CappedTag<float, 1>(), x + i, fDrive, fAngle, fNorm, pAdd + (kAdd ? i : 0));
}

void SineShapeImpl(float* HWY_RESTRICT x, uint32_t n, float fDrive, float fAngle, float fNorm,
                   const float* HWY_RESTRICT pAdd)
{
    if (pAdd)
        SineShapeLoop<true>(x, n, fDrive, fAngle, fNorm, pAdd);
    else
        SineShapeLoop<false>(x, n, fDrive, fAngle, fNorm, pAdd);
}

// As many floats as dd has doubles.
template <class DD>
void PowerArctangentLanes(DD dd, float* HWY_RESTRICT x, double dPower, double dInversePower, float fFloor)
{
    // The arithmetic runs in double but the data are floats, so each step loads and stores only as
    // many floats as dd has lanes.
    const hn::Rebind<float, DD> df;
    const auto u = hn::LoadU(df, x);
    const auto a = hn::Abs(u);
    // Below the floor, and 0 itself, the shape is 0; infinity is the
    // largest float (whose shape is already the limit). NaN is kept apart.
    const auto nan = hn::IsNaN(u);
    // NaN lanes join the zero mask only to keep them out of the logarithms; the last line gives
    // them back. Masked lanes compute with a stand-by 1.0, and their result is dropped.
    const auto zero = hn::Or(hn::Lt(a, hn::Set(df, fFloor)), nan);
    const auto ad = hn::PromoteTo(dd, hn::IfThenElse(zero, hn::Set(df, 1.0f),
                                                     hn::Min(a, hn::Set(df, 3.4028234663852886e38f))));
    // a >= fFloor > 0: both logarithms see normal positive values, and the
    // power stays far inside the exponential's range.
    const auto t = hn::Exp(dd, hn::Mul(hn::Set(dd, dPower), hn::Log(dd, ad)));
    // Powers are taken as exp(p * log(v)), so the shape is atan(a^dPower)^dInversePower. For x =
    // 1, dPower = 2 and dInversePower = 0.5: t = 1, atan gives 0.7854 and the result is 0.8862; x
    // = -1 gives -0.8862 by the sign step below.
    const auto y = hn::Exp(dd, hn::Mul(hn::Set(dd, dInversePower), hn::Log(dd, hn::Atan(dd, t))));
    const auto m = hn::IfThenZeroElse(zero, hn::DemoteTo(df, y));
    const auto v = hn::IfThenElse(hn::Lt(u, hn::Zero(df)), hn::Neg(m), m);
    hn::StoreU(hn::IfThenElse(nan, u, v), df, x);
}

void PowerArctangentShapeImpl(float* HWY_RESTRICT x, uint32_t n, float fPower, float fInversePower, float fFloor)
{
    const hn::ScalableTag<double> dd;
    // Counts doubles, not floats: on a 256-bit target each step takes 4 samples. The tail runs the
    // same function on one lane, so a sample's shape does not hang on its place in the block.
    const size_t N = hn::Lanes(dd);
    size_t i = 0;
    for (; i + N <= n; i += N)
        PowerArctangentLanes(dd, x + i, fPower, fInversePower, fFloor);
    for (; i < n; ++i)
        PowerArctangentLanes(hn::CappedTag<double, 1>(), x + i, fPower, fInversePower, fFloor);
}

// |x|, or 0 for NaN, which a peak leaves out.
template <class D, class V = hn::Vec<D>>
HWY_INLINE V PeakLanes(D /*d*/, V x)
{
    // Zeroing NaN here keeps it away from hn::Max, so the peak does not depend on how a target's
    // maximum treats it.
    const V a = hn::Abs(x);
    return hn::IfThenZeroElse(hn::IsNaN(a), a);
}

// Never returns less than the fPeak passed in, so a peak can be carried from block to block. A
// null c leaves out the third factor. With a = {0.5, -2}, b = {1, 0.5}, no c and fPeak = 0.8, the
// products 0.5 and -1 give 1.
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
        vPeak = hn::Max(vPeak, PeakLanes(d, p));
    }
    // Magnitudes only: the largest is the same in any order.
    fPeak = std::max(fPeak, hn::GetLane(hn::MaxOfLanes(d, vPeak)));
    // fPeak must stay the first argument: std::max returns its first when the comparison fails, so
    // a NaN product is passed over as in PeakLanes.
    for (; i < n; ++i)
        fPeak = std::max(fPeak, std::fabs(c ? a[i] * b[i] * c[i] : a[i] * b[i]));
    return fPeak;
}

// A cubic through y0 at x = 0 and y1 at x = 1, with ym1 and y2 shaping the curve between. For 0,
// 0, 1, 0 and x = 0.5: a0 = -1, a1 = 1, a2 = 1, and the nested steps give 0.5, 1.25 and 0.625.
template <class D, class V = hn::Vec<D>>
V Cubic(D /*d*/, V ym1, V y0, V y1, V y2, V x)
{
    const V a0 = hn::Add(hn::Sub(hn::Sub(y2, y1), ym1), y0);
    const V a1 = hn::Sub(hn::Sub(ym1, y0), a0);
    const V a2 = hn::Sub(y1, ym1);
    // Written as multiply-adds, so that every lane takes the same roundings
    // however the compiler would fuse a product and a sum.
    return hn::MulAdd(hn::MulAdd(hn::MulAdd(a0, x, a1), x, a2), x, y0);
}

// One frame through the same operations as a whole vector.
void CubicReadFrame(const float* HWY_RESTRICT pMemory, uint32_t uFrames, uint32_t k, float x, float* pOut0,
                    float* pOut1)
{
    const hn::CappedTag<float, 1> d1;
    // The four neighbours in a ring of uFrames: with 8 frames, k = 7 reads 6, 7, 0 and 1, and k =
    // 0 takes frame 7 as its predecessor. One subtraction is enough only while k < uFrames and
    // uFrames is at least 2.
    const size_t f[4] = {k == 0 ? uFrames - 1 : k - 1, k, k + 1 >= uFrames ? k + 1 - uFrames : k + 1,
                         k + 2 >= uFrames ? k + 2 - uFrames : k + 2};
    const auto vx = hn::Set(d1, x);
    // The memory is interleaved stereo, so channel c of frame f is at 2 * f + c.
    for (size_t c = 0; c < 2; ++c) {
        const auto y = Cubic(d1, hn::Set(d1, pMemory[2 * f[0] + c]), hn::Set(d1, pMemory[2 * f[1] + c]),
                             hn::Set(d1, pMemory[2 * f[2] + c]), hn::Set(d1, pMemory[2 * f[3] + c]), vx);
        hn::StoreU(y, d1, c == 0 ? pOut0 : pOut1);
    }
}

void CubicReadStereoImpl(const float* HWY_RESTRICT pMemory, uint32_t uFrames, const uint32_t* HWY_RESTRICT pFrames,
                         const float* HWY_RESTRICT pFractions, uint32_t n, float* HWY_RESTRICT pOut0,
                         float* HWY_RESTRICT pOut1)
{
    const hn::ScalableTag<float> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const size_t N = hn::Lanes(d);
    // Iota once: made per vector, it goes through memory.
    const auto lanes = hn::Iota(du, 0);
    size_t i = 0;
    for (; i + N <= n; i += N) {
        const uint32_t k = pFrames[i];
        // The fast path needs N consecutive frames whose neighbours do not wrap. The last lane
        // reads frame k + N + 1, so with N = 8 and 100 frames k = 90 still fits, reading 89 to 99,
        // while 91 does not. The 64-bit sum cannot overflow.
        const bool bRun = k >= 1 && uint64_t(k) + N + 2 <= uFrames &&
                          hn::AllTrue(du, hn::Eq(hn::LoadU(du, pFrames + i), hn::Add(hn::Set(du, k), lanes)));
        // A delay that is changing, or a read across the ring's end, comes here. CubicReadFrame
        // does the same operations on one lane, so the choice of path does not alter the samples.
        if (!bRun) {
            for (size_t q = i; q < i + N; ++q)
                CubicReadFrame(pMemory, uFrames, pFrames[q], pFractions[q], pOut0 + q, pOut1 + q);
            continue;
        }
        hn::Vec<decltype(d)> y[4][2];
        // Load t starts t frames after k - 1, so lane q of the four loads holds the four
        // neighbours of frame k + q, with no gather.
        for (size_t t = 0; t < 4; ++t)
            hn::LoadInterleaved2(d, pMemory + 2 * (size_t(k) - 1 + t), y[t][0], y[t][1]);
        const auto x = hn::LoadU(d, pFractions + i);
        hn::StoreU(Cubic(d, y[0][0], y[1][0], y[2][0], y[3][0], x), d, pOut0 + i);
        hn::StoreU(Cubic(d, y[0][1], y[1][1], y[2][1], y[3][1], x), d, pOut1 + i);
    }
    for (; i < n; ++i)
        CubicReadFrame(pMemory, uFrames, pFrames[i], pFractions[i], pOut0 + i, pOut1 + i);
}

// fn(d, i) over whole vectors from i = 0, then fn on one-lane vectors over
// the rest.
template <class D, class Fn>
HWY_INLINE void OverLanes(D d, uint32_t n, const Fn& fn)
{
    // fn is given the tag as an argument, so one generic body serves both the whole vectors and
    // the single lanes of the tail.
    const size_t N = hn::Lanes(d);
    size_t i = 0;
    for (; i + N <= n; i += N)
        fn(d, i);
    for (; i < n; ++i)
        fn(hn::CappedTag<hn::TFromD<D>, 1>(), i);
}

// The read positions of the frames in frame (their numbers from uFirst on,
// kWraps: less uFrames once they reach it) into pFrames and pFractions.
template <bool kWraps, class D>
HWY_INLINE void PositionLanes(D d, hn::Vec<D> frame, double dL, double dDelay, const double* HWY_RESTRICT pOffsets,
                              uint32_t* HWY_RESTRICT pFrames, float* HWY_RESTRICT pFractions)
{
    const hn::Rebind<int32_t, D> di;
    const hn::Rebind<float, D> df;
    const auto L = hn::Set(d, dL);
    // One subtraction only, enough for frame numbers below twice dL: with 8 frames, 9 becomes 1.
    if (kWraps)
        frame = hn::IfThenElse(hn::Ge(frame, L), hn::Sub(frame, L), frame);
    auto r = hn::Sub(frame, hn::Set(d, dDelay));
    if (pOffsets)
        r = hn::Add(r, hn::LoadU(d, pOffsets));
    // One wrap in each direction, the upper one second: a tiny negative r plus L can round to L
    // itself, and the next line then makes it 0. With L = 8, frame 2 and a delay of 3.25, r goes
    // from -1.25 to 6.75: frame 6, fraction 0.75.
    r = hn::IfThenElse(hn::Lt(r, hn::Zero(d)), hn::Add(r, L), r);
    r = hn::IfThenElse(hn::Ge(r, L), hn::Sub(r, L), r);
    // Whatever one wrap could not bring into [0, L), such as a delay of many lengths or a NaN,
    // reads from position 0, so the frame number always stays inside the memory.
    r = hn::IfThenElseZero(hn::And(hn::Ge(r, hn::Zero(d)), hn::Lt(r, L)), r);
    const auto k = hn::DemoteTo(di, r); // r >= 0: truncation is the floor
    const hn::RebindToUnsigned<decltype(di)> du;
    hn::StoreU(hn::BitCast(du, k), du, pFrames);
    // The fraction is taken in double before it is narrowed. It can still round up to 1.0f just
    // below a whole frame, where Cubic arrives at the next frame's value, so the read stays
    // continuous.
    hn::StoreU(hn::DemoteTo(df, hn::Sub(r, hn::PromoteTo(d, k))), df, pFractions);
}

void ReadPositionsImpl(uint32_t uFirst, uint32_t uFrames, double dDelay, const double* HWY_RESTRICT pOffsets,
                       uint32_t n, uint32_t* HWY_RESTRICT pFrames, float* HWY_RESTRICT pFractions)
{
    const double dL = uFrames;
    const hn::ScalableTag<double> d;
    const size_t N = hn::Lanes(d);
    // The frame numbers stepped a vector at a time: integers, so the sums
    // are exact. Where the frames stay short of the memory's end, none
    // wraps.
    auto frame = hn::Add(hn::Set(d, double(uFirst)), hn::Iota(d, 0.0));
    // Advances every lane by a whole vector: at 4 lanes from uFirst = 10, 10 to 13 become 14 to
    // 17.
    const auto step = hn::Set(d, double(N));
    size_t i = 0;
    // Decided once for the block, in 64 bits so that the sum cannot overflow. With 8 frames,
    // uFirst = 4 and n = 4 ends at frame 7 and needs no wrap; uFirst = 6 and n = 4 reaches 8 and
    // 9, which become 0 and 1.
    if (uint64_t(uFirst) + n <= uFrames) {
        for (; i + N <= n; i += N, frame = hn::Add(frame, step))
            PositionLanes<false>(d, frame, dL, dDelay, pOffsets ? pOffsets + i : nullptr, pFrames + i, pFractions + i);
    } else {
        for (; i + N <= n; i += N, frame = hn::Add(frame, step))
            PositionLanes<true>(d, frame, dL, dDelay, pOffsets ? pOffsets + i : nullptr, pFrames + i, pFractions + i);
    }
    const hn::CappedTag<double, 1> d1;
    // The wrapping version serves both cases here, as its test changes nothing for frames below
    // uFrames. A null pOffsets is passed on as null, not moved by i, because PositionLanes tests
    // it.
    for (; i < n; ++i)
        PositionLanes<true>(d1, hn::Set(d1, double(uFirst) + double(i)), dL, dDelay, pOffsets ? pOffsets + i : nullptr,
                            pFrames + i, pFractions + i);
}

void InterleaveStereoImpl(uint32_t n, const float* HWY_RESTRICT p0, const float* HWY_RESTRICT p1,
                          float* HWY_RESTRICT pOut)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    size_t i = 0;
    for (; i + N <= n; i += N)
        hn::StoreInterleaved2(hn::LoadU(d, p0 + i), hn::LoadU(d, p1 + i), d, pOut + 2 * i);
    // Plain copies with no arithmetic, so nothing can round differently from the vector loop.
    for (; i < n; ++i) {
        pOut[2 * i] = p0[i];
        pOut[2 * i + 1] = p1[i];
    }
}

void SumOfProductsImpl(uint32_t n, const float* HWY_RESTRICT a, const float* HWY_RESTRICT b,
                       const float* HWY_RESTRICT c, const float* HWY_RESTRICT e, float* HWY_RESTRICT pOut)
{
    OverLanes(hn::ScalableTag<float>(), n, [&](auto d, size_t i) {
        // Both products are rounded before they are added; a fused form would give other bits on
        // some targets.
        const auto ab = hn::Mul(hn::LoadU(d, a + i), hn::LoadU(d, b + i));
        const auto ce = hn::Mul(hn::LoadU(d, c + i), hn::LoadU(d, e + i));
        hn::StoreU(hn::Add(ab, ce), d, pOut + i);
    });
}

void AddInPlaceImpl(uint32_t n, float* HWY_RESTRICT p, const float* HWY_RESTRICT pAdd)
{
    OverLanes(hn::ScalableTag<float>(), n, [&](auto d, size_t i) {
        hn::StoreU(hn::Add(hn::LoadU(d, p + i), hn::LoadU(d, pAdd + i)), d, p + i);
    });
}

// Over doubles: as many floats at a time as the double vector has lanes.
void OffsetToDoubleImpl(uint32_t n, const float* HWY_RESTRICT p, const float* HWY_RESTRICT pOffsets,
                        double* HWY_RESTRICT pOut)
{
    OverLanes(hn::ScalableTag<double>(), n, [&](auto dd, size_t i) {
        const hn::Rebind<float, decltype(dd)> df;
        // Widened before the addition, so a small offset survives: 1 + 1e-9 stays distinct from 1
        // in double but not in float.
        const auto x = hn::PromoteTo(dd, hn::LoadU(df, p + i));
        hn::StoreU(hn::Add(x, hn::PromoteTo(dd, hn::LoadU(df, pOffsets + i))), dd, pOut + i);
    });
}

// Does in one pass what the front of a stereo delay needs from each frame: the loop inputs, the
// echoes with their spread applied, two running peaks, two flags and the offset double samples.
// The peaks in a are read as starting values and replaced; the flags are set afresh on every call.
void StereoLoopAndPostInputsImpl(uint32_t n, StereoFrontArgs& a)
{
    float fInputPeak = a.fInputPeak, fWetPeak = a.fWetPeak;
    const float* HWY_RESTRICT pIn0 = a.pIn[0];
    const float* HWY_RESTRICT pIn1 = a.pIn[1];
    const float* HWY_RESTRICT pE0 = a.pE[0];
    const float* HWY_RESTRICT pE1 = a.pE[1];
    const float* HWY_RESTRICT pOffsets0 = a.pOffsets[0];
    const float* HWY_RESTRICT pOffsets1 = a.pOffsets[1];
    const float* HWY_RESTRICT pDrive = a.pDrive;
    const float* HWY_RESTRICT pFeedback = a.pFeedback;
    const float* HWY_RESTRICT pSpread = a.pSpread;
    const float* HWY_RESTRICT pDry = a.pDry;
    const float* HWY_RESTRICT pWet = a.pWet;
    const float* HWY_RESTRICT pPost = a.pPost;
    float* HWY_RESTRICT pLoop0 = a.pLoop[0];
    float* HWY_RESTRICT pLoop1 = a.pLoop[1];
    double* HWY_RESTRICT pX0 = a.pX[0];
    double* HWY_RESTRICT pX1 = a.pX[1];
    bool bEchoesFinite = true, bInputsPlain = true;
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    // Skipped on the scalar target, whose single lane has no halves to widen; there the plain loop
    // further down takes the whole block from i = 0.
    const hn::ScalableTag<float> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const hn::Half<decltype(d)> dh;
    // Half as many lanes as d, because doubles are twice as wide: each float vector makes two
    // double vectors.
    const hn::Rebind<double, decltype(dh)> dd;
    const size_t N = hn::Lanes(d);
    const auto half = hn::Set(d, 0.5f);
    auto vInputPeak = hn::Zero(d), vWetPeak = hn::Zero(d);
    // The products of the widened pairs summed: infinite or NaN once a
    // sample is (or, harmlessly, once huge ones overflow).
    auto vEchoes = hn::Zero(d);
    // Zero equals itself in every lane, which makes a mask that starts all true. If n is below N
    // it stays so, and the flags then rest on the tail alone.
    auto plain = hn::Eq(vEchoes, vEchoes);
    const auto smallest = hn::Set(d, std::numeric_limits<float>::min());
    // Plain means a magnitude of at least the smallest normal float, or all bits zero. Denormals,
    // NaN and negative zero fail; infinity passes. The bits are compared because a float
    // comparison would take -0 for 0.
    const auto plainLanes = [&](hn::Vec<decltype(d)> v) {
        return hn::Or(hn::Ge(hn::Abs(v), smallest), hn::RebindMask(d, hn::Eq(hn::BitCast(du, v), hn::Zero(du))));
    };
    // Each half of a float vector as doubles, plus the offsets'.
    const auto toDouble = [&](hn::Vec<decltype(d)> v, const float* pOffsets, double* pX) {
        const auto o = hn::LoadU(d, pOffsets);
        hn::StoreU(hn::Add(hn::PromoteTo(dd, hn::LowerHalf(dh, v)), hn::PromoteTo(dd, hn::LowerHalf(dh, o))), dd,
                   pX);
        hn::StoreU(hn::Add(hn::PromoteTo(dd, hn::UpperHalf(dh, v)), hn::PromoteTo(dd, hn::UpperHalf(dh, o))), dd,
                   pX + N / 2);
    };
    for (; i + N <= n; i += N) {
        const auto g = hn::LoadU(d, pDrive + i), f = hn::LoadU(d, pFeedback + i);
        const auto in0 = hn::LoadU(d, pIn0 + i), in1 = hn::LoadU(d, pIn1 + i);
        const auto e0 = hn::LoadU(d, pE0 + i), e1 = hn::LoadU(d, pE1 + i);
        hn::StoreU(hn::Add(hn::Mul(g, in0), hn::Mul(f, e0)), d, pLoop0 + i);
        hn::StoreU(hn::Add(hn::Mul(g, in1), hn::Mul(f, e1)), d, pLoop1 + i);
        // Sum and difference of the echoes, the latter scaled by the spread: 1 gives back e0 and
        // e1, 0 gives both sides their mean. For e0 = 1, e1 = 0.5 and spread 0.5: m = 1.5, side =
        // 0.25, w0 = 0.875 and w1 = 0.625.
        const auto m = hn::Add(e0, e1);
        const auto side = hn::Mul(hn::Sub(e0, e1), hn::LoadU(d, pSpread + i));
        const auto w0 = hn::Mul(hn::Add(m, side), half), w1 = hn::Mul(hn::Sub(m, side), half);
        // Once infinite or NaN, a lane's sum never becomes finite again, so a single test after
        // the loop covers the whole run.
        vEchoes = hn::Add(vEchoes, hn::Mul(w0, w1));
        plain = hn::And(plain, hn::And(plainLanes(in0), plainLanes(in1)));
        const auto dry = hn::LoadU(d, pDry + i);
        vInputPeak = hn::Max(vInputPeak, PeakLanes(d, hn::Mul(in0, dry)));
        vInputPeak = hn::Max(vInputPeak, PeakLanes(d, hn::Mul(in1, dry)));
        // pPost is read only together with pWet; with a null pWet the wet peak comes back as it
        // went in.
        if (pWet) {
            const auto wet = hn::LoadU(d, pWet + i), post = hn::LoadU(d, pPost + i);
            vWetPeak = hn::Max(vWetPeak, PeakLanes(d, hn::Mul(hn::Mul(w0, wet), post)));
            vWetPeak = hn::Max(vWetPeak, PeakLanes(d, hn::Mul(hn::Mul(w1, wet), post)));
        }
        toDouble(w0, pOffsets0 + i, pX0 + i);
        toDouble(w1, pOffsets1 + i, pX1 + i);
    }
    // Magnitudes only: the largest is the same in any order.
    fInputPeak = std::max(fInputPeak, hn::GetLane(hn::MaxOfLanes(d, vInputPeak)));
    fWetPeak = std::max(fWetPeak, hn::GetLane(hn::MaxOfLanes(d, vWetPeak)));
    // Assigned, not combined, so this has to precede the tail loop, which can only turn the flags
    // from true to false.
    bEchoesFinite = hn::AllTrue(d, hn::IsFinite(vEchoes));
    bInputsPlain = hn::AllTrue(d, plain);
#endif
    const auto isPlain = [](float x) {
        // Copying the bits tells 0 from -0, matching plainLanes.
        uint32_t uBits;
        std::memcpy(&uBits, &x, sizeof x);
        return std::fabs(x) >= std::numeric_limits<float>::min() || uBits == 0;
    };
    for (; i < n; ++i) {
        pLoop0[i] = pDrive[i] * pIn0[i] + pFeedback[i] * pE0[i];
        pLoop1[i] = pDrive[i] * pIn1[i] + pFeedback[i] * pE1[i];
        const float m = pE0[i] + pE1[i];
        const float side = (pE0[i] - pE1[i]) * pSpread[i];
        const float w0 = (m + side) * 0.5f, w1 = (m - side) * 0.5f;
        // The tail tests the samples themselves, so huge finite echoes, whose product may overflow
        // in the vector loop, still count as finite here.
        bEchoesFinite = bEchoesFinite && std::isfinite(w0) && std::isfinite(w1);
        bInputsPlain = bInputsPlain && isPlain(pIn0[i]) && isPlain(pIn1[i]);
        fInputPeak = std::max(fInputPeak, std::fabs(pIn0[i] * pDry[i]));
        fInputPeak = std::max(fInputPeak, std::fabs(pIn1[i] * pDry[i]));
        if (pWet) {
            fWetPeak = std::max(fWetPeak, std::fabs(w0 * pWet[i] * pPost[i]));
            fWetPeak = std::max(fWetPeak, std::fabs(w1 * pWet[i] * pPost[i]));
        }
        pX0[i] = double(w0) + double(pOffsets0[i]);
        pX1[i] = double(w1) + double(pOffsets1[i]);
    }
    a.fInputPeak = fInputPeak;
    a.fWetPeak = fWetPeak;
    a.bEchoesFinite = bEchoesFinite;
    a.bInputsPlain = bInputsPlain;
}

void MixDryWetImpl(uint32_t n, float* HWY_RESTRICT pInOut, const float* HWY_RESTRICT pDry,
                   const double* HWY_RESTRICT pWet, const float* HWY_RESTRICT pWetGain,
                   const float* HWY_RESTRICT pPost)
{
    OverLanes(hn::ScalableTag<double>(), n, [&](auto dd, size_t i) {
        const hn::Rebind<float, decltype(dd)> df;
        const auto dry = hn::Mul(hn::LoadU(df, pInOut + i), hn::LoadU(df, pDry + i));
        // The wet sample is narrowed to float before its gains, which are applied in the same
        // order as for fWetPeak above. An input of 0.5 at dry 0.8 and a wet 0.25 at gain 0.4 and
        // post 1 give 0.4 + 0.1 = 0.5.
        const auto wet = hn::Mul(hn::Mul(hn::DemoteTo(df, hn::LoadU(dd, pWet + i)), hn::LoadU(df, pWetGain + i)),
                                 hn::LoadU(df, pPost + i));
        hn::StoreU(hn::Add(dry, wet), df, pInOut + i);
    });
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

// The tables that the wrappers below dispatch through; a kernel added above needs its own entry
// here before it can be called that way.
HWY_EXPORT(SineShapeImpl);
HWY_EXPORT(PowerArctangentShapeImpl);
HWY_EXPORT(PeakOfProductsImpl);
HWY_EXPORT(CubicReadStereoImpl);
HWY_EXPORT(ReadPositionsImpl);
HWY_EXPORT(InterleaveStereoImpl);
HWY_EXPORT(SumOfProductsImpl);
HWY_EXPORT(AddInPlaceImpl);
HWY_EXPORT(OffsetToDoubleImpl);
HWY_EXPORT(StereoLoopAndPostInputsImpl);
HWY_EXPORT(MixDryWetImpl);

void SineShape(float* x, uint32_t n, float fDrive, float fAngle, float fNorm, const float* pAdd)
{
    HWY_DYNAMIC_DISPATCH(SineShapeImpl)(x, n, fDrive, fAngle, fNorm, pAdd);
}

void PowerArctangentShape(float* x, uint32_t n, float fPower, float fInversePower, float fFloor)
{
    HWY_DYNAMIC_DISPATCH(PowerArctangentShapeImpl)(x, n, fPower, fInversePower, fFloor);
}

float PeakOfProducts(uint32_t n, const float* a, const float* b, const float* c, float fPeak)
{
    return HWY_DYNAMIC_DISPATCH(PeakOfProductsImpl)(n, a, b, c, fPeak);
}

// Takes frames and fractions in the form ReadPositions writes them; every frame number must be
// below uFrames.
void CubicReadStereo(const float* pMemory, uint32_t uFrames, const uint32_t* pFrames, const float* pFractions,
                     uint32_t n, float* pOut0, float* pOut1)
{
    HWY_DYNAMIC_DISPATCH(CubicReadStereoImpl)(pMemory, uFrames, pFrames, pFractions, n, pOut0, pOut1);
}

void ReadPositions(uint32_t uFirst, uint32_t uFrames, double dDelay, const double* pOffsets, uint32_t n,
                   uint32_t* pFrames, float* pFractions)
{
    HWY_DYNAMIC_DISPATCH(ReadPositionsImpl)(uFirst, uFrames, dDelay, pOffsets, n, pFrames, pFractions);
}

void InterleaveStereo(uint32_t n, const float* p0, const float* p1, float* pOut)
{
    HWY_DYNAMIC_DISPATCH(InterleaveStereoImpl)(n, p0, p1, pOut);
}

void SumOfProducts(uint32_t n, const float* a, const float* b, const float* c, const float* d, float* pOut)
{
    // d is the kernel's e, since d names the vector tag there.
    HWY_DYNAMIC_DISPATCH(SumOfProductsImpl)(n, a, b, c, d, pOut);
}

void AddInPlace(uint32_t n, float* p, const float* pAdd)
{
    HWY_DYNAMIC_DISPATCH(AddInPlaceImpl)(n, p, pAdd);
}

void OffsetToDouble(uint32_t n, const float* p, const float* pOffsets, double* pOut)
{
    HWY_DYNAMIC_DISPATCH(OffsetToDoubleImpl)(n, p, pOffsets, pOut);
}

void StereoLoopAndPostInputs(uint32_t n, StereoFrontArgs& args)
{
    // args carries results back as well, so it is passed by reference all the way down.
    HWY_DYNAMIC_DISPATCH(StereoLoopAndPostInputsImpl)(n, args);
}

void MixDryWet(uint32_t n, float* pInOut, const float* pDry, const double* pWet, const float* pWetGain,
               const float* pPost)
{
    HWY_DYNAMIC_DISPATCH(MixDryWetImpl)(n, pInOut, pDry, pWet, pWetGain, pPost);
}

} // namespace Simd
#endif
