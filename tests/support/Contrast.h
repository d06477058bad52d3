// Contrast as a reader sees it: the relative luminance of an sRGB colour and
// the ratio of two (1 for equal colours, 21 for black on white).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Contrast {

inline double Luminance(uint32_t uRGB)
{
    auto channel = [](uint32_t u) {
        const double c = double(u & 0xffu) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(uRGB >> 16) + 0.7152 * channel(uRGB >> 8) + 0.0722 * channel(uRGB);
}

inline double Ratio(uint32_t uA, uint32_t uB)
{
    const double a = Luminance(uA), b = Luminance(uB);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace Contrast
