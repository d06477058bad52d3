#include "ui/designkit/OrvaneProperComboBoxPopup.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/ScrollView.h"
#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/lists/ComboBox.h"

#include <algorithm>

namespace UI {

OrvaneProperComboBoxPopup::OrvaneProperComboBoxPopup(Native::HostWindow* pHostWindow, ComboBox* pComboBox)
    : ComboBoxPopup(pHostWindow, pComboBox)
{
    SetTrackMouseMoves(true);
    OnPaletteChanged();
}

OrvaneProperComboBoxPopup::~OrvaneProperComboBoxPopup() = default;

void OrvaneProperComboBoxPopup::OnPaletteChanged()
{
    m_clrText = GetPaletteColor("ComboBoxPopupTextColor").m_val;
    m_clrSelectedText = GetPaletteColor("ComboBoxPopupSelectedTextColor").m_val;
    m_clrFrame = GetPaletteColor("ComboBoxPopupFrameColor").m_val;
    m_clrUnselected = GetPaletteColor("ComboBoxPopupUnselectedColor").m_val;
    m_clrSeparator = GetPaletteColor("ComboBoxPopupSeparatorColor").m_val;
    m_clrSelected = GetPaletteColor("ComboBoxPopupSelectedColor").m_val;
}

Point OrvaneProperComboBoxPopup::GetPreferredSize()
{
    const int nWidth = std::max(m_pComboBox->GetWidth(), int(m_pComboBox->GetWidthForLongestItem()));
    return Point(nWidth, kRowHeight * int(m_pComboBox->GetItemCount()));
}

Point OrvaneProperComboBoxPopup::GetPopupOffset()
{
    const Rect& box = m_pComboBox->GetRect();
    return Point(0, box.bottom - box.top);
}

void OrvaneProperComboBoxPopup::SetHighlightedIndex(const checked_value<unsigned>& index)
{
    m_highlighted = index;
    Invalidate();
}

int OrvaneProperComboBoxPopup::GetScrollBarInset() const
{
    const checked_value<int> bar = m_pComboBox->GetPopupScrollBarWidth();
    return bar.m_bValid ? bar.m_val - 1 : 0;
}

Rect OrvaneProperComboBoxPopup::GetItemRect(unsigned int uIndex) const
{
    const int nTop = kRowHeight * int(uIndex);
    return Rect(3, GetWidth() - 1 - 3 - GetScrollBarInset(), nTop, nTop + kRowHeight - 1);
}

checked_value<unsigned> OrvaneProperComboBoxPopup::HitTest(const Point& point)
{
    if (point.x < 0 || point.x > GetWidth() - 1 || point.y < 0 || point.y > GetHeight() - 1)
        return checked_value<unsigned>();
    const unsigned uRow = unsigned(point.y / kRowHeight);
    return uRow < m_pComboBox->GetItemCount() ? checked_value<unsigned>(uRow) : checked_value<unsigned>();
}

bool OrvaneProperComboBoxPopup::Move(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    const checked_value<unsigned> item = HitTest(point);
    const int yInFrame = point.y + GetFrameRect().top;
    if (yInFrame != 0 && item.m_bValid && !(m_highlighted.m_bValid && m_highlighted.m_val == item.m_val)) {
        m_highlighted = item;
        if (ScrollView* pView = dynamic_cast<ScrollView*>(GetParent())) {
            const int nTop = kRowHeight * int(item.m_val);
            pView->ScrollRangeIntoView(std::make_pair(pView->GetScrollPos().x, pView->GetScrollPos().x),
                                       std::make_pair(nTop, nTop + kRowHeight - 1));
        }
        Invalidate();
    }
    return true;
}

void OrvaneProperComboBoxPopup::TrackScrolledPointer(const Point& scrollOffset)
{
    const Point mouse = GetFrame()->GetMousePosition();
    Move(Point(mouse.x + scrollOffset.x, mouse.y + scrollOffset.y), 0);
}

void OrvaneProperComboBoxPopup::Paint(DrawContext& dc)
{
    const uint8_t uEffective = GetEffectiveAlpha();
    auto alpha = [uEffective](uint32_t uColor) { return ScaleOrvaneAlpha(uEffective, OrvaneColorAlpha(uColor)); };
    const int W = GetWidth();
    const int H = GetHeight();
    dc.FillRect(Rect(0, W - 1, 0, H - 1), 0, m_clrFrame, alpha(m_clrFrame));
    dc.FillRect(Rect(1, W - 2, 1, H - 2), 1, m_clrUnselected, alpha(m_clrUnselected));
    Font* pFont = GetFrame()->GetCanvas()->GetFont(m_font, false);
    const checked_value<int> bar = m_pComboBox->GetPopupScrollBarWidth();
    const int nSeparatorEnd = W - (bar.m_bValid ? bar.m_val : 0);
    const std::vector<String>& vItems = m_pComboBox->GetItemTexts();
    for (unsigned u = 0; u < vItems.size(); ++u) {
        const bool bHighlighted = m_highlighted.m_bValid && m_highlighted.m_val == u;
        const int nTop = kRowHeight * int(u);
        if (bHighlighted) {
            const Rect item = GetItemRect(u);
            dc.FillRect(Rect(item.left, item.right, item.top + 3, item.bottom - 2), 1, m_clrSelected,
                        alpha(m_clrSelected));
        }
        if (pFont) {
            const uint32_t uColor = bHighlighted ? m_clrSelectedText : m_clrText;
            dc.DrawText(*pFont, Point(8, nTop + (kRowHeight - pFont->GetHeight()) / 2 + 1), vItems[u], uColor,
                        alpha(m_clrText));
        }
        if (u >= 1 && nSeparatorEnd > 0)
            dc.DrawDottedLine(0, nTop, 0, nSeparatorEnd - 1, m_clrSeparator, alpha(m_clrSeparator));
    }
}

} // namespace UI
