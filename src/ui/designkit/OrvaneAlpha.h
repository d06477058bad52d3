#pragma once

#include <cmath>
#include <cstdint>

namespace UI {

// A themed drawing's alpha: the window's effective alpha times the state's
// or colour's own alpha over 255, in single precision, rounded to nearest.
inline uint8_t ScaleOrvaneAlpha(uint8_t uEffective, uint8_t uAlpha)
{
    const float fScaled = float(uEffective) * (1.0f / 255.0f) * float(uAlpha);
    return static_cast<uint8_t>(std::lround(fScaled));
}

// The alpha byte of an ARGB colour.
inline uint8_t OrvaneColorAlpha(uint32_t uColor) { return static_cast<uint8_t>(uColor >> 24); }

} // namespace UI
