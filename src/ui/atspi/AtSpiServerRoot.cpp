/*
 * Gives windows lasting numbers that stand in for them in object paths, and turns a number and
 * item back into an accessible node. GetKey hands the numbers out and FindNode resolves them,
 * through weak references held in m_found and then the model. Window events reach the model first,
 * then mark children or values as due, and one shared timer leads to Look, which has the exporter
 * do the comparing and signalling. Once detached, lookups return nothing and no more work is
 * scheduled.
 */
#include "ui/atspi/AtSpiServerRoot.h"

#include "ui/atspi/AtSpiExporter.h"
#include "ui/atspi/AtSpiObjects.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControlNodes.h"
#include "ui/native/AccessibleWindowFunctions.h"

#include <algorithm>

namespace UI {
namespace AtSpi {

using Native::AccessibleNodePtr;

ServerRoot::ServerRoot(Frame* pFrame, Exporter* pExporter, Native::ViewId view)
    : m_model(pFrame), m_pFrame(pFrame), m_pExporter(pExporter), m_view(view)
{
}

ServerRoot::~ServerRoot()
{
    // The timer's callback holds a bare this, so a pending one must not outlive the object.
    if (m_checkTimer)
        Platform::RunLoop::Main().RemoveTimer(m_checkTimer);
    if (m_pExporter)
        m_pExporter->OnRootGone(this);
}

void ServerRoot::OnWindowAdded(Window* pWindow)
{
    m_model.OnWindowAdded(pWindow);
    m_found.clear();
    ScheduleCheck();
}

void ServerRoot::OnWindowRemoved(Window* pWindow)
{
    m_model.OnWindowRemoved(pWindow);
    m_found.clear();
    // A path to the window dies with it, even when its address comes back.
    auto it = m_keys.find(pWindow);
    if (it != m_keys.end()) {
        const uint32_t uKey = it->second;
        std::vector<std::string> vGone;
        // The bound is inclusive, since item 0 is the window's own path: a highest item of 3 gives
        // four paths. They are built before the erasures below, which drop the count they need.
        for (uint32_t uItem = 0; uItem <= m_items[uKey]; ++uItem)
            vGone.push_back(Objects::ObjectPath(m_view, uKey, uItem));
        m_windows.erase(uKey);
        m_items.erase(uKey);
        m_keys.erase(it);
        if (m_pExporter && !m_bDetached)
            m_pExporter->OnObjectsGone(vGone);
    }
    ScheduleCheck();
}

void ServerRoot::OnFocusChanged(Window* pWindow)
{
    if (m_bDetached || !m_pExporter)
        return;
    const Native::AccessibleValue focus = GetFocusObject(pWindow);
    if (!focus.IsNone())
        m_pExporter->OnFocusChanged(*this, focus);
}

Native::AccessibleValue ServerRoot::GetFocusObject(Window* pWindow)
{
    const AccessibleNodePtr pNode = m_bDetached ? AccessibleNodePtr()
                                                : m_model.FindNode(Native::GetAccessibilityWindow(pWindow));
    if (!pNode)
        return Native::AccessibleValue();
    // An open list's focus is the row the keys are on.
    auto* pPopup = dynamic_cast<HVAccessibleComboBoxPopup*>(pNode.get());
    Window* pPopupWindow = pPopup ? pPopup->GetUIWindow() : nullptr;
    if (auto* pControl = dynamic_cast<Native::AccessibleComboBoxPopupControl*>(pPopupWindow)) {
        // The highlight may be unset or past the end of the rows. With three rows, index 2 gives
        // the last one, while index 3 falls through to the popup's own node.
        const checked_value<unsigned int> highlighted = pControl->GetHighlightedIndex();
        const Native::AccessibleNodeList vItems = pPopup->GetChildren();
        if (highlighted.IsValid() && highlighted.Get() < vItems.size())
            return Native::AccessibleValue::Node(vItems[highlighted.Get()]);
    }
    if (!pNode->IsIgnored())
        return Native::AccessibleValue::Node(pNode);
    return Native::GetUnignoredAncestor(pNode->GetParent());
}

void ServerRoot::OnWindowVisibilityChanged(Window*)
{
    ScheduleCheck();
}

void ServerRoot::Reset()
{
    // The numbers in m_keys and m_windows survive a reset, so paths already handed out still
    // resolve, against newly looked-up nodes.
    m_model.Reset();
    m_found.clear();
    ScheduleCheck();
}

void ServerRoot::Detach()
{
    // A timer already pending is left to fire; Look then sees this flag and returns. m_pExporter
    // stays set, so the destructor still reports to it.
    m_bDetached = true;
    m_model.Detach();
    m_found.clear();
    m_keys.clear();
    m_windows.clear();
    m_items.clear();
    m_answered.clear();
    m_vValuesDue.clear();
}

uint32_t ServerRoot::GetKey(const Window* pWindow, uint32_t uItem)
{
    if (!pWindow)
        return 0;
    uint32_t uKey = 0;
    auto it = m_keys.find(pWindow);
    if (it != m_keys.end()) {
        uKey = it->second;
    } else {
        // Numbers only count up, so a new window at a reused address gets a different path from
        // the old one.
        uKey = m_uNextKey++;
        m_keys[pWindow] = uKey;
        m_windows[uKey] = pWindow;
    }
    uint32_t& uItems = m_items[uKey];
    // Only the highest item is kept, and every item up to it counts as named. Asking for item 5
    // and then 2 leaves 5.
    uItems = std::max(uItems, uItem);
    return uKey;
}

void ServerRoot::Retire(uint32_t uKey)
{
    auto it = m_windows.find(uKey);
    if (it == m_windows.end())
        return;
    // Uses the iterator's window before the next line invalidates it. The exporter isn't told
    // here, unlike on removal, and a later GetKey for the same window gives it a fresh number.
    m_keys.erase(it->second);
    m_windows.erase(it);
    m_items.erase(uKey);
    m_found.clear();
}

std::vector<std::string> ServerRoot::GetNamedPaths() const
{
    std::vector<std::string> vPaths;
    for (const auto& entry : m_windows) {
        auto items = m_items.find(entry.first);
        const uint32_t uItems = items != m_items.end() ? items->second : 0;
        for (uint32_t uItem = 0; uItem <= uItems; ++uItem)
            vPaths.push_back(Objects::ObjectPath(m_view, entry.first, uItem));
    }
    return vPaths;
}

AccessibleNodePtr ServerRoot::FindNode(uint32_t uKey, uint32_t uItem)
{
    if (m_bDetached)
        return AccessibleNodePtr();
    auto it = m_windows.find(uKey);
    if (it == m_windows.end())
        return AccessibleNodePtr();
    if (uItem > 0) {
        // A combo box's item is its choice of that item, asked of the box
        // each time, as its items may change.
        const AccessibleNodePtr pOwner = FindNode(uKey, 0);
        if (auto* pCombo = dynamic_cast<HVAccessibleComboBox*>(pOwner.get())) {
            const std::vector<std::shared_ptr<HVAccessibleComboBoxChoice>>& vChoices = pCombo->GetChoices();
            // Items count from 1: item 1 is vChoices[0], and item 4 of three choices gives no
            // node.
            return uItem <= vChoices.size() ? vChoices[uItem - 1] : AccessibleNodePtr();
        }
    }
    const uint64_t uId = ObjectId(uKey, uItem);
    auto found = m_found.find(uId);
    if (found != m_found.end()) {
        AccessibleNodePtr pNode = found->second.lock();
        // A node that outlived its tie to this window is dropped from the map and looked up
        // afresh.
        if (pNode && pNode->GetUIWindow() == it->second)
            return pNode;
        m_found.erase(found);
    }
    AccessibleNodePtr pNode = m_model.FindNode(it->second);
    if (pNode && uItem > 0) {
        auto* pPopup = dynamic_cast<HVAccessibleComboBoxPopup*>(pNode.get());
        const Native::AccessibleNodeList vItems = pPopup ? pPopup->GetChildren() : Native::AccessibleNodeList();
        pNode = uItem <= vItems.size() ? vItems[uItem - 1] : AccessibleNodePtr();
    }
    if (pNode)
        m_found[uId] = pNode;
    return pNode;
}

void ServerRoot::CheckNow()
{
    // Marking work as due also starts the timer, so without one there is nothing to look at.
    if (!m_checkTimer)
        return;
    Platform::RunLoop::Main().RemoveTimer(m_checkTimer);
    m_checkTimer = 0;
    Look();
}

void ServerRoot::ScheduleCheck()
{
    // Only trees a client has read are compared.
    if (m_bDetached || !m_pExporter || m_answered.empty())
        return;
    m_bChildrenDue = true;
    ScheduleLook();
}

void ServerRoot::OnWindowValueChanged(Window* pWindow)
{
    if (m_bDetached || !m_pExporter)
        return;
    // A slider inside a group is seen as the group.
    auto it = m_keys.find(Native::GetAccessibilityWindow(pWindow));
    // A window without a number has had no path made for it through GetKey, so its value isn't
    // reported.
    if (it == m_keys.end())
        return;
    // The number is queued, not the window pointer, so the window may die before the look. Several
    // changes to one slider give one entry, and its node is fetched only at the look.
    if (std::find(m_vValuesDue.begin(), m_vValuesDue.end(), it->second) == m_vValuesDue.end())
        m_vValuesDue.push_back(it->second);
    ScheduleLook();
}

void ServerRoot::ScheduleLook()
{
    // Windows and values change in bursts, in the middle of the editor's
    // own work: one look after the burst, at the next pump.
    if (m_checkTimer)
        return;
    m_checkTimer = Platform::RunLoop::Main().AddTimer(
        1, false,
        [this]() {
            // Cleared before the look, so that changes made during it can schedule another.
            m_checkTimer = 0;
            Look();
        },
        Platform::RunLoop::FirstFire::kNextPump);
}

void ServerRoot::Look()
{
    const bool bChildren = m_bChildrenDue;
    m_bChildrenDue = false;
    std::vector<uint32_t> vValues;
    // Taking the list out first keeps the loop below steady when the exporter's calls queue more
    // values or detach this root; new entries wait for the next look.
    vValues.swap(m_vValuesDue);
    if (!m_pExporter || m_bDetached)
        return;
    if (bChildren)
        m_pExporter->CheckChildren(*this);
    for (uint32_t uKey : vValues) {
        // The window may have gone, or been retired, since.
        if (const AccessibleNodePtr pNode = FindNode(uKey, 0))
            m_pExporter->OnValueChanged(*this, *pNode);
        // The exporter's call may have led to a detach, so this is checked again after each value.
        if (!m_pExporter || m_bDetached)
            return;
    }
}

void ServerRoot::AnnounceFocus()
{
    if (m_bDetached || !m_pExporter)
        return;
    // Asks for the frame's current focus instead of waiting for a change, so a focus set earlier
    // can still be reported.
    Window* pFocus = Native::GetAccessibilityFocusWindow(m_pFrame);
    const Native::AccessibleValue focus = pFocus ? GetFocusObject(pFocus) : Native::AccessibleValue();
    if (!focus.IsNone())
        m_pExporter->OnFocusChanged(*this, focus);
}

} // namespace AtSpi
} // namespace UI
