#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"
#include "ui/native/AccessibleValue.h"

#include <memory>
#include <string>
#include <vector>

namespace UI {

class Frame;
class Window;

namespace Native {

class AccessibilityValueChangedNotifier;

typedef std::shared_ptr<HVAccessibleNode> AccessibleNodePtr;
typedef std::vector<AccessibleNodePtr> AccessibleNodeList;

// The structural parent of a node: the enclosing node, or the Frame's view
// for the node of a top-level window. Neither is owned.
struct AccessibleParent {
    HVAccessibleNode* pNode = nullptr;
    Frame* pView = nullptr;

    static AccessibleParent OfNode(HVAccessibleNode* pNode);
    static AccessibleParent OfView(Frame* pView);
};

// The elements a client sees in a list: each unignored element itself, and
// in place of each ignored one its own children attribute (which lists
// unignored elements already).
AccessibleNodeList GetUnignoredChildren(const AccessibleNodeList& vNodes);
// The nearest unignored element from the parent upwards: a node, or the
// view; None for a detached parent.
AccessibleValue GetUnignoredAncestor(const AccessibleParent& parent);

// Notifications the model announces to clients.
enum class AccessibleNotification { FocusedElementChanged, ValueChanged };

struct AccessibleNotificationRecord {
    AccessibleNotification kind;
    AccessibleNodePtr pNode;
    // The node's window at the time of posting: for comparison only.
    const Window* pWindow;
};

// Announces a notification for the node to the installed recorder and the
// installed sink; nothing happens without either.
void PostAccessibilityNotification(HVAccessibleNode& node, AccessibleNotification kind);

// Where notifications go besides a recorder: the desktop's exporter, which
// lives in a layer above. Null removes it. UI thread only.
typedef void (*AccessibleNotificationSink)(HVAccessibleNode& node, AccessibleNotification kind);
void SetAccessibleNotificationSink(AccessibleNotificationSink sink);

// Collects every notification posted while it lives (the innermost of nested
// recorders gets them). UI thread only.
class AccessibleNotificationRecorder {
public:
    AccessibleNotificationRecorder();
    ~AccessibleNotificationRecorder();
    AccessibleNotificationRecorder(const AccessibleNotificationRecorder&) = delete;
    AccessibleNotificationRecorder& operator=(const AccessibleNotificationRecorder&) = delete;

    const std::vector<AccessibleNotificationRecord>& GetRecords() const { return m_vRecords; }
    void Clear() { m_vRecords.clear(); }

private:
    friend void PostAccessibilityNotification(HVAccessibleNode& node, AccessibleNotification kind);

    AccessibleNotificationRecorder* m_pPrevious;
    std::vector<AccessibleNotificationRecord> m_vRecords;
};

// A maker of node kinds that live outside the framework (the design kit's
// tab): it answers a node for the windows it handles and null for all
// others. Registered makers are asked, in registration order, before the
// framework's own table.
typedef AccessibleNodePtr (*AccessibleNodeMaker)(Window* pWindow, const AccessibleParent& parent);
// Registering the same maker again changes nothing. UI thread only.
void RegisterAccessibleNodeMaker(AccessibleNodeMaker maker);

} // namespace Native
} // namespace UI

// The node of one window in the accessibility tree. Only leaves are seen: a
// node whose window is hidden or has accessible children is ignored, and its
// children are lifted to the nearest unignored ancestor; a shown window that
// Tab can focus is seen all the same. A node points to its
// window and its parent without owning them; once detached (the tree is
// thrown away whenever windows are added or removed) it answers empty values
// and never reaches the window again. Nodes are always held by shared
// pointers. UI thread only.
class HVAccessibleNode : public std::enable_shared_from_this<HVAccessibleNode> {
public:
    HVAccessibleNode(UI::Window* pWindow, const UI::Native::AccessibleParent& parent);
    virtual ~HVAccessibleNode();
    HVAccessibleNode(const HVAccessibleNode&) = delete;
    HVAccessibleNode& operator=(const HVAccessibleNode&) = delete;

    // The node factory: the registered makers first, then the node kind for
    // the window's control interface. Null for a null window.
    static UI::Native::AccessibleNodePtr AccessibleNodeForUIWindow(UI::Window* pWindow,
                                                                   const UI::Native::AccessibleParent& parent);

    UI::Window* GetUIWindow() const { return m_pWindow; }
    const UI::Native::AccessibleParent& GetParent() const { return m_parent; }
    // Self for its own window; groups and lists also search their children.
    virtual UI::Native::AccessibleNodePtr FindNodeForUIWindow(const UI::Window* pWindow);
    // Screen coordinates, top-left origin; empty when detached.
    virtual UI::Rect GetScreenRect();
    // Lets go of the window and the parent, and of the value-changed
    // notifier: a detached node announces nothing.
    virtual void Detach();
    virtual const char* GetClassName() const { return "HVAccessibleNode"; }
    // "<class: address>: title".
    String GetDebugDescription() const;
    bool IsLeafNode() const;
    // Appends this node's part of a dot-language graph of the tree: the
    // structural tree in black, the tree a client sees in red, parent links
    // dotted.
    virtual void AppendDotData(std::string& dot);

    // The query interface.
    virtual std::vector<String> GetAttributeNames();
    // None for an attribute the node does not know.
    virtual UI::Native::AccessibleValue GetAttributeValue(const String& attribute);
    virtual bool IsAttributeSettable(const String& attribute);
    // The focus takes a true value; the value takes text (None reads as the
    // empty text, other kinds are ignored).
    virtual void SetAttributeValue(const String& attribute, const UI::Native::AccessibleValue& value);
    // The length of a list attribute, and a part of it.
    virtual unsigned int GetArrayAttributeCount(const String& attribute);
    virtual UI::Native::AccessibleNodeList GetArrayAttributeValues(const String& attribute, unsigned int uIndex,
                                                                   unsigned int uMaxCount);
    virtual std::vector<String> GetActionNames();
    String GetActionDescription(const String& action) const;
    virtual void PerformAction(const String& action);
    virtual bool IsIgnored();
    // A point in screen coordinates, top-left origin.
    virtual UI::Native::AccessibleNodePtr HitTest(const UI::Point& screenPoint);
    virtual UI::Native::AccessibleNodePtr GetFocusedElement();

protected:
    UI::Native::AccessibleNodePtr Self() { return weak_from_this().lock(); }
    // Replaces (and deletes) an earlier notifier.
    void SetValueChangedNotifier(std::unique_ptr<UI::Native::AccessibilityValueChangedNotifier> pNotifier);
    void AppendBaseDotData(std::string& dot);

private:
    UI::Window* m_pWindow;
    UI::Native::AccessibleParent m_parent;
    std::unique_ptr<UI::Native::AccessibilityValueChangedNotifier> m_pValueChangedNotifier;
};

// The node of every window that is not a known control. It is seen only
// when its window is visible and holds at least two unignored children, or
// Tab can focus it.
class HVAccessibleGroup : public HVAccessibleNode {
public:
    using HVAccessibleNode::HVAccessibleNode;
    ~HVAccessibleGroup() override;

    // One node per child window, built on first use and kept until detach;
    // empty (the cache left alone) while the window is hidden.
    virtual UI::Native::AccessibleNodeList GetChildren();
    // Counted once.
    unsigned int GetUnignoredChildCount();
    bool IsForceIgnored() const { return m_bForceIgnored; }
    void SetForceIgnored(bool bIgnored) { m_bForceIgnored = bIgnored; }

    const char* GetClassName() const override { return "HVAccessibleGroup"; }
    bool IsIgnored() override;
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    UI::Native::AccessibleNodePtr FindNodeForUIWindow(const UI::Window* pWindow) override;
    UI::Native::AccessibleNodePtr GetFocusedElement() override;
    // The first unignored child whose screen rectangle holds the point (the
    // lowest of overlapping ones) answers; else the group.
    UI::Native::AccessibleNodePtr HitTest(const UI::Point& screenPoint) override;
    void Detach() override;
    void AppendDotData(std::string& dot) override;

private:
    void DropChildren();

    UI::Native::AccessibleNodeList m_vChildren;
    bool m_bChildrenBuilt = false;
    checked_value<unsigned int> m_uUnignoredChildCount;
    bool m_bForceIgnored = false;
};

// The node of a window stack: never seen itself, and its pages are never
// seen as groups, so the shown page's controls appear under the stack's
// nearest unignored ancestor.
class HVAccessibleWindowStack : public HVAccessibleGroup {
public:
    using HVAccessibleGroup::HVAccessibleGroup;

    const char* GetClassName() const override { return "HVAccessibleWindowStack"; }
    bool IsIgnored() override { return true; }
    UI::Native::AccessibleNodeList GetChildren() override;
};
