#pragma once

#include "ui/core/Rect.h"

#include <cstdint>

namespace UI {

// Shape routines over a raw 32-bit pixel buffer. Coordinates and the clip
// rectangle are absolute (the draw context has added its origin), the clip
// lies inside the bitmap, and no pixel outside it is written. The alpha
// argument is the opacity of the whole drawing.

// Every pixel of the rectangle inside the clip. Partial alpha scales the
// destination by 256 - alpha and adds the premultiplied colour.
void FillPixels(uint32_t* pPixels, int32_t nStride, const Rect& clip, const Rect& rect, uint32_t uColor,
                uint8_t uAlpha);
// The one-pixel outline; an edge cut away by the clip is not drawn.
void FramePixels(uint32_t* pPixels, int32_t nStride, const Rect& clip, const Rect& rect, uint32_t uColor,
                 uint8_t uAlpha);
// A rectangle with anti-aliased corners of radius nRadius: filled, or only
// the ring of that width. The clip only removes pixels from the shape.
void FillRoundRectPixels(uint32_t* pPixels, int32_t nStride, const Rect& clip, const Rect& rect, int nRadius,
                         bool bFilled, uint32_t uColor, uint8_t uAlpha);

// A line with both end points, as one record.
struct RasterLineRecord {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
    // 0 plain, 1 anti-aliased.
    int32_t nMode;
    uint32_t uColor;
    // A colour per step; no caller uses one, so it stays null.
    const uint32_t* pStepColors;
    uint8_t uAlpha;
    uint32_t* pPixels;
    int32_t nStride;
    int32_t nClipLeft;
    int32_t nClipTop;
    int32_t nClipRight;
    int32_t nClipBottom;
};

void RasterLine(const RasterLineRecord& line);

} // namespace UI
