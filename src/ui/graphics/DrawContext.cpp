/*
 * Draws lines, rectangles and bitmaps into an off-screen pixel section and passes finished
 * rectangles on to the window surface. Resize must come first, as drawing does nothing without a
 * section. The drawing calls get the pixels and the clip from GetTarget, shift the destination by
 * the origin, and hand over to the raster and blit routines. The clip is in section pixels and is
 * not moved by the origin, and rectangle edges are inclusive throughout.
 */
#include "ui/graphics/DrawContext.h"

#include "ui/core/NativePlatform.h"
#include "ui/graphics/Blitters.h"
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/RasterPrimitives.h"

#include <algorithm>
#include <cstring>

namespace UI {

namespace {

Point Offset(const Point& point, const Point& origin)
{
    return Point(point.x + origin.x, point.y + origin.y);
}

Rect Offset(const Rect& rect, const Point& origin)
{
    return Rect(rect.left + origin.x, rect.right + origin.x, rect.top + origin.y, rect.bottom + origin.y);
}

void Plot(uint32_t& uPixel, uint32_t uColor, uint8_t uAlpha)
{
    uPixel = BlendOpaque(uPixel, uColor, uAlpha);
}

} // namespace

DrawContext::DrawContext(const String& sName) : m_sName(sName) {}

// Swapping hands the collected rectangles to the caller and leaves the member empty, so each one
// is reported only once.
std::vector<Rect> DrawContext::TakeCutTexts()
{
    std::vector<Rect> vCut;
    vCut.swap(m_vCutTexts);
    return vCut;
}

DrawContext::~DrawContext() = default;

// Plots every second pixel, the end included: from 3 to 8 sets 3, 5 and 7. Orientation 0 is
// horizontal and any other value vertical. The 64-bit counter lets the loop end when nTo is close
// to the int limit, where a 32-bit one would overflow.
void DrawContext::DrawDottedLine(int nOrientation, int nPosition, int nFrom, int nTo, uint32_t uColor,
                                 uint8_t uAlpha)
{
    for (int64_t i = nFrom; i <= nTo; i += 2) {
        const int32_t n = static_cast<int32_t>(i);
        SetPixel(nOrientation == 0 ? Point(n, nPosition) : Point(nPosition, n), uColor, uAlpha);
    }
}

MemoryDrawContext::MemoryDrawContext(const String& sName) : DrawContext(sName), m_PaintSize(-1, -1) {}

MemoryDrawContext::~MemoryDrawContext() = default;

// A section of the same size is kept along with its old pixels, so a repaint starts from the last
// picture. A new one is filled with opaque black, since its zeroed pixels would have alpha 0. The
// clip and the paint size are reset in both cases, while the origin stays.
void MemoryDrawContext::Resize(const Point& size)
{
    if (!m_pSection || m_pSection->GetSize() != size) {
        m_pSection.reset(new Native::DIBSection(size));
        const Rect whole(0, size.x - 1, 0, size.y - 1);
        if (m_pSection->GetPixels() != nullptr)
            FillPixels(m_pSection->GetPixels(), m_pSection->GetStride(), whole, whole, 0xFF000000u, 255);
    }
    m_ClipRect = Rect(0, size.x - 1, 0, size.y - 1);
    m_PaintSize = size;
}

void MemoryDrawContext::BlitRects(const std::vector<Rect>& rects, void* pNativeHandle1, void* pNativeHandle2)
{
    for (const Rect& rect : rects)
        BlitRect(rect, pNativeHandle1, pNativeHandle2);
    // Ends the paint: a later SetClipRect is cut against an area with no pixels until Resize sets
    // the paint size again. BlitRect on its own does not do this.
    m_PaintSize = Point(-1, -1);
}

void MemoryDrawContext::BlitRect(const Rect& rect, void* pNativeHandle1, void* pNativeHandle2)
{
    if (!m_pSection)
        return;
    // The source point is the rectangle's own top left corner, so the pixels are taken from the
    // same coordinates the rectangle names.
    Native::BlitToNativeSurface(&m_pSection, pNativeHandle1, pNativeHandle2, &m_HostOffset, rect,
                                Point(rect.left, rect.top), &m_UpdateRect);
}

// Zeroes the visible pixels, alpha byte included, so the section becomes transparent black and not
// the opaque black that Resize fills in. Clip and origin play no part, and the padding at the end
// of each row is left alone.
void MemoryDrawContext::Clear()
{
    if (!m_pSection || m_pSection->GetPixels() == nullptr || m_pSection->GetWidth() < 1 ||
        m_pSection->GetHeight() < 1)
        return;
    for (int32_t y = 0; y < m_pSection->GetHeight(); ++y)
        std::memset(m_pSection->GetPixels() + static_cast<size_t>(y) * m_pSection->GetStride(), 0,
                    static_cast<size_t>(m_pSection->GetWidth()) * sizeof(uint32_t));
}

Point MemoryDrawContext::GetHostOffset() const
{
    return m_HostOffset;
}

void MemoryDrawContext::SetHostOffset(const Point& offset)
{
    m_HostOffset = offset;
}

Rect MemoryDrawContext::GetClipRect() const
{
    return m_ClipRect;
}

// Replaces the previous clip instead of narrowing it, so a caller can widen it again up to the
// paint area. To restrict drawing further, intersect with GetClipRect first and put the old value
// back afterwards.
void MemoryDrawContext::SetClipRect(const Rect& rect)
{
    m_ClipRect = Rect::Intersect(rect, Rect(0, m_PaintSize.x - 1, 0, m_PaintSize.y - 1));
}

Rect MemoryDrawContext::GetUpdateRect() const
{
    return m_UpdateRect;
}

void MemoryDrawContext::SetUpdateRect(const Rect& rect)
{
    m_UpdateRect = rect;
}

Point MemoryDrawContext::GetOrigin() const
{
    return m_Origin;
}

void MemoryDrawContext::SetOrigin(const Point& origin)
{
    m_Origin = origin;
}

// On false the pixel pointer may be left unassigned, so callers must return before using it. True
// guarantees pixels and a clip of at least one pixel that lies inside the section, which lets
// callers index the pixels without further checks once they have clipped.
bool MemoryDrawContext::GetTarget(uint32_t*& pPixels, Rect& clip) const
{
    if (!m_pSection || m_pSection->GetPixels() == nullptr)
        return false;
    pPixels = m_pSection->GetPixels();
    // The paint area never exceeds the section, but a clip must never
    // reach past the pixels whatever happened in between.
    clip = Rect::Intersect(m_ClipRect, Rect(0, m_pSection->GetWidth() - 1, 0, m_pSection->GetHeight() - 1));
    return !clip.IsEmpty() && clip.GetWidth() > 0 && clip.GetHeight() > 0;
}

// Mode 0 draws the frame, mode 1 fills the area, and any other mode draws nothing. The alpha byte
// of the colour is overwritten with 255, so the opacity comes from uAlpha alone.
void MemoryDrawContext::FillRect(const Rect& rect, int nMode, uint32_t uColor, uint8_t uAlpha)
{
    uint32_t* pPixels;
    Rect clip;
    if ((nMode != 0 && nMode != 1) || !GetTarget(pPixels, clip))
        return;
    if (nMode == 0)
        FramePixels(pPixels, m_pSection->GetStride(), clip, Offset(rect, m_Origin), uColor | 0xFF000000u, uAlpha);
    else
        FillPixels(pPixels, m_pSection->GetStride(), clip, Offset(rect, m_Origin), uColor | 0xFF000000u, uAlpha);
}

void MemoryDrawContext::FillRoundRect(const Rect& rect, int nRadius, int nMode, uint32_t uColor, uint8_t uAlpha)
{
    uint32_t* pPixels;
    Rect clip;
    if ((nMode != 0 && nMode != 1) || !GetTarget(pPixels, clip))
        return;
    FillRoundRectPixels(pPixels, m_pSection->GetStride(), clip, Offset(rect, m_Origin), nRadius, nMode == 1,
                        uColor | 0xFF000000u, uAlpha);
}

void MemoryDrawContext::DrawLine(const Point& from, const Point& to, uint32_t uColor, bool bAntiAliased,
                                 uint8_t uAlpha)
{
    uint32_t* pPixels;
    Rect clip;
    if (!GetTarget(pPixels, clip))
        return;
    const Point start = Offset(from, m_Origin);
    const Point end = Offset(to, m_Origin);
    // The end points carry the origin, while the clip edges are handed over as they are, in
    // section pixels.
    RasterLineRecord line = {start.x,
                             start.y,
                             end.x,
                             end.y,
                             bAntiAliased ? 1 : 0,
                             uColor | 0xFF000000u,
                             nullptr,
                             uAlpha,
                             pPixels,
                             m_pSection->GetStride(),
                             clip.left,
                             clip.top,
                             clip.right,
                             clip.bottom};
    RasterLine(line);
}

// Sets the same pixels as the base version but clips the line once instead of testing each dot. A
// line whose fixed coordinate lies outside the clip is dropped at once; otherwise only the running
// coordinate needs cutting. The sums are 64-bit, so large positions and origins do not wrap.
void MemoryDrawContext::DrawDottedLine(int nOrientation, int nPosition, int nFrom, int nTo, uint32_t uColor,
                                       uint8_t uAlpha)
{
    uint32_t* pPixels;
    Rect clip;
    if (!GetTarget(pPixels, clip))
        return;
    const bool bHorizontal = nOrientation == 0;
    const int64_t nLine = static_cast<int64_t>(nPosition) + (bHorizontal ? m_Origin.y : m_Origin.x);
    const int64_t nLineFirst = bHorizontal ? clip.top : clip.left;
    const int64_t nLineLast = bHorizontal ? clip.bottom : clip.right;
    if (nLine < nLineFirst || nLine > nLineLast)
        return;
    const int64_t nOffset = bHorizontal ? m_Origin.x : m_Origin.y;
    const int64_t nRunFirst = bHorizontal ? clip.left : clip.top;
    const int64_t nRunLast = bHorizontal ? clip.right : clip.bottom;
    int64_t nStart = nFrom + nOffset;
    // Cut on the near side by an even count, so the dots keep their places.
    if (nStart < nRunFirst)
        nStart += (nRunFirst - nStart + 1) / 2 * 2;
    // The far side needs no even step, because the loop simply stops at the last dot inside. On
    // the near side, a start of -5 with the clip at 0 moves by 6 to 1, and a start of -4 moves by
    // 4 to 0.
    const int64_t nEnd = std::min(nTo + nOffset, nRunLast);
    const uint32_t uOpaque = uColor | 0xFF000000u;
    const int32_t nStride = m_pSection->GetStride();
    for (int64_t i = nStart; i <= nEnd; i += 2) {
        const int64_t x = bHorizontal ? i : nLine;
        const int64_t y = bHorizontal ? nLine : i;
        Plot(pPixels[y * nStride + x], uOpaque, uAlpha);
    }
}

void MemoryDrawContext::SetPixel(const Point& point, uint32_t uColor, uint8_t uAlpha)
{
    uint32_t* pPixels;
    Rect clip;
    if (!GetTarget(pPixels, clip))
        return;
    // Adding the origin in 64 bits keeps a far-off point from wrapping round into the clip and
    // showing up as a stray pixel.
    const int64_t x = static_cast<int64_t>(point.x) + m_Origin.x;
    const int64_t y = static_cast<int64_t>(point.y) + m_Origin.y;
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom)
        return;
    Plot(pPixels[y * m_pSection->GetStride() + x], uColor | 0xFF000000u, uAlpha);
}

// The source rectangle is in the bitmap's own pixels, so only the destination takes the origin. No
// alpha switch is passed here, whereas DrawSection leaves that choice to its caller.
void MemoryDrawContext::DrawBitmap(const DIBits& bits, const Rect& source, const Point& destination, uint8_t uAlpha)
{
    uint32_t* pPixels;
    Rect clip;
    if (!GetTarget(pPixels, clip))
        return;
    BlitBits(bits, source, *m_pSection, Offset(destination, m_Origin), uAlpha, checked_value<Rect>(clip));
}

void MemoryDrawContext::DrawSection(const boost::shared_ptr<Native::DIBSection>& pSection, const Rect& source,
                                    const Point& destination, bool bUseAlpha, uint8_t uAlpha)
{
    uint32_t* pPixels;
    Rect clip;
    if (!pSection || !GetTarget(pPixels, clip))
        return;
    // The inclusive source rectangle is turned into a corner and a size, the form BlitSection
    // takes. A null section was already turned away above.
    BlitSection(*pSection, Point(source.left, source.top), Point(source.GetWidth(), source.GetHeight()),
                *m_pSection, Offset(destination, m_Origin), bUseAlpha, uAlpha, checked_value<Rect>(clip));
}

void MemoryDrawContext::DrawFromContext(const MemoryDrawContext& context, const Rect& source,
                                        const Point& destination, bool bUseAlpha, uint8_t uAlpha)
{
    // Held for the call: the other context may be resized meanwhile.
    const boost::shared_ptr<Native::DIBSection> pSection = context.GetSectionShared();
    DrawSection(pSection, source, destination, bUseAlpha, uAlpha);
}

void MemoryDrawContext::DrawFromContextLayered(const MemoryDrawContext& context, const Rect& source,
                                               const Point& destination, bool bUseAlpha, uint8_t uAlpha)
{
    // Keeps the other context's pixels alive during the blit, as in DrawFromContext. The
    // difference from that method is the blit: here it is the layered one, meant for a target
    // whose alpha still matters later.
    const boost::shared_ptr<Native::DIBSection> pSection = context.GetSectionShared();
    uint32_t* pPixels;
    Rect clip;
    if (!pSection || !GetTarget(pPixels, clip))
        return;
    BlitSectionLayered(*pSection, Point(source.left, source.top), Point(source.GetWidth(), source.GetHeight()),
                       *m_pSection, Offset(destination, m_Origin), bUseAlpha, uAlpha, checked_value<Rect>(clip));
}

void MemoryDrawContext::DrawBitmapDithered(const DIBits& bits, const Rect& source, const Point& destination,
                                           uint8_t uAlpha)
{
    uint32_t* pPixels;
    Rect clip;
    if (!GetTarget(pPixels, clip))
        return;
    BlitBitsDithered(bits, source, *m_pSection, Offset(destination, m_Origin), uAlpha, checked_value<Rect>(clip));
}

// Gives null when there is no section. The empty clip value and the zero point mean that the whole
// section is copied, whatever the current clip and origin are.
boost::shared_ptr<DIBits> MemoryDrawContext::GetBitsCopy() const
{
    if (!m_pSection)
        return boost::shared_ptr<DIBits>();
    const Point size = m_pSection->GetSize();
    boost::shared_ptr<DIBits> pCopy = DIBits::Create(size);
    // With alpha off and opacity 255 the pixels are copied as they are. Going row by row matters
    // because the strides differ: a section 100 wide has a stride of 112, while the new bitmap has
    // 100.
    BlitSectionToBits(*m_pSection, Rect(0, size.x - 1, 0, size.y - 1), *pCopy, Point(0, 0), false, 255,
                      checked_value<Rect>());
    pCopy->m_bAlpha = false;
    return pCopy;
}

} // namespace UI
