#include "ui/core/Box.h"

#include "ui/graphics/DrawContext.h"

namespace UI {

Box::Box(Frame* pFrame, Window* pParent, const String& name, bool bOutline, int nLayoutMode,
         const checked_value<uint32_t>& color, const checked_value<Rect>& rect, const String& paletteKey)
    : Window(pFrame, pParent, name), m_bOutline(bOutline), m_paletteKey(paletteKey)
{
    m_iLayoutMode = nLayoutMode;
    if (color.m_bValid)
        SetColor(color.m_val);
    if (rect.m_bValid)
        SetRect(rect.m_val.left, rect.m_val.top, rect.m_val.GetWidth(), rect.m_val.GetHeight());
    else
        SetRect(0, 0, 100, 100);
    if (!m_paletteKey.IsEmpty())
        OnPaletteChanged();
}

void Box::Paint(DrawContext& dc)
{
    dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), m_bOutline ? 0 : 1, GetColor(), GetEffectiveAlpha());
    Window::Paint(dc);
}

void Box::OnPaletteChanged()
{
    if (m_paletteKey.IsEmpty())
        return;
    const checked_value<uint32_t> color = GetPaletteColor(m_paletteKey);
    if (color.m_bValid)
        SetColor(color.m_val);
}

} // namespace UI
