/*
 * Paints the wash over each row of the strip but the last, which is left to a line drawn at the
 * window's effective alpha; the constructor gives the strip a starting size of 120 x 120.
 */
#include "ui/designkit/OrvaneDialogHeader.h"

#include "ui/graphics/DrawContext.h"

namespace UI {

OrvaneDialogHeader::OrvaneDialogHeader(Frame* pFrame, Window* pParent, const String& name)
    : Window(pFrame, pParent, name)
{
    m_iLayoutMode = 4;
    SetRect(GetRect().left, GetRect().top, 120, 120);
}

OrvaneDialogHeader::~OrvaneDialogHeader() = default;

void OrvaneDialogHeader::Paint(DrawContext& dc)
{
    const int W = GetWidth();
    const int H = GetHeight();
    dc.FillRect(Rect(0, W - 1, 0, H - 2), 1, kWashColor, kWashAlpha);
    dc.DrawLine(Point(0, H - 1), Point(W - 1, H - 1), kLineColor, false, GetEffectiveAlpha());
}

} // namespace UI
