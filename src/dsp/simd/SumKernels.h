#pragma once

#include <cstdint>

// Sums of whole arrays with run-time dispatch like Kernels.h. [any]: no
// allocation, no lock.
namespace Simd {

// pOut[i] = ((0 + ppIn[0][i]) + ppIn[1][i]) + ... over uIn arrays, added
// in their order as a running sum from zero would add them, so the bits
// equal that plain loop's on every instruction set; no inputs give zeros.
// pOut may be the first input, not a later one.
void SumInOrder(uint32_t n, const float* const* ppIn, uint32_t uIn, float* pOut);

} // namespace Simd
