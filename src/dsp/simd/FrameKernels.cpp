// Compiled once per target by Highway's foreach_target, like Kernels.cpp.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file again by this path for each further target, so the string has
// to follow the file if it is moved or renamed.
#define HWY_TARGET_INCLUDE "dsp/simd/FrameKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

#include "dsp/simd/FrameKernels.h"

#include <cstddef>
#include <cstring>

// Functions from here to HWY_AFTER_NAMESPACE are compiled with the current target's instruction
// set enabled; a kernel placed outside the pair would lose that.
HWY_BEFORE_NAMESPACE();
namespace Simd {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The eight exponent bits of a float. Infinity (0x7F800000) and NaN (such as 0x7FC00000) keep all
// of them under the mask, while 1.0f (0x3F800000) does not; the sign bit is left out, so negative
// infinity matches too.
constexpr uint32_t kExponentBits = 0x7F800000u;

uint32_t CountNonFiniteImpl(const float* HWY_RESTRICT pSamples, uint32_t n)
{
    const hn::ScalableTag<float> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const size_t N = hn::Lanes(d);
    const auto exponent = hn::Set(du, kExponentBits);
    size_t uFound = 0;
    size_t i = 0;
    // The whole vectors are counted only where any holds one (seldom): the
    // pass itself only gathers their lanes.
    auto seen = hn::Zero(du);
    // Whole vectors only: with N = 8 and n = 19 this covers samples 0 to 15 and leaves i at 16 for
    // the scalar loop. With n below N it does not run and seen stays zero.
    for (; i + N <= n; i += N) {
        const auto bits = hn::BitCast(du, hn::LoadU(d, pSamples + i));
        // A matching lane turns to all ones and stays so through the Or. The comparison is on
        // integers, as a NaN compares unequal even to itself as a float.
        seen = hn::Or(seen, hn::VecFromMask(du, hn::Eq(hn::And(bits, exponent), exponent)));
    }
    // Bounded by i, not n, so that this recount stays within the whole vectors and the tail below
    // is not counted twice.
    if (!hn::AllFalse(du, hn::MaskFromVec(seen)))
        for (size_t j = 0; j + N <= i; j += N) {
            const auto bits = hn::BitCast(du, hn::LoadU(d, pSamples + j));
            uFound += hn::CountTrue(du, hn::Eq(hn::And(bits, exponent), exponent));
        }
    for (; i < n; ++i) {
        uint32_t uBits;
        // Reads the float's bits without the undefined behaviour of a pointer cast.
        std::memcpy(&uBits, pSamples + i, sizeof uBits);
        uFound += (uBits & kExponentBits) == kExponentBits ? 1u : 0u;
    }
    return uint32_t(uFound);
}

// CountNonFiniteImpl's pass with a copy of each vector it reads.
uint32_t CopyCountingNonFiniteImpl(const float* HWY_RESTRICT pSource, float* HWY_RESTRICT pDestination, uint32_t n)
{
    const hn::ScalableTag<float> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const size_t N = hn::Lanes(d);
    const auto exponent = hn::Set(du, kExponentBits);
    size_t i = 0;
    auto seen = hn::Zero(du);
    // Stores the vector at j and returns its mask of non-finite lanes. Calls touch separate
    // ranges, so the two in one expression may run in either order.
    const auto copy = [&](size_t j) {
        const auto v = hn::LoadU(d, pSource + j);
        hn::StoreU(v, d, pDestination + j);
        return hn::VecFromMask(du, hn::Eq(hn::And(hn::BitCast(du, v), exponent), exponent));
    };
    // Two vectors a step: the loop's own instructions are much of its cost.
    for (; i + 2 * N <= n; i += 2 * N)
        seen = hn::Or(seen, hn::Or(copy(i), copy(i + N)));
    for (; i + N <= n; i += N)
        seen = hn::Or(seen, copy(i));
    bool bTail = false;
    for (; i < n; ++i) {
        uint32_t uBits;
        std::memcpy(&uBits, pSource + i, sizeof uBits);
        // Once set, only the test is skipped; the copy below still runs for each sample.
        bTail = bTail || (uBits & kExponentBits) == kExponentBits;
        pDestination[i] = pSource[i];
    }
    // Seldom: counted again over the source.
    if (!bTail && hn::AllFalse(du, hn::MaskFromVec(seen)))
        return 0;
    // The copy is complete by now. The recount covers the tail as well, so bTail only has to tell
    // that one exists, not how many.
    return CountNonFiniteImpl(pSource, n);
}

// x and y may be the same array, so neither is restrict.
void MixIntoImpl(float* x, const float* y, uint32_t n, float fShare)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    const float fKeep = 1.0f - fShare;
    const auto keep = hn::Set(d, fKeep), share = hn::Set(d, fShare);
    size_t i = 0;
    // Both loads come before the store, which is what lets x and y be the same array. Mul and Add
    // stay separate because MulAdd would round once on targets that have it and change the bits.
    for (; i + N <= n; i += N)
        hn::StoreU(hn::Add(hn::Mul(hn::LoadU(d, x + i), keep), hn::Mul(hn::LoadU(d, y + i), share)), d, x + i);
    for (; i < n; ++i)
        x[i] = x[i] * fKeep + y[i] * fShare;
}

// MixIntoImpl's pass over y scaled first, as ScaleInPlaceImpl would.
void MixScaledIntoImpl(float* HWY_RESTRICT x, const float* HWY_RESTRICT y, uint32_t n, float fGain, float fShare)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    const float fKeep = 1.0f - fShare;
    const auto keep = hn::Set(d, fKeep), share = hn::Set(d, fShare), gain = hn::Set(d, fGain);
    // y times gain is rounded before share is applied. Folding fGain * fShare into one factor
    // would save a multiplication but round differently from scaling y first.
    const auto mix = [&](size_t j) {
        hn::StoreU(hn::Add(hn::Mul(hn::LoadU(d, x + j), keep), hn::Mul(hn::Mul(hn::LoadU(d, y + j), gain), share)),
                   d, x + j);
    };
    size_t i = 0;
    // With N = 8 and n = 29 this takes samples 0 to 15, the next loop 16 to 23 and the scalar one
    // 24 to 28.
    for (; i + 2 * N <= n; i += 2 * N) {
        mix(i);
        mix(i + N);
    }
    for (; i + N <= n; i += N)
        mix(i);
    for (; i < n; ++i)
        x[i] = x[i] * fKeep + (y[i] * fGain) * fShare;
}

void ScaleInPlaceImpl(float* HWY_RESTRICT x, uint32_t n, float fGain)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    const auto gain = hn::Set(d, fGain);
    size_t i = 0;
    for (; i + 2 * N <= n; i += 2 * N) {
        hn::StoreU(hn::Mul(hn::LoadU(d, x + i), gain), d, x + i);
        hn::StoreU(hn::Mul(hn::LoadU(d, x + i + N), gain), d, x + i + N);
    }
    for (; i + N <= n; i += N)
        hn::StoreU(hn::Mul(hn::LoadU(d, x + i), gain), d, x + i);
    for (; i < n; ++i)
        x[i] *= fGain;
}

void ScaleInPlaceAndCopyImpl(float* HWY_RESTRICT x, float* HWY_RESTRICT y, uint32_t n, float fGain)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    const auto gain = hn::Set(d, fGain);
    // One load and one product serve both stores, so y gets exactly the bits written to x.
    const auto scale = [&](size_t j) {
        const auto v = hn::Mul(hn::LoadU(d, x + j), gain);
        hn::StoreU(v, d, x + j);
        hn::StoreU(v, d, y + j);
    };
    size_t i = 0;
    for (; i + 2 * N <= n; i += 2 * N) {
        scale(i);
        scale(i + N);
    }
    for (; i + N <= n; i += N)
        scale(i);
    // Groups from the right: x[i] is scaled and stored first, then its new value goes to y[i].
    for (; i < n; ++i)
        y[i] = x[i] *= fGain;
}

} // namespace HWY_NAMESPACE
} // namespace Simd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Simd {

// Each export builds the table of per-target versions that HWY_DYNAMIC_DISPATCH picks from, so a
// new kernel needs its line here before its dispatcher.
HWY_EXPORT(CountNonFiniteImpl);
HWY_EXPORT(CopyCountingNonFiniteImpl);
HWY_EXPORT(MixIntoImpl);
HWY_EXPORT(MixScaledIntoImpl);
HWY_EXPORT(ScaleInPlaceImpl);
HWY_EXPORT(ScaleInPlaceAndCopyImpl);

// With n = 0 no loop in the kernel runs, so nothing is read and the result is 0.
uint32_t CountNonFinite(const float* pSamples, uint32_t n)
{
    return HWY_DYNAMIC_DISPATCH(CountNonFiniteImpl)(pSamples, n);
}

uint32_t CopyCountingNonFinite(const float* pSource, float* pDestination, uint32_t n)
{
    return HWY_DYNAMIC_DISPATCH(CopyCountingNonFiniteImpl)(pSource, pDestination, n);
}

void MixInto(float* x, const float* y, uint32_t n, float fShare)
{
    HWY_DYNAMIC_DISPATCH(MixIntoImpl)(x, y, n, fShare);
}

void MixScaledInto(float* x, const float* y, uint32_t n, float fGain, float fShare)
{
    HWY_DYNAMIC_DISPATCH(MixScaledIntoImpl)(x, y, n, fGain, fShare);
}

void ScaleInPlace(float* x, uint32_t n, float fGain)
{
    HWY_DYNAMIC_DISPATCH(ScaleInPlaceImpl)(x, n, fGain);
}

void ScaleInPlaceAndCopy(float* x, float* y, uint32_t n, float fGain)
{
    HWY_DYNAMIC_DISPATCH(ScaleInPlaceAndCopyImpl)(x, y, n, fGain);
}

} // namespace Simd
#endif
