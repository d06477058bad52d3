/*
 * Keeps a bar's popups and titles, numbers the items, and turns a command number into the signal
 * of the item that carries it. Adding a popup renumbers the main-menu items from 1, and Invoke
 * searches by those numbers, so a number is good only until the next numbering. Apart from the
 * menus, a process-wide count tells whether a modal dialog is running.
 */
#include "ui/native/Menu.h"

#include "ui/core/TestAutomation.h"
#include "ui/native/PopupMenu.h"

namespace UI {
namespace Native {

namespace {

// A count rather than a flag, because dialogs nest: when an inner scope ends, 2 drops to 1 and the
// outer dialog still counts as up.
int g_nModalPanels = 0;

// Depth first, in reading order.
PopupMenu::ItemInfo* FindItem(PopupMenu& popup, uint32_t uCommand)
{
    for (uint32_t u = 0; u < popup.GetItemCount(); ++u) {
        const PopupMenu::ItemInfo* pItem = popup.GetItem(u);
        if (!pItem->m_bSeparator && pItem->m_uTag == uCommand)
            return const_cast<PopupMenu::ItemInfo*>(pItem);
        if (pItem->m_pSubmenu) {
            if (PopupMenu::ItemInfo* pFound = FindItem(*pItem->m_pSubmenu, uCommand))
                return pFound;
        }
    }
    return nullptr;
}

} // namespace

bool IsModalPanelUp()
{
    return g_nModalPanels > 0;
}

ModalPanelScope::ModalPanelScope()
{
    ++g_nModalPanels;
}

ModalPanelScope::~ModalPanelScope()
{
    --g_nModalPanels;
}

Menu::~Menu() = default;

void Menu::AddPopup(const String& title, const std::shared_ptr<PopupMenu>& pPopup, bool bInMainMenu)
{
    if (!pPopup)
        return;
    pPopup->m_bInMainMenu = bInMainMenu;
    pPopup->m_pOwner = this;
    m_popups.push_back(pPopup);
    // Pushed together with the popup, so one index serves both lists.
    m_titles.push_back(title.Replace(String("&"), String("")));
    NumberAllItems();
}

bool Menu::Invoke(uint32_t uCommand)
{
    for (const std::shared_ptr<PopupMenu>& pPopup : m_popups) {
        PopupMenu::ItemInfo* pItem = FindItem(*pPopup, uCommand);
        if (!pItem)
            continue;
        TestAutomation::SendEvent("MenuInvoke", "Invoking", static_cast<int32_t>(uCommand));
        // The item may go while its signal runs (a slot rebuilds the menu).
        std::shared_ptr<Signal<void>> pSignal = pItem->m_pSignal;
        (*pSignal)();
        TestAutomation::SendEvent("MenuInvoke", "Handled", static_cast<int32_t>(uCommand));
        return true;
    }
    TestAutomation::SendEvent("MenuInvoke", "Not Handled", static_cast<int32_t>(uCommand));
    return false;
}

std::shared_ptr<PopupMenu> Menu::GetPopup(uint32_t uIndex) const
{
    return uIndex < m_popups.size() ? m_popups[uIndex] : std::shared_ptr<PopupMenu>();
}

const String& Menu::GetPopupTitle(uint32_t uIndex) const
{
    static const String s_empty;
    return uIndex < m_titles.size() ? m_titles[uIndex] : s_empty;
}

// An item that opens a submenu takes a number itself, before its children: with items A, S
// (holding B) and C, starting at 1, A gets 1, S 2, B 3 and C 4. Separators keep the tag they had,
// so a search by number must skip them.
void Menu::NumberItems(PopupMenu& popup, uint32_t& uCounter)
{
    for (PopupMenu::ItemInfo& item : popup.m_items) {
        if (item.m_bSeparator)
            continue;
        item.m_uTag = uCounter++;
        if (item.m_pSubmenu) {
            item.m_pSubmenu->m_pOwner = popup.m_pOwner;
            NumberItems(*item.m_pSubmenu, uCounter);
        }
    }
}

void Menu::NumberAllItems()
{
    uint32_t uCounter = 1;
    for (const std::shared_ptr<PopupMenu>& pPopup : m_popups) {
        if (pPopup->IsInMainMenu())
            NumberItems(*pPopup, uCounter);
    }
}

} // namespace Native
} // namespace UI
