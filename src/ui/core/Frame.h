#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/String.h"
#include "params/KeyValueCoding.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <boost/any.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class Canvas;
class Design;
class DrawContext;
class Window;
namespace Native {
class HostWindow;
}

// The top-level drawing surface of a window tree, bound to one native view
// in one host window. It keeps the windows without a parent in paint order,
// collects dirty rectangles (merging neighbours) and paints them into its
// draw context. A window leaving the Frame, by destruction or by moving to
// another Frame, is dropped with its descendants from every role the Frame
// keeps (client, main window, focus indicator, focus, capture, tab order).
// UI thread only.
class Frame : public Object, public Controller::KeyValueCoding {
public:
    // The name is not kept: a Frame is always named "Frame".
    Frame(Canvas* pCanvas, void* pNativeView, DrawContext* pDrawContext, const Point& position,
          const String& name, const Rect& rect);
    ~Frame() override;

    // Forwards to the Canvas.
    boost::any ValueForKey(const String& key) override;
    // Asked first about every mouse event; true takes it.
    virtual bool PreviewMouseEvent(int nKind, const Point& framePoint, uint32_t uFlags, int nWheelDelta);

    // Binding to the view. A new binding marks the whole Frame dirty.
    void AttachNativeView(void* pNativeView, DrawContext* pDrawContext);
    void* GetNativeView() const { return m_pNativeView; }
    DrawContext* GetDrawContext() const { return m_pDrawContext; }
    // Set by the host window that shows this Frame.
    void SetHostWindow(Native::HostWindow* pHostWindow) { m_pHostWindow = pHostWindow; }
    Native::HostWindow* GetHostWindow() const { return m_pHostWindow; }
    Canvas* GetCanvas() const { return m_pCanvas; }

    // The Frame's position inside its host view, handed to the draw context.
    void SetPosition(const Point& position);
    const Point& GetPosition() const { return m_Position; }
    // (0, 0) without a native view.
    Point GetScreenPosition();
    // The mouse in this Frame's coordinates.
    Point GetMousePosition();
    // An inverted rectangle becomes {0, 0, 0, 0}.
    void Resize(const Rect& rect);
    const Rect& GetRect() const { return m_Rect; }
    const Point& GetSize() const { return m_Size; }

    void SetPaintingEnabled(bool bEnabled) { m_bPaintingEnabled = bEnabled; }
    bool IsPaintingEnabled() const { return m_bPaintingEnabled; }
    void SetInputEnabled(bool bEnabled) { m_bInputEnabled = bEnabled; }
    bool IsInputEnabled() const { return m_bInputEnabled; }
    // An invalid colour switches the background fill off.
    void SetBackgroundColor(const checked_value<uint32_t>& color);
    uint32_t GetBackgroundColor() const { return m_BackgroundColor; }
    bool IsFillingBackground() const { return m_bFillBackground; }
    // Entry 2 is a new window's colour, entry 6 an uncoloured text's.
    uint32_t GetDefaultColor(unsigned uIndex) const
    {
        return uIndex < m_DefaultColors.size() ? m_DefaultColors[uIndex] : 0;
    }

    // Top-level windows, in paint order; the focus indicator stays last.
    void AddTopLevelWindow(Window* pWindow);
    void RaiseTopLevelWindow(Window* pWindow, Window* pSibling);
    void LowerTopLevelWindow(Window* pWindow, Window* pSibling);
    Window* GetTopLevelWindow(uint32_t uIndex) const;
    uint32_t GetTopLevelWindowCount() const { return static_cast<uint32_t>(m_TopLevelWindows.size()); }
    Window* FindTopLevelWindow(const String& name) const;
    // leavesFrame: destroyed, or moved to another Frame.
    void OnWindowRemoved(Window* pWindow, bool bLeavesFrame);
    bool IsClosing() const { return m_bClosing; }

    // The first client stays until it is cleared with null; a new client is
    // sized to the Frame.
    void SetClientWindow(Window* pWindow);
    Window* GetClientWindow() const { return m_pClientWindow; }
    void SetMainWindow(Window* pWindow) { m_pMainWindow = pWindow; }
    Window* GetMainWindow() const { return m_pMainWindow; }
    Window* GetFocusIndicator() const { return m_pFocusIndicator; }

    // Keyboard focus: a window's focus target takes its place.
    void SetFocus(Window* pWindow);
    Window* GetFocus() const { return m_pFocusWindow; }
    // Places the focus indicator on the focused window, or hides it.
    void UpdateFocusIndicator(bool bImmediate);
    // The focus chain; focus targets replace their windows.
    void SetTabOrder(const std::vector<Window*>& vTabOrder);
    const std::vector<Window*>& GetTabOrder() const { return m_TabOrder; }

    // A previous capture window is sent LeftUp at (0, 0) before it loses
    // the capture.
    void SetMouseCapture(Window* pWindow);
    void ReleaseMouseCapture() { m_pCaptureWindow = nullptr; }
    Window* GetCaptureWindow() const { return m_pCaptureWindow; }

    // Clips to the Frame and merges into the dirty list.
    void Invalidate(const Rect& rect, bool bUpdateNow);
    // Paints the dirty rectangles; from the view, the list is emptied.
    void Paint(bool bFromView);
    // Paints the rectangle at once, keeping the dirty list.
    void PaintRectNow(const Rect& rect);
    const std::vector<Rect>& GetDirtyRects() const { return m_DirtyRects; }

    void SetDesignModeSuppressed(bool bSuppressed);
    bool IsDesignModeSuppressed() const;

    String m_LayoutName;

private:
    void RequestUpdate();
    // The window itself, or with bDescendants also one under it.
    static bool IsGoing(const Window* pRole, const Window* pWindow, bool bDescendants);

    Canvas* m_pCanvas;
    Native::HostWindow* m_pHostWindow = nullptr;
    void* m_pNativeView;
    DrawContext* m_pDrawContext;
    Point m_Size;
    bool m_bPaintingEnabled = false;
    bool m_bInputEnabled = true;
    Point m_Position;
    Rect m_Rect;
    Window* m_pClientWindow = nullptr;
    std::vector<Window*> m_TopLevelWindows;
    bool m_bClosing = false;
    Window* m_pFocusWindow = nullptr;
    bool m_bFocusIndicatorActive = false;
    std::vector<Window*> m_TabOrder;
    Window* m_pFocusIndicator = nullptr;
    Window* m_pCaptureWindow = nullptr;
    Window* m_pMainWindow = nullptr;
    uint32_t m_BackgroundColor = 0xFF000000u;
    bool m_bFillBackground = true;
    std::vector<Rect> m_DirtyRects;
    // The hot-draw state at the last paint from the view.
    bool m_bHotDrawFlash = false;
    bool m_bHotDrawTextOnly = false;
    int32_t m_nHotDrawMode = 0;
    std::vector<uint32_t> m_DefaultColors;
    std::unique_ptr<Design> m_pDesign;
};

} // namespace UI
