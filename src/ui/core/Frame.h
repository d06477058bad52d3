#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/Path.h"
#include "base/Signal.h"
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
class WindowAnimator;
namespace Dialog {
class Base;
}
namespace Native {
class AccessibilityServerRoot;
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
    // leavesFrame: destroyed, or moved to another Frame; the window's own
    // animations go in either case.
    void OnWindowRemoved(Window* pWindow, bool bLeavesFrame);
    // Called by every window constructor, and when a window moves in from
    // another Frame.
    void OnWindowCreated(Window* pWindow);
    // The accessibility root, made on the first call (only once a client
    // asks) and kept until the Frame goes.
    Native::AccessibilityServerRoot* GetAccessibilityServer();
    // Replaces the root (the old one is detached first): the desktop's
    // exporter puts its own in.
    void SetAccessibilityServer(std::unique_ptr<Native::AccessibilityServerRoot> pRoot);
    bool HasAccessibilityServer() const { return m_pAccessibility != nullptr; }
    bool IsClosing() const { return m_bClosing; }

    // The first client stays until it is cleared with null; a new client is
    // sized to the Frame.
    void SetClientWindow(Window* pWindow);
    Window* GetClientWindow() const { return m_pClientWindow; }
    void SetMainWindow(Window* pWindow) { m_pMainWindow = pWindow; }
    Window* GetMainWindow() const { return m_pMainWindow; }
    Window* GetFocusIndicator() const { return m_pFocusIndicator; }

    // Mouse events from the view: kinds 0 left down, 1 left up, 2 left
    // double click, 3 right down, 4 right up, 5 right double click, 6 move,
    // 7 wheel, 8 cursor update; the point in view coordinates. Dispatched,
    // then reported to test automation; answers whether a window took it.
    // A move's flags may carry kNoButtonFlag, which no window sees.
    bool OnMouseEvent(int nKind, const Point& viewPoint, uint32_t uFlags, int nWheelDelta);
    // Key events: kinds 0 down, 1 up, 2 character.
    bool OnKeyEvent(int nKind, int nKey, int8_t nCharacter, uint32_t uFlags, bool bRepeat);
    // 0 while a mouse event is dispatched, 1 while a key event is, else 3.
    int GetInputKind() const { return m_nInputKind; }
    bool DispatchMouseEvent(int nKind, const Point& viewPoint, uint32_t uFlags, int nWheelDelta);
    // The topmost, deepest window under the point is asked first; an
    // unhandled event bubbles to lower siblings and parents. With bFindOnly
    // nothing is dispatched: only the cursor target is looked for.
    bool HitTestTopLevel(int nKind, const Point& framePoint, uint32_t uFlags, int nWheelDelta,
                         Window*& pCursorTarget, bool bFindOnly);
    bool HitTestWindow(Window* pWindow, int nKind, const Point& framePoint, uint32_t uFlags, int nWheelDelta,
                       Window*& pCursorTarget, bool bFindOnly);
    // The point in the window's coordinates. Moves reach a window only with
    // the capture or while it tracks mouse moves.
    bool SendMouseEventToWindow(int nKind, Window* pWindow, const Point& localPoint, uint32_t uFlags,
                                int nWheelDelta);
    // One window may keep several wheel targets.
    static uintptr_t GetWheelTargetKey(const Window* pWindow, uint32_t uIndex)
    {
        return reinterpret_cast<uintptr_t>(pWindow) + uIndex;
    }
    // Whole steps as soon as they add up; the fraction waits for the next
    // delta of the same target.
    int AccumulateWheel(uintptr_t key, float fDelta);

    bool DispatchKeyEvent(int nKind, int nKey, int8_t nCharacter, uint32_t uFlags, bool bRepeat);
    // Tab traversal over the eligible (visible and enabled) entries; the
    // first Tab only shows the indicator.
    void MoveFocus(bool bForward);

    // Keyboard focus: a window's focus target takes its place. While the
    // host window may be activated but is not key, no window gets it.
    void SetFocus(Window* pWindow);
    Window* GetFocus() const { return m_pFocusWindow; }
    // The first entry of the focus chain, when it is eligible.
    void FocusFirst();
    // Makes the view's window key when the Canvas allows activation.
    void ActivateHostWindow();
    // Places the focus indicator on the focused window, or hides it.
    void UpdateFocusIndicator(bool bImmediate);
    // An invalid delay switches auto-hide off, which keeps the indicator on.
    void SetFocusIndicatorAutoHide(const checked_value<int>& delay);
    bool IsFocusIndicatorActive() const { return m_bFocusIndicatorActive; }
    // The focus chain; focus targets replace their windows.
    void SetTabOrder(const std::vector<Window*>& vTabOrder);
    const std::vector<Window*>& GetTabOrder() const { return m_TabOrder; }

    // The view's flag of a move made with no button held. No flag of the
    // windows' says that the left button is, so a move without this one
    // may be part of a left drag.
    static constexpr uint32_t kNoButtonFlag = 0x100;

    // A previous capture window is sent LeftUp at (0, 0) before it loses
    // the capture. A capture taken by a press ends as the press's release
    // would at a move with kNoButtonFlag (the release went elsewhere).
    void SetMouseCapture(Window* pWindow);
    void ReleaseMouseCapture()
    {
        m_pCaptureWindow = nullptr;
        m_nCaptureRelease = -1;
    }
    Window* GetCaptureWindow() const { return m_pCaptureWindow; }

    // The menu window the Frame's controls fill and show at a right click,
    // registered by the main window (the menu class lives above the
    // framework); none until then, and none again once it is destroyed.
    Window* GetContextMenu() const { return m_pContextMenu; }
    void SetContextMenu(Window* pMenu) { m_pContextMenu = pMenu; }

    // A different active dialog is closed at once first.
    void SetActiveDialog(Dialog::Base* pDialog);
    // From a dialog whose closing has finished.
    void OnDialogClosed(Dialog::Base* pDialog);
    // Null unless the dialog and all its ancestors are visible.
    Dialog::Base* GetActiveDialog() const;

    // Timers fire from the idle tick, each at most once per tick, never
    // sooner than their interval after their last start. Ids are the lowest
    // free numbers from 1.
    uint32_t AddTimer(Window* pTarget, int32_t nIntervalMs, bool bOneShot);
    // Safe while timers fire, also from the target's own OnTimer.
    void RemoveTimer(uint32_t uId);
    bool HasTimer(uint32_t uId) const;
    // Animations, layout editor, focus-indicator auto-hide, then timers.
    void OnIdle();
    WindowAnimator& GetAnimator() { return *m_pAnimator; }

    // The layout file named by m_LayoutName; false without a name. Saving
    // writes below the folder (the resource override folder, where loads
    // look first), never relative to the working directory: false without
    // one.
    bool SaveLayoutFile(const FolderPath& folder);
    bool LoadLayoutFile();

    // Clips to the Frame and merges into the dirty list.
    void Invalidate(const Rect& rect, bool bUpdateNow);
    // Paints the dirty rectangles; from the view, the list is emptied.
    void Paint(bool bFromView);
    // Paints the rectangle at once, keeping the dirty list.
    void PaintRectNow(const Rect& rect);
    const std::vector<Rect>& GetDirtyRects() const { return m_DirtyRects; }

    void SetDesignModeSuppressed(bool bSuppressed);
    bool IsDesignModeSuppressed() const;
    Design& GetDesign() { return *m_pDesign; }

    String m_LayoutName;
    // Emitted when the active dialog has finished closing.
    Signal<> m_sigActiveDialogClosed;
    // Emitted when Tab moves the focus; true for Shift+Tab.
    Signal<bool> m_sigTabKey;

private:
    struct TimerEntry {
        uint32_t m_uId;
        int32_t m_nInterval;
        uint32_t m_uStart;
        Window* m_pTarget;
        bool m_bArmed;
        bool m_bOneShot;
    };

    bool RouteKeyEvent(int nKind, int nKey, int8_t nCharacter, uint32_t uFlags, bool bRepeat, bool& bByDesign);
    static bool SendKeyEventToWindow(Window* pWindow, int nKind, int nKey, int8_t nCharacter, uint32_t uFlags,
                                     bool bRepeat);
    // Shows the indicator from now on.
    void ArmFocusIndicator();
    bool IsKeyWindow();
    // Erases entry k, keeping the walk on the same entries.
    void RemoveTimerAt(size_t k);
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
    std::unique_ptr<WindowAnimator> m_pAnimator;
    bool m_bClosing = false;
    int32_t m_nInputKind = 3;
    Window* m_pFocusWindow = nullptr;
    int32_t m_nFocusHideDelay = 3000;
    bool m_bFocusAutoHide = true;
    uint32_t m_uFocusShownAt = 0;
    bool m_bFocusIndicatorActive = false;
    std::vector<Window*> m_TabOrder;
    Window* m_pFocusIndicator = nullptr;
    Window* m_pCaptureWindow = nullptr;
    // The release kind (1 or 4) still to come for the press that took the
    // capture; -1 when the capture was not a press's or its release came.
    int32_t m_nCaptureRelease = -1;
    // The kind of the mouse event being dispatched, -1 outside one.
    int32_t m_nMouseKind = -1;
    Window* m_pContextMenu = nullptr;
    Dialog::Base* m_pActiveDialog = nullptr;
    Window* m_pMainWindow = nullptr;
    // The cursor target of the mouse event being dispatched; dropped when
    // its window goes meanwhile.
    Window* m_pCursorTarget = nullptr;
    uintptr_t m_wheelKey = 0;
    float m_fWheelRest = 0.0f;
    std::vector<TimerEntry> m_Timers;
    uint32_t m_uFiringIndex = 0;
    bool m_bFiring = false;
    uint32_t m_uGoOnIndex = 0;
    bool m_bGoOnValid = false;
    bool m_bInTimerWalk = false;
    uint32_t m_BackgroundColor = 0xFF000000u;
    bool m_bFillBackground = true;
    std::vector<Rect> m_DirtyRects;
    // The hot-draw state at the last paint from the view.
    bool m_bHotDrawFlash = false;
    bool m_bHotDrawTextOnly = false;
    int32_t m_nHotDrawMode = 0;
    std::vector<uint32_t> m_DefaultColors;
    std::unique_ptr<Design> m_pDesign;
    std::unique_ptr<Native::AccessibilityServerRoot> m_pAccessibility;
};

} // namespace UI
