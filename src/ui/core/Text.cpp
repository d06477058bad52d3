#include "ui/core/Text.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

namespace UI {

Text::Text(Frame* pFrame, Window* pParent, const String& name, const String& text, int nLayoutMode)
    : Window(pFrame, pParent, name), m_text(text)
{
    m_iLayoutMode = nLayoutMode;
    SetColor(pFrame->GetDefaultColor(6));
    m_nTextWidth = Measure();
    const Font* pFont = GetFont();
    SetRect(0, 0, m_nTextWidth, pFont ? pFont->GetHeight() : 0);
}

Font* Text::GetFont() const
{
    return GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(), false);
}

int Text::Measure() const
{
    const Font* pFont = GetFont();
    return pFont ? pFont->GetStringWidth(m_text) : 0;
}

void Text::SetText(const String& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_nTextWidth = Measure();
    Invalidate();
}

void Text::Paint(DrawContext& dc)
{
    if (const Font* pFont = GetFont())
        dc.DrawText(*pFont, Point(0, 0), m_text, GetColor(), GetEffectiveAlpha());
    Window::Paint(dc);
}

} // namespace UI
