/*
 * Chooses who shows a popup menu and holds the scripted tracker for runs without a drawn one. An
 * installed tracker wins over both built-in ones. The script takes one queued path per Track call
 * and plays it as a click, so answers have to be queued beforehand, in the order the menus will
 * open.
 */
#include "ui/native/PopupMenuTracking.h"

#include "platform/ui/Backend.h"
#include "ui/native/DrawnPopupMenu.h"

namespace UI {
namespace Native {

namespace {

PopupMenuTracker* g_pInstalledTracker = nullptr;

} // namespace

PopupMenuTracker* SetPopupMenuTracker(PopupMenuTracker* pTracker)
{
    PopupMenuTracker* pPrevious = g_pInstalledTracker;
    g_pInstalledTracker = pTracker;
    return pPrevious;
}

PopupMenuTracker& GetPopupMenuTracker()
{
    if (g_pInstalledTracker)
        return *g_pInstalledTracker;
    if (GetBackend().GetWindowSystem() == kWindowSystemX11)
        return DrawnPopupMenuTracker::Get();
    return PopupMenuScript::Get();
}

PopupMenuScript& PopupMenuScript::Get()
{
    static PopupMenuScript s_script;
    return s_script;
}

void PopupMenuScript::Reset()
{
    m_answers.clear();
    m_vCalls.clear();
    m_uFailures = 0;
}

void PopupMenuScript::Track(PopupMenu& menu, void* pNativeView, const Point& screenPoint)
{
    Call call;
    call.pNativeView = pNativeView;
    call.screenPoint = screenPoint;
    for (uint32_t u = 0; u < menu.GetItemCount(); ++u)
        call.vTexts.push_back(menu.GetItem(u)->m_sText);
    call.bAnswered = !m_answers.empty();
    // Recorded before an empty queue ends the call, so an unanswered call shows up in the list
    // too.
    m_vCalls.push_back(call);
    if (m_answers.empty()) {
        ++m_uFailures;
        return;
    }
    // The path is copied and taken off the queue before the click, so a menu opened by the click's
    // handler gets the next answer.
    const std::vector<uint32_t> vPath = m_answers.front();
    m_answers.pop_front();

    // Follow the path through the submenus; a step past the items or into
    // an item without a submenu dismisses, as a click beside the menu does.
    PopupMenu* pMenu = &menu;
    // Path {2, 0} enters the submenu of item 2 and clicks its item 0.
    for (size_t u = 0; u < vPath.size(); ++u) {
        const PopupMenu::ItemInfo* pItem = pMenu->GetItem(vPath[u]);
        if (!pItem)
            return;
        if (u + 1 == vPath.size()) {
            pMenu->OnItemClicked(vPath[u]);
            return;
        }
        if (!pItem->m_pSubmenu || !pMenu->IsItemClickable(vPath[u]))
            return;
        pMenu = pItem->m_pSubmenu.get();
    }
}

} // namespace Native
} // namespace UI
