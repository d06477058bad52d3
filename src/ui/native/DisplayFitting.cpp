/*
 * Finds the work area a rectangle belongs to and fits the rectangle into it, shrinking first and
 * moving second. Rect edges are inclusive, hence the - 1 wherever a right or bottom edge is
 * derived from a size.
 */
#include "ui/native/DisplayFitting.h"

#include "platform/ui/Backend.h"

#include <cstdint>

namespace UI {
namespace Native {

namespace {

int64_t Area(const Rect& rect)
{
    if (rect.IsEmpty())
        return 0;
    // Widened before multiplying, as the product of two int sizes may not fit an int.
    return int64_t(rect.GetWidth()) * int64_t(rect.GetHeight());
}

} // namespace

Rect GetDisplayRectForRect(const Rect& rect)
{
    // The backend's work area replaces the fixed menu-bar margin: it knows
    // the panels and docks of each screen.
    const std::vector<ScreenInfo> vScreens = GetBackend().GetScreens();
    Rect best;
    // Below any real area, so the first screen is taken even with no overlap; it stays negative
    // only when there are no screens.
    int64_t nBestArea = -1;
    for (const ScreenInfo& screen : vScreens) {
        const ViewRect& work = screen.workArea;
        const Rect display(work.x, work.x + work.width - 1, work.y, work.y + work.height - 1);
        const int64_t nArea = Area(Rect::Intersect(display, rect));
        if (nArea > nBestArea) {
            best = display;
            nBestArea = nArea;
        }
    }
    return nBestArea < 0 ? rect : best;
}

Rect FitRectToScreen(const Rect& rect)
{
    const Rect display = GetDisplayRectForRect(rect);
    if (display.IsEmpty())
        return rect;
    Rect fitted = rect;
    if (display.GetWidth() < fitted.GetWidth())
        fitted.right = fitted.left + display.GetWidth() - 1;
    if (display.GetHeight() < fitted.GetHeight())
        fitted.bottom = fitted.top + display.GetHeight() - 1;
    if (Rect::Union(display, fitted) == display)
        return fitted;
    // After the shrinking at most one side sticks out. The far edge moves first, while the near
    // one still holds the distance: on a display of 0 to 1919, 1800 to 2099 is 180 over and
    // becomes 1620 to 1919.
    if (fitted.left < display.left) {
        fitted.right += display.left - fitted.left;
        fitted.left = display.left;
    } else if (fitted.right > display.right) {
        fitted.left -= fitted.right - display.right;
        fitted.right = display.right;
    }
    if (fitted.top < display.top) {
        fitted.bottom += display.top - fitted.top;
        fitted.top = display.top;
    } else if (fitted.bottom > display.bottom) {
        fitted.top -= fitted.bottom - display.bottom;
        fitted.bottom = display.bottom;
    }
    return fitted;
}

} // namespace Native
} // namespace UI
