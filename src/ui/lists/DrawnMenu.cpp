/*
 * Lays out and runs a pop-up menu of text items, each with an activation signal and perhaps a
 * submenu. The highlighted item decides which submenu is open, so moving the highlight closes one
 * and shows the next. A top menu can hold the mouse capture; its submenus do not, and get mouse
 * events from their parent, converted to their coordinates. Items are added before the first Show,
 * and the size and layout follow each change.
 */
#include "ui/lists/DrawnMenu.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/graphics/Font.h"

#include <algorithm>
#include <cstdlib>

namespace UI {

namespace {

// A right release this close to where the menu opened keeps it open.
const int kReleaseSlack = 4;

} // namespace

Menu::Menu(Frame* pFrame, Window* pParent, const String& name) : Window(pFrame, pParent, name)
{
    m_iLayoutMode = 4;
    Window::Hide();
}

Menu::~Menu()
{
    // The texts go with the items, before the window tree would.
    m_vItems.clear();
}

std::shared_ptr<Signal<>> Menu::AddItem(const String& text, Menu* pSubmenu)
{
    // Once shown, the items are fixed until Clear. The caller still gets a signal it can connect
    // to, but no item fires it.
    if (m_bShown)
        return std::make_shared<Signal<>>();
    const String name = String("Text Item %1").Arg(static_cast<unsigned>(m_vItems.size()), 10);
    Text* pText = new Text(GetFrame(), this, name, text, checked_value<unsigned>(), 4, checked_value<Point>(),
                           checked_value<uint32_t>(), checked_value<String>(), true);
    // The item owns the text through its smart pointer; deletion by the parent as well would free
    // it twice.
    pText->SetDeleteWithParent(false);
    Item item;
    item.m_pText.reset(pText);
    item.m_pSubmenu = pSubmenu;
    item.m_pActivated = std::make_shared<Signal<>>();
    // A submenu must not take the capture from its parent, which forwards the events to it.
    if (pSubmenu)
        pSubmenu->m_bCaptureMouse = false;
    m_vItems.push_back(item);
    UpdateSize();
    return item.m_pActivated;
}

void Menu::Clear()
{
    m_bShown = false;
    m_vItems.clear();
    UpdateSize();
}

void Menu::Show()
{
    // An empty menu stays hidden and still accepts items.
    if (m_vItems.empty())
        return;
    Window::Show();
    BringToFront(nullptr);
    if (m_bCaptureMouse)
        GetFrame()->SetMouseCapture(this);
    m_bShown = true;
}

void Menu::Close()
{
    if (m_bCaptureMouse && GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseMouseCapture();
    // OpenSubmenu reads m_highlighted, so the submenu has to close before the highlight is
    // cleared.
    if (Menu* pSubmenu = OpenSubmenu())
        pSubmenu->Close();
    m_highlighted = checked_value<unsigned>();
    Window::Hide();
    m_closed();
}

Menu* Menu::OpenSubmenu() const
{
    if (!m_highlighted.m_bValid || m_highlighted.m_val >= m_vItems.size())
        return nullptr;
    return m_vItems[m_highlighted.m_val].m_pSubmenu;
}

// Moves the highlight, closing the old item's submenu before showing the new one's. An invalid
// value just removes the highlight; an index beyond the items changes nothing.
void Menu::SetOpenSubmenu(const checked_value<unsigned>& item)
{
    if (item.m_bValid && item.m_val >= m_vItems.size())
        return;
    if (m_highlighted.m_bValid) {
        if (m_highlighted.m_val >= m_vItems.size())
            return;
        if (Menu* pSubmenu = m_vItems[m_highlighted.m_val].m_pSubmenu)
            pSubmenu->Close();
    }
    m_highlighted = item;
    if (item.m_bValid) {
        if (Menu* pSubmenu = m_vItems[item.m_val].m_pSubmenu)
            pSubmenu->Show();
    }
    Invalidate();
}

// Passes the setting down to the submenus attached so far, each of which resizes itself.
void Menu::SetTextAlignment(int32_t nAlignment)
{
    m_eTextAlignment = nAlignment;
    for (const Item& item : m_vItems) {
        if (item.m_pSubmenu)
            item.m_pSubmenu->SetTextAlignment(nAlignment);
    }
    UpdateSize();
}

void Menu::SetMinimumWidth(int32_t nWidth)
{
    m_minimumWidth = nWidth;
    for (const Item& item : m_vItems) {
        if (item.m_pSubmenu)
            item.m_pSubmenu->SetMinimumWidth(nWidth);
    }
    UpdateSize();
}

void Menu::UpdateSize()
{
    int nWidth = 0;
    for (const Item& item : m_vItems)
        nWidth = std::max(nWidth, item.m_pText->GetWidth() + 2 * m_iMargin);
    if (m_minimumWidth.m_bValid && m_minimumWidth.m_val > nWidth)
        nWidth = m_minimumWidth.m_val;
    // Each row takes the item height plus spacing above and below. With height 20, spacing 2 and 3
    // items, this is 1 + 3 * 24 = 73.
    const int nHeight = 1 + static_cast<int>(m_vItems.size()) * (2 * m_iSpacing + m_iItemHeight);
    const bool bSame = nWidth == GetWidth() && nHeight == GetHeight();
    SetSize(nWidth, nHeight);
    // An unchanged size still needs a new layout, for instance after a change of alignment;
    // otherwise OnRectChanged does it.
    if (bSame)
        LayoutItems();
}

void Menu::OnRectChanged()
{
    LayoutItems();
}

void Menu::LayoutItems()
{
    const int w = GetWidth();
    const int s = m_iSpacing;
    const int h = m_iItemHeight;
    const Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(), false);
    const int nFontHeight = pFont ? pFont->GetHeight() : 0;
    for (size_t i = 0; i < m_vItems.size(); ++i) {
        Item& item = m_vItems[i];
        const int nTop = static_cast<int>(i) * (h + 2 * s) + s;
        // With height 20 and spacing 2, row 1 starts at 1 * 24 + 2 = 26 and ends at 45.
        item.m_rect = Rect(s, w - 1 - s, nTop, nTop + h - 1);
        if (Menu* pSubmenu = item.m_pSubmenu)
            pSubmenu->SetRectInFrame(GetOrigin().x + w + 1 - s, GetOrigin().y + nTop, pSubmenu->GetWidth(),
                                     pSubmenu->GetHeight());
        Text& text = *item.m_pText;
        const int t = text.GetWidth();
        int x;
        // For a width of 100, text 40, spacing 2 and margin 6, x is 8 at the left, 30 centred and
        // 52 at the right.
        if (m_eTextAlignment == 0)
            x = s + m_iMargin;
        else if (m_eTextAlignment == 1)
            x = (w - t) / 2;
        else
            x = w - t - s - m_iMargin;
        text.SetRect(x, nTop + (h - nFontHeight) / 2, t, text.GetHeight());
    }
}

// Only one submenu per level is open at a time, so the widest chain counts: a menu of 100 with
// submenus of 80 and 120 gives 220.
int Menu::GetTotalWidth() const
{
    int nSub = 0;
    for (const Item& item : m_vItems) {
        if (item.m_pSubmenu)
            nSub = std::max(nSub, item.m_pSubmenu->GetTotalWidth());
    }
    return GetWidth() + nSub;
}

// An upper bound, as a submenu starts beside its item and so within this menu's height.
int Menu::GetTotalHeight() const
{
    int nSub = 0;
    for (const Item& item : m_vItems) {
        if (item.m_pSubmenu)
            nSub = std::max(nSub, item.m_pSubmenu->GetTotalHeight());
    }
    return GetHeight() + nSub;
}

bool Menu::Inside(const Point& point) const
{
    return point.x >= 0 && point.x <= GetWidth() - 1 && point.y >= 0 && point.y <= GetHeight() - 1;
}

// Divides by the full row pitch, so the spacing belongs to the rows too. With a pitch of 24 and 3
// items, y 25 is row 1, while y 72, the last pixel line, gives 3 and hits nothing.
checked_value<unsigned> Menu::HitTest(const Point& point)
{
    if (m_vItems.empty() || !Inside(point))
        return checked_value<unsigned>();
    const unsigned uRow = static_cast<unsigned>(point.y / (m_iItemHeight + 2 * m_iSpacing));
    return uRow < m_vItems.size() ? checked_value<unsigned>(uRow) : checked_value<unsigned>();
}

// Both origins are in the same Frame. From a menu at (50, 40) to a submenu at (149, 64), point
// (110, 30) becomes (11, 6).
Point Menu::ToSubmenu(const Menu& submenu, const Point& point) const
{
    return Point(point.x + GetOrigin().x - submenu.GetOrigin().x, point.y + GetOrigin().y - submenu.GetOrigin().y);
}

void Menu::Activate(unsigned uItem)
{
    // The copy keeps the signal alive if a slot clears the menu while it is being emitted. The
    // index must be valid; callers take it from HitTest.
    const std::shared_ptr<Signal<>> pSignal = m_vItems[uItem].m_pActivated;
    (*pSignal)();
}

bool Menu::Move(const Point& point, unsigned uFlags)
{
    if (Menu* pSubmenu = OpenSubmenu()) {
        if (pSubmenu->Move(ToSubmenu(*pSubmenu, point), uFlags))
            return true;
    }
    // Leaving the menu keeps the highlight, so its submenu stays open.
    if (!Inside(point))
        return false;
    SetOpenSubmenu(HitTest(point));
    return m_bCaptureMouse || m_highlighted.m_bValid;
}

bool Menu::LeftDown(const Point& point, unsigned uFlags)
{
    if (Menu* pSubmenu = OpenSubmenu()) {
        // A submenu without the capture answers false even after activating an item, so the parent
        // carries on and closes too.
        if (pSubmenu->LeftDown(ToSubmenu(*pSubmenu, point), uFlags))
            return true;
    }
    const checked_value<unsigned> item = HitTest(point);
    if (item.m_bValid)
        Activate(item.m_val);
    Close();
    return m_bCaptureMouse;
}

bool Menu::RightDown(const Point& point, unsigned uFlags)
{
    if (Menu* pSubmenu = OpenSubmenu()) {
        if (pSubmenu->RightDown(ToSubmenu(*pSubmenu, point), uFlags))
            return true;
    }
    if (!Inside(point)) {
        Close();
        return m_bCaptureMouse;
    }
    // The row is found first, and the menu closes before the activation, so slots run with it
    // already hidden. LeftDown activates first and closes afterwards.
    const checked_value<unsigned> item = HitTest(point);
    Close();
    if (!item.m_bValid)
        return m_bCaptureMouse;
    Activate(item.m_val);
    return true;
}

bool Menu::RightUp(const Point& point, unsigned uFlags)
{
    // The release of the press that opened the menu must not choose an item. Both points are in
    // the menu's coordinates: with an opening at (0, 0), a release at (3, -4) keeps the menu open
    // and one at (5, 0) goes on.
    if (m_openingPoint.m_bValid && std::abs(point.x - m_openingPoint.m_val.x) <= kReleaseSlack &&
        std::abs(point.y - m_openingPoint.m_val.y) <= kReleaseSlack)
        return true;
    // The same slack applies around the menu's top-left corner, whether or not an opening point is
    // set.
    if (std::abs(point.x) <= kReleaseSlack && std::abs(point.y) <= kReleaseSlack)
        return true;
    if (Menu* pSubmenu = OpenSubmenu()) {
        if (pSubmenu->RightUp(ToSubmenu(*pSubmenu, point), uFlags))
            return true;
    }
    const checked_value<unsigned> item = HitTest(point);
    if (item.m_bValid)
        Activate(item.m_val);
    Close();
    return true;
}

} // namespace UI
