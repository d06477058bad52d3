#include "ui/designkit/OrvaneProperListBox.h"

#include "ui/graphics/DrawContext.h"

namespace UI {

OrvaneProperListBox::OrvaneProperListBox(Frame* pFrame, Window* pParent, const String& name, bool bBorder,
                                         const checked_value<uint32_t>& textColor,
                                         const checked_value<uint32_t>& selectedTextColor,
                                         const checked_value<uint32_t>& highlightBackColor,
                                         const checked_value<uint32_t>& selectedBackColor, int nStyle)
    : ListBox(pFrame, pParent, name, textColor, selectedTextColor, highlightBackColor, selectedBackColor, nullptr,
              nullptr, checked_value<uint32_t>(), checked_value<uint32_t>()),
      m_nStyle(nStyle), m_bBorder(bBorder)
{
    OnPaletteChanged();
}

OrvaneProperListBox::~OrvaneProperListBox() = default;

void OrvaneProperListBox::OnPaletteChanged()
{
    const String prefix = m_nStyle == 0 ? "ListBoxNormal" : "ListBoxAlternate";
    auto color = [&](const char* pSuffix) { return GetPaletteColor(prefix + pSuffix); };
    SetColor(color("BorderColor").m_val);
    SetColors(color("ItemTextColor"), color("ItemSelectedTextColor"), color("ItemHighlightedFillColor"),
              color("ItemSelectedFillColor"), checked_value<uint32_t>(), checked_value<uint32_t>());
}

void OrvaneProperListBox::Paint(DrawContext& dc)
{
    Window::Paint(dc);
    if (m_bBorder)
        dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 0, GetColor(), GetEffectiveAlpha());
}

} // namespace UI
