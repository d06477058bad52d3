#pragma once

#include <cmath>

// Two-sided logarithmic scale of the meters and widgets: values run from a
// non-positive minimum through 0 to a non-negative maximum, with 0 at the
// pixel that divides the pixel range as 0 divides the value range. Each side
// maps its share of pixels p in [0, 1] to 0.1 x extent x (11^p - 1), so it is
// 0 at the zero pixel and the full extent at the end. Header-only and
// dependency-free so that any layer may use it.
namespace DSP {

// [any] Pixels outside the range extrapolate; an empty pixel or value range gives 0.
inline float PixelToSignedLogValue(float fPixel, float fPixelLow, float fPixelHigh, float fMinimum, float fMaximum)
{
    const float fSpan = fMaximum - fMinimum;
    const float fPixels = fPixelHigh - fPixelLow;
    if (!(fSpan > 0.0f) || fPixels == 0.0f) return 0.0f;
    const float fZeroPixel = fPixelLow + fPixels * (-fMinimum / fSpan);
    if ((fPixel - fZeroPixel) * fPixels >= 0.0f) {
        const float fSide = fPixelHigh - fZeroPixel;
        if (fSide == 0.0f) return 0.0f;
        return 0.1f * fMaximum * (std::pow(11.0f, (fPixel - fZeroPixel) / fSide) - 1.0f);
    }
    const float fSide = fZeroPixel - fPixelLow;
    return 0.1f * fMinimum * (std::pow(11.0f, (fZeroPixel - fPixel) / fSide) - 1.0f);
}

} // namespace DSP
