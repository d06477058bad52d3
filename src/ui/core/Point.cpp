#include "ui/core/Point.h"

#include <cmath>

namespace UI {

float Point::DistanceTo(const Point& a, const Point& b)
{
    // The differences wrap as 32-bit integers before they become floats;
    // unsigned arithmetic keeps that wrap defined.
    const float fDx = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(b.x) - static_cast<uint32_t>(a.x)));
    const float fDy = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(b.y) - static_cast<uint32_t>(a.y)));
    return std::sqrt(fDx * fDx + fDy * fDy);
}

} // namespace UI
