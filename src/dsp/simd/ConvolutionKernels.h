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

// Spectra for long runs of products in groups of kGroupBins bins: their
// real parts, then their imaginary parts (2 kGroupBins floats a group), so
// that a product loads whole vectors and shuffles nothing. A half spectrum
// of P + 1 bins takes P / kGroupBins + 1 groups.
constexpr uint32_t kGroupBins = 8;

// In place over uGroups groups, from interleaved complex to grouped, and back.
void InterleavedToGrouped(uint32_t uGroups, float* p);
void GroupedToInterleaved(uint32_t uGroups, float* p);

// Grouped, over uGroups groups: every bin of acc, from its value (bAdd) or
// from 0, gets re += ar br - ai bi and im += ar bi + ai br for the pairs
// ppA[j], ppB[j] in turn. acc apart from every source.
void GroupedMultiplyAccumulate(uint32_t uGroups, uint32_t uPairs, const float* const* ppA, const float* const* ppB,
                               float* acc, bool bAdd);

// The overlap-add of a 2n-sample product: out[i] = pDue[i] + pSum[i], then
// pDue[i] = 0 and pNext[i] += pSum[n + i]. Four separate arrays.
void OverlapAdd(uint32_t n, const float* pSum, float* pDue, float* pNext, float* pOut);

} // namespace Simd
