#pragma once

#include <cstdint>

// The spectral products of the partitioned convolution. Picks the widest
// instruction set the processor has at run time and gives the same bits as
// the plain loop its comment states (no fused or reordered arithmetic). [any]
namespace Simd {

// Interleaved complex (re, im, ...) over n values:
// out[k] = (ar br - ai bi, ar bi + ai br). out may be a or b itself, but must
// not overlap either otherwise.
void ComplexMultiply(uint32_t n, const float* a, const float* b, float* out);

} // namespace Simd
