/*
 * Paints a module's graph box: a faint outline first, then one lane over the full height. The lane
 * drawing takes its top, height and flags as arguments, so it can serve several stacked lanes as
 * well.
 */
#include "product/ui/mainwindow/MidSideBox.h"

#include "ui/graphics/DrawContext.h"

namespace UI {

namespace {

const char* const kColorKey = "TouchscreenPrimaryColor";

} // namespace

MidSideBox::MidSideBox(Frame* pFrame, Window* pParent, const String& name)
    : Window(pFrame, pParent, name), m_uColor(GetPaletteColor(String(kColorKey)).m_val)
{
}

MidSideBox::~MidSideBox() = default;

void MidSideBox::Paint(DrawContext& dc)
{
    const int nWidth = GetWidth();
    const int nHeight = GetHeight();
    // The outline follows the palette; the lines keep the colour taken at
    // construction.
    dc.FillRect(Rect(0, nWidth - 1, 0, nHeight - 1), 0, GetPaletteColor(String(kColorKey)).m_val, kOutlineAlpha);
    // With both flags false, m_bActive alone decides whether the line and arrow head appear.
    DrawLane(dc, nHeight, 0, false, false);
}

void MidSideBox::DrawLane(DrawContext& dc, int nLaneHeight, int nTop, bool bBypassed, bool bMuted) const
{
    if (bMuted || !m_bActive)
        return;
    const int nWidth = GetWidth();
    const int cx = nWidth / 2;
    const int cy = nTop + nLaneHeight / 2;
    // In a 40 by 20 box the centre is (20, 10): the head's back edge runs at x 17 from y 12 to 8,
    // its tip at (23, 10).
    if (!bBypassed) {
        dc.DrawLine(Point(cx - 3, cy + 2), Point(cx - 3, cy - 2), m_uColor, false, kLineAlpha);
        dc.DrawLine(Point(cx - 3, cy - 2), Point(cx + 3, cy), m_uColor, false, kLineAlpha);
        dc.DrawLine(Point(cx - 3, cy + 2), Point(cx + 3, cy), m_uColor, false, kLineAlpha);
    }
    dc.DrawLine(Point(0, cy), Point(nWidth, cy), m_uColor, false, kLineAlpha);
}

} // namespace UI
