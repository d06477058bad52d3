#pragma once

#include <cstdint>

// Loops that every processing block runs over its whole length, whatever
// modules are on: the input check, the global mix and the gain stages. Each
// picks the widest instruction set the processor has at run time and gives
// the same bits as the plain loop its comment states (no fused or reordered
// arithmetic). [any]
namespace Simd {

// The number of samples that are NaN or infinite (every exponent bit set).
uint32_t CountNonFinite(const float* pSamples, uint32_t n);
// Copies n samples into pDestination (a separate array) and returns
// CountNonFinite of them, in one pass where none is.
uint32_t CopyCountingNonFinite(const float* pSource, float* pDestination, uint32_t n);
// x[i] = x[i] * (1 - fShare) + y[i] * fShare; x and y must not overlap
// unless they are the same array.
void MixInto(float* x, const float* y, uint32_t n, float fShare);
// x[i] = x[i] * (1 - fShare) + (y[i] * fGain) * fShare, MixInto of y after
// ScaleInPlace of it, leaving y as it is; x and y must not overlap.
void MixScaledInto(float* x, const float* y, uint32_t n, float fGain, float fShare);
// x[i] = x[i] * fGain.
void ScaleInPlace(float* x, uint32_t n, float fGain);
// ScaleInPlace of x, then y[i] = x[i]; x and y must not overlap.
void ScaleInPlaceAndCopy(float* x, float* y, uint32_t n, float fGain);

} // namespace Simd
