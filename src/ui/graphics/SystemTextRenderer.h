#pragma once

#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"
#include "ui/graphics/FontDescription.h"
#include "ui/graphics/FontLookup.h"

#include <cstdint>

struct FT_FaceRec_;

namespace UI {

// The system renderer's state and work: the face the system lookup finds,
// measured and drawn with FreeType by the platform's rules: metrics from the
// face's unscaled metrics, grey glyphs only when antialias is exactly 1 (not
// for a lone "+", "-" or "_"), the ink's right edge as the width, the
// baseline on the row nearest top + ascender. UI thread.
class SystemTextRenderer {
public:
    explicit SystemTextRenderer(const FontDescription& description);
    ~SystemTextRenderer();
    SystemTextRenderer(const SystemTextRenderer&) = delete;
    SystemTextRenderer& operator=(const SystemTextRenderer&) = delete;

    // False when no face could be opened: metrics stay 1, nothing is drawn.
    bool IsValid() const { return m_pFace != nullptr; }
    const SystemFont& GetSystemFont() const { return m_font; }

    int GetAscent() const { return m_iAscent; }
    int GetDescent() const { return m_iDescent; }
    int GetHeight() const { return m_iHeight; }

    // Pixels from the pen's start to the ink's right edge; 0 for an empty or
    // invalid UTF-8 text.
    int MeasureString(const String& text) const;

    // Draws the colour's RGB at the alpha into the 0xAARRGGBB pixels (rows
    // iStride pixels apart), inside the clip, placed by AlignTextRect.
    void RenderString(const Point& position, const String& text, uint32_t uColor, uint8_t uAlpha, const Rect& clip,
                      int iWidth, int iHeight, int iStride, uint32_t* pPixels, int iHAlign, int iVAlign,
                      const Rect& alignRect) const;

    // The antialias rule: exactly 1, unless the text is one "+", "-" or "_".
    bool IsAntialiased(const String& text) const;

private:
    // Renders each glyph of the text and hands fn its bitmap and the pixel
    // position of the bitmap's left edge and top row above the baseline, the
    // pen starting at 0; false when the text is not UTF-8.
    template <typename Fn>
    bool ForEachGlyph(const String& text, bool bAntialias, Fn fn) const;

    FontDescription m_description;
    SystemFont m_font;
    FT_FaceRec_* m_pFace;
    // The ascender as the platform gives it, unrounded.
    double m_dAscender;
    int m_iAscent;
    int m_iDescent;
    int m_iHeight;
    int m_iUnderlineOffset;
    int m_iUnderlineThickness;
};

// Straight-alpha source-over of colour c at strength s (1 to 254) onto p, on
// opaque and transparent targets alike.
uint32_t TextOver(uint32_t uP, uint32_t uC, uint32_t uS);

} // namespace UI
