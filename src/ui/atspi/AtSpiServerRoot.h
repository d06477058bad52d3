#pragma once

#include "platform/RunLoop.h"
#include "platform/ui/Backend.h"
#include "ui/native/AccessibilityServerRoot.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace UI {
namespace AtSpi {

class Exporter;

// The accessibility root of a Frame whose view the desktop sees: the
// model's root answers every query, and this one tells the exporter of
// focus, value and tree changes so that it can signal them. It names each
// window by a number of its own, kept while the window lives, so that a
// client's object paths stay valid across the model's rebuilds and die
// with their windows. UI thread only.
class ServerRoot : public Native::AccessibilityServerRoot {
public:
    ServerRoot(Frame* pFrame, Exporter* pExporter, Native::ViewId view);
    ~ServerRoot() override;

    Native::ViewId GetView() const { return m_view; }
    Frame* GetFrame() const { return m_pFrame; }
    // The exporter lets go: no more signals.
    void Unexport() { m_pExporter = nullptr; }

    void OnWindowAdded(Window* pWindow) override;
    void OnWindowRemoved(Window* pWindow) override;
    void OnFocusChanged(Window* pWindow) override;
    void OnWindowVisibilityChanged(Window* pWindow) override;
    // Told at the next look, and only for a window a client was given.
    void OnWindowValueChanged(Window* pWindow) override;
    void Reset() override;
    void Detach() override;

    const Native::AccessibleNodeList& GetNodes() override { return m_model.GetNodes(); }
    Native::AccessibleNodeList GetChildren() override { return m_model.GetChildren(); }
    Native::AccessibleNodePtr HitTest(const Point& screenPoint) override { return m_model.HitTest(screenPoint); }
    Native::AccessibleNodePtr GetFocusedElement() override { return m_model.GetFocusedElement(); }

    // The object a client is told holds the focus when the window takes it:
    // the node standing for the window when it is exported, else its nearest
    // exported ancestor (a node or the view), so that the client can reach
    // it; None when no node stands for the window. An open list's window
    // stands for the row the keys are on.
    Native::AccessibleValue GetFocusObject(Window* pWindow);

    // The window's number, made on first use; 0 for null. An item named
    // with it (a popup's or a combo box's choice, 1-based) dies with the
    // window as the window does.
    uint32_t GetKey(const Window* pWindow, uint32_t uItem = 0);
    // The window of the number was hidden and its objects signalled gone: a
    // client's paths to it die, and it is named afresh when it shows again
    // (a client takes a path signalled gone as gone for good).
    void Retire(uint32_t uKey);
    // The paths of the frame's objects named so far.
    std::vector<std::string> GetNamedPaths() const;
    // The node a number (and an item, 1-based, of a combo-box popup or of a
    // combo box's choice; 0 for the window's own node) stands for; null once
    // the window is gone or no node stands for it.
    Native::AccessibleNodePtr FindNode(uint32_t uKey, uint32_t uItem);

    // An object by its numbers: the window's and the item's; 0 for the view.
    static uint64_t ObjectId(uint32_t uKey, uint32_t uItem) { return (uint64_t(uKey) << 32) | uItem; }
    // The children's paths last told to a client, by the container's object
    // id: a later change of the tree is signalled for these containers only.
    std::map<uint64_t, std::vector<std::string>>& GetAnsweredChildren() { return m_answered; }

    // Signals the changes a later look would, now: before a client's next
    // question is answered, so that its answer never hides a change.
    void CheckNow();

    // Tells the exporter where the focus is now, when a node stands for it.
    void AnnounceFocus();

private:
    void ScheduleCheck();
    void ScheduleLook();
    // The changes noted since the last look: the children first, then the
    // values.
    void Look();

    Native::AccessibilityServerRootModel m_model;
    Frame* m_pFrame;
    Exporter* m_pExporter;
    Native::ViewId m_view;
    std::unordered_map<const Window*, uint32_t> m_keys;
    std::unordered_map<uint32_t, const Window*> m_windows;
    // The highest item named with a window's number.
    std::unordered_map<uint32_t, uint32_t> m_items;
    // Weak: the model owns the nodes.
    std::unordered_map<uint64_t, std::weak_ptr<HVAccessibleNode>> m_found;
    uint32_t m_uNextKey = 1;
    std::map<uint64_t, std::vector<std::string>> m_answered;
    Platform::RunLoop::TimerId m_checkTimer = 0;
    bool m_bChildrenDue = false;
    // The numbers of the windows whose values changed, in order, once each.
    std::vector<uint32_t> m_vValuesDue;
    bool m_bDetached = false;
};

} // namespace AtSpi
} // namespace UI
