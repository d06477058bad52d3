#include "ui/designkit/OrvaneProperScrollBar.h"

#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

namespace UI {

OrvaneProperScrollBar::OrvaneProperScrollBar(Frame* pFrame, Window* pParent, const String& name, int nOrientation)
    : ScrollBar(pFrame, pParent, name, nOrientation)
{
    const bool bVertical = nOrientation != 0;
    m_pDecrementArrow = GetImageFromResource(
        bVertical ? "UI/png/OrvaneProperScrollBar_Arrow_Up.png" : "UI/png/OrvaneProperScrollBar_Arrow_Left.png", 0.0f);
    m_pIncrementArrow = GetImageFromResource(
        bVertical ? "UI/png/OrvaneProperScrollBar_Arrow_Down.png" : "UI/png/OrvaneProperScrollBar_Arrow_Right.png",
        0.0f);
    if (bVertical)
        SetWidth(kThickness);
    else
        SetHeight(kThickness);
    OnPaletteChanged();
}

OrvaneProperScrollBar::~OrvaneProperScrollBar() = default;

void OrvaneProperScrollBar::OnPaletteChanged()
{
    m_clrArrow = GetPaletteColor("ScrollBarArrowColor").m_val;
    m_clrFill = GetPaletteColor("ScrollBarFillColor").m_val;
    m_clrOutline = GetPaletteColor("ScrollBarOutlineColor").m_val;
    m_clrTrack = GetPaletteColor("ScrollBarTrackColor").m_val;
    // The cached arrows are shared by every bar, which all read this key.
    for (const DIBits::Ptr& pArrow : {m_pDecrementArrow, m_pIncrementArrow})
        if (pArrow && !pArrow->IsEmpty())
            DIBits::Tint(*pArrow, m_clrArrow);
    Invalidate();
}

Rect OrvaneProperScrollBar::Oriented(int nAlongFrom, int nAlongTo, int nAcrossFrom, int nAcrossTo) const
{
    return IsVertical() ? Rect(nAcrossFrom, nAcrossTo, nAlongFrom, nAlongTo)
                        : Rect(nAlongFrom, nAlongTo, nAcrossFrom, nAcrossTo);
}

Rect OrvaneProperScrollBar::GetDecrementArrowRect()
{
    return Oriented(0, 15, 0, 15);
}

Rect OrvaneProperScrollBar::GetIncrementArrowRect()
{
    const int L = GetLength();
    return Oriented(L - 16, L - 1, 0, 15);
}

Rect OrvaneProperScrollBar::GetTrackRect()
{
    return Oriented(18, GetLength() - 19, 0, 15);
}

void OrvaneProperScrollBar::Paint(DrawContext& dc)
{
    const uint8_t e = GetEffectiveAlpha();
    const uint8_t uFillAlpha = ScaleOrvaneAlpha(e, OrvaneColorAlpha(m_clrFill));
    const uint8_t uOutlineAlpha = ScaleOrvaneAlpha(e, OrvaneColorAlpha(m_clrOutline));
    const uint8_t uArrowAlpha = ScaleOrvaneAlpha(e, OrvaneColorAlpha(m_clrArrow));
    const uint8_t uTrackAlpha = ScaleOrvaneAlpha(e, OrvaneColorAlpha(m_clrTrack));
    auto box = [&](const Rect& rect) {
        dc.FillRect(rect, 0, m_clrOutline, uOutlineAlpha);
        dc.FillRect(Rect(rect.left + 1, rect.right - 1, rect.top + 1, rect.bottom - 1), 1, m_clrFill, uFillAlpha);
    };
    box(GetDecrementArrowRect());
    box(GetIncrementArrowRect());
    const int L = GetLength();
    const bool bVertical = IsVertical();
    const struct {
        const DIBits::Ptr& pArrow;
        Point position;
    } arrows[] = {{m_pDecrementArrow, bVertical ? Point(2, 0) : Point(0, 2)},
                  {m_pIncrementArrow, bVertical ? Point(2, L - 16) : Point(L - 16, 2)}};
    for (const auto& arrow : arrows)
        if (arrow.pArrow && !arrow.pArrow->IsEmpty())
            dc.DrawBitmap(*arrow.pArrow, Rect(0, arrow.pArrow->m_nWidth - 1, 0, arrow.pArrow->m_nHeight - 1),
                          arrow.position, uArrowAlpha);
    const int nTrackStart = 18;
    const int nTrackEnd = L - 19;
    const int nThumbLength = GetThumbLength();
    if (!HasRange() || nThumbLength <= 0) {
        dc.FillRect(Oriented(nTrackStart, nTrackEnd, 0, 15), 1, m_clrTrack, uTrackAlpha);
        return;
    }
    const int nThumbStart = nTrackStart + GetThumbOffset();
    const int nThumbEnd = nThumbStart + nThumbLength - 1;
    box(Oriented(nThumbStart, nThumbEnd, 0, 15));
    if (nThumbStart > nTrackStart)
        dc.FillRect(Oriented(nTrackStart, nThumbStart - 1, 0, 15), 1, m_clrTrack, uTrackAlpha);
    if (nThumbEnd < nTrackEnd)
        dc.FillRect(Oriented(nThumbEnd + 1, nTrackEnd, 0, 15), 1, m_clrTrack, uTrackAlpha);
    const int nMid = nThumbStart + nThumbLength / 2;
    for (int nGrip : {nMid - 2, nMid, nMid + 2}) {
        if (nGrip <= nThumbStart || nGrip >= nThumbEnd)
            continue;
        const Point from = bVertical ? Point(3, nGrip) : Point(nGrip, 3);
        const Point to = bVertical ? Point(12, nGrip) : Point(nGrip, 12);
        dc.DrawLine(from, to, m_clrArrow, false, uArrowAlpha);
    }
}

} // namespace UI
