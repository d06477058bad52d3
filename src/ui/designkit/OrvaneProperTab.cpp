/*
 * Draws the tab from tinted pictures and filled shapes, and keeps the caption placed and coloured
 * to match. The constructor settles the style and the flip before it loads pictures, because Load
 * reads the flip. Outside the plain picture style, each paint first fetches the palette colours
 * and recolours the tab's own pictures. The painter of the style then reads those pictures and
 * colours, and Window::Paint comes last.
 */
#include "ui/designkit/OrvaneProperTab.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Images.h"

namespace UI {

namespace {

// Rect takes left, right, top and bottom with inclusive ends, hence the minus one. A picture that
// did not load is skipped.
void DrawWhole(DrawContext& dc, const DIBits::Ptr& pImage, const Point& position, uint8_t uAlpha)
{
    if (pImage && !pImage->IsEmpty())
        dc.DrawBitmap(*pImage, Rect(0, pImage->m_nWidth - 1, 0, pImage->m_nHeight - 1), position, uAlpha);
}

void TintIfLoaded(const DIBits::Ptr& pImage, uint32_t uColor)
{
    if (pImage && !pImage->IsEmpty())
        DIBits::Tint(*pImage, uColor);
}

// A picture that did not load counts as width 0, so a fill placed beside it starts at the tab's
// edge instead.
int WidthOf(const DIBits::Ptr& pImage)
{
    return (pImage && !pImage->IsEmpty()) ? pImage->m_nWidth : 0;
}

} // namespace

OrvaneProperTab::OrvaneProperTab(Frame* pFrame, Window* pParent, const String& name, const String& caption,
                                 int nStyle, int nCaptionXOffset, bool bFlipped,
                                 const checked_value<unsigned>& captionFont)
    : Tab(pFrame, pParent, name, caption, captionFont), m_nStyle(nStyle >= 0 && nStyle <= 2 ? nStyle : 0),
      m_bFlipped(bFlipped)
{
    if (m_nStyle == kStyleLarge) {
        m_pLargeLeftActive = Load("UI/png/OrvaneProperTab_Large_Left_Active.png");
        m_pLargeLeftInactive = Load("UI/png/OrvaneProperTab_Large_Left_Inactive.png");
        m_pLargeRightActive = Load("UI/png/OrvaneProperTab_Large_Right_Active.png");
        m_pLargeRightInactive = Load("UI/png/OrvaneProperTab_Large_Right_Inactive.png");
        // The height follows the left cap picture; if that did not load, the height Tab gave
        // stays.
        if (m_pLargeLeftActive)
            SetHeight(m_pLargeLeftActive->m_nHeight);
        SetRect(GetRect().left, GetRect().top, 100, GetHeight());
    } else {
        m_pLeftEdgeActive = Load("UI/png/OrvaneProperTab_Left_Edge_Active.png");
        m_pLeftEdgeInactive = Load("UI/png/OrvaneProperTab_Left_Edge_Inactive.png");
        m_pLeftFillActive = Load("UI/png/OrvaneProperTab_Left_Fill_Active.png");
        m_pLeftFillInactive = Load("UI/png/OrvaneProperTab_Left_Fill_Inactive.png");
        SetRect(GetRect().left, GetRect().top, 100, GetHeight());
        SetHeight(17);
    }
    const Font* pFont = GetFrame()->GetCanvas()->GetFont(captionFont, false);
    const int F = pFont ? pFont->GetHeight() : 0;
    // Centres the caption by its font height, one pixel low: a height of 17 and a font of 13 give
    // (17 + 1 - 13) / 2 + 1 = 3 as the top.
    m_pCaption->SetRect(nCaptionXOffset + 7, (GetHeight() + 1 - F) / 2 + 1, m_pCaption->GetWidth(),
                        m_pCaption->GetHeight());
    OnPaletteChanged();
}

OrvaneProperTab::~OrvaneProperTab() = default;

DIBits::Ptr OrvaneProperTab::Load(const char* pName) const
{
    const DIBits::Ptr pShared = GetImageFromResource(pName, 0.0f);
    if (!pShared || pShared->IsEmpty())
        return DIBits::Ptr();
    // Tinting writes into the pixels, so the tab needs a clone or a mirrored copy, never the
    // picture the loader handed out.
    return m_bFlipped ? DIBits::Mirrored(pShared, false, true) : DIBits::Clone(*pShared);
}

void OrvaneProperTab::OnPaletteChanged()
{
    // In the plain style the pictures and fill colours are left as a subclass set them, and the
    // caption colour is not refreshed from here either.
    if (m_nStyle == kStylePlainImage)
        return;
    const bool bLarge = m_nStyle == kStyleLarge;
    m_clrLineActive = GetPaletteColor("TabLineActiveColor").m_val;
    m_clrLineInactive = GetPaletteColor("TabLineInactiveColor").m_val;
    m_clrFillActive = GetPaletteColor(bLarge ? "TabLargeActiveColor" : "TabFillActiveColor").m_val;
    m_clrFillInactive = GetPaletteColor(bLarge ? "TabLargeInactiveColor" : "TabFillInactiveColor").m_val;
    TintIfLoaded(m_pLeftEdgeActive, m_clrLineActive);
    TintIfLoaded(m_pLeftEdgeInactive, m_clrLineInactive);
    for (const DIBits::Ptr& pImage : {m_pLeftFillActive, m_pLargeLeftActive, m_pLargeRightActive})
        TintIfLoaded(pImage, m_clrFillActive);
    for (const DIBits::Ptr& pImage : {m_pLeftFillInactive, m_pLargeLeftInactive, m_pLargeRightInactive})
        TintIfLoaded(pImage, m_clrFillInactive);
    UpdateCaptionColor();
}

void OrvaneProperTab::UpdateCaptionColor()
{
    // Being selected is not enough for the active caption colour; a disabled tab gets the inactive
    // one.
    const bool bActive = m_bSelected && IsEnabled();
    uint32_t uColor;
    if (m_nStyle == kStyleSmall) {
        uColor = GetPaletteColor(bActive ? "TabTextActiveColor" : "TabTextInactiveColor").m_val;
    } else {
        uColor = GetPaletteColor("LabelTextColor").m_val;
        // Swaps only the top byte: 0xFF202020 with a disabled alpha of 0x60 becomes 0x60202020.
        if (!bActive)
            uColor = (uColor & 0x00FFFFFFu) | (uint32_t(GetPaletteAlpha("LabelTextDisabledAlpha").m_val) << 24);
    }
    m_pCaption->SetColor(uColor);
    m_pCaption->SetAlpha(OrvaneColorAlpha(uColor));
}

void OrvaneProperTab::Paint(DrawContext& dc)
{
    // Colour changes show without a palette notification.
    OnPaletteChanged();
    if (m_nStyle == kStyleSmall) {
        PaintSmall(dc);
    } else if (m_nStyle == kStylePlainImage) {
        DrawWhole(dc, m_bSelected ? m_pLeftFillActive : m_pLeftFillInactive, Point(0, 0),
                  OrvaneColorAlpha(m_bSelected ? m_clrFillActive : m_clrFillInactive));
    } else {
        PaintLarge(dc);
    }
    // Comes after the pictures, so that what Window paints lies over them. The qualified call
    // bypasses any painting of Tab's own.
    Window::Paint(dc);
}

// Lays out the body in three parts: the fill picture at the left, a rectangle up to column W - H,
// and a triangle at the right. The lines go on last so that the fill does not cover them. The
// slant is as wide as the tab is high, so it runs at 45 degrees.
void OrvaneProperTab::PaintSmall(DrawContext& dc)
{
    const int W = GetWidth();
    const int H = GetHeight();
    const bool bSel = m_bSelected;
    const DIBits::Ptr& pEdge = bSel ? m_pLeftEdgeActive : m_pLeftEdgeInactive;
    const DIBits::Ptr& pFill = bSel ? m_pLeftFillActive : m_pLeftFillInactive;
    const uint32_t uFill = bSel ? m_clrFillActive : m_clrFillInactive;
    const uint32_t uLine = bSel ? m_clrLineActive : m_clrLineInactive;
    const uint8_t uFillAlpha = OrvaneColorAlpha(uFill);
    const uint8_t uLineAlpha = OrvaneColorAlpha(uLine);
    // The body leaves one row free for the straight line: row 0 normally, the bottom row when
    // flipped.
    const int t = m_bFlipped ? 0 : 1;
    DrawWhole(dc, pFill, Point(0, 0), uFillAlpha);
    dc.FillRect(Rect(WidthOf(pFill), W - H, t, t + H - 2), 1, uFill, uFillAlpha);
    // Builds the triangle from vertical lines, each one pixel shorter than the last. With W 100
    // and H 17, the upright tab runs from column 84, ending at row 2, to column 98, ending at row
    // 16.
    for (int x = W - H + 1; x <= W - 2; ++x) {
        if (m_bFlipped)
            dc.DrawLine(Point(x, 0), Point(x, W - 1 - x), uFill, false, uFillAlpha);
        else
            dc.DrawLine(Point(x, H - 1), Point(x, x - (W - H) + 1), uFill, false, uFillAlpha);
    }
    DrawWhole(dc, pEdge, Point(0, 0), uLineAlpha);
    const int y0 = m_bFlipped ? H - 1 : 0;
    dc.DrawLine(Point(3, y0), Point(W - H, y0), uLine, false, uLineAlpha);
    if (m_bFlipped)
        dc.DrawLine(Point(W - 1, 0), Point(W + 1 - H, H - 2), uLine, false, uLineAlpha);
    else
        dc.DrawLine(Point(W - 1, H - 1), Point(W + 1 - H, 1), uLine, false, uLineAlpha);
}

void OrvaneProperTab::PaintLarge(DrawContext& dc)
{
    const int W = GetWidth();
    const int H = GetHeight();
    const bool bActive = m_bSelected && IsEnabled();
    const DIBits::Ptr& pLeft = bActive ? m_pLargeLeftActive : m_pLargeLeftInactive;
    const DIBits::Ptr& pRight = bActive ? m_pLargeRightActive : m_pLargeRightInactive;
    const uint32_t uColor = bActive ? m_clrFillActive : m_clrFillInactive;
    const uint8_t uAlpha = OrvaneColorAlpha(uColor);
    const int nLeft = WidthOf(pLeft);
    const int nRight = WidthOf(pRight);
    DrawWhole(dc, pLeft, Point(0, 0), uAlpha);
    // Fills what the caps leave free: W 100 with two caps of 12 leaves 76, columns 12 to 87. Caps
    // that meet or overlap leave nothing to fill.
    const int nGap = W - nLeft - nRight;
    if (nGap > 0)
        dc.FillRect(Rect(nLeft, nLeft + nGap - 1, 0, H - 1), 1, uColor, uAlpha);
    DrawWhole(dc, pRight, Point(W - nRight, 0), uAlpha);
}

bool OrvaneProperTab::Click()
{
    // Goes through the ordinary press and release handlers, so the effects of a user's click
    // follow; the result is that of the release.
    const Point centre(GetWidth() / 2, GetHeight() / 2);
    LeftDown(centre, 0x02);
    return LeftUp(centre, 0);
}

} // namespace UI
