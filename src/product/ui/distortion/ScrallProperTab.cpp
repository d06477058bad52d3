/*
 * Dresses the design kit's tab in the product's pictures, colours and caption position, chosen by
 * one row of a style table. The constructor takes the size from that row, loads one picture per
 * state, places the caption and then calls OnPaletteChanged, which must come last because it tints
 * the loaded pictures. Later palette changes run through the same method, which ends by refreshing
 * the caption colour.
 */
#include "product/ui/distortion/ScrallProperTab.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Images.h"

namespace UI {

namespace {

struct StyleInfo {
    int nWidth;
    int nHeight;
    const char* pActive;
    const char* pInactive;
    const char* pColorKey;
    int nCaptionExtra;
};

const StyleInfo kStyles[3] = {
    {87, 18, "UI/png/ScrallProperTab frame active.png", "UI/png/ScrallProperTab frame inactive.png",
     "FrameBackgroundColor", 1},
    {72, 18, "UI/png/ScrallProperTab fill active.png", "UI/png/ScrallProperTab fill inactive.png",
     "FrameInnerBackgroundColor", 1},
    {113, 30, "UI/png/ScrallProperTab filter active.png", "UI/png/ScrallProperTab filter inactive.png",
     "FrameBackgroundColor", 0},
};

// A private copy, since the tab tints it; a missing picture stays empty and
// the tab shows its caption alone.
DIBits::Ptr LoadCopy(const char* pName, bool bMirrored)
{
    const DIBits::Ptr pShared = GetImageFromResource(String(pName), 0.0f);
    if (!pShared || pShared->IsEmpty())
        return DIBits::Ptr();
    return bMirrored ? DIBits::Mirrored(pShared, false, true) : DIBits::Clone(*pShared);
}

void TintIfLoaded(const DIBits::Ptr& pImage, uint32_t uColor)
{
    if (pImage && !pImage->IsEmpty())
        DIBits::Tint(*pImage, uColor);
}

} // namespace

ScrallProperTab::ScrallProperTab(Frame* pFrame, Window* pParent, const String& name, const String& caption,
                                 int nStyle, int nCaptionXOffset, bool bMirrored,
                                 const checked_value<unsigned>& captionFont)
    : OrvaneProperTab(pFrame, pParent, name, caption, kStylePlainImage, nCaptionXOffset, bMirrored, captionFont),
      m_nProductStyle(nStyle >= 0 && nStyle <= 2 ? nStyle : kFrame)
{
    // The initializer turned any style outside 0 to 2, negative ones included, into kFrame, so
    // this index stays inside the table.
    const StyleInfo& style = kStyles[m_nProductStyle];
    SetRect(GetRect().left, GetRect().top, style.nWidth, GetHeight());
    SetHeight(style.nHeight);
    m_pLeftFillActive = LoadCopy(style.pActive, bMirrored);
    m_pLeftFillInactive = LoadCopy(style.pInactive, bMirrored);
    const Font* pFont = GetFrame()->GetCanvas()->GetFont(captionFont, false);
    const int nFontHeight = pFont ? pFont->GetHeight() : 0;
    // Integer division rounds the centring down before the style's extra is added: a tab 18 high
    // with a font 12 high gives (18 + 1 - 12) / 2 + 1 = 4. Without a font the height counts as 0.
    m_pCaption->SetRect(nCaptionXOffset + 7, (GetHeight() + 1 - nFontHeight) / 2 + style.nCaptionExtra,
                        m_pCaption->GetWidth(), m_pCaption->GetHeight());
    OnPaletteChanged();
}

ScrallProperTab::~ScrallProperTab() = default;

void ScrallProperTab::OnPaletteChanged()
{
    // Only the RGB part of the palette colour is used; the alpha is fixed per state. 0x80203040
    // becomes 0xFF203040 when active and 0xAA203040 when inactive.
    const uint32_t c = GetPaletteColor(kStyles[m_nProductStyle].pColorKey).m_val;
    m_clrFillActive = c | 0xFF000000u;
    m_clrFillInactive = (c & 0x00FFFFFFu) | 0xAA000000u;
    TintIfLoaded(m_pLeftFillActive, m_clrFillActive);
    TintIfLoaded(m_pLeftFillInactive, m_clrFillInactive);
    UpdateCaptionColor();
}

void ScrallProperTab::UpdateCaptionColor()
{
    // A selected tab that is disabled still gets the inactive colour.
    const bool bActive = m_bSelected && IsEnabled();
    const uint32_t uColor = GetPaletteColor(bActive ? "TabTextActiveColor" : "TabTextInactiveColor").m_val;
    m_pCaption->SetColor(uColor);
    m_pCaption->SetAlpha(static_cast<uint8_t>(uColor >> 24));
}

} // namespace UI
