#include "base/primitives/Statistics.h"

#include "base/primitives/VecMath.h"

#include <cmath>
#include <limits>

namespace IPP {

float Mean_Float(uint32_t uCount, const float* pValues) {
    if (uCount == 0)
        return std::numeric_limits<float>::quiet_NaN();
    return VecMath::Sum(uCount, pValues) / float(uCount);
}

float StdDev_Float(uint32_t uCount, const float* pValues) {
    if (uCount == 0)
        return std::numeric_limits<float>::quiet_NaN();
    const float fMean = Mean_Float(uCount, pValues);
    // The squared deviations add up in double, so long arrays keep their
    // precision.
    double dSum = 0.0;
    for (uint32_t i = 0; i < uCount; ++i) {
        const double d = double(pValues[i]) - double(fMean);
        dSum += d * d;
    }
    return float(std::sqrt(dSum / double(uCount)));
}

} // namespace IPP
