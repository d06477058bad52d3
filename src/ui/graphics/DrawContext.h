#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace UI {

class DIBits;
class Font;
class MemoryDrawContext;

namespace Native {
class DIBSection;
}

// The painting target every window draws through. Coordinates handed to the
// drawing operations are local to the painting window: the context adds its
// origin to them; the clip rectangle is absolute. Colours are 0xAARRGGBB;
// the colour's own alpha byte is ignored and the separate alpha argument is
// the drawing's opacity. UI thread only.
class DrawContext : private noncopyable {
public:
    explicit DrawContext(const String& sName);
    virtual ~DrawContext();

    // Opens a paint area of that size.
    virtual void Resize(const Point& size) = 0;
    // Hands each rectangle to BlitRect in list order, then closes the paint
    // area: a clip set before the next Resize is empty.
    virtual void BlitRects(const std::vector<Rect>& rects, void* pNativeHandle1, void* pNativeHandle2) = 0;
    virtual void BlitRect(const Rect& rect, void* pNativeHandle1, void* pNativeHandle2) = 0;
    // Every pixel becomes transparent black.
    virtual void Clear() = 0;

    virtual Point GetHostOffset() const = 0;
    virtual void SetHostOffset(const Point& offset) = 0;
    virtual Rect GetClipRect() const = 0;
    // The rectangle is cut to the open paint area.
    virtual void SetClipRect(const Rect& rect) = 0;
    virtual Rect GetUpdateRect() const = 0;
    virtual void SetUpdateRect(const Rect& rect) = 0;
    virtual Point GetOrigin() const = 0;
    virtual void SetOrigin(const Point& origin) = 0;

    // Mode 0 frames the rectangle with one pixel, mode 1 fills it; other
    // modes draw nothing.
    virtual void FillRect(const Rect& rect, int nMode, uint32_t uColor, uint8_t uAlpha) = 0;
    // Mode 1 fills the rounded rectangle, mode 0 draws its outer ring of
    // width nRadius; other modes draw nothing.
    virtual void FillRoundRect(const Rect& rect, int nRadius, int nMode, uint32_t uColor, uint8_t uAlpha) = 0;
    // Both end points included.
    virtual void DrawLine(const Point& from, const Point& to, uint32_t uColor, bool bAntiAliased, uint8_t uAlpha) = 0;
    // Every second pixel from nFrom to nTo on row nPosition (orientation 0)
    // or column nPosition (any other orientation). The default sets them one
    // by one with SetPixel.
    virtual void DrawDottedLine(int nOrientation, int nPosition, int nFrom, int nTo, uint32_t uColor,
                                uint8_t uAlpha);
    virtual void SetPixel(const Point& point, uint32_t uColor, uint8_t uAlpha) = 0;

    // Source rectangles are in the source's own pixels; only the destination
    // point is local.
    // Composites by the bitmap's own alpha flag.
    virtual void DrawBitmap(const DIBits& bits, const Rect& source, const Point& destination, uint8_t uAlpha) = 0;
    virtual void DrawSection(const boost::shared_ptr<Native::DIBSection>& pSection, const Rect& source,
                             const Point& destination, bool bUseAlpha, uint8_t uAlpha) = 0;
    virtual void DrawFromContext(const MemoryDrawContext& context, const Rect& source, const Point& destination,
                                 bool bUseAlpha, uint8_t uAlpha) = 0;
    // By the layered rule: the destination keeps the larger alpha.
    virtual void DrawFromContextLayered(const MemoryDrawContext& context, const Rect& source,
                                        const Point& destination, bool bUseAlpha, uint8_t uAlpha) = 0;
    // Alpha 0 composites a bitmap with an alpha flag by its own alpha with
    // dithered rounding; any other alpha scales the bitmap's alpha.
    virtual void DrawBitmapDithered(const DIBits& bits, const Rect& source, const Point& destination,
                                    uint8_t uAlpha) = 0;

    // Where shapes are cut as shapes: the painting window's visible
    // rectangle (absolute), so that a shape painted through one dirty
    // rectangle gives the pixels that painting the whole window gives; the
    // clip still cuts the pixels. Invalid: shapes are cut at the clip.
    void SetShapeBounds(const checked_value<Rect>& bounds) { m_shapeBounds = bounds; }
    const checked_value<Rect>& GetShapeBounds() const { return m_shapeBounds; }
    // The area a frame paints now (absolute). Invalid outside a frame's paint.
    void SetPaintArea(const checked_value<Rect>& area) { m_paintArea = area; }
    const checked_value<Rect>& GetPaintArea() const { return m_paintArea; }
    // Texts that reach past the paint area while shape bounds and the area
    // are set, each as its part within the bounds: a text's pixels follow
    // the brightness of all it covers, so a frame paints these again whole.
    // A window's own narrower clip cuts a text alike in every paint and does
    // not count. The list is emptied.
    std::vector<Rect> TakeCutTexts();

    const String& GetName() const { return m_sName; }

private:
    String m_sName;
    checked_value<Rect> m_shapeBounds;
    checked_value<Rect> m_paintArea;

protected:
    std::vector<Rect> m_vCutTexts;

    // --- Text (DrawContextText.cpp) --------------------------------------------
public:
    // The text at the point, left and top aligned.
    virtual void DrawText(const Font& font, const Point& point, const String& text, uint32_t uColor,
                          uint8_t uAlpha) = 0;
    // Aligned in the rectangle (0 left/top, 1 centred, other right/bottom);
    // on a centred axis the point is an offset from the centred position.
    virtual void DrawTextInRect(const Font& font, const Rect& rect, const Point& point, const String& text,
                                uint32_t uColor, uint8_t uAlpha, int nHAlign, int nVAlign) = 0;
};

// The draw context over a 32-bit bitmap in a native section. A frame keeps
// one for its whole surface; widgets make more as offscreen surfaces. It has
// no bitmap until the first Resize and draws nothing before it.
class MemoryDrawContext : public DrawContext {
public:
    explicit MemoryDrawContext(const String& sName);
    ~MemoryDrawContext() override;

    // A new size makes a new bitmap of opaque black; the same size keeps the
    // picture, so a frame repaints only its dirty rectangles.
    void Resize(const Point& size) override;
    void BlitRects(const std::vector<Rect>& rects, void* pNativeHandle1, void* pNativeHandle2) override;
    void BlitRect(const Rect& rect, void* pNativeHandle1, void* pNativeHandle2) override;
    void Clear() override;

    Point GetHostOffset() const override;
    void SetHostOffset(const Point& offset) override;
    Rect GetClipRect() const override;
    void SetClipRect(const Rect& rect) override;
    Rect GetUpdateRect() const override;
    void SetUpdateRect(const Rect& rect) override;
    Point GetOrigin() const override;
    void SetOrigin(const Point& origin) override;

    void FillRect(const Rect& rect, int nMode, uint32_t uColor, uint8_t uAlpha) override;
    void FillRoundRect(const Rect& rect, int nRadius, int nMode, uint32_t uColor, uint8_t uAlpha) override;
    void DrawLine(const Point& from, const Point& to, uint32_t uColor, bool bAntiAliased, uint8_t uAlpha) override;
    void DrawDottedLine(int nOrientation, int nPosition, int nFrom, int nTo, uint32_t uColor,
                        uint8_t uAlpha) override;
    void SetPixel(const Point& point, uint32_t uColor, uint8_t uAlpha) override;

    void DrawBitmap(const DIBits& bits, const Rect& source, const Point& destination, uint8_t uAlpha) override;
    void DrawSection(const boost::shared_ptr<Native::DIBSection>& pSection, const Rect& source,
                     const Point& destination, bool bUseAlpha, uint8_t uAlpha) override;
    void DrawFromContext(const MemoryDrawContext& context, const Rect& source, const Point& destination,
                         bool bUseAlpha, uint8_t uAlpha) override;
    void DrawFromContextLayered(const MemoryDrawContext& context, const Rect& source, const Point& destination,
                                bool bUseAlpha, uint8_t uAlpha) override;
    void DrawBitmapDithered(const DIBits& bits, const Rect& source, const Point& destination,
                            uint8_t uAlpha) override;

    // A copy of every pixel (stride = width, alpha flag false); empty
    // without a bitmap.
    boost::shared_ptr<DIBits> GetBitsCopy() const;
    // Empty before the first Resize.
    boost::shared_ptr<Native::DIBSection> GetSectionShared() const { return m_pSection; }

private:
    // The pixels to draw into and the clip cut to them; false when nothing
    // can be drawn.
    bool GetTarget(uint32_t*& pPixels, Rect& clip) const;

    boost::shared_ptr<Native::DIBSection> m_pSection;
    // The open paint area; (-1, -1) when none is open.
    Point m_PaintSize;
    // Absolute, inclusive, always inside the bitmap.
    Rect m_ClipRect;
    // Kept for the platform's blit.
    Rect m_UpdateRect;
    Point m_Origin;
    // Where the painted frame sits in its host view.
    Point m_HostOffset;

    // --- Text (DrawContextText.cpp) --------------------------------------------
public:
    void DrawText(const Font& font, const Point& point, const String& text, uint32_t uColor,
                  uint8_t uAlpha) override;
    void DrawTextInRect(const Font& font, const Rect& rect, const Point& point, const String& text,
                        uint32_t uColor, uint8_t uAlpha, int nHAlign, int nVAlign) override;

private:
    // The observer call and the hot-draw flash after a text that was drawn.
    void RunTextHooks(const Rect& drawn, const String& text);
};

} // namespace UI
