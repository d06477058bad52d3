#pragma once

#include "ui/core/Rect.h"

namespace UI {
namespace Native {

// The work area of the screen that holds most of the rectangle (screen
// coordinates, top-left origin): the first screen on ties, and when the
// rectangle is on none.
Rect GetDisplayRectForRect(const Rect& rect);
// Shrinks the rectangle to that work area, then moves it inside.
Rect FitRectToScreen(const Rect& rect);

} // namespace Native
} // namespace UI
