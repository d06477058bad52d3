/*
 * Answers whether painted areas flash and hands out the flash colours; the mode and the text-only
 * flag stay in DrawingDiagnostics and are asked for anew on each call.
 */
#include "ui/graphics/HotDraw.h"

#include "base/Lcg.h"
#include "plugin/DrawingDiagnostics.h"
#include "ui/core/NativePlatform.h"

namespace UI {
namespace HotDraw {

bool IsActive()
{
    switch (DrawingDiagnostics::GetHotDrawMode()) {
    case kCapsLock:
        return Native::IsCapsLockOn();
    case kCursor: {
        const Point mouse = Native::GetMouseScreenPosition();
        return mouse.x >= 0 && mouse.x <= 19 && mouse.y >= 0 && mouse.y <= 19;
    }
    case kOn:
        return true;
    default:
        return false;
    }
}

bool IsTextOnly()
{
    return DrawingDiagnostics::GetDrawingFlag();
}

void SetTextOnly(bool bTextOnly)
{
    DrawingDiagnostics::SetDrawingFlag(bTextOnly);
}

uint32_t NextFlashColor()
{
    static Util::Lcg s_generator;
    // A remainder of 204 gives 254, so the colour is 0xFFFE0000.
    return 0xFF000000u + ((50u + s_generator.NextInt() % 205u) << 16);
}

} // namespace HotDraw
} // namespace UI
