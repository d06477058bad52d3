/*
 * Draws a text white on black off screen, then turns the brightness of each pixel into alpha and
 * its colour into the one asked for.
 */
#include "ui/graphics/PrerenderedText.h"

#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

namespace UI {

DIBits::Ptr PrerenderText(const Font& font, const String& text, uint32_t uColor)
{
    const int nWidth = font.GetStringWidth(text);
    const int nHeight = font.GetHeight();
    if (text.IsEmpty() || nWidth <= 0 || nHeight <= 0)
        return nullptr;
    MemoryDrawContext context("Pre-rendered Caption");
    context.Resize(Point(nWidth, nHeight));
    // Glyph edges must blend against black: red then runs from 0 outside a glyph to 255 inside.
    context.FillRect(Rect(0, nWidth - 1, 0, nHeight - 1), 1, 0xFF000000u, 255);
    context.DrawText(font, Point(0, 0), text, 0xFFFFFFFFu, 255);
    DIBits::Ptr pBits = context.GetBitsCopy();
    if (!pBits || pBits->IsEmpty())
        return nullptr;
    pBits->m_bAlpha = true;
    // The red channel of white on black is the coverage.
    for (int y = 0; y < pBits->m_nHeight; ++y) {
        uint32_t* pRow = pBits->m_pBits.get() + size_t(y) * size_t(pBits->m_nStride);
        // The shift moves red into the alpha byte: 0xFF808080 with colour 0x00FF0000 becomes
        // 0x80FF0000.
        for (int x = 0; x < pBits->m_nWidth; ++x)
            pRow[x] = ((pRow[x] << 8) & 0xFF000000u) | (uColor & 0x00FFFFFFu);
    }
    return pBits;
}

} // namespace UI
