#pragma once

#include "base/CheckedValue.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"
#include "ui/graphics/DIBits.h"

#include <cstdint>

namespace UI {

namespace Native {
class DIBSection;
}

// Moving rectangles of pixels between bitmaps. A blit names a source
// rectangle in source pixels, a destination point, a global opacity g and
// whether the source's per-pixel alpha counts; the wrappers clip both
// rectangles first, and a blit that misses draws nothing.

// Clips the source rectangle to the source size, the destination rectangle
// to the destination size and the optional clip, keeping the two aligned.
// False when nothing is left.
bool ClipBlitRects(Rect& source, Rect& destination, int32_t nSourceWidth, int32_t nSourceHeight,
                   const Point& destinationSize, const checked_value<Rect>& clip);

// Rectangles already clipped. g = 255 without alpha copies the rows; with
// alpha it composites by each source alpha; g below 255 composites by
// round(A * g / 255) whatever bUseAlpha says.
void AlphaBlit(bool bUseAlpha, const uint32_t* pSource, int32_t nSourceStride, const Rect& source,
               uint32_t* pDestination, int32_t nDestinationStride, const Point& destination, uint8_t uAlpha);
// As AlphaBlit, but at g = 255 with alpha a layer keeps the larger alpha:
// source alpha of 128 or more writes the colour, less blends at twice it.
void LayerBlit(bool bUseAlpha, const uint32_t* pSource, int32_t nSourceStride, const Rect& source,
               uint32_t* pDestination, int32_t nDestinationStride, const Point& destination, uint8_t uAlpha);
// g other than 0 is the scaled rule of AlphaBlit; g = 0 copies, or with
// alpha composites by the source alpha with a fixed noise sequence in place
// of the rounding term.
void DitherBlit(bool bUseAlpha, const uint32_t* pSource, int32_t nSourceStride, const Rect& source,
                uint32_t* pDestination, int32_t nDestinationStride, const Point& destination, uint8_t uAlpha);

void BlitBits(const DIBits& bits, const Rect& source, Native::DIBSection& destination, const Point& point,
              uint8_t uAlpha, const checked_value<Rect>& clip);
void BlitBitsDithered(const DIBits& bits, const Rect& source, Native::DIBSection& destination,
                      const Point& point, uint8_t uAlpha, const checked_value<Rect>& clip);
void BlitSection(const Native::DIBSection& source, const Point& sourceTopLeft, const Point& size,
                 Native::DIBSection& destination, const Point& point, bool bUseAlpha, uint8_t uAlpha,
                 const checked_value<Rect>& clip);
void BlitSectionLayered(const Native::DIBSection& source, const Point& sourceTopLeft, const Point& size,
                        Native::DIBSection& destination, const Point& point, bool bUseAlpha, uint8_t uAlpha,
                        const checked_value<Rect>& clip);
void BlitSectionToBits(const Native::DIBSection& source, const Rect& sourceRect, DIBits& destination,
                       const Point& point, bool bUseAlpha, uint8_t uAlpha, const checked_value<Rect>& clip);

// Resamples a rectangle of one bitmap into a rectangle of another: shrinking
// box-averages, enlarging repeats the nearest pixel. Each rectangle is cut to
// its own bitmap first. The destination takes the source's alpha flag.
void StretchBlit(const DIBits::Ptr& pSource, const Rect& source, const DIBits::Ptr& pDestination,
                 const Rect& destination);

} // namespace UI
