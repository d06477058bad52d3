#pragma once

#include "base/Object.h"
#include "base/Signal.h"
#include "ui/core/Point.h"
#include "ui/native/AccessibleNode.h"

namespace UI {

class Frame;
class Window;

namespace Native {

// The accessibility root of one Frame, which the Frame makes when a client
// first asks and tells about every change of its window tree and focus. It
// owns the top-level nodes and throws the whole tree away whenever windows
// are added or removed; the next query builds it again. UI thread only.
class AccessibilityServerRoot {
public:
    virtual ~AccessibilityServerRoot() = default;

    // The Frame's notifications; every one but the focus change resets the
    // tree, whatever the window.
    virtual void OnWindowAdded(Window* pWindow) = 0;
    virtual void OnWindowRemoved(Window* pWindow) = 0;
    // Announces the node of the new focus, when the tree has one.
    virtual void OnFocusChanged(Window* pWindow) = 0;
    // A window was shown or hidden: the tree stays (the ignore rules read
    // the visibility on each query), but an exporting root tells its clients.
    virtual void OnWindowVisibilityChanged(Window* pWindow) { (void)pWindow; }
    // What the window's node reads as its value changed: the tree stays,
    // and an exporting root tells its clients.
    virtual void OnWindowValueChanged(Window* pWindow) { (void)pWindow; }
    virtual void Reset() = 0;
    virtual void Detach() = 0;

    // The view's queries. The top-level nodes, one per top-level window in
    // the Frame's order, built when needed.
    virtual const AccessibleNodeList& GetNodes() = 0;
    // What a client sees under the view.
    virtual AccessibleNodeList GetChildren() = 0;
    // The unignored element at a point in screen coordinates (top-left
    // origin), the topmost top-level window deciding; null for the view.
    virtual AccessibleNodePtr HitTest(const Point& screenPoint) = 0;
    // The element of the focused window; null when nothing has the focus or
    // no node knows it.
    virtual AccessibleNodePtr GetFocusedElement() = 0;
};

// The root of the model: nodes with a query interface and recorded
// notifications, not exported to the desktop.
class AccessibilityServerRootModel : public AccessibilityServerRoot {
public:
    explicit AccessibilityServerRootModel(Frame* pFrame);
    // Detaches the nodes, so none that a client still holds reaches a window
    // the Frame is about to delete.
    ~AccessibilityServerRootModel() override;

    void OnWindowAdded(Window* pWindow) override;
    void OnWindowRemoved(Window* pWindow) override;
    void OnFocusChanged(Window* pWindow) override;
    void Reset() override;
    void Detach() override;

    const AccessibleNodeList& GetNodes() override;
    AccessibleNodeList GetChildren() override;
    AccessibleNodePtr HitTest(const Point& screenPoint) override;
    AccessibleNodePtr GetFocusedElement() override;

    // The node that stands for a window in the tree (building it), ignored
    // ones included; null when none does.
    AccessibleNodePtr FindNode(const Window* pWindow);

private:
    void DropNodes();

    AccessibleNodeList m_vNodes;
    bool m_bBuilt = false;
    Frame* m_pFrame;
};

// Turns a control's argument-less change signal into a value-changed
// notification for its node. The node owns it; its connections end with it.
class AccessibilityValueChangedNotifier : public Object {
public:
    // Named after the node's description.
    explicit AccessibilityValueChangedNotifier(HVAccessibleNode* pNode);

    // The connection lasts until the notifier or the signal goes.
    static Connection Connect(Signal<>& signal, AccessibilityValueChangedNotifier& notifier);
    void PostValueChanged();

private:
    HVAccessibleNode* m_pNode;
};

} // namespace Native
} // namespace UI
