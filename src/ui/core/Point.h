#pragma once

#include <cstdint>

namespace UI {

// An integer point of the window tree; also used as a size (x = width,
// y = height).
struct Point {
    int32_t x;
    int32_t y;

    Point() : x(0), y(0) {}
    Point(int32_t xPos, int32_t yPos) : x(xPos), y(yPos) {}

    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point& other) const { return !(*this == other); }

    // Euclidean distance in single precision.
    static float DistanceTo(const Point& a, const Point& b);
};

} // namespace UI
