#pragma once

#include <cstdint>

namespace UI {

// The axis of bars, splitters and sliders.
enum Orientation : int32_t {
    kOrientationHorizontal = 0,
    kOrientationVertical = 1,
};

} // namespace UI
