#include "ui/core/Line.h"

#include "ui/graphics/DrawContext.h"

namespace UI {

Line::Line(Frame* pFrame, Window* pParent, const String& name, int nLayoutMode, const checked_value<Rect>& rect,
           const checked_value<uint32_t>& color, const checked_value<String>& paletteColorKey)
    : Window(pFrame, pParent, name), m_paletteColorKey(paletteColorKey)
{
    SetEnabled(false);
    m_iLayoutMode = nLayoutMode;
    if (color.m_bValid)
        SetColor(color.m_val);
    OnPaletteChanged();
    if (rect.m_bValid)
        SetRect(rect.m_val.left, rect.m_val.top, rect.m_val.GetWidth(), rect.m_val.GetHeight());
    else
        SetRect(0, 0, 100, 100);
}

void Line::Paint(DrawContext& dc)
{
    dc.DrawLine(Point(0, 0), Point(GetWidth() - 1, GetHeight() - 1), GetColor(), false, GetEffectiveAlpha());
}

void Line::OnPaletteChanged() { ApplyPaletteColor(m_paletteColorKey); }

} // namespace UI
