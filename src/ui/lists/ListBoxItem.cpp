#include "ui/lists/ListBoxItem.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

namespace UI {

namespace {

constexpr uint32_t kDefaultText = 0xffbcbcbcu;
constexpr uint32_t kDefaultSelectedText = 0xff262626u;
constexpr uint32_t kDefaultHighlightBack = 0xffafafafu;
constexpr uint32_t kDefaultSelectedBack = 0xffffffffu;
// An unset background colour is drawn with this alpha.
constexpr uint8_t kDefaultBackAlpha = 148;
constexpr int kSwatchWidth = 20;
constexpr int kSwatchAdvance = 22;

uint8_t AlphaByte(uint32_t uColor)
{
    return uint8_t(uColor >> 24);
}

} // namespace

ListBoxItem::ListBoxItem(Frame* pFrame, Window* pParent, const String& name, const String& text, unsigned uFont,
                         const DIBits::Ptr& pIcon, int32_t nHeight, bool bSelected, const Colors& colors,
                         int32_t nInset)
    : Window(pFrame, pParent, name), m_bSelected(bSelected), m_colors(colors), m_strText(text), m_pIcon(pIcon),
      m_font(uFont), m_iItemInset(nInset)
{
    SetToolTip(text);
    SetRect(GetRect().left, GetRect().top, GetWidth(), nHeight);
}

void ListBoxItem::SetText(const String& text)
{
    m_strText = text;
    SetToolTip(text);
    Invalidate();
}

String ListBoxItem::GetDisplayText() const
{
    String text = m_strText;
    if (m_number.m_bValid)
        text = text + String(": %1").Arg(m_number.m_val);
    if (m_swatchColor.m_bValid && AlphaByte(m_swatchColor.m_val) != 255)
        text = text + String(" [Alpha: %1]").Arg(unsigned(AlphaByte(m_swatchColor.m_val)));
    return text;
}

uint32_t ListBoxItem::GetTextColor() const
{
    if (m_bHighlighted && m_colors.highlightText.m_bValid)
        return m_colors.highlightText.m_val;
    if (m_bSelected)
        return m_colors.selectedText.m_bValid ? m_colors.selectedText.m_val : kDefaultSelectedText;
    return m_colors.text.m_bValid ? m_colors.text.m_val : kDefaultText;
}

void ListBoxItem::Paint(DrawContext& dc)
{
    const int W = GetWidth();
    const int H = GetHeight();
    const int i = m_iItemInset;
    const uint8_t a = GetEffectiveAlpha();
    const Rect back(i, W - 1 - i, i, H - 1 - i);
    if (m_bSelected) {
        const checked_value<uint32_t>& c = m_colors.selectedBack;
        dc.FillRect(back, 1, c.m_bValid ? c.m_val : kDefaultSelectedBack,
                    c.m_bValid ? AlphaByte(c.m_val) : kDefaultBackAlpha);
    } else if (m_bHighlighted) {
        const checked_value<uint32_t>& c = m_colors.highlightBack;
        dc.FillRect(back, 1, c.m_bValid ? c.m_val : kDefaultHighlightBack,
                    c.m_bValid ? AlphaByte(c.m_val) : kDefaultBackAlpha);
    } else if (m_colors.back.m_bValid) {
        dc.FillRect(back, 1, m_colors.back.m_val, AlphaByte(m_colors.back.m_val));
    }

    int x = m_iMargin;
    if (m_swatchColor.m_bValid) {
        const Rect swatch(x, x + kSwatchWidth - 1, 2, H - 3);
        dc.FillRect(swatch, 0, 0xff000000u, a);
        dc.FillRect(Rect(swatch.left + 1, swatch.right - 1, swatch.top + 1, swatch.bottom - 1), 1,
                    m_swatchColor.m_val, a);
        x += kSwatchAdvance;
    }

    if (Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(m_font), false))
        dc.DrawText(*pFont, Point(x, (H - pFont->GetHeight()) / 2), GetDisplayText(), GetTextColor(), a);

    if (m_pIcon && !m_pIcon->IsEmpty()) {
        const int w = m_pIcon->m_nWidth;
        const int h = m_pIcon->m_nHeight;
        dc.DrawBitmap(*m_pIcon, Rect(0, w - 1, 0, h - 1), Point(W - w - 2 * i - m_iMargin, (H - h - 2 * i) / 2 + i),
                      a);
    }
    Window::Paint(dc);
}

} // namespace UI
