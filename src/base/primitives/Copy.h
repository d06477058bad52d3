#pragma once

#include <cstdint>

// Block copies for buffers that never overlap. Count first, then source, then
// destination. All are [any]: no state, no allocation, never fail.
namespace Util {

// Copies uCount bytes; a count of 0 touches neither address.
void CopyBytes(uint32_t uCount, const void* pSource, void* pDestination);
void CopyBytes(uint32_t uCount, const char* pSource, char* pDestination);

// Copies uCount elements with one block copy.
template <typename T>
void Copy(uint32_t uCount, const T* pSource, T* pDestination);
template <>
void Copy<float>(uint32_t uCount, const float* pSource, float* pDestination);
template <>
void Copy<int32_t>(uint32_t uCount, const int32_t* pSource, int32_t* pDestination);
template <>
void Copy<uint32_t>(uint32_t uCount, const uint32_t* pSource, uint32_t* pDestination);
template <>
void Copy<double>(uint32_t uCount, const double* pSource, double* pDestination);

} // namespace Util
