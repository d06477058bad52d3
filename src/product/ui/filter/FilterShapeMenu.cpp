/*
 * Turns a fixed table of filter types into a two-level popup and reports the chosen type number
 * through a signal. Show and the two extent getters build the menus on first use; until then the
 * setters only store their values, which Build applies later. The drawn menus get no parent, so
 * this window hands its frame position to the top one when its own rectangle changes. Picking a
 * shape reports its type, and picking a family caption reports the type of the family's first
 * item.
 */
#include "product/ui/filter/FilterShapeMenu.h"

#include "ui/designkit/OrvaneProperMenu.h"

#include <algorithm>

namespace UI {

namespace {

struct ShapeItem {
    const char* m_pText;
    unsigned m_uType;
};

// Only the first m_uCount entries of m_items are real. The rest are zero-filled, and 0 is itself a
// valid type, so loops have to stop at m_uCount.
struct Family {
    const char* m_pCaption;
    const char* m_pMenuName;
    unsigned m_uCount;
    ShapeItem m_items[6];
};

// Every filter type has exactly one item; a family item carries the type of
// its first shape.
const Family kFamilies[FilterShapeMenu::kFamilyCount] = {
    {"Clean", "FilterShapeMenu Clean Menu", 6,
     {{"Peak", 5}, {"HP", 1}, {"BP", 2}, {"LP", 0}, {"Low Shelf", 3}, {"High Shelf", 4}}},
    {"Rez", "FilterShapeMenu Rez Menu", 3, {{"HP", 15}, {"BP", 16}, {"LP", 14}}},
    {"Retro", "FilterShapeMenu Retro Menu", 3, {{"HP", 11}, {"BP", 12}, {"LP", 10}}},
    {"Saturated", "FilterShapeMenu Saturated Menu", 3, {{"HP", 18}, {"BP", 19}, {"LP", 17}}},
    {"Screaming", "FilterShapeMenu Screaming Menu", 2, {{"Peak", 20}, {"LP", 9}}},
    {"Synth", "FilterShapeMenu Synth Menu", 4, {{"Warm LP", 6}, {"Straight LP", 7}, {"Sharp LP", 8}, {"Drum LP", 13}}},
    {"Vowel", "FilterShapeMenu Vowel Menu", 2, {{"Vocal 1", 21}, {"Vocal 2", 22}}},
};

// Adds the menu's own extent to the largest total among its submenus, recursively. A top menu 89
// wide whose widest family is 120 gives 209.
int TotalExtent(const Menu& menu, bool bWidth)
{
    int nLargest = 0;
    for (const Menu::Item& item : menu.GetItems())
        if (item.m_pSubmenu)
            nLargest = std::max(nLargest, TotalExtent(*item.m_pSubmenu, bWidth));
    return (bWidth ? menu.GetWidth() : menu.GetHeight()) + nLargest;
}

} // namespace

FilterShapeMenu::FilterShapeMenu(Frame* pFrame, Window* pParent, const String& name) : Window(pFrame, pParent, name)
{
    SetLayoutMode(4);
}

FilterShapeMenu::~FilterShapeMenu() = default;

void FilterShapeMenu::Build()
{
    if (m_pTopMenu)
        return;
    for (unsigned f = 0; f < kFamilyCount; ++f) {
        Menu* pMenu = new OrvaneProperMenu(GetFrame(), nullptr, String(kFamilies[f].m_pMenuName));
        for (unsigned i = 0; i < kFamilies[f].m_uCount; ++i) {
            // A local copy lets the handler capture the type by value, independent of the loop
            // counters.
            const unsigned uType = kFamilies[f].m_items[i].m_uType;
            pMenu->AddItem(String(kFamilies[f].m_items[i].m_pText))
                ->connect([this, uType] { m_sigShapeChosen(uType); }, *this);
        }
        m_families[f] = pMenu;
    }
    m_pTopMenu = new OrvaneProperMenu(GetFrame(), nullptr, String("FilterShapeMenu Analog Menu"));
    for (unsigned f = 0; f < kFamilyCount; ++f) {
        const unsigned uType = kFamilies[f].m_items[0].m_uType;
        m_pTopMenu->AddItem(String(kFamilies[f].m_pCaption), m_families[f])
            ->connect([this, uType] { m_sigShapeChosen(uType); }, *this);
    }
    m_pTopMenu->m_closed.connect([this] { m_sigClosed(); }, *this);
    m_pTopMenu->SetOpeningPoint(m_openingPoint);
    // Both setters return early while m_pTopMenu is null, so the stored values can be applied only
    // now. They come before PlaceTopMenu, which reads the menu's size.
    SetMinimumWidth(m_nMinimumWidth);
    SetTextAlignment(m_nTextAlignment);
    PlaceTopMenu();
    const Rect& rect = GetRect();
    // Takes on the top menu's size, so that a caller can position this window by its own height
    // after Show.
    SetRect(rect.left, rect.top, m_pTopMenu->GetWidth(), m_pTopMenu->GetHeight());
}

void FilterShapeMenu::PlaceTopMenu()
{
    const Rect frameRect = GetFrameRect();
    m_pTopMenu->SetRect(frameRect.left, frameRect.top, m_pTopMenu->GetWidth(), m_pTopMenu->GetHeight());
}

void FilterShapeMenu::OnRectChanged()
{
    if (m_pTopMenu)
        PlaceTopMenu();
}

void FilterShapeMenu::Show(checked_value<unsigned> type)
{
    Build();
    m_pTopMenu->Show();
    // Drops the selection an earlier Show left in each family; only the matching family gets one
    // again.
    for (Menu* pMenu : m_families)
        pMenu->SetOpenSubmenu(checked_value<unsigned>());
    if (type.IsValid())
        for (unsigned f = 0; f < kFamilyCount; ++f)
            for (unsigned i = 0; i < kFamilies[f].m_uCount; ++i)
                if (kFamilies[f].m_items[i].m_uType == type.Get()) {
                    // Type 12, for example, is found at f = 2, i = 1: Retro opens with BP
                    // selected.
                    m_families[f]->SetOpenSubmenu(checked_value<unsigned>(i));
                    m_pTopMenu->SetOpenSubmenu(checked_value<unsigned>(f));
                    return;
                }
    m_pTopMenu->SetOpenSubmenu(checked_value<unsigned>());
}

void FilterShapeMenu::Close()
{
    if (m_pTopMenu)
        m_pTopMenu->Close();
}

void FilterShapeMenu::SetOpeningPoint(const checked_value<Point>& point)
{
    m_openingPoint = point;
    if (m_pTopMenu)
        m_pTopMenu->SetOpeningPoint(point);
}

void FilterShapeMenu::SetMinimumWidth(int nWidth)
{
    m_nMinimumWidth = nWidth;
    if (!m_pTopMenu)
        return;
    m_pTopMenu->SetMinimumWidth(nWidth);
    for (Menu* pMenu : m_families)
        pMenu->SetMinimumWidth(nWidth);
}

void FilterShapeMenu::SetTextAlignment(int nAlignment)
{
    m_nTextAlignment = nAlignment;
    if (!m_pTopMenu)
        return;
    m_pTopMenu->SetTextAlignment(nAlignment);
    for (Menu* pMenu : m_families)
        pMenu->SetTextAlignment(nAlignment);
}

int FilterShapeMenu::GetTotalWidth()
{
    Build();
    return TotalExtent(*m_pTopMenu, true);
}

int FilterShapeMenu::GetTotalHeight()
{
    Build();
    return TotalExtent(*m_pTopMenu, false);
}

} // namespace UI
