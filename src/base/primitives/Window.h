#pragma once

#include <cstdint>

// Window functions that multiply an array of N floats in place, in single
// precision. All are [any]: no state, no allocation. N = 0 does nothing; a
// one-point window leaves its value as it is (the window's centre is 1).
namespace IPP {

// Rises linearly from 0 to the middle and falls back to 0.
void WindowTriangular_Float(uint32_t uCount, float* pValues);
// 0.5 - 0.5 cos(2 pi i / (N - 1)).
void WindowHann_Float(uint32_t uCount, float* pValues);
// 0.54 - 0.46 cos(2 pi i / (N - 1)); both ends 0.08000004.
void WindowHamming_Float(uint32_t uCount, float* pValues);
// (alpha + 1) / 2 - 0.5 cos(2 pi i / (N - 1)) - alpha / 2 cos(4 pi i / (N - 1));
// alpha = -0.16 gives the classic 0.42 / 0.5 / 0.08 window.
void WindowBlackman_Float(uint32_t uCount, float* pValues, float fAlpha);
// I0(alpha sqrt(c^2 - (i - c)^2)) / I0(alpha c) with c = (N - 1) / 2.
void WindowKaiser_Float(uint32_t uCount, float* pValues, float fAlpha);

} // namespace IPP
