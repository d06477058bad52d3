/*
 * Draws an outlined or filled rectangle whose colour a palette key, when given, can override at
 * construction and again on palette changes.
 */
#include "ui/core/Box.h"

#include "ui/graphics/DrawContext.h"

namespace UI {

Box::Box(Frame* pFrame, Window* pParent, const String& name, bool bFramed, int nLayoutMode,
         const checked_value<uint32_t>& color, const checked_value<Rect>& rect,
         const checked_value<String>& paletteColorKey)
    : Window(pFrame, pParent, name), m_bFilled(!bFramed), m_paletteColorKey(paletteColorKey)
{
    m_iLayoutMode = nLayoutMode;
    if (color.m_bValid)
        SetColor(color.m_val);
    // After SetColor, so that a palette colour replaces the one passed in.
    OnPaletteChanged();
    SetEnabled(true);
    if (rect.m_bValid)
        SetRect(rect.m_val.left, rect.m_val.top, rect.m_val.GetWidth(), rect.m_val.GetHeight());
    else
        SetRect(GetRect().left, GetRect().top, 100, 100);
}

void Box::Paint(DrawContext& dc)
{
    // Edges are inclusive: a box 100 wide covers columns 0 to 99.
    dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), m_bFilled ? 1 : 0, GetColor(), GetEffectiveAlpha());
    Window::Paint(dc);
}

void Box::OnPaletteChanged() { ApplyPaletteColor(m_paletteColorKey); }

} // namespace UI
