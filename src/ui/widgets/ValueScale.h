#pragma once

#include "base/CheckedValue.h"

#include <cstdint>

namespace UI {

// Conversions between a position on a pixel axis and a parameter value for
// the scale shapes the sliders use. Each direction inverts the other up to
// whole pixels. Pure functions in single precision; [any] thread.
//
// A pixel range is (lo, hi); one with lo > hi is taken as lo = hi. Every
// position answered lies in [lo, hi] (a NaN value answers lo), except that
// the two-sided logarithmic map answers 0 for a value range without 0.
namespace ScaleMap {

enum Type : unsigned {
    Linear = 0,
    // Logarithmic; a value range reaching 0 or below is shifted up first.
    Log = 1,
    // 1 at the centre position; linear above it, the reciprocal linear below.
    Ratio = 2,
    // 1 at the centre position; logarithmic on both sides of it.
    LogRatio = 3,
    SquareRoot = 4,
    CubeRoot = 5,
    // Logarithmic on both sides of a zero position; every larger type too.
    SignedLog = 6
};

typedef value_range<int32_t> PixelRange;
typedef value_range<float> ValueRange;

// The position is clamped into the pixel range first. The centre
// percentage places the value 1 of the two ratio shapes.
float PixelToValue(unsigned uType, int32_t nPosition, PixelRange pixels, ValueRange values, float fCentrePercent);
// The value is clamped into the value range first.
int32_t ValueToPixel(unsigned uType, PixelRange pixels, ValueRange values, float fValue, float fCentrePercent);

float PixelToLogValue(int32_t nPosition, PixelRange pixels, ValueRange values);
int32_t LogValueToPixel(PixelRange pixels, ValueRange values, float fValue);
float PixelToRatioValue(int32_t nPosition, PixelRange pixels, ValueRange values, float fCentrePercent);
int32_t RatioValueToPixel(PixelRange pixels, ValueRange values, float fValue, float fCentrePercent);
float PixelToLogRatioValue(int32_t nPosition, PixelRange pixels, ValueRange values, float fCentrePercent);
int32_t LogRatioValueToPixel(PixelRange pixels, ValueRange values, float fValue, float fCentrePercent);
// Values from the minimum up to 0 take the share of the axis that their
// decades take of the whole range. A value range without 0 maps every
// position to 0 and every value to position 0.
float PixelToSignedLogValue(int32_t nPosition, PixelRange pixels, ValueRange values);
int32_t SignedLogValueToPixel(PixelRange pixels, ValueRange values, float fValue);

} // namespace ScaleMap
} // namespace UI
