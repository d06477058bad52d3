/*
 * Measures, places and draws one line of text, either directly or from a bitmap rendered once.
 * SetText and SetFont both refresh the size and drop the bitmap, while a colour change drops only
 * the bitmap, because the colour is part of its pixels. Paint makes the bitmap on demand when
 * caching is on and draws directly when none could be made. Both ways place the text through
 * AlignedLeft, which GetCharacterColumns shares, so the reported columns match the picture.
 */
#include "ui/core/Text.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

namespace UI {

namespace {

bool IsContinuationByte(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would fail the range check without
    // the cast.
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 && u <= 0xBF;
}

} // namespace

Text::Text(Frame* pFrame, Window* pParent, const String& name, const String& text, const checked_value<unsigned>& font,
           int nLayoutMode, const checked_value<Point>& position, const checked_value<uint32_t>& color,
           const checked_value<String>& paletteColorKey, bool bAutoSize)
    : Window(pFrame, pParent, name),
      m_strText(text),
      m_font(font),
      m_paletteColorKey(paletteColorKey),
      m_bAutoSize(bAutoSize)
{
    m_iLayoutMode = nLayoutMode;
    SetEnabled(false);
    if (color.IsValid()) {
        SetColor(color.Get());
        // The alpha is passed on separately because SetColor forces the top byte to 0xFF:
        // 0x80112233 becomes colour 0xFF112233 with alpha 0x80.
        SetAlpha(static_cast<uint8_t>(color.Get() >> 24));
    } else {
        SetColor(pFrame->GetDefaultColor(6));
    }
    // Runs after the colour choice above, so that a palette entry wins over it. Qualified, since a
    // virtual call from a constructor goes no further than this class.
    Text::OnPaletteChanged();
    UpdateSize();
    // Needs the size from UpdateSize: only the position is new here.
    if (position.IsValid())
        SetRect(position.Get().x, position.Get().y, GetWidth(), GetHeight());
}

Text::Text(Frame* pFrame, Window* pParent, const String& name, const String& text, int nLayoutMode)
    : Text(pFrame, pParent, name, text, checked_value<unsigned>(), nLayoutMode, checked_value<Point>(),
           checked_value<uint32_t>(), checked_value<String>(), true)
{
}

Font* Text::GetCanvasFont() const
{
    return GetFrame()->GetCanvas()->GetFont(m_font, false);
}

void Text::SetText(const String& text)
{
    if (text == m_strText)
        return;
    m_strText = text;
    UpdateSize();
    DiscardPreRendered();
}

void Text::SetFont(const checked_value<unsigned>& font)
{
    if (font == m_font)
        return;
    m_font = font;
    UpdateSize();
    DiscardPreRendered();
}

void Text::SetAutoSize(bool bAutoSize)
{
    if (bAutoSize == m_bAutoSize)
        return;
    m_bAutoSize = bAutoSize;
    UpdateSize();
}

void Text::SetCacheRendering(bool bCache)
{
    if (bCache == m_bCacheRendering)
        return;
    m_bCacheRendering = bCache;
    m_pPreRendered.reset();
}

void Text::UpdateSize()
{
    if (!m_bAutoSize)
        return;
    const Point size = MeasureText(GetFrame()->GetCanvas(), m_strText, m_font);
    // SetSize also locks both dimensions, so a later SetRect can move the text but not stretch it.
    SetSize(size.x, size.y);
}

void Text::DiscardPreRendered()
{
    m_pPreRendered.reset();
    Invalidate();
}

int Text::GetTextWidth(const String& text) const
{
    const Font* pFont = GetCanvasFont();
    return pFont ? pFont->GetStringWidth(text) : 0;
}

Point Text::MeasureText(Canvas* pCanvas, const String& text, const checked_value<unsigned>& font)
{
    const Font* pFont = pCanvas->GetFont(font, false);
    if (!pFont)
        return Point(0, 0);
    // An empty text keeps the line height, so a label does not collapse when its text is cleared.
    return Point(text.IsEmpty() ? 0 : pFont->GetStringWidth(text), pFont->GetHeight());
}

// Indexes are byte offsets. If the prefixes of "ab" measure 10 and 18, the limits are 5 and 14: x
// = 4 gives 0, x = 5 gives 1 and x = 14 gives 2, the length.
checked_value<unsigned> Text::GetCharIndexAt(int x) const
{
    if (m_strText.IsEmpty())
        return checked_value<unsigned>();
    // Only character starts are caret positions: a multi-byte character is
    // never split.
    const char* pBytes = m_strText.CString();
    const uint32_t uLength = m_strText.Length();
    int nBefore = 0;
    for (uint32_t i = 0; i < uLength;) {
        uint32_t uNext = i + 1;
        while (uNext < uLength && IsContinuationByte(pBytes[uNext]))
            ++uNext;
        const int nAfter = GetTextWidth(m_strText.Left(uNext));
        if (x < (nBefore + nAfter) / 2)
            return checked_value<unsigned>(i);
        nBefore = nAfter;
        i = uNext;
    }
    return checked_value<unsigned>(uLength);
}

std::vector<int> Text::GetCharacterColumns() const
{
    const Font* pFont = GetCanvasFont();
    if (!pFont)
        return std::vector<int>(1, 0);
    return pFont->GetCharacterColumns(m_strText, AlignedLeft(pFont->GetStringWidth(m_strText)));
}

int Text::AlignedLeft(int nTextWidth) const
{
    switch (m_nAlignment) {
    case 1:
        // Negative when the text is wider than the window: 120 in a width of 100 starts at -10, so
        // both ends are cut.
        return (GetWidth() - nTextWidth) / 2;
    case 2:
        return GetWidth() - nTextWidth;
    default:
        return 0;
    }
}

// The bitmap covers the text only, so it is placed by the same alignment as
// the direct drawing and stays right whatever the window's width.
void Text::PreRender()
{
    // Dropped first, so that each early return below leaves no bitmap and Paint falls back to
    // direct drawing.
    m_pPreRendered.reset();
    const Font* pFont = GetCanvasFont();
    if (m_strText.IsEmpty() || !pFont)
        return;
    const Point size(pFont->GetStringWidth(m_strText), pFont->GetHeight());
    if (size.x < 1 || size.y < 1)
        return;
    MemoryDrawContext context("Pre-rendered Text");
    context.Resize(size);
    // White text on opaque black makes a pixel's brightness the coverage of the glyph there.
    context.FillRect(Rect(0, size.x - 1, 0, size.y - 1), 1, 0xFF000000u, 255);
    context.DrawText(*pFont, Point(0, 0), m_strText, 0xFFFFFFFFu, 255);
    boost::shared_ptr<DIBits> pBits = context.GetBitsCopy();
    if (!pBits || pBits->IsEmpty())
        return;
    pBits->m_bAlpha = true;
    const uint32_t uRGB = GetColor() & 0x00FFFFFFu;
    for (int32_t y = 0; y < pBits->m_nHeight; ++y) {
        // The stride counts pixels, not bytes, as it advances a uint32_t pointer.
        uint32_t* pRow = pBits->m_pBits.get() + static_cast<size_t>(y) * static_cast<size_t>(pBits->m_nStride);
        // Moves the coverage from bits 16 to 23 into the alpha byte and fills in the text colour,
        // unscaled: with colour 0x112233, 0xFF808080 becomes 0x80112233.
        for (int32_t x = 0; x < pBits->m_nWidth; ++x)
            pRow[x] = ((pRow[x] & 0x00FF0000u) << 8) | uRGB;
    }
    m_pPreRendered = pBits;
}

void Text::Paint(DrawContext& dc)
{
    if (m_bCacheRendering && !m_pPreRendered)
        PreRender();
    if (m_pPreRendered) {
        // The window's alpha is applied only here, so fading the text needs no new bitmap.
        dc.DrawBitmap(*m_pPreRendered, Rect(0, m_pPreRendered->m_nWidth - 1, 0, m_pPreRendered->m_nHeight - 1),
                      Point(AlignedLeft(m_pPreRendered->m_nWidth), 0), GetEffectiveAlpha());
        return;
    }
    const Font* pFont = GetCanvasFont();
    if (m_strText.IsEmpty() || !pFont)
        return;
    dc.DrawText(*pFont, Point(AlignedLeft(pFont->GetStringWidth(m_strText)), 0), m_strText, GetColor(),
                GetEffectiveAlpha());
}

void Text::OnColorChanged(uint32_t)
{
    DiscardPreRendered();
}

// A key the palette lacks reads as 0: black at alpha 0, so the text
// disappears rather than showing in a colour nobody chose.
void Text::OnPaletteChanged()
{
    if (!m_paletteColorKey.IsValid())
        return;
    const uint32_t uColor = GetPaletteColor(m_paletteColorKey.Get()).m_val;
    SetColor(uColor);
    SetAlpha(static_cast<uint8_t>(uColor >> 24));
}

bool Text::LeftDown(const Point& point, unsigned uFlags)
{
    m_sigPressedAt(point, uFlags);
    m_sigClicked();
    return true;
}

bool Text::LeftDblClk(const Point&, unsigned)
{
    m_sigDoubleClicked();
    return true;
}

} // namespace UI
