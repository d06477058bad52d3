#pragma once

#include <cstdint>

namespace Platform {

// One channel of a TrueColor pixel as 8 bits, from the visual's mask for it:
// a channel of fewer bits (a 16-bit screen's five or six) is scaled to the
// full range, not cut. 0 for an empty mask.
inline uint32_t TrueColorChannel(unsigned long uPixel, unsigned long uMask)
{
    if (uMask == 0)
        return 0;
    int nShift = 0;
    while (((uMask >> nShift) & 1u) == 0)
        ++nShift;
    const unsigned long uMax = uMask >> nShift;
    const unsigned long uValue = (uPixel & uMask) >> nShift;
    return uint32_t((uValue * 255u + uMax / 2) / uMax);
}

} // namespace Platform
