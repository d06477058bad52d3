/*
 * Maps pixel positions to parameter values and back for linear, logarithmic, ratio and root
 * scales. PixelToValue and ValueToPixel choose the shape. Both directions limit their input first
 * and work in float, and a computed position goes through ToPosition, which rounds it and limits
 * it once more. The two-sided logarithmic shapes split the axis at the pixel of 1 or of 0 and run
 * the one-sided rule on each half, the lower one mirrored. No state is kept between calls.
 */
#include "ui/widgets/ValueScale.h"

#include <algorithm>
#include <cmath>

namespace UI {
namespace ScaleMap {

namespace {

// A pixel range with lo <= hi.
struct Axis {
    int32_t lo;
    int32_t hi;
};

Axis MakeAxis(const PixelRange& pixels)
{
    // A reversed range collapses onto its first end: (10, 4) becomes lo = hi = 10. Later code then
    // has only lo == hi to treat apart.
    return Axis{pixels.m_min, std::max(pixels.m_min, pixels.m_max)};
}

int32_t ClampPosition(int32_t nPosition, const Axis& axis)
{
    return std::max(axis.lo, std::min(axis.hi, nPosition));
}

// Distances between ends may exceed the 32-bit range; float takes them whole.
float Span(int32_t nFrom, int32_t nTo)
{
    // Subtracted in 64 bits: from -2147483648 to 2147483647 is 4294967295, which int32_t can't
    // hold.
    return static_cast<float>(int64_t(nTo) - int64_t(nFrom));
}

// Halves away from zero, limited to the axis; a NaN goes to lo. The limits
// are applied in double, which holds every 32-bit integer, so the final
// conversion only ever sees a value inside the axis.
int32_t ToPosition(float fPosition, const Axis& axis)
{
    if (std::isnan(fPosition))
        return axis.lo;
    // trunc cuts toward zero, so the half is added away from it: 2.5 goes to 3 and -2.5 to -3.
    const float fRounded = fPosition >= 0.0f ? fPosition + 0.5f : fPosition - 0.5f;
    const double dTruncated = std::trunc(static_cast<double>(fRounded));
    if (dTruncated <= axis.lo)
        return axis.lo;
    if (dTruncated >= axis.hi)
        return axis.hi;
    return static_cast<int32_t>(dTruncated);
}

float Lg(float x)
{
    // A finite answer where log10 would give minus infinity, so that differences of two such
    // logarithms stay numbers. It is reached when a range of zero width at or below 0 is shifted:
    // (-5, -5) gives a = b = 0.
    if (x > -1e-36f && x < 1e-36f)
        return -1e35f;
    return std::log10(x);
}

float Sign(float x)
{
    return x >= 0.0f ? 1.0f : -1.0f;
}

float SRoot(float x)
{
    // The sign is taken off for the root and put back after it, as sqrt of a negative number is
    // NaN: -9 gives -3.
    return Sign(x) * std::sqrt(std::fabs(x));
}

float CRoot(float x)
{
    // pow with a negative base and a fractional exponent is NaN, hence the same detour: -8 gives
    // about -2.
    return Sign(x) * std::pow(std::fabs(x), 0.33333334f);
}

// Where p lies between lo and hi, 0 to 1; lo = hi never gets here.
float Fraction(int32_t nPosition, const Axis& axis)
{
    return Span(axis.lo, nPosition) / Span(axis.lo, axis.hi);
}

float Lerp(const Axis& axis, float t)
{
    return static_cast<float>(axis.lo) + Span(axis.lo, axis.hi) * t;
}

// A range reaching 0 or below moves up so that its low end lies a tenth of
// its width above 0.
void LogShift(const ValueRange& values, float& a, float& b)
{
    // For (-10, 10) the width is 20, so o = 2 + 10 = 12 and the shifted range is (2, 22). Both
    // ends move alike, which keeps the width.
    const float o = values.m_min <= 0.0f ? (values.m_max - values.m_min) / 10.0f - values.m_min : 0.0f;
    a = values.m_min + o;
    b = values.m_max + o;
}

float LogRuleValue(int32_t nPosition, const Axis& axis, const ValueRange& values)
{
    float a, b;
    LogShift(values, a, b);
    // Interpolates between the logarithms of the ends. On pixels 0 to 300 with values 1 to 1000,
    // position 100 gives L = 3 * 1/3 = 1 and so the value 10.
    const float L = axis.lo == axis.hi ? Lg(a) : Lg(a) + (Lg(b) - Lg(a)) * Fraction(nPosition, axis);
    // The rescaling below, which undoes the shift, divides by b - a.
    if (a == b)
        return values.m_min;
    return values.m_min + (std::pow(10.0f, L) - a) / (b - a) * (values.m_max - values.m_min);
}

float LogRulePosition(const Axis& axis, const ValueRange& values, float v)
{
    float a, b;
    LogShift(values, a, b);
    // The value moved into the shifted range. A range of zero width takes a directly, since the
    // quotient would be 0 / 0.
    const float w = values.m_min == values.m_max
                        ? a
                        : a + (b - a) * (v - values.m_min) / (values.m_max - values.m_min);
    if (Lg(a) == Lg(b))
        return static_cast<float>(axis.lo);
    return Lerp(axis, (Lg(w) - Lg(a)) / (Lg(b) - Lg(a)));
}

int32_t Centre(const Axis& axis, float fCentrePercent)
{
    // Rounded to a whole pixel here, so that both directions split the axis at the same place: 50
    // percent of 0 to 101 is 50.5 and becomes 51.
    return ToPosition(Lerp(axis, fCentrePercent / 100.0f), axis);
}

// Limited to the value range; NaN stays NaN for the caller to catch.
float ClampValue(float v, const ValueRange& values)
{
    if (v < values.m_min)
        v = values.m_min;
    if (v > values.m_max)
        v = values.m_max;
    return v;
}

// The signed logarithmic map's position of 0, or false when the value
// range holds no 0.
bool ZeroPosition(const Axis& axis, const ValueRange& values, int32_t& z)
{
    if (values.m_min > 0.0f || values.m_max < 0.0f)
        return false;
    if (values.m_max == 0.0f) {
        z = axis.hi;
    } else if (values.m_min == 0.0f) {
        z = axis.lo;
    } else {
        // Each side gets pixels by its logarithm: for (-10, 1000) on 0 to 400, e = 3 and f = 1, so
        // z = 400 * 1/4 = 100.
        const float e = Lg(values.m_max);
        const float f = Lg(-values.m_min);
        z = e == -f ? axis.lo : ToPosition(Lerp(axis, f / (e + f)), axis);
    }
    return true;
}

float RootRuleValue(int32_t nPosition, const Axis& axis, const ValueRange& values, float (*pRoot)(float))
{
    const float e = pRoot(values.m_min);
    const float f = pRoot(values.m_max);
    return axis.lo == axis.hi ? e : e + (f - e) * Fraction(nPosition, axis);
}

float RootRulePosition(const Axis& axis, const ValueRange& values, float v, float (*pRoot)(float))
{
    const float e = pRoot(values.m_min);
    const float f = pRoot(values.m_max);
    if (e == f)
        return static_cast<float>(axis.lo);
    return static_cast<float>(axis.lo) + (pRoot(v) - e) / (f - e) * Span(axis.lo, axis.hi);
}

} // namespace

float PixelToLogValue(int32_t nPosition, PixelRange pixels, ValueRange values)
{
    const Axis axis = MakeAxis(pixels);
    return LogRuleValue(ClampPosition(nPosition, axis), axis, values);
}

int32_t LogValueToPixel(PixelRange pixels, ValueRange values, float fValue)
{
    const Axis axis = MakeAxis(pixels);
    if (std::isnan(fValue))
        return axis.lo;
    return ToPosition(LogRulePosition(axis, values, ClampValue(fValue, values)), axis);
}

float PixelToRatioValue(int32_t nPosition, PixelRange pixels, ValueRange values, float fCentrePercent)
{
    const Axis axis = MakeAxis(pixels);
    const int32_t p = ClampPosition(nPosition, axis);
    const int32_t c = Centre(axis, fCentrePercent);
    // Must come before the divisions: past this test the half that holds p is at least one pixel
    // wide. With values 0.25 to 4, pixels 0 to 200 and the centre at 100, position 150 gives 1 + 3
    // * 50/100 = 2.5 and position 50 gives 1 / 2.5 = 0.4.
    if (p == c)
        return 1.0f;
    if (p > c)
        return 1.0f + (values.m_max - 1.0f) * Span(c, p) / Span(c, axis.hi);
    return 1.0f / (1.0f + (1.0f / values.m_min - 1.0f) * Span(p, c) / Span(axis.lo, c));
}

int32_t RatioValueToPixel(PixelRange pixels, ValueRange values, float fValue, float fCentrePercent)
{
    const Axis axis = MakeAxis(pixels);
    if (std::isnan(fValue))
        return axis.lo;
    const float v = ClampValue(fValue, values);
    const int32_t c = Centre(axis, fCentrePercent);
    // The reciprocal taken further down needs a value above 0.
    if (v <= 0.0f)
        return axis.lo;
    if (v == 1.0f)
        return c;
    const float fc = static_cast<float>(c);
    if (v > 1.0f)
        return values.m_max == 1.0f
                   ? c
                   : ToPosition(fc + Span(c, axis.hi) * (v - 1.0f) / (values.m_max - 1.0f), axis);
    const float fInverseMin = 1.0f / values.m_min;
    if (fInverseMin == 1.0f)
        return c;
    return ToPosition(fc - Span(axis.lo, c) * (1.0f / v - 1.0f) / (fInverseMin - 1.0f), axis);
}

float PixelToLogRatioValue(int32_t nPosition, PixelRange pixels, ValueRange values, float fCentrePercent)
{
    const Axis axis = MakeAxis(pixels);
    const int32_t p = ClampPosition(nPosition, axis);
    const int32_t c = Centre(axis, fCentrePercent);
    if (p == c)
        return 1.0f;
    if (p > c)
        return LogRuleValue(p, Axis{c, axis.hi}, ValueRange(1.0f, values.m_max));
    // Below the centre the reciprocal runs on a rising logarithmic scale, so the position is
    // flipped within lo to c. With a minimum of 0.01 and c = 100 on 0 to 200, position 50 mirrors
    // to 50, the rule over 1 to 100 gives 10, and the answer is 0.1. The sum is taken in 64 bits
    // because lo + c alone may overflow.
    const int32_t nMirrored = static_cast<int32_t>(int64_t(axis.lo) + c - p);
    return 1.0f / LogRuleValue(nMirrored, Axis{axis.lo, c}, ValueRange(1.0f, 1.0f / values.m_min));
}

int32_t LogRatioValueToPixel(PixelRange pixels, ValueRange values, float fValue, float fCentrePercent)
{
    const Axis axis = MakeAxis(pixels);
    if (std::isnan(fValue))
        return axis.lo;
    const float v = ClampValue(fValue, values);
    const int32_t c = Centre(axis, fCentrePercent);
    if (v <= 0.0f)
        return axis.lo;
    if (v == 1.0f)
        return c;
    if (v > 1.0f)
        return ToPosition(LogRulePosition(Axis{c, axis.hi}, ValueRange(1.0f, values.m_max), v), axis);
    const float fBelow = LogRulePosition(Axis{axis.lo, c}, ValueRange(1.0f, 1.0f / values.m_min), 1.0f / v);
    // Flips the position back within lo to c, undoing the mirroring of PixelToLogRatioValue.
    return ToPosition(static_cast<float>(axis.lo) + static_cast<float>(c) - fBelow, axis);
}

float PixelToSignedLogValue(int32_t nPosition, PixelRange pixels, ValueRange values)
{
    const Axis axis = MakeAxis(pixels);
    int32_t z = 0;
    if (!ZeroPosition(axis, values, z))
        return 0.0f;
    const int32_t p = ClampPosition(nPosition, axis);
    // The ends answer the exact limits, free of the rounding that log10 and pow bring.
    if (p <= axis.lo)
        return values.m_min;
    if (p >= axis.hi)
        return values.m_max;
    if (p == z)
        return 0.0f;
    if (p > z)
        return LogRuleValue(p, Axis{z, axis.hi}, ValueRange(0.0f, values.m_max));
    // The negative side is mirrored and negated. For (-10, 1000) on 0 to 400, z is 100; position
    // 50 mirrors to 50, the rule over 0 to 10, shifted to 1 to 11, gives about 2.32, and the
    // answer is -2.32.
    const int32_t nMirrored = static_cast<int32_t>(int64_t(z) + axis.lo - p);
    return -LogRuleValue(nMirrored, Axis{axis.lo, z}, ValueRange(0.0f, -values.m_min));
}

int32_t SignedLogValueToPixel(PixelRange pixels, ValueRange values, float fValue)
{
    const Axis axis = MakeAxis(pixels);
    int32_t z = 0;
    if (!ZeroPosition(axis, values, z))
        return 0;
    if (std::isnan(fValue))
        return axis.lo;
    const float v = ClampValue(fValue, values);
    if (v == 0.0f)
        return z;
    if (v > 0.0f)
        return ToPosition(LogRulePosition(Axis{z, axis.hi}, ValueRange(0.0f, values.m_max), v), axis);
    const float fBelow = LogRulePosition(Axis{axis.lo, z}, ValueRange(0.0f, -values.m_min), -v);
    return ToPosition(static_cast<float>(axis.lo) + static_cast<float>(z) - fBelow, axis);
}

float PixelToValue(unsigned uType, int32_t nPosition, PixelRange pixels, ValueRange values, float fCentrePercent)
{
    const Axis axis = MakeAxis(pixels);
    const int32_t p = ClampPosition(nPosition, axis);
    switch (uType) {
    case Linear:
        // Fraction divides by the axis length, so an axis of one pixel is answered here.
        return axis.lo == axis.hi ? values.m_min
                                  : values.m_min + (values.m_max - values.m_min) * Fraction(p, axis);
    case Log:
        return PixelToLogValue(p, pixels, values);
    case Ratio:
        return PixelToRatioValue(p, pixels, values, fCentrePercent);
    case LogRatio:
        return PixelToLogRatioValue(p, pixels, values, fCentrePercent);
    case SquareRoot: {
        // The root is what runs evenly along the axis: for 0 to 100 on pixels 0 to 200, position
        // 100 gives s = 5 and the value 25.
        const float s = RootRuleValue(p, axis, values, SRoot);
        // Squaring loses the sign, so it is put back: -5 gives -25. The cube below keeps its own.
        return Sign(s) * s * s;
    }
    case CubeRoot: {
        const float s = RootRuleValue(p, axis, values, CRoot);
        return s * s * s;
    }
    default:
        return PixelToSignedLogValue(p, pixels, values);
    }
}

int32_t ValueToPixel(unsigned uType, PixelRange pixels, ValueRange values, float fValue, float fCentrePercent)
{
    const Axis axis = MakeAxis(pixels);
    // Only the shapes that break out use the NaN test and clamping after the switch; the functions
    // called here do both themselves.
    switch (uType) {
    case Linear:
    case SquareRoot:
    case CubeRoot:
        break;
    case Log:
        return LogValueToPixel(pixels, values, fValue);
    case Ratio:
        return RatioValueToPixel(pixels, values, fValue, fCentrePercent);
    case LogRatio:
        return LogRatioValueToPixel(pixels, values, fValue, fCentrePercent);
    default:
        return SignedLogValueToPixel(pixels, values, fValue);
    }
    if (std::isnan(fValue))
        return axis.lo;
    const float v = ClampValue(fValue, values);
    if (uType == Linear) {
        if (values.m_min == values.m_max)
            return axis.lo;
        return ToPosition(Lerp(axis, (v - values.m_min) / (values.m_max - values.m_min)), axis);
    }
    return ToPosition(RootRulePosition(axis, values, v, uType == SquareRoot ? SRoot : CRoot), axis);
}

} // namespace ScaleMap
} // namespace UI
