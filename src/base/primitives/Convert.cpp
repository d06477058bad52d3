/*
 * Converts sample arrays between integers, float and double, scaling by a power of two where a
 * shift is given. The widening directions and double to float are plain loops over a factor
 * computed once. Float to int32 needs more: ConvertFloatToInt32 derives scale, limits and rounding
 * mode, then sends the values four at a time through ConvertFour, which converts with SSE2 and
 * replaces the lanes that are out of range.
 */
#include "base/primitives/Convert.h"

#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace Util {

void ConvertInt16ToFloat(uint32_t uCount, const int16_t* pSource, float* pDestination, int iShift) {
    // A power of two is exact in float, and so is every int16, so scaling loses nothing: with
    // shift 15, -32768 gives -1.0 and 16384 gives 0.5.
    const float f = std::ldexp(1.0f, -iShift);
    for (uint32_t i = 0; i < uCount; ++i)
        pDestination[i] = float(pSource[i]) * f;
}

void ConvertInt16ToDouble(uint32_t uCount, const int16_t* pSource, double* pDestination, int iShift) {
    const double f = std::ldexp(1.0, -iShift);
    for (uint32_t i = 0; i < uCount; ++i)
        pDestination[i] = double(pSource[i]) * f;
}

void ConvertInt32ToFloat(uint32_t uCount, const int32_t* pSource, float* pDestination, int iShift) {
    if (iShift == 0) {
        for (uint32_t i = 0; i < uCount; ++i)
            pDestination[i] = float(pSource[i]);
        return;
    }
    // The rounding happens in the cast, as float carries 24 significant bits: 2147483647 becomes
    // 2147483648.0f, which shift 31 turns into exactly 1.0.
    const float f = float(std::ldexp(1.0, -iShift));
    for (uint32_t i = 0; i < uCount; ++i)
        pDestination[i] = float(pSource[i]) * f;
}

void ConvertInt32ToDouble(uint32_t uCount, const int32_t* pSource, double* pDestination, int iShift) {
    if (iShift == 0) {
        for (uint32_t i = 0; i < uCount; ++i)
            pDestination[i] = double(pSource[i]);
        return;
    }
    // Double holds every int32 exactly, so here 2147483647 with shift 31 stays just below 1.0.
    const double f = std::ldexp(1.0, -iShift);
    for (uint32_t i = 0; i < uCount; ++i)
        pDestination[i] = double(pSource[i]) * f;
}

namespace {

enum class Rounding { Truncate, NearestEven, HalfAwayFromZero };

// Converts four values; the saturation masks are applied after the hardware
// conversion, which answers 0x80000000 for everything out of range.
inline __m128i ConvertFour(__m128 v, __m128 scale, __m128 upper, __m128 lower, Rounding rounding) {
    // Limits are compared with the unscaled input, so the masks don't depend on the rounding
    // below.
    const __m128 high = _mm_cmpge_ps(v, upper);
    // True at or below the lower limit and for NaN (unordered).
    // High wins where a degenerate scale makes both limits zero.
    const __m128 low = _mm_andnot_ps(high, _mm_cmpngt_ps(v, lower));
    __m128i r;
    if (rounding == Rounding::NearestEven) {
        // The scale is left out because this mode is chosen only for shift 0, where it is 1.
        r = _mm_cvtps_epi32(v);
    } else {
        __m128 y = _mm_mul_ps(v, scale);
        // Adds 0.5 with the sign of y, then truncates: 2.5 becomes 3 and -2.5 becomes -3.
        if (rounding == Rounding::HalfAwayFromZero) {
            const __m128 sign = _mm_and_ps(y, _mm_set1_ps(-0.0f));
            y = _mm_add_ps(y, _mm_or_ps(sign, _mm_set1_ps(0.5f)));
        }
        r = _mm_cvttps_epi32(y);
    }
    const __m128i highI = _mm_castps_si128(high);
    const __m128i lowI = _mm_castps_si128(low);
    // Saturated lanes are cleared first so that the limits can be merged in with OR.
    r = _mm_andnot_si128(_mm_or_si128(highI, lowI), r);
    r = _mm_or_si128(r, _mm_and_si128(highI, _mm_set1_epi32(INT32_MAX)));
    r = _mm_or_si128(r, _mm_and_si128(lowI, _mm_set1_epi32(INT32_MIN)));
    return r;
}

} // namespace

void ConvertFloatToInt32(uint32_t uCount, const float* pSource, int32_t* pDestination, int iShift, bool bNearest) {
    if (uCount == 0)
        return;
    const float fScale = iShift == 0 ? 1.0f : std::ldexp(1.0f, -iShift);
    // The int32 limit in input units: shift -31 gives a scale of 2^31 and a limit of 1.0, so an
    // input of 1.0 already yields INT32_MAX.
    const float fUpper = 2147483648.0f / fScale;
    const __m128 scale = _mm_set1_ps(fScale);
    const __m128 upper = _mm_set1_ps(fUpper);
    const __m128 lower = _mm_set1_ps(-fUpper);
    Rounding rounding = Rounding::Truncate;
    if (bNearest)
        rounding = iShift == 0 ? Rounding::NearestEven : Rounding::HalfAwayFromZero;

    // The nearest-even conversion follows the rounding field of MXCSR; only
    // that field is changed (the denormal guard's bits stay) and it is put
    // back before returning.
    const unsigned uCallerCsr = _mm_getcsr();
    const unsigned uRoundingBits = 0x6000u;
    // A rounding field of 0 already means nearest-even, so MXCSR is then not written at all.
    const bool bSetCsr = rounding == Rounding::NearestEven && (uCallerCsr & uRoundingBits) != 0;
    if (bSetCsr)
        _mm_setcsr(uCallerCsr & ~uRoundingBits);

    uint32_t i = 0;
    for (; i + 4 <= uCount; i += 4) {
        const __m128i r = ConvertFour(_mm_loadu_ps(pSource + i), scale, upper, lower, rounding);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDestination + i), r);
    }
    // The last one to three values pass through four-lane stack copies, so neither array is
    // touched beyond uCount and they round like the rest. A count of 10 makes two full blocks and
    // leaves 2.
    if (i < uCount) {
        const uint32_t uRest = uCount - i;
        float in[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        int32_t out[4];
        std::memcpy(in, pSource + i, uRest * sizeof(float));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), ConvertFour(_mm_loadu_ps(in), scale, upper, lower, rounding));
        std::memcpy(pDestination + i, out, uRest * sizeof(int32_t));
    }

    if (bSetCsr)
        _mm_setcsr(uCallerCsr);
}

void ConvertFloatToDouble(uint32_t uCount, const float* pSource, double* pDestination) {
    for (uint32_t i = 0; i < uCount; ++i)
        pDestination[i] = double(pSource[i]);
}

void ConvertDoubleToFloat(uint32_t uCount, const double* pSource, float* pDestination) {
    for (uint32_t i = 0; i < uCount; ++i)
        pDestination[i] = float(pSource[i]);
}

bool IsFinite(double d) {
    return std::isfinite(d);
}

} // namespace Util
