#pragma once

#include <cstdint>

// Mean and standard deviation of a float array. Both are [any] and answer
// NaN for an empty array.
namespace IPP {

// The single-precision sum, first to last, divided by the count.
float Mean_Float(uint32_t uCount, const float* pValues);
// The population form: sqrt(sum((x - mean)^2) / N).
float StdDev_Float(uint32_t uCount, const float* pValues);

} // namespace IPP
