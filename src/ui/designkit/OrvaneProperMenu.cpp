#include "ui/designkit/OrvaneProperMenu.h"

#include "ui/core/Text.h"
#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

namespace UI {

const char* const OrvaneProperMenu::kArrowSelectedImage = "UI/png/OrvaneProperMenu_RightArrowSelected.png";
const char* const OrvaneProperMenu::kArrowUnselectedImage = "UI/png/OrvaneProperMenu_RightArrowUnselected.png";

OrvaneProperMenu::OrvaneProperMenu(Frame* pFrame, Window* pParent, const String& name) : Menu(pFrame, pParent, name)
{
    m_iItemHeight = 22;
    m_iSpacing = 0;
    m_iMargin = 8;
    m_pArrowSelected = GetImageFromResource(kArrowSelectedImage, 0.0f);
    m_pArrowUnselected = GetImageFromResource(kArrowUnselectedImage, 0.0f);
    OnPaletteChanged();
}

OrvaneProperMenu::~OrvaneProperMenu() = default;

void OrvaneProperMenu::Clear()
{
    Menu::Clear();
    m_separatorAfter = checked_value<unsigned>();
}

void OrvaneProperMenu::OnPaletteChanged()
{
    m_clrFrame = GetPaletteColor("MenuFrameColor").m_val;
    m_clrSelected = GetPaletteColor("MenuSelectedColor").m_val;
    m_clrUnselected = GetPaletteColor("MenuUnselectedColor").m_val;
    m_clrTextSelected = GetPaletteColor("MenuTextSelectedColor").m_val;
    m_clrTextUnselected = GetPaletteColor("MenuTextUnselectedColor").m_val;
    // The cached arrows are shared by every menu, which all read the same keys.
    if (m_pArrowSelected && !m_pArrowSelected->IsEmpty())
        DIBits::Tint(*m_pArrowSelected, m_clrTextSelected);
    if (m_pArrowUnselected && !m_pArrowUnselected->IsEmpty())
        DIBits::Tint(*m_pArrowUnselected, m_clrTextUnselected);
    SetColor(GetPaletteColor("TouchscreenPrimaryColor").m_val);
}

void OrvaneProperMenu::Paint(DrawContext& dc)
{
    const int W = GetWidth();
    const int H = GetHeight();
    dc.FillRect(Rect(0, W - 1, 0, H - 1), 0, m_clrFrame, OrvaneColorAlpha(m_clrFrame));
    dc.FillRect(Rect(1, W - 2, 1, H - 2), 1, m_clrUnselected, OrvaneColorAlpha(m_clrUnselected));
    const uint32_t uSeparator = GetPaletteColor("SeparatorColor").m_val;
    const std::vector<Item>& vItems = GetItems();
    for (unsigned t = 0; t < vItems.size(); ++t) {
        const Item& item = vItems[t];
        const Rect& rc = item.m_rect;
        const bool bHighlighted = m_highlighted.m_bValid && m_highlighted.m_val == t;
        if (bHighlighted)
            dc.FillRect(Rect(rc.left + 3, rc.right - 3, rc.top + 3, rc.bottom - 2), 1, m_clrSelected,
                        OrvaneColorAlpha(m_clrSelected));
        if (t >= 1) {
            if (m_separatorAfter.m_bValid && m_separatorAfter.m_val == t - 1) {
                dc.DrawLine(Point(0, rc.top - 1), Point(W, rc.top - 1), uSeparator, false, OrvaneColorAlpha(uSeparator));
                dc.DrawLine(Point(0, rc.top + 1), Point(W, rc.top + 1), uSeparator, false, OrvaneColorAlpha(uSeparator));
            } else if (W > 0) {
                dc.DrawDottedLine(0, rc.top, 0, W - 1, uSeparator, OrvaneColorAlpha(uSeparator));
            }
        }
        if (item.m_pSubmenu && m_pArrowSelected && !m_pArrowSelected->IsEmpty()) {
            const DIBits::Ptr& pArrow = bHighlighted ? m_pArrowSelected : m_pArrowUnselected;
            if (pArrow && !pArrow->IsEmpty()) {
                const Point position(W - 4 - m_pArrowSelected->m_nWidth,
                                     rc.top + (22 - m_pArrowSelected->m_nHeight) / 2);
                dc.DrawBitmap(*pArrow, Rect(0, pArrow->m_nWidth - 1, 0, pArrow->m_nHeight - 1), position,
                              GetEffectiveAlpha());
            }
        }
        if (item.m_pText)
            item.m_pText->SetColor(bHighlighted ? m_clrTextSelected : m_clrTextUnselected);
    }
    Window::Paint(dc);
}

} // namespace UI
