#include "ui/designkit/OrvaneDialogFooter.h"

#include "ui/designkit/OrvaneDialogHeader.h"
#include "ui/graphics/DrawContext.h"

namespace UI {

OrvaneDialogFooter::OrvaneDialogFooter(Frame* pFrame, Window* pParent, const String& name)
    : Window(pFrame, pParent, name)
{
    m_iLayoutMode = 4;
    SetRect(GetRect().left, GetRect().top, 120, 120);
}

OrvaneDialogFooter::~OrvaneDialogFooter() = default;

void OrvaneDialogFooter::Paint(DrawContext& dc)
{
    const int W = GetWidth();
    const int H = GetHeight();
    const uint32_t uLine = OrvaneDialogHeader::kLineColor;
    dc.DrawLine(Point(0, 0), Point(W - 1, 0), uLine, false, GetEffectiveAlpha());
    dc.FillRect(Rect(0, W - 1, 1, H - 8), 1, OrvaneDialogHeader::kWashColor, OrvaneDialogHeader::kWashAlpha);
    dc.FillRect(Rect(0, W - 1, H - 7, H - 1), 1, uLine, GetEffectiveAlpha());
}

} // namespace UI
