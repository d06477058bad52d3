#pragma once

#include <cstdint>

namespace DSP {

// Raised-cosine smoothing of n values with half-width L, mirrored at both
// ends: destination[x] = (1 / W) sum_j (1 - cos(pi (2j + 1) / W)) s(x - h + j)
// with h = min(L, n / 2 - 1) and W = 2h + 1. n <= 2 or L = 0 copies. The
// window slides recursively, so the cost is linear in n. Source and
// destination must not overlap. [any]
void HannSmooth(const float* pSource, float* pDestination, uint32_t n, uint32_t L);

} // namespace DSP
