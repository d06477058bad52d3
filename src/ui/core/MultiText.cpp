#include "ui/core/MultiText.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

namespace UI {

MultiText::MultiText(Frame* pFrame, Window* pParent, const String& name, const String& text, int nLayoutMode)
    : Window(pFrame, pParent, name)
{
    m_iLayoutMode = nLayoutMode;
    SetColor(pFrame->GetDefaultColor(6));
    SetText(text);
}

Font* MultiText::GetFont() const
{
    return GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(), false);
}

void MultiText::SetText(const String& text)
{
    m_text = text;
    m_lines.clear();
    if (!m_text.IsEmpty())
        m_text.Split('\n', m_lines);
    Invalidate();
}

void MultiText::Paint(DrawContext& dc)
{
    if (const Font* pFont = GetFont()) {
        int y = 0;
        for (const String& line : m_lines) {
            dc.DrawText(*pFont, Point(0, y), line, GetColor(), GetEffectiveAlpha());
            y += pFont->GetHeight();
        }
    }
    Window::Paint(dc);
}

} // namespace UI
