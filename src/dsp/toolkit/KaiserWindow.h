#pragma once

#include <cstdint>

namespace DSP {

// How DSP::KaiserWindow scales the window.
enum KaiserNormalisation : int {
    kKaiserUnitRMS = 0,
    kKaiserUnitMean = 1,
    kKaiserUnscaled = 2,
};

// [any] Multiplies the iCount values in place by a Kaiser window of shape
// dBeta, computed in double, for FIR, filterbank and resampler designs; the
// window is symmetric and, unscaled, 1 at its centre. Normalisation 0 scales
// it to unit RMS, 1 to unit mean, 2 (and any other value) leaves it unscaled.
// Fewer than two values are left as they are.
void KaiserWindow(float* pValues, int32_t iCount, int iNormalisation, double dBeta);

} // namespace DSP
