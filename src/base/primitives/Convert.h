#pragma once

#include <cstdint>

// Sample-format conversions between 16/32-bit integers, float and double,
// with a power-of-two scale 2^-shift. Count first, then source, then
// destination; a count of 0 does nothing; the arrays must not overlap and
// need no particular alignment. All are [any]: no state, no allocation.
namespace Util {

// value * 2^-shift. The file readers pass 15 for 16-bit and 31 for 32-bit
// samples, so that full-scale integers map to +-1.0.
void ConvertInt16ToFloat(uint32_t uCount, const int16_t* pSource, float* pDestination, int iShift);
void ConvertInt16ToDouble(uint32_t uCount, const int16_t* pSource, double* pDestination, int iShift);
void ConvertInt32ToFloat(uint32_t uCount, const int32_t* pSource, float* pDestination, int iShift);
void ConvertInt32ToDouble(uint32_t uCount, const int32_t* pSource, double* pDestination, int iShift);

// The saturated integer of value * 2^-shift: values at or beyond the 32-bit
// range give its nearest end, NaN gives the most negative integer. Without
// bNearest the value is truncated toward zero. With bNearest, shift 0 rounds
// halves to even and any other shift rounds halves away from zero. The
// caller's rounding mode is left as it was.
void ConvertFloatToInt32(uint32_t uCount, const float* pSource, int32_t* pDestination, int iShift, bool bNearest);

void ConvertFloatToDouble(uint32_t uCount, const float* pSource, double* pDestination);
void ConvertDoubleToFloat(uint32_t uCount, const double* pSource, float* pDestination);

// True when the value is neither NaN nor infinite.
bool IsFinite(double d);

} // namespace Util
