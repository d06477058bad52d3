#include "ui/lists/ListBox.h"

#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/ScrollView.h"

#include <algorithm>

namespace UI {

namespace {

constexpr unsigned kFlagControl = 0x08;
constexpr unsigned kFlagShift = 0x10;
constexpr unsigned kFlagCommand = 0x20;
constexpr uint8_t kDimmedOpacity = 125;

} // namespace

ListBox::ListBox(Frame* pFrame, Window* pParent, const String& name, const checked_value<uint32_t>& textColor,
                 const checked_value<uint32_t>& selectedTextColor, const checked_value<uint32_t>& highlightBackColor,
                 const checked_value<uint32_t>& selectedBackColor, Window* pHorizontalBar, Window* pVerticalBar,
                 const checked_value<uint32_t>& backColor, const checked_value<uint32_t>& highlightTextColor)
    : Window(pFrame, pParent, name)
{
    m_colors.text = textColor;
    m_colors.selectedText = selectedTextColor;
    m_colors.highlightBack = highlightBackColor;
    m_colors.selectedBack = selectedBackColor;
    m_colors.back = backColor;
    m_colors.highlightText = highlightTextColor;
    m_pScrollView = new ScrollView(pFrame, this, "Scroll View", ScrollView::kVerticalStack, ScrollView::kNever,
                                   ScrollView::kWhenNeeded, pHorizontalBar, pVerticalBar, checked_value<uint32_t>());
    SetRect(GetRect().left, GetRect().top, 200, 250);
}

// The rows go with the scroll view, a child of the list.
ListBox::~ListBox() = default;

void ListBox::OnRectChanged()
{
    m_pScrollView->SetRect(0, 0, GetWidth(), GetHeight());
}

void ListBox::InsertItem(const String& text, const DIBits::Ptr& pIcon, const checked_value<unsigned>& position)
{
    const unsigned n = GetItemCount();
    const unsigned p = position.m_bValid ? std::min(position.m_val, n) : n;
    if (m_selection.m_bValid && m_selection.m_val >= p)
        ++m_selection.m_val;
    ListBoxItem* pRow = new ListBoxItem(GetFrame(), m_pScrollView, String("ListBoxItem %1").Arg(n), text, m_font,
                                        pIcon, m_iRowHeight, false, m_colors, m_iItemInset);
    m_vItems.insert(m_vItems.begin() + p, pRow);
    pRow->SetEnabled(IsEnabled());
    pRow->SetOpacity(IsEnabled() ? 255 : kDimmedOpacity);
    m_pScrollView->InsertContent(p, pRow, checked_value<int>(), checked_value<int>());
    Invalidate();
}

void ListBox::AddItem(const String& text, const checked_value<unsigned>& position)
{
    InsertItem(text, DIBits::Ptr(), position);
}

void ListBox::Clear()
{
    std::vector<ListBoxItem*> vRows;
    vRows.swap(m_vItems);
    // Last row first, each then the last entry of the view, laid out once.
    ScrollView::LayoutHold hold(*m_pScrollView);
    for (size_t u = vRows.size(); u-- > 0;)
        delete vRows[u];
    m_selection = checked_value<unsigned>();
    Invalidate();
}

void ListBox::SetItems(const std::vector<String>& vTexts, const std::vector<DIBits::Ptr>& vIcons)
{
    ScrollView::LayoutHold hold(*m_pScrollView);
    Clear();
    m_vItems.reserve(vTexts.size());
    for (size_t u = 0; u < vTexts.size(); ++u)
        InsertItem(vTexts[u], u < vIcons.size() ? vIcons[u] : DIBits::Ptr());
}

void ListBox::SelectItem(unsigned uRow, bool bScrollIntoView)
{
    if (uRow >= GetItemCount())
        return;
    m_selection = checked_value<unsigned>(uRow);
    if (bScrollIntoView) {
        m_pScrollView->ScrollContentIntoView(m_vItems[uRow]);
        Invalidate();
    }
    for (unsigned u = 0; u < m_vItems.size(); ++u) {
        m_vItems[u]->m_bSelected = u == uRow;
        if (m_bDimAfterSelection)
            m_vItems[u]->SetOpacity(u > uRow ? kDimmedOpacity : 255);
    }
    Invalidate();
}

void ListBox::ScrollToItem(const checked_value<unsigned int>& row)
{
    const checked_value<unsigned> target = row.m_bValid ? row : m_selection;
    if (m_vItems.empty() || !target.m_bValid || target.m_val >= GetItemCount())
        return;
    m_pScrollView->ScrollContentIntoView(m_vItems[target.m_val]);
    Invalidate();
}

String ListBox::GetItemText(unsigned uRow) const
{
    return uRow < m_vItems.size() ? m_vItems[uRow]->GetText() : String();
}

bool ListBox::IsItemSelected(unsigned uRow) const
{
    return uRow < m_vItems.size() && m_vItems[uRow]->m_bSelected;
}

checked_value<unsigned> ListBox::FindItem(const String& text) const
{
    for (unsigned u = 0; u < m_vItems.size(); ++u)
        if (m_vItems[u]->GetText() == text)
            return checked_value<unsigned>(u);
    return checked_value<unsigned>();
}

void ListBox::SetItemText(unsigned uRow, const String& text)
{
    if (uRow >= GetItemCount())
        return;
    m_vItems[uRow]->SetText(text);
    Invalidate();
}

void ListBox::SetItemSelected(unsigned uRow, bool bSelected)
{
    if (uRow >= GetItemCount())
        return;
    m_vItems[uRow]->m_bSelected = bSelected;
    Invalidate();
}

void ListBox::SetItemHighlighted(unsigned uRow, bool bHighlighted)
{
    if (uRow >= GetItemCount())
        return;
    m_vItems[uRow]->m_bHighlighted = bHighlighted;
    Invalidate();
}

void ListBox::SetItemSwatchColor(unsigned uRow, const checked_value<uint32_t>& color)
{
    if (uRow >= GetItemCount())
        return;
    m_vItems[uRow]->m_swatchColor = color;
    Invalidate();
}

void ListBox::SetItemNumber(unsigned uRow, const checked_value<int>& number)
{
    if (uRow >= GetItemCount())
        return;
    m_vItems[uRow]->m_number = number;
    Invalidate();
}

void ListBox::SetItemInset(int32_t nInset)
{
    m_iItemInset = nInset;
    for (ListBoxItem* pRow : m_vItems)
        pRow->SetInset(nInset);
}

void ListBox::SetColors(const checked_value<uint32_t>& text, const checked_value<uint32_t>& selectedText,
                        const checked_value<uint32_t>& highlightBack, const checked_value<uint32_t>& selectedBack,
                        const checked_value<uint32_t>& back, const checked_value<uint32_t>& highlightText)
{
    m_colors.text = text;
    m_colors.selectedText = selectedText;
    m_colors.highlightBack = highlightBack;
    m_colors.selectedBack = selectedBack;
    m_colors.back = back;
    m_colors.highlightText = highlightText;
    for (ListBoxItem* pRow : m_vItems)
        pRow->SetColors(m_colors);
}

void ListBox::SetDimItemsAfterSelection(bool bDim)
{
    if (bDim == m_bDimAfterSelection)
        return;
    m_bDimAfterSelection = bDim;
    Invalidate();
}

void ListBox::SetRowWheelEnabled(bool bOn)
{
    m_bRowWheel = bOn;
    m_pScrollView->m_bIgnoreControlShiftWheel = bOn;
}

checked_value<unsigned> ListBox::RowAt(const Point& point) const
{
    for (unsigned u = 0; u < m_vItems.size(); ++u) {
        const ListBoxItem* pRow = m_vItems[u];
        const Rect& rect = pRow->GetRect();
        if (pRow->IsVisible() && point.x >= rect.left && point.x <= rect.right && point.y >= rect.top &&
            point.y <= rect.bottom)
            return checked_value<unsigned>(u);
    }
    return checked_value<unsigned>();
}

void ListBox::SelectRange(unsigned uRow)
{
    const unsigned uFirst = std::min(m_uAnchor, uRow);
    const unsigned uLast = std::max(m_uAnchor, uRow);
    for (unsigned u = 0; u < m_vItems.size(); ++u)
        m_vItems[u]->m_bSelected = u >= uFirst && u <= uLast;
    m_selection = checked_value<unsigned>(uRow);
}

bool ListBox::LeftDown(const Point& point, unsigned uFlags)
{
    if (m_vItems.empty())
        return false;
    Focus();
    if (m_bShiftClickSignal && (uFlags & kFlagShift)) {
        m_sigShiftClicked();
        return true;
    }
    if (m_bAltClickSignal && Keyboard::IsAltDown()) {
        m_sigAltClicked();
        return true;
    }
    const checked_value<unsigned> row = RowAt(point);
    if (!row.m_bValid) {
        Invalidate();
        return true;
    }
    const unsigned r = row.m_val;
    if (m_bMultiSelect && (uFlags & kFlagCommand)) {
        m_vItems[r]->m_bSelected = !m_vItems[r]->m_bSelected;
        m_selection = row;
        m_uAnchor = r;
        m_pScrollView->ScrollContentIntoView(m_vItems[r]);
        Invalidate();
        m_sigSelectionChanged(m_selection);
    } else if (m_bMultiSelect && (uFlags & kFlagShift)) {
        SelectRange(r);
        m_pScrollView->ScrollContentIntoView(m_vItems[r]);
        Invalidate();
        m_sigSelectionChanged(m_selection);
    } else if (!m_selection.m_bValid || m_selection.m_val != r) {
        SelectItem(r, true);
        m_uAnchor = r;
        m_sigSelectionChanged(m_selection);
    } else if (m_bReselectNotifies) {
        m_pScrollView->ScrollContentIntoView(m_vItems[r]);
        m_sigSelectionChanged(m_selection);
    }
    Invalidate();
    return true;
}

bool ListBox::LeftUp(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    if (GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseMouseCapture();
    Invalidate();
    return true;
}

bool ListBox::LeftDblClk(const Point& point, unsigned uFlags)
{
    const checked_value<unsigned> row = RowAt(point);
    if (row.m_bValid && (!m_bMultiSelect || (uFlags & (kFlagControl | kFlagShift | kFlagCommand)) == 0)) {
        m_sigItemActivated(row.m_val);
        Invalidate();
        return true;
    }
    return LeftDown(point, uFlags);
}

bool ListBox::Move(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    return false;
}

bool ListBox::Wheel(const Point& point, int nDelta, unsigned uFlags)
{
    if (!m_bRowWheel || (uFlags & (kFlagControl | kFlagShift)) != (kFlagControl | kFlagShift))
        return false;
    const checked_value<unsigned> row = RowAt(point);
    if (row.m_bValid)
        m_sigRowWheel(row.m_val, float(nDelta) / 120.0f);
    return true;
}

bool ListBox::KeyDown(int nKey, unsigned uModifiers, bool bRepeat)
{
    (void)bRepeat;
    if (nKey < 33 || nKey > 40 || m_vItems.empty())
        return false;
    const int n = int(m_vItems.size());
    const checked_value<unsigned> before = m_selection;
    if (!m_selection.m_bValid) {
        SelectItem(0, true);
        m_uAnchor = 0;
    } else {
        const int s = int(m_selection.m_val);
        const int nPage = m_iRowHeight > 0 ? GetHeight() / m_iRowHeight : 0;
        int nStep = 0;
        switch (nKey) {
        case 33: nStep = -nPage; break;
        case 34: nStep = nPage; break;
        case 35: nStep = n - 1 - s; break;
        case 36: nStep = -s; break;
        case 37:
        case 38: nStep = -1; break;
        default: nStep = 1; break;
        }
        const unsigned uNew = unsigned(std::max(0, std::min(n - 1, s + nStep)));
        if (m_bMultiSelect && (uModifiers & kFlagShift)) {
            SelectRange(uNew);
        } else {
            SelectItem(uNew, true);
            m_uAnchor = uNew;
        }
    }
    m_pScrollView->ScrollContentIntoView(m_vItems[m_selection.m_val]);
    Invalidate();
    if (before != m_selection)
        m_sigSelectionChanged(m_selection);
    return true;
}

void ListBox::ClickItem(unsigned int uRow)
{
    if (uRow >= GetItemCount())
        return;
    const Rect& rect = m_vItems[uRow]->GetRect();
    const Point centre(rect.left + rect.GetWidth() / 2, rect.top + rect.GetHeight() / 2);
    LeftDown(centre, 0);
    LeftUp(centre, 0);
}

} // namespace UI
