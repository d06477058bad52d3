#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/PropertyHolder.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class Box;
class DrawContext;
class Frame;
class Text;
class Window;
namespace Native {
class HostWindow;
class PopupMenu;
}

// The runtime layout editor of one Frame. It can become active only when
// the preference "RuntimeDesignEnable" was on when the Frame was made; it is
// then active while Caps Lock is on or while the design panel forces it.
// While active it takes every mouse and key event of the Frame, keeps a
// selection of windows, paints red outlines with handles over the Frame and
// shows a one-line readout in a small window under the Frame. The windows it
// lists are not owned: the Frame tells it of every window that leaves.
// UI thread only.
class Design : private noncopyable {
public:
    enum Handle {
        kMove = 0,
        kTopLeft,
        kLeft,
        kBottomLeft,
        kBottom,
        kBottomRight,
        kRight,
        kTopRight,
        kTop,
        kNewRect
    };

    // Reads the preference, makes the hidden mouse proxy window (the Frame's
    // first top-level window) and evaluates the active state.
    explicit Design(Frame* pFrame);
    ~Design();

    // Re-evaluates the active state; entering or leaving it clears the
    // selection and every pending mode but trim mode.
    void Update();
    bool IsActive() const { return m_bActive; }

    // Point in Frame coordinates; true (while active) keeps the event from
    // every window.
    bool OnMouseEvent(int nKind, const Point& point, uint32_t uFlags, int nWheelDelta);
    // Kinds 0 down, 1 up, 2 character.
    bool OnKeyEvent(int nKind, int nKey, int nCharacter, uint32_t uFlags, bool bRepeat);
    // Outlines, handles, the rubber band and the trim rectangle, over the
    // painted Frame; the clip is the whole Frame and the origin (0, 0).
    void PaintOverlay(DrawContext& dc);

    bool IsSuppressed() const { return m_bSuppressed; }
    void SetSuppressed(bool bSuppressed) { m_bSuppressed = bSuppressed; }
    bool IsDisabled() const { return m_bDisabled; }
    void SetDisabled(bool bDisabled) { m_bDisabled = bDisabled; }
    bool IsForceEnabled() const { return m_bForceEnable; }
    void SetForceEnabled(bool bForce) { m_bForceEnable = bForce; }

    // Makes the window the whole selection and emits m_designChanged.
    void SelectWindow(Window* pWindow);
    const std::vector<Window*>& GetSelection() const { return m_vSelection; }
    // The trim rectangle while the entire-frame flag is off, else the whole
    // Frame.
    Rect GetScreenshotRect() const;
    bool IsTrimMode() const { return m_bTrimMode; }
    const Rect& GetTrimRect() const { return m_trimRect; }
    bool IsEntireFrame() const { return m_bEntireFrame; }
    Window* GetMouseProxy() const { return m_pMouseProxy; }
    // The readout window's host; null while inactive.
    Native::HostWindow* GetReadoutHost() const { return m_pReadoutHost.get(); }
    String GetReadoutText() const;

    // The status line for the current state, shown in the readout.
    void UpdateReadout();
    void SetReadoutText(const String& text);
    void ResetCommandState();
    // p1 and p2: the wanted corners in the parent's coordinates; the window
    // stays inside its parent (with Option held, inside the Frame).
    void SetWindowRectClamped(Window* pWindow, Point p1, Point p2, int nHandle);
    // The handle under the point in the rectangle; locked sides offer none.
    static int HitTestHandle(const Point& point, const Rect& rect, bool bWidthLocked, bool bHeightLocked);
    // The window a click at the point selects inside pWindow, or null.
    Window* FindSelectableWindowAt(const Point& point, Window* pWindow) const;
    // A window that leaves the Frame (destroyed or moved away), with its
    // descendants when they leave too.
    void OnWindowRemoved(Window* pWindow, bool bWithDescendants);

    // Emitted after every consumed event that leaves a selection, and by
    // SelectWindow.
    Signal<> m_designChanged;

private:
    bool ComputeActive() const;
    void CreateReadout();
    void DestroyReadout();
    void ChangeSelection(const std::vector<Window*>& vNew);
    void InvalidateOutline(Window* pWindow);
    void InvalidateSelectionOutlines();
    void InvalidateFrame();
    bool IsSelected(const Window* pWindow) const;
    Rect RubberBandRect() const;
    void ClipTrimRect();
    Window* HitTopLevel(const Point& point) const;
    checked_value<int> GetHandleAt(const Point& point) const;
    void DragSelection(int dx, int dy, bool bConstrain);
    bool IsProxyCapturing() const;
    void ReleaseProxyCapture();

    // Mouse editing (DesignMouse.cpp).
    void ProcessMouse(int nKind, const Point& point, uint32_t uFlags);
    void LeftDown(const Point& point, uint32_t uFlags);
    void LeftUp();
    void MouseMove(const Point& point, uint32_t uFlags);
    void ShowWindowMenu(const Point& point);
    // The menu of the listed windows under the point: those with a child
    // under it get a submenu of their children.
    std::shared_ptr<Native::PopupMenu> BuildWindowMenu(const std::vector<Window*>& vWindows, const Point& point);

    // Keyboard commands (DesignKeys.cpp).
    // The commands answer true when they left a message in the readout.
    void ExecuteKey(int nKind, int nKey, uint32_t uFlags, bool bRepeat);
    bool RunCommandKey(int nKey, uint32_t uFlags);
    void ArrowKey(int nKey, uint32_t uFlags);
    bool AlignKey(int nKey);
    bool SpaceKey(int nKey);
    void StepMetric(bool bBackward);
    void StepProperty(bool bBackward);
    void EditProperty();
    void TypeIntoTextEntry(int nKey, bool bShift);
    void ConfirmTextEntry();
    void SelectSibling(bool bBackward);
    void DeleteCreatedWindows();
    void FindWindowByName(bool bForward, bool bAsk);
    void CreateChildWindow();
    void SaveLayout();
    void LoadLayout();
    void SaveDialogLayout();
    bool ScreenshotKey(uint32_t uFlags);
    bool AskText(String& text) const;
    void ShowError(const String& message) const;

    Frame* m_pFrame;
    bool m_bActive = false;
    bool m_bSuppressed = false;
    bool m_bDisabled = true;
    bool m_bForceEnable = false;
    Window* m_pMouseProxy = nullptr;
    std::unique_ptr<Native::HostWindow> m_pReadoutHost;
    Box* m_pReadoutBox = nullptr;
    Text* m_pReadoutText = nullptr;
    std::vector<Window*> m_vSelection;
    std::vector<Window*> m_vNoSelect;

    Point m_bandAnchor;
    Point m_bandCurrent;
    bool m_bBandValid = false;
    Window* m_pBandContainer = nullptr;

    Point m_dragPoint;
    bool m_bDragging = false;
    int m_nHandle = kMove;
    std::vector<Rect> m_vDragStart;

    bool m_bMetricMode = false;
    unsigned m_uMetricIndex = 0;
    bool m_bPropertyMode = false;
    Window* m_pPropertyHolder = nullptr;
    String m_propertyName;

    char m_cSubKey = 0;
    bool m_bAwaitingSubKey = false;
    char m_cCreate = 0;
    bool m_bCreating = false;
    char m_cEdit = 0;
    bool m_bEditing = false;
    String m_nameText;
    String m_captionText;
    bool m_bCaptionStage = false;

    std::vector<Window*> m_vMenuWindows;
    bool m_bShowSelection = true;
    bool m_bTrimMode = false;
    bool m_bEntireFrame = true;
    Rect m_trimRect{0, -1, 0, -1};
    String m_lastSearch;
};

} // namespace UI
