#include "ui/widgets/GlyphText.h"

#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

#include <algorithm>

namespace UI {

namespace {

const char kGlyphs[] = "0123456789Inf.-()+";

} // namespace

GlyphText::GlyphText(Frame* pFrame, Window* pParent, const String& name, const DIBits::Ptr& pGlyphStrip,
                     const std::vector<Rect>& glyphRects, const std::vector<uint32_t>& colours, unsigned uGlyphSet,
                     const Font* pFont)
    : Window(pFrame, pParent, name), m_glyphRects(glyphRects), m_colours(colours), m_uGlyphSet(uGlyphSet)
{
    if (m_colours.empty())
        m_colours.push_back(0x00000000u);
    if (m_uGlyphSet >= m_colours.size())
        m_uGlyphSet = 0;
    if (pGlyphStrip) {
        for (uint32_t uColour : m_colours)
            m_glyphSets.push_back(DIBits::Ptr(new DIBits(DIBits::Tinted(*pGlyphStrip, uColour))));
    } else {
        RenderGlyphs(pFont);
    }
    SetHeight(std::max(0, m_glyphSets.front()->m_nHeight));
}

void GlyphText::RenderGlyphs(const Font* pFont)
{
    const int h = pFont ? std::max(0, pFont->GetHeight()) : 0;
    // The strip and the scratch context take the measured glyphs, so that a
    // wide font fits: each glyph plus one spacing column.
    std::vector<int> vWidths(kGlyphCount, 0);
    int nStripWidth = 0;
    int nWidest = h;
    for (unsigned i = 0; i < kGlyphCount; ++i) {
        if (pFont)
            vWidths[i] = std::max(0, pFont->GetStringWidth(String(&kGlyphs[i], 1)));
        nStripWidth += vWidths[i] + 1;
        nWidest = std::max(nWidest, vWidths[i]);
    }
    for (size_t s = 0; s < m_colours.size(); ++s) {
        DIBits::Ptr pSet = DIBits::Create(Point(nStripWidth, h), checked_value<uint32_t>(0u));
        pSet->m_bAlpha = true;
        m_glyphSets.push_back(pSet);
    }
    m_glyphRects.resize(std::max<size_t>(m_glyphRects.size(), kGlyphCount), Rect(0, -1, 0, -1));

    MemoryDrawContext context("Temp");
    if (h > 0)
        context.Resize(Point(nWidest, h));
    int x = 0;
    for (unsigned i = 0; i < kGlyphCount; ++i) {
        const int w = vWidths[i];
        if (h > 0 && w > 0) {
            context.Clear();
            context.DrawTextInRect(*pFont, Rect(0, nWidest - 1, 0, h - 1), Point(0, 0),
                                   String(&kGlyphs[i], 1), 0xFFFFFFFFu, 255, 0, 0);
            const boost::shared_ptr<DIBits> pScratch = context.GetBitsCopy();
            for (size_t s = 0; s < m_colours.size(); ++s) {
                const uint32_t uColour = m_colours[s];
                DIBits& set = *m_glyphSets[s];
                for (int y = 0; y < h; ++y) {
                    for (int c = 0; c < w; ++c) {
                        const uint32_t uPixel = pScratch->m_pBits[size_t(y) * size_t(pScratch->m_nStride) + size_t(c)];
                        const uint32_t uAlpha = uPixel >> 24;
                        uint32_t uOut = 0;
                        if (uAlpha == 255) {
                            uOut = 0xFF000000u | (uColour & 0x00FFFFFFu);
                        } else if (uAlpha != 0) {
                            const uint32_t r = ((((uColour >> 16) & 0xFF) * 255 + 128) >> 8) & 0xFF;
                            const uint32_t g = ((((uColour >> 8) & 0xFF) * 255 + 128) >> 8) & 0xFF;
                            const uint32_t b = (((uColour & 0xFF) * 255 + 128) >> 8) & 0xFF;
                            uOut = (uAlpha << 24) | (r << 16) | (g << 8) | b;
                        }
                        set.m_pBits[size_t(y) * size_t(set.m_nStride) + size_t(x + c)] = uOut;
                    }
                }
            }
        }
        // One column wider than the glyph: the last stays clear as spacing.
        m_glyphRects[i] = Rect(x, x + w, 0, h - 1);
        x += w + 1;
    }
}

checked_value<unsigned> GlyphText::GlyphIndexOf(char c)
{
    if (c == ',')
        c = '.';
    for (unsigned i = 0; i < kGlyphCount; ++i) {
        if (kGlyphs[i] == c)
            return i;
    }
    return checked_value<unsigned>();
}

int GlyphText::GlyphWidth(unsigned uGlyph) const
{
    return uGlyph < m_glyphRects.size() ? m_glyphRects[uGlyph].right - m_glyphRects[uGlyph].left + 1 : 0;
}

void GlyphText::SetText(const String& text, const checked_value<unsigned>& glyphSet)
{
    m_strText = text;
    if (glyphSet.m_bValid)
        m_uGlyphSet = glyphSet.m_val;
    if (m_uGlyphSet >= m_glyphSets.size())
        m_uGlyphSet = 0;
    Invalidate();
}

void GlyphText::Paint(DrawContext& dc)
{
    // A strip given with fewer rectangles than glyphs skips the glyphs it
    // does not place.
    std::vector<unsigned> vGlyphs;
    const char* pText = m_strText.CString();
    for (uint32_t u = 0; u < m_strText.Length(); ++u) {
        const checked_value<unsigned> glyph = GlyphIndexOf(pText[u]);
        if (glyph.m_bValid && glyph.m_val < m_glyphRects.size())
            vGlyphs.push_back(glyph.m_val);
    }
    int x = 0;
    if (m_eAlignment != 0) {
        int nSum = 0;
        for (unsigned uGlyph : vGlyphs)
            nSum += GlyphWidth(uGlyph);
        const int b = nSum != 0 ? GetWidth() + 1 - nSum : GetWidth();
        x = m_eAlignment == 1 ? b / 2 : b;
    }
    const DIBits& set = *m_glyphSets[m_uGlyphSet];
    for (unsigned uGlyph : vGlyphs) {
        if (!set.IsEmpty())
            dc.DrawBitmap(set, m_glyphRects[uGlyph], Point(x, 0), 255);
        x += GlyphWidth(uGlyph);
    }
}

bool GlyphText::LeftDown(const Point&, unsigned)
{
    if (!m_bClickable)
        return false;
    m_sigPressed();
    return true;
}

bool GlyphText::LeftDblClk(const Point&, unsigned)
{
    if (!m_bClickable)
        return false;
    m_sigDoubleClicked();
    return true;
}

} // namespace UI
