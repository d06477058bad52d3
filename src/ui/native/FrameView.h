#pragma once

#include "platform/ui/Backend.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"
#include "ui/native/AccessibleNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace UI {

class CanvasUICodeToken;
class Frame;

namespace Native {

class HostWindowBackend;

// The Frame and a hold on its Canvas's code token for the length of one
// call from the window system: making it enters UI code, destroying it
// leaves.
class HeldFrame {
public:
    HeldFrame(Frame* pFrame, std::shared_ptr<CanvasUICodeToken> pToken);
    ~HeldFrame();
    HeldFrame(const HeldFrame&) = delete;
    HeldFrame& operator=(const HeldFrame&) = delete;

    Frame* Get() const { return m_pFrame; }

private:
    Frame* m_pFrame;
    std::shared_ptr<CanvasUICodeToken> m_pToken;
};

// The native view that shows one host window's Frame: it receives the
// backend's events for its view, turns them into the Frame's mouse and key
// events (with the key codes of the key tables), paints the Frame into its
// draw context and presents the painted rectangles. It is the "native view"
// that the Frame and the facade pass around. UI thread only.
class FrameView {
public:
    FrameView(ViewId view, HostWindowBackend* pHostWindow);
    ~FrameView();
    FrameView(const FrameView&) = delete;
    FrameView& operator=(const FrameView&) = delete;

    ViewId GetViewId() const { return m_view; }
    HostWindowBackend* GetHostWindow() const { return m_pHostWindow; }
    // Cut when the host window lets go of the view; an accessibility tree
    // built over its Frame is dropped then, so no client keeps reaching it.
    void ClearHostWindow();
    uint64_t GetSerial() const { return m_uSerial; }

    // Marks a Frame rectangle for redrawing (ignored while the view paints
    // an exposure, which repaints it anyway). One exposure is asked of the
    // window system until it comes: it paints the Frame's whole dirty list.
    void Invalidate(const Rect& frameRect);
    // Presents one painted rectangle of the draw context's pixels.
    void Present(const uint32_t* pPixels, int nWidth, int nHeight, int nStride, const Rect& rect);

    void HandleEvent(const Event& event);
    // Files dropped on the view; true when its Frame took them.
    bool HandleFilesDropped(const std::vector<std::string>& vPaths);
    // Runs the host window's custom-event handler, if any.
    void DeliverCustomEvent(uint32_t uEventId, void* pData);

    // An accessibility client's questions, answered by the Frame's
    // accessibility root (made by the first one). Without a Frame there is
    // nothing to answer.
    // What the client sees under the view: the top-level windows' elements.
    AccessibleNodeList GetAccessibilityChildren();
    // The element at a screen point (top-left origin); null for the view.
    AccessibleNodePtr AccessibilityHitTest(const Point& screenPoint);
    // The focused window's element, or null.
    AccessibleNodePtr GetAccessibilityFocusedElement();

    // Takes an event of the backend to where it goes: the innermost drawn
    // provider's filter, else its view.
    static void Route(const Event& event);
    // The live view of a backend id, or null.
    static FrameView* Find(ViewId view);
    // The live view with that serial, or null.
    static FrameView* FindBySerial(uint64_t uSerial);
    // [any] The serial of a live view, 0 when it is not (or no longer) one.
    static uint64_t SerialOf(const void* pView);
    // Every live view, oldest first.
    static std::vector<FrameView*> GetAll();

private:
    HeldFrame Hold() const;
    void HandleMouse(const Event& event);
    void HandleKey(const Event& event);
    void HandleExpose(const Event& event);

    ViewId m_view;
    HostWindowBackend* m_pHostWindow;
    uint64_t m_uSerial;
    bool m_bExposing = false;
    bool m_bExposureAsked = false;
};

} // namespace Native
} // namespace UI
