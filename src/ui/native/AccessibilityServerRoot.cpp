/*
 * Answers a client's queries about one Frame from a list of top-level nodes built on demand.
 * GetNodes fills the list at the first query and the other queries go through it; window additions
 * and removals, Reset and Detach drop it. Lookups that walk the nodes work on a copy of the list,
 * which keeps them alive if the tree is dropped meanwhile. The Frame makes its root at the first
 * request.
 */
#include "ui/native/AccessibilityServerRoot.h"

#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleWindowFunctions.h"

namespace UI {
namespace Native {

AccessibilityServerRootModel::AccessibilityServerRootModel(Frame* pFrame) : m_pFrame(pFrame) {}

AccessibilityServerRootModel::~AccessibilityServerRootModel()
{
    DropNodes();
    m_pFrame = nullptr;
}

void AccessibilityServerRootModel::DropNodes()
{
    // Taken out first: a detach may reach code that asks the root again.
    AccessibleNodeList vNodes;
    vNodes.swap(m_vNodes);
    // Cleared before the detaches, so that a query made during one builds a new list instead of
    // taking the emptied one as built.
    m_bBuilt = false;
    for (const AccessibleNodePtr& pNode : vNodes)
        pNode->Detach();
}

void AccessibilityServerRootModel::OnWindowAdded(Window*)
{
    DropNodes();
}

void AccessibilityServerRootModel::OnWindowRemoved(Window*)
{
    DropNodes();
}

void AccessibilityServerRootModel::Reset()
{
    DropNodes();
}

void AccessibilityServerRootModel::Detach()
{
    DropNodes();
}

const AccessibleNodeList& AccessibilityServerRootModel::GetNodes()
{
    if (!m_bBuilt && m_pFrame) {
        AccessibleNodeList vNodes;
        for (uint32_t u = 0; u < m_pFrame->GetTopLevelWindowCount(); ++u) {
            // A window that gets no node leaves no gap, so positions in this list need not match
            // the Frame's window indices.
            if (AccessibleNodePtr pNode = HVAccessibleNode::AccessibleNodeForUIWindow(
                    m_pFrame->GetTopLevelWindow(u), AccessibleParent::OfView(m_pFrame)))
                vNodes.push_back(pNode);
        }
        m_vNodes.swap(vNodes);
        m_bBuilt = true;
    }
    return m_vNodes;
}

AccessibleNodePtr AccessibilityServerRootModel::FindNode(const Window* pWindow)
{
    if (!pWindow)
        return AccessibleNodePtr();
    const AccessibleNodeList vNodes = GetNodes();
    for (const AccessibleNodePtr& pNode : vNodes) {
        if (AccessibleNodePtr pFound = pNode->FindNodeForUIWindow(pWindow))
            return pFound;
    }
    return AccessibleNodePtr();
}

void AccessibilityServerRootModel::OnFocusChanged(Window* pWindow)
{
    // FindNode builds the tree if needed; a focus on a window without a node posts nothing.
    if (AccessibleNodePtr pFound = FindNode(GetAccessibilityWindow(pWindow)))
        PostAccessibilityNotification(*pFound, AccessibleNotification::FocusedElementChanged);
}

AccessibleNodeList AccessibilityServerRootModel::GetChildren()
{
    return GetUnignoredChildren(GetNodes());
}

AccessibleNodePtr AccessibilityServerRootModel::HitTest(const Point& screenPoint)
{
    if (!m_pFrame)
        return AccessibleNodePtr();
    const AccessibleNodeList vNodes = GetNodes();
    AccessibleNodePtr pResult;
    // The Frame's current order: raising a window does not rebuild the tree.
    for (uint32_t u = 0; u < m_pFrame->GetTopLevelWindowCount(); ++u) {
        Window* pWindow = m_pFrame->GetTopLevelWindow(u);
        // A hidden window (the focus indicator among them) is not there for
        // a client, wherever its rectangle lies.
        if (!pWindow || !pWindow->IsVisible())
            continue;
        const Rect rect = GetAccessibilityScreenRect(pWindow);
        // All four edges count as inside: a rectangle from 10 to 20 takes both x 10 and x 20.
        if (screenPoint.x < rect.left || screenPoint.x > rect.right || screenPoint.y < rect.top ||
            screenPoint.y > rect.bottom)
            continue;
        for (const AccessibleNodePtr& pNode : vNodes) {
            // Matched by window, not by index, since the two lists can differ in order and length.
            if (pNode->GetUIWindow() == pWindow) {
                // A later window with a node replaces an earlier hit: with windows 0 and 2 under
                // the point, window 2 decides.
                pResult = pNode->HitTest(screenPoint);
                break;
            }
        }
    }
    if (pResult && pResult->IsIgnored()) {
        const AccessibleValue ancestor = GetUnignoredAncestor(pResult->GetParent());
        return ancestor.GetNode();
    }
    return pResult;
}

AccessibleNodePtr AccessibilityServerRootModel::GetFocusedElement()
{
    const Window* pFocus = GetAccessibilityFocusWindow(m_pFrame);
    if (!pFocus)
        return AccessibleNodePtr();
    const AccessibleNodeList vNodes = GetNodes();
    for (const AccessibleNodePtr& pNode : vNodes) {
        if (AccessibleNodePtr pFound = pNode->FindNodeForUIWindow(pFocus))
            return pFound->GetFocusedElement();
    }
    return AccessibleNodePtr();
}

AccessibilityValueChangedNotifier::AccessibilityValueChangedNotifier(HVAccessibleNode* pNode)
    : Object(pNode->GetDebugDescription()), m_pNode(pNode)
{
}

Connection AccessibilityValueChangedNotifier::Connect(Signal<>& signal, AccessibilityValueChangedNotifier& notifier)
{
    AccessibilityValueChangedNotifier* pNotifier = &notifier;
    // Passing the notifier as the second argument ends the connection with it, which the lambda
    // needs because it holds only a bare pointer.
    return signal.connect([pNotifier]() { pNotifier->PostValueChanged(); }, notifier);
}

void AccessibilityValueChangedNotifier::PostValueChanged()
{
    PostAccessibilityNotification(*m_pNode, AccessibleNotification::ValueChanged);
}

} // namespace Native

// The Frame's side of its root, kept beside the root it makes.

void Frame::OnWindowCreated(Window* pWindow)
{
    if (m_pAccessibility)
        m_pAccessibility->OnWindowAdded(pWindow);
}

Native::AccessibilityServerRoot* Frame::GetAccessibilityServer()
{
    if (!m_pAccessibility)
        m_pAccessibility.reset(new Native::AccessibilityServerRootModel(this));
    return m_pAccessibility.get();
}

void Frame::SetAccessibilityServer(std::unique_ptr<Native::AccessibilityServerRoot> pRoot)
{
    // Taken out of the member before Detach, so code reached from there does not meet the root
    // being detached. The old root is deleted at the end of the function, after the new one is in
    // place.
    std::unique_ptr<Native::AccessibilityServerRoot> pOld(std::move(m_pAccessibility));
    if (pOld)
        pOld->Detach();
    m_pAccessibility = std::move(pRoot);
}

} // namespace UI
