#include "ui/core/Line.h"

#include "ui/graphics/DrawContext.h"

namespace UI {

Line::Line(Frame* pFrame, Window* pParent, const String& name, int nLayoutMode, const checked_value<Rect>& rect)
    : Window(pFrame, pParent, name)
{
    m_iLayoutMode = nLayoutMode;
    if (rect.m_bValid)
        SetRect(rect.m_val.left, rect.m_val.top, rect.m_val.GetWidth(), rect.m_val.GetHeight());
}

void Line::Paint(DrawContext& dc)
{
    dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 1, GetColor(), GetEffectiveAlpha());
}

} // namespace UI
