#include "ui/core/ToolTip.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

#include <algorithm>

namespace UI {

ToolTip::ToolTip(Frame* pFrame, Window* pParent, const String& name) : Window(pFrame, pParent, name)
{
    SetRect(0, 0, 2 * kMarginX, 2 * kMarginY);
}

Font* ToolTip::GetFont() const
{
    return GetFrame()->GetCanvas()->GetFont(m_fontSlot, false);
}

void ToolTip::SetText(const String& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Layout();
    Invalidate();
}

void ToolTip::Layout()
{
    m_vLines.clear();
    const Font* pFont = GetFont();
    // Line breaks in the text stay; within a paragraph words join while
    // they fit. A single word wider than the wrap width gets a line alone.
    for (const String& paragraph : m_text.Split('\n')) {
        String line;
        for (const String& word : paragraph.Split(' ')) {
            if (word.IsEmpty())
                continue;
            const String candidate = line.IsEmpty() ? word : line + " " + word;
            if (!line.IsEmpty() && pFont && m_wrapWidth.IsValid() &&
                pFont->GetStringWidth(candidate) > m_wrapWidth.Get()) {
                m_vLines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        m_vLines.push_back(line);
    }

    int nWidth = 0;
    for (const String& line : m_vLines)
        nWidth = std::max(nWidth, pFont ? pFont->GetStringWidth(line) : 0);
    const int nLineHeight = pFont ? pFont->GetHeight() : 0;
    SetRect(GetRect().left, GetRect().top, nWidth + 2 * kMarginX,
            nLineHeight * static_cast<int>(m_vLines.size()) + 2 * kMarginY);
}

void ToolTip::Paint(DrawContext& dc)
{
    const Rect box(0, GetWidth() - 1, 0, GetHeight() - 1);
    const uint8_t uAlpha = GetEffectiveAlpha();
    dc.FillRect(box, 1, m_uBackground, uAlpha);
    dc.FillRect(box, 0, m_uTextColor, uAlpha);
    if (const Font* pFont = GetFont()) {
        int y = kMarginY;
        for (const String& line : m_vLines) {
            dc.DrawText(*pFont, Point(kMarginX, y), line, m_uTextColor, uAlpha);
            y += pFont->GetHeight();
        }
    }
    Window::Paint(dc);
}

} // namespace UI
