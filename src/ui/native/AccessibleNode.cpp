/*
 * Models windows as a tree of nodes that accessibility clients query, together with the attribute
 * values and notifications exchanged with them. A client asks a node by attribute name; a group
 * answers from child nodes it builds on demand and passes other names on to the base node. The
 * structural tree follows the windows, and the client's tree is computed from it:
 * GetUnignoredAncestor skips ignored nodes upwards, GetUnignoredChildren replaces them by their
 * children. Groups share ownership of their children, but links to the window and the parent are
 * raw, so Detach has to clear them before either goes away.
 */
#include "ui/native/AccessibleNode.h"

#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibilityServerRoot.h"
#include "ui/native/AccessibleWindowFunctions.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

using UI::Native::AccessibleNodeList;
using UI::Native::AccessibleNodePtr;
using UI::Native::AccessibleParent;
using UI::Native::AccessibleValue;
namespace Name = UI::Native::AccessibleName;

namespace UI {
namespace Native {

namespace {

// Head of a chain of live recorders linked through m_pPrevious; null when none is alive. Not
// owned.
AccessibleNotificationRecorder* s_pRecorder = nullptr;
AccessibleNotificationSink s_sink = nullptr;

// One row of a lookup table. Both pointers are borrowed, so rows must refer to strings that
// outlive the table.
struct Description {
    const char* pName;
    const char* pDescription;
};

const Description s_roleDescriptions[] = {
    {AccessibleName::kButtonRole, "button"},
    {AccessibleName::kCheckBoxRole, "check box"},
    {AccessibleName::kRadioButtonRole, "radio button"},
    {AccessibleName::kSliderRole, "slider"},
    {AccessibleName::kListRole, "list"},
    {AccessibleName::kPopUpButtonRole, "pop up button"},
    {AccessibleName::kStaticTextRole, "text"},
    {AccessibleName::kGroupRole, "group"},
    {AccessibleName::kAlertRole, "alert"},
    {AccessibleName::kTextFieldRole, "text field"},
};

const Description s_actionDescriptions[] = {
    {AccessibleName::kPressAction, "press"},
    {AccessibleName::kIncrementAction, "increment"},
    {AccessibleName::kDecrementAction, "decrement"},
    {AccessibleName::kShowMenuAction, "show menu"},
};

// Linear search for the first row whose name matches. N is deduced from the array, so a row can be
// added to a table without updating a count.
template <size_t N>
String Describe(const Description (&table)[N], const String& name)
{
    for (const Description& entry : table) {
        if (name == entry.pName)
            return String(entry.pDescription);
    }
    return String("");
}

} // namespace

namespace AccessibleName {

String GetRoleDescription(const String& role)
{
    return Describe(s_roleDescriptions, role);
}

String GetActionDescription(const String& action)
{
    return Describe(s_actionDescriptions, action);
}

} // namespace AccessibleName

AccessibleValue AccessibleValue::Bool(bool bValue)
{
    AccessibleValue value;
    value.m_kind = Kind::Bool;
    value.m_bValue = bValue;
    return value;
}

AccessibleValue AccessibleValue::Int(int32_t nValue)
{
    AccessibleValue value;
    value.m_kind = Kind::Int;
    value.m_nValue = nValue;
    return value;
}

AccessibleValue AccessibleValue::Float(float fValue)
{
    AccessibleValue value;
    value.m_kind = Kind::Float;
    value.m_fValue = fValue;
    return value;
}

AccessibleValue AccessibleValue::Text(const String& text)
{
    AccessibleValue value;
    value.m_kind = Kind::Text;
    value.m_text = text;
    return value;
}

AccessibleValue AccessibleValue::Position(const Point& point)
{
    AccessibleValue value;
    value.m_kind = Kind::Point;
    value.m_point = point;
    return value;
}

// Shares m_point with Position, width in x and height in y; the kind alone tells the two apart, so
// check it before reading the point.
AccessibleValue AccessibleValue::Size(int32_t nWidth, int32_t nHeight)
{
    AccessibleValue value;
    value.m_kind = Kind::Size;
    value.m_point = Point(nWidth, nHeight);
    return value;
}

// A null pointer leaves the value default-constructed, so a caller can pass the result of a failed
// weak_ptr lock without testing it first.
AccessibleValue AccessibleValue::Node(const std::shared_ptr<HVAccessibleNode>& pNode)
{
    AccessibleValue value;
    if (pNode) {
        value.m_kind = Kind::Node;
        value.m_pNode = pNode;
    }
    return value;
}

AccessibleValue AccessibleValue::Nodes(const std::vector<std::shared_ptr<HVAccessibleNode>>& vNodes)
{
    AccessibleValue value;
    value.m_kind = Kind::Nodes;
    value.m_vNodes = vNodes;
    return value;
}

// Stores a raw pointer, so the value must not outlive the frame. Null gives the default value,
// which is how GetUnignoredAncestor reports a detached parent.
AccessibleValue AccessibleValue::View(Frame* pFrame)
{
    AccessibleValue value;
    if (pFrame) {
        value.m_kind = Kind::View;
        value.m_pView = pFrame;
    }
    return value;
}

AccessibleValue AccessibleValue::Host(HostWindow* pHostWindow)
{
    AccessibleValue value;
    if (pHostWindow) {
        value.m_kind = Kind::HostWindow;
        value.m_pHostWindow = pHostWindow;
    }
    return value;
}

// Numbers convert by comparison with zero: Int 2 and Float 0.5 are true, Int 0 is false. Kinds
// such as Text or Node are false whatever they hold.
bool AccessibleValue::BoolValue() const
{
    switch (m_kind) {
    case Kind::Bool:
        return m_bValue;
    case Kind::Int:
        return m_nValue != 0;
    case Kind::Float:
        return m_fValue != 0.0f;
    default:
        return false;
    }
}

AccessibleParent AccessibleParent::OfNode(HVAccessibleNode* pNode)
{
    AccessibleParent parent;
    parent.pNode = pNode;
    return parent;
}

AccessibleParent AccessibleParent::OfView(Frame* pView)
{
    AccessibleParent parent;
    parent.pView = pView;
    return parent;
}

// Replaces ignored nodes one level deep, which is enough because a group's children attribute has
// already been through this function. For a shown button A and an ignored group holding x and y,
// the result is A, x, y, in that order.
AccessibleNodeList GetUnignoredChildren(const AccessibleNodeList& vNodes)
{
    AccessibleNodeList vResult;
    for (const AccessibleNodePtr& pNode : vNodes) {
        if (!pNode)
            continue;
        if (!pNode->IsIgnored()) {
            vResult.push_back(pNode);
            continue;
        }
        // Asked through the virtual attribute query, so the node kind decides what it lifts. An
        // ignored node whose answer is not a node list adds nothing.
        const AccessibleValue children = pNode->GetAttributeValue(AccessibleName::kChildren);
        if (children.GetKind() == AccessibleValue::Kind::Nodes)
            vResult.insert(vResult.end(), children.GetNodes().begin(), children.GetNodes().end());
    }
    return vResult;
}

// Climbs the raw parent links until a node is not ignored. If the nodes run out, the view stored
// with the topmost one is the answer.
AccessibleValue GetUnignoredAncestor(const AccessibleParent& parent)
{
    HVAccessibleNode* pNode = parent.pNode;
    Frame* pView = parent.pView;
    while (pNode && pNode->IsIgnored()) {
        // The view has to be read before pNode moves up, since both come from the same parent
        // record.
        pView = pNode->GetParent().pView;
        pNode = pNode->GetParent().pNode;
    }
    if (pNode)
        return AccessibleValue::Node(pNode->weak_from_this().lock());
    return AccessibleValue::View(pView);
}

// The recorder stores its entry before the sink runs, so the record holds the window as it was
// even if the sink changes the tree. The record also shares ownership of the node and keeps it
// alive until the recorder is cleared or destroyed.
void PostAccessibilityNotification(HVAccessibleNode& node, AccessibleNotification kind)
{
    if (s_pRecorder)
        s_pRecorder->m_vRecords.push_back({kind, node.weak_from_this().lock(), node.GetUIWindow()});
    if (s_sink)
        s_sink(node, kind);
}

// There is one slot, so a new sink replaces the earlier one.
void SetAccessibleNotificationSink(AccessibleNotificationSink sink)
{
    s_sink = sink;
}

// Pushes this recorder on the chain. The previous one gets nothing until this one is destroyed.
AccessibleNotificationRecorder::AccessibleNotificationRecorder() : m_pPrevious(s_pRecorder)
{
    s_pRecorder = this;
}

// Restores the recorder that was current at construction. Recorders must therefore be destroyed in
// reverse order of creation, as scoped locals are; otherwise the head could point to a dead one.
AccessibleNotificationRecorder::~AccessibleNotificationRecorder()
{
    s_pRecorder = m_pPrevious;
}

} // namespace Native
} // namespace UI

namespace {

// Formats a pointer as the unique key of a graph node. With 64-bit pointers the text needs at most
// 2 + 16 characters and the terminator, 19 in all, so 32 is enough.
std::string Address(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(p));
    return text;
}

const void* AddressOf(const AccessibleValue& value)
{
    if (value.GetNode())
        return value.GetNode().get();
    return value.GetView();
}

// Prefers the node over the view, as the overload for values does, so both kinds of parent link
// name the same target in the graph.
const void* AddressOf(const AccessibleParent& parent)
{
    if (parent.pNode)
        return parent.pNode;
    return parent.pView;
}

} // namespace

HVAccessibleNode::HVAccessibleNode(UI::Window* pWindow, const AccessibleParent& parent)
    : m_pWindow(pWindow), m_parent(parent)
{
}

// Defined here because the header only forward-declares the notifier type, and unique_ptr needs
// the complete type to delete it.
HVAccessibleNode::~HVAccessibleNode() = default;

// The null test matters for a detached node: its own window is null too, and a null query would
// otherwise match it.
AccessibleNodePtr HVAccessibleNode::FindNodeForUIWindow(const UI::Window* pWindow)
{
    return pWindow && pWindow == m_pWindow ? Self() : AccessibleNodePtr();
}

UI::Rect HVAccessibleNode::GetScreenRect()
{
    return UI::Native::GetAccessibilityScreenRect(m_pWindow);
}

// Clears the raw links so that a client still holding the node cannot reach a destroyed window or
// parent through it. From then on IsIgnored is true and most attributes answer nothing.
void HVAccessibleNode::Detach()
{
    m_pWindow = nullptr;
    m_parent = AccessibleParent();
    m_pValueChangedNotifier.reset();
}

String HVAccessibleNode::GetDebugDescription() const
{
    const std::string text = std::string("<") + GetClassName() + ": " + Address(this) +
                             ">: " + UI::Native::GetAccessibilityTitle(m_pWindow).CString();
    return String(text.c_str());
}

bool HVAccessibleNode::IsLeafNode() const
{
    return UI::Native::IsAccessibilityLeaf(m_pWindow);
}

// Writes the node, red if a client sees it and black if not, then its parent links. Addresses
// serve as keys because titles may repeat.
void HVAccessibleNode::AppendBaseDotData(std::string& dot)
{
    const bool bIgnored = IsIgnored();
    dot += "\"" + Address(this) + "\" [label=\"" + UI::Native::GetAccessibilityTitle(m_pWindow).CString() +
           "\\n" + Address(this) + "\" color=" + (bIgnored ? "black" : "red") + "];\n";
    // An ignored node has no place in the client's tree, so it gets no red link to an unignored
    // ancestor.
    if (!bIgnored)
        dot += "\"" + Address(this) + "\" -> \"" + Address(AddressOf(GetAttributeValue(Name::kParent))) +
               "\" [color=red style=dotted];\n";
    dot += "\"" + Address(this) + "\" -> \"" + Address(AddressOf(m_parent)) + "\" [style=dotted];\n";
}

void HVAccessibleNode::AppendDotData(std::string& dot)
{
    AppendBaseDotData(dot);
}

// The last two names are listed only when the window supplies a text for them, in step with
// GetAttributeValue, which answers nothing for an empty one.
std::vector<String> HVAccessibleNode::GetAttributeNames()
{
    std::vector<String> vNames = {Name::kRole,   Name::kDescription, Name::kParent,
                                  Name::kPosition, Name::kSize,      Name::kHelp,
                                  Name::kWindow, Name::kTopLevelUIElement, Name::kRoleDescription,
                                  Name::kFocused};
    if (!UI::Native::GetAccessibilityBoundParameter(m_pWindow).IsEmpty())
        vNames.push_back(Name::kBoundParameter);
    if (!UI::Native::GetAccessibilityWindowType(m_pWindow).IsEmpty())
        vNames.push_back(Name::kWindowType);
    return vNames;
}

// Answers in two stages: the first few attributes are handled even with a null window, the rest
// only after the null check. Derived kinds handle their own attributes first and call this for
// what remains, so an unknown name ends in the default value.
AccessibleValue HVAccessibleNode::GetAttributeValue(const String& attribute)
{
    if (attribute == Name::kDescription)
        return AccessibleValue::Text(UI::Native::GetAccessibilityTitle(m_pWindow));
    if (attribute == Name::kEnabled)
        return AccessibleValue::Bool(m_pWindow && m_pWindow->IsEnabled());
    if (attribute == Name::kBoundParameter || attribute == Name::kWindowType) {
        const String text = attribute == Name::kBoundParameter
                                ? UI::Native::GetAccessibilityBoundParameter(m_pWindow)
                                : UI::Native::GetAccessibilityWindowType(m_pWindow);
        return text.IsEmpty() ? AccessibleValue() : AccessibleValue::Text(text);
    }
    // Everything below needs the window.
    if (!m_pWindow)
        return AccessibleValue();
    if (attribute == Name::kHelp) {
        // The tool tip may belong to another window; the node's own window is used when no source
        // is set.
        const UI::Window* pSource = m_pWindow->GetToolTipSource() ? m_pWindow->GetToolTipSource() : m_pWindow;
        const String& text = pSource->GetToolTip();
        return text.IsEmpty() ? AccessibleValue() : AccessibleValue::Text(text);
    }
    if (attribute == Name::kParent)
        return UI::Native::GetUnignoredAncestor(m_parent);
    // The position comes from the screen rectangle, while the size below is taken from the window
    // itself.
    if (attribute == Name::kPosition) {
        const UI::Rect rect = GetScreenRect();
        return AccessibleValue::Position(UI::Point(rect.left, rect.top));
    }
    if (attribute == Name::kSize)
        return AccessibleValue::Size(m_pWindow->GetWidth(), m_pWindow->GetHeight());
    if (attribute == Name::kFocused)
        return AccessibleValue::Bool(UI::Native::GetAccessibilityFocusWindow(m_pWindow->GetFrame()) == m_pWindow);
    if (attribute == Name::kWindow || attribute == Name::kTopLevelUIElement)
        return AccessibleValue::Host(m_pWindow->GetFrame()->GetHostWindow());
    return AccessibleValue();
}

bool HVAccessibleNode::IsAttributeSettable(const String& attribute)
{
    return attribute == Name::kFocused || attribute == Name::kValue;
}

void HVAccessibleNode::SetAttributeValue(const String& attribute, const AccessibleValue& value)
{
    // The control may change the window tree, which throws this node away.
    const AccessibleNodePtr pKeep = Self();
    if (!m_pWindow)
        return;
    if (attribute == Name::kFocused) {
        // A false value is ignored: focus can be taken through this attribute but not given up.
        if (value.BoolValue())
            m_pWindow->Focus();
    } else if (attribute == Name::kValue) {
        if (value.IsNone())
            UI::Native::SetAccessibilityValue(m_pWindow, String(""));
        else if (value.GetKind() == AccessibleValue::Kind::Text)
            UI::Native::SetAccessibilityValue(m_pWindow, value.GetText());
    }
}

// Goes through the virtual GetAttributeValue, so derived kinds get a correct count for their lists
// without overriding this.
unsigned int HVAccessibleNode::GetArrayAttributeCount(const String& attribute)
{
    const AccessibleValue value = GetAttributeValue(attribute);
    return value.GetKind() == AccessibleValue::Kind::Nodes ? static_cast<unsigned int>(value.GetNodes().size())
                                                            : 0u;
}

AccessibleNodeList HVAccessibleNode::GetArrayAttributeValues(const String& attribute, unsigned int uIndex,
                                                             unsigned int uMaxCount)
{
    const AccessibleValue value = GetAttributeValue(attribute);
    if (value.GetKind() != AccessibleValue::Kind::Nodes)
        return AccessibleNodeList();
    const AccessibleNodeList& vAll = value.GetNodes();
    // Must come before the subtraction below, which is unsigned and would wrap for an index past
    // the end.
    if (uIndex >= vAll.size())
        return AccessibleNodeList();
    // Limits the count to what is left, so a huge uMaxCount cannot overflow the sum. With 5 nodes,
    // index 3 and a maximum of 10, it takes min(10, 2) = 2 and ends at 5.
    const size_t uEnd = uIndex + std::min<size_t>(uMaxCount, vAll.size() - uIndex);
    return AccessibleNodeList(vAll.begin() + uIndex, vAll.begin() + uEnd);
}

std::vector<String> HVAccessibleNode::GetActionNames()
{
    return std::vector<String>();
}

String HVAccessibleNode::GetActionDescription(const String& action) const
{
    return Name::GetActionDescription(action);
}

void HVAccessibleNode::PerformAction(const String&) {}

// The null test comes first to protect the calls after it. A visible leaf is always seen; a
// visible window that is not a leaf is seen only if it can take the focus.
bool HVAccessibleNode::IsIgnored()
{
    return !m_pWindow || !m_pWindow->IsVisible() ||
           (!IsLeafNode() && !UI::Native::IsAccessibilityFocusable(m_pWindow));
}

// A plain node has no children to search, so it answers itself without checking the point; the
// group has already tested the rectangle before calling.
AccessibleNodePtr HVAccessibleNode::HitTest(const UI::Point&)
{
    return Self();
}

AccessibleNodePtr HVAccessibleNode::GetFocusedElement()
{
    return Self();
}

void HVAccessibleNode::SetValueChangedNotifier(std::unique_ptr<UI::Native::AccessibilityValueChangedNotifier> pNotifier)
{
    m_pValueChangedNotifier = std::move(pNotifier);
}

HVAccessibleGroup::~HVAccessibleGroup()
{
    DropChildren();
}

void HVAccessibleGroup::DropChildren()
{
    // A child a client still holds must not keep pointing to this group.
    AccessibleNodeList vChildren;
    // Moving the list out first leaves the group empty and marked unbuilt before any child is
    // detached. Children nobody else holds are destroyed when the local list goes out of scope.
    vChildren.swap(m_vChildren);
    m_bChildrenBuilt = false;
    for (const AccessibleNodePtr& pChild : vChildren)
        pChild->Detach();
}

// Creates nodes in child window order and skips null results from the factory. The list is
// returned by value, so a caller can go on iterating, with the nodes kept alive, even if the group
// drops its cache meanwhile.
AccessibleNodeList HVAccessibleGroup::GetChildren()
{
    UI::Window* pWindow = GetUIWindow();
    if (!pWindow || !pWindow->IsVisible())
        return AccessibleNodeList();
    if (!m_bChildrenBuilt) {
        AccessibleNodeList vChildren;
        for (unsigned int u = 0; u < pWindow->GetChildCount(); ++u) {
            if (AccessibleNodePtr pChild =
                    AccessibleNodeForUIWindow(pWindow->GetChild(u), AccessibleParent::OfNode(this)))
                vChildren.push_back(pChild);
        }
        m_vChildren.swap(vChildren);
        m_bChildrenBuilt = true;
    }
    return m_vChildren;
}

// Counts after lifting, not direct children. A panel with a button and a non-focusable inner panel
// holding one button counts 2: the inner panel has a count of 1, is ignored, and its button is
// lifted.
unsigned int HVAccessibleGroup::GetUnignoredChildCount()
{
    if (!m_uUnignoredChildCount.IsValid())
        m_uUnignoredChildCount = static_cast<unsigned int>(UI::Native::GetUnignoredChildren(GetChildren()).size());
    return m_uUnignoredChildCount.Get();
}

bool HVAccessibleGroup::IsIgnored()
{
    UI::Window* pWindow = GetUIWindow();
    // The order of tests matters: the count is kept once taken, and a hidden window would yield 0,
    // so visibility is checked before counting. Counting asks the children whether they are
    // ignored and so recurses down the tree.
    return !(pWindow && pWindow->IsVisible() && !m_bForceIgnored &&
             (GetUnignoredChildCount() >= 2 || UI::Native::IsAccessibilityFocusable(pWindow)));
}

std::vector<String> HVAccessibleGroup::GetAttributeNames()
{
    return {Name::kRole,   Name::kDescription,       Name::kParent,          Name::kPosition,
            Name::kSize,   Name::kHelp,              Name::kWindow,          Name::kTopLevelUIElement,
            Name::kRoleDescription, Name::kFocused, Name::kChildren};
}

AccessibleValue HVAccessibleGroup::GetAttributeValue(const String& attribute)
{
    if (attribute == Name::kRole)
        return AccessibleValue::Text(Name::kGroupRole);
    if (attribute == Name::kRoleDescription)
        return AccessibleValue::Text(Name::GetRoleDescription(Name::kGroupRole));
    // Filtered here, so a parent that lifts this list need not filter it again.
    if (attribute == Name::kChildren)
        return AccessibleValue::Nodes(UI::Native::GetUnignoredChildren(GetChildren()));
    return HVAccessibleNode::GetAttributeValue(attribute);
}

// Searches depth first, building child nodes as it goes. Windows below a hidden group are not
// found, because GetChildren is empty there.
AccessibleNodePtr HVAccessibleGroup::FindNodeForUIWindow(const UI::Window* pWindow)
{
    if (!pWindow)
        return AccessibleNodePtr();
    if (pWindow == GetUIWindow())
        return Self();
    for (const AccessibleNodePtr& pChild : GetChildren()) {
        if (AccessibleNodePtr pFound = pChild->FindNodeForUIWindow(pWindow))
            return pFound;
    }
    return AccessibleNodePtr();
}

// Follows the focus down one level at a time, entering the child whose window contains the focused
// one. If there is no focus, or it lies outside the child windows, the group itself is the answer.
AccessibleNodePtr HVAccessibleGroup::GetFocusedElement()
{
    UI::Window* pWindow = GetUIWindow();
    if (!pWindow)
        return Self();
    const UI::Window* pFocus = UI::Native::GetAccessibilityFocusWindow(pWindow->GetFrame());
    if (pFocus == pWindow)
        return Self();
    for (const AccessibleNodePtr& pChild : GetChildren()) {
        const UI::Window* pChildWindow = pChild->GetUIWindow();
        if (!pChildWindow || !pFocus)
            continue;
        if (pChildWindow == pFocus)
            return pChild;
        if (pChildWindow->IsAncestorOf(pFocus, false))
            return pChild->GetFocusedElement();
    }
    return Self();
}

AccessibleNodePtr HVAccessibleGroup::HitTest(const UI::Point& screenPoint)
{
    // Works on the lifted list, so controls inside an ignored group are tested directly against
    // their own rectangles. Edges count as inside: where two children meet at x = 10, a point
    // there goes to the one listed first.
    for (const AccessibleNodePtr& pChild : UI::Native::GetUnignoredChildren(GetChildren())) {
        const UI::Rect rect = pChild->GetScreenRect();
        if (screenPoint.x >= rect.left && screenPoint.x <= rect.right && screenPoint.y >= rect.top &&
            screenPoint.y <= rect.bottom)
            return pChild->HitTest(screenPoint);
    }
    return Self();
}

// Children go first, then the group's own links. With the window cleared, GetChildren returns an
// empty list and cannot rebuild the cache.
void HVAccessibleGroup::Detach()
{
    DropChildren();
    HVAccessibleNode::Detach();
}

void HVAccessibleGroup::AppendDotData(std::string& dot)
{
    AppendBaseDotData(dot);
    // Reads the cache directly because GetChildren answers an empty list for a hidden window,
    // which would leave nodes built earlier out of the graph.
    const AccessibleNodeList vCached = m_vChildren;
    for (const AccessibleNodePtr& pChild : vCached) {
        pChild->AppendDotData(dot);
        dot += "\"" + Address(this) + "\" -> \"" + Address(pChild.get()) + "\";\n";
    }
    // The second set of edges shows the client's view; comparing it with the black edges reveals
    // which nodes were lifted.
    const AccessibleValue children = GetAttributeValue(Name::kChildren);
    for (const AccessibleNodePtr& pChild : children.GetNodes())
        dot += "\"" + Address(this) + "\" -> \"" + Address(pChild.get()) + "\" [color=red];\n";
}

// Marks the pages before any caller can ask whether they are ignored. The stack is ignored too, so
// its parent lifts the stack's list, in which the pages have already been replaced by their own
// children. A page whose node is not a group keeps its usual rule.
AccessibleNodeList HVAccessibleWindowStack::GetChildren()
{
    AccessibleNodeList vChildren = HVAccessibleGroup::GetChildren();
    for (const AccessibleNodePtr& pChild : vChildren) {
        if (auto* pGroup = dynamic_cast<HVAccessibleGroup*>(pChild.get()))
            pGroup->SetForceIgnored(true);
    }
    return vChildren;
}
