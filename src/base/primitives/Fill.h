#pragma once

#include "base/primitives/Copy.h"

#include <cstdint>

// Overlapping moves, fills and clears of raw sample arrays, beside the plain
// copies of Copy.h (whose int32, uint32 and double forms are defined here). Count first, then source, then
// destination (fills: count, destination, value); a count of 0 touches no
// address; byte lengths are count times the element size, without a 32-bit
// limit. All are [any]: no state, no allocation, never fail.
namespace Util {

// Copies uCount elements where source and destination may overlap.
template <typename T>
void Move(uint32_t uCount, const T* pSource, T* pDestination);
template <>
void Move<float>(uint32_t uCount, const float* pSource, float* pDestination);
template <>
void Move<double>(uint32_t uCount, const double* pSource, double* pDestination);

// Stores value in every element. A value that compares equal to zero clears
// the bytes, so filling with -0.0 writes +0.0; NaN is stored as NaN.
template <typename T>
void Fill(uint32_t uCount, T* pDestination, T value);
template <>
void Fill<int>(uint32_t uCount, int* pDestination, int value);
template <>
void Fill<float>(uint32_t uCount, float* pDestination, float value);
template <>
void Fill<double>(uint32_t uCount, double* pDestination, double value);

// Clears uCount elements.
template <typename T>
void Zero(uint32_t uCount, T* pDestination);
template <>
void Zero<float>(uint32_t uCount, float* pDestination);
template <>
void Zero<double>(uint32_t uCount, double* pDestination);

// Clears uCount bytes.
void ZeroBytes(uint32_t uCount, void* pDestination);

} // namespace Util
