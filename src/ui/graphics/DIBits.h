#pragma once

#include "base/CheckedValue.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace UI {

// A 32-bit bitmap in memory: pixels 0xAARRGGBB with straight alpha, rows
// from the top, stride in pixels. Every image the editor keeps travels as
// one of these behind a shared pointer; copying the record deep-copies the
// pixels, so two bitmaps never share an array by accident. A bitmap from the
// image cache is shared by every user of that picture: recolour a copy.
class DIBits {
public:
    typedef boost::shared_ptr<DIBits> Ptr;

    boost::shared_array<uint32_t> m_pBits;
    int32_t m_nStride;
    int32_t m_nWidth;
    int32_t m_nHeight;
    // When set, blitters composite by the per-pixel alpha; when clear an
    // opaque blit copies the pixels as they are.
    bool m_bAlpha;

    // No pixels, stride 0, size -1 x -1.
    DIBits();
    DIBits(const DIBits& other);
    // The part of the source inside the rectangle; empty when they miss.
    DIBits(const DIBits& source, const Rect& rect);
    ~DIBits();
    DIBits& operator=(const DIBits&) = delete;

    Point GetSize() const { return Point(m_nWidth, m_nHeight); }
    void SetSize(const Point& size) { m_nWidth = size.x; m_nHeight = size.y; }
    // A bitmap below 1 x 1 (or without pixels) draws nothing.
    bool IsEmpty() const { return !m_pBits || m_nWidth < 1 || m_nHeight < 1; }

    // Stride = width, alpha flag false. A negative width or height gives the
    // empty bitmap; without a colour the pixels are left for the caller.
    static Ptr Create(const Point& size, checked_value<uint32_t> fill = checked_value<uint32_t>());
    static Ptr Clone(const DIBits& source);
    static Ptr Crop(const DIBits& source, const Rect& rect);
    // Keeps each pixel's alpha and takes the colour's red, green and blue.
    static void Tint(DIBits& bits, uint32_t uColor);
    static DIBits Tinted(const DIBits& bits, uint32_t uColor);
    // Always a new bitmap (a copy when both flags are false); empty stays empty.
    static Ptr Mirrored(const Ptr& pBits, bool bHorizontal, bool bVertical);
    // A quarter turn; a source without area gives a 1 x 1 opaque black bitmap.
    static Ptr Rotated(const Ptr& pBits, bool bCounterClockwise);
};

// Floor of x / 255, exact for 0 <= x <= 65534.
inline uint32_t DivideBy255(uint32_t x)
{
    return (x + 1 + (x >> 8)) >> 8;
}

// The standard blend of a source colour over a destination pixel at alpha a:
// (s * a + d * (255 - a) + 128) >> 8 per colour channel, alpha byte 255.
// Alpha 255 stores the source colour opaque and 0 leaves the destination.
inline uint32_t BlendOpaque(uint32_t uDestination, uint32_t uSource, uint32_t uAlpha)
{
    if (uAlpha == 0)
        return uDestination;
    if (uAlpha >= 255)
        return uSource | 0xFF000000u;
    const uint32_t uInverse = 255 - uAlpha;
    const uint32_t uRedBlue =
        (((uSource & 0x00FF00FFu) * uAlpha + (uDestination & 0x00FF00FFu) * uInverse + 0x00800080u) >> 8) &
        0x00FF00FFu;
    const uint32_t uGreen =
        (((uSource & 0x0000FF00u) * uAlpha + (uDestination & 0x0000FF00u) * uInverse + 0x00008000u) >> 8) &
        0x0000FF00u;
    return 0xFF000000u | uRedBlue | uGreen;
}

// A global opacity g scales a source alpha A to round(A * g / 255).
inline uint32_t ScaleAlpha(uint32_t uSourceAlpha, uint32_t uGlobalAlpha)
{
    // A * g / 255 never lies exactly halfway, so +127 rounds to nearest.
    return DivideBy255(uSourceAlpha * uGlobalAlpha + 127);
}

// Each colour channel becomes floor(X * factor / 255); alpha bytes become 255.
void ScaleColours(uint8_t uFactor, uint32_t* pPixels, int32_t nStride, int32_t nWidth, int32_t nHeight);
// Adds the colour's channels, each saturating on its own; alpha bytes become 255.
void AddColourSaturated(uint32_t uColor, uint32_t* pPixels, int32_t nStride, int32_t nWidth, int32_t nHeight);
// ScaleColours, then AddColourSaturated, in one pass over the pixels.
void ScaleAndAddColour(uint8_t uFactor, uint32_t uColor, uint32_t* pPixels, int32_t nStride, int32_t nWidth,
                       int32_t nHeight);

} // namespace UI
