#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Util {
class ConfigFile;
}

namespace UI {

class Canvas;
class DIBits;
class CanvasUICodeToken;
class Frame;
class MemoryDrawContext;
class UpdateTimer;

// Asked about every key event of a host window's view: phase 0 before the
// Frame, 1 after it when nothing handled it. Setting bSuppress stops all
// further handling except passing the key on.
class KeyboardMessageHandler {
public:
    virtual ~KeyboardMessageHandler() = default;
    virtual bool Handle(int nPhase, int nKind, uint32_t uKey, int8_t nCharacter, uint32_t uModifiers, bool bRepeat,
                        bool& bSuppress) = 0;
};

namespace Native {

struct HostWindowStyle {
    bool bBorderless = false;
    bool bPanel = false;
    bool bResizable = true;
    bool bMinimizable = true;
    bool bZoomable = true;
    bool bClosable = true;
    bool bReserved6 = false;
    bool bHideTitleButtons = false;
};

// The native host of one Frame: it owns the Frame and the memory draw
// context the Frame paints into, makes and destroys the window or the view
// in a parent window that shows it, keeps the host rectangle, style,
// content-size limits and stored geometry, runs the update timer and turns
// window events into signals. The window layer's class over the backend
// (HostWindowBackend) implements the operations; make one with
// UI::Native::CreateHostWindow. UI thread only.
class HostWindow : public Object {
public:
    typedef void (*UpdateCallback)(void* pContext);
    typedef void* (*CustomEventHandler)(void* pContext, uint32_t uEventId, void* pData);

    // Hosts pFrame, or a new Frame named "<name> Frame" when it is null.
    HostWindow(Canvas* pCanvas, const String& name, Frame* pFrame, Util::ConfigFile* pConfigFile);
    ~HostWindow() override;

    // Closes the own window at once and forgets the view, without the
    // saving and the signal of Destroy.
    virtual void CloseNativeWindow() = 0;
    // Closes the own window later, from the run loop, as the user would.
    virtual void RequestClose() = 0;
    // The Frame's request to bring the view up to date.
    virtual void RequestUpdate() = 0;
    // Marks a rectangle of the view (Frame coordinates) for redrawing.
    virtual void InvalidateRect(const Rect& rect) { (void)rect; }
    virtual String GetTitle() = 0;
    virtual void SetTitle(const String& title, bool bEdited) = 0;
    virtual void SetParentWindow(void* pNativeView) { (void)pNativeView; }
    virtual void SetResizable(bool bResizable, bool bForce) = 0;
    virtual void OrderFront() = 0;
    // The outer rectangle of an own window in screen coordinates.
    virtual void SetRect(int nLeft, int nTop, int nWidth, int nHeight) = 0;
    virtual Rect GetScreenRect() = 0;
    virtual Rect GetRect() = 0;
    virtual Point GetPosition() = 0;
    virtual Point GetPosition2() = 0;
    virtual bool IsMaximized() { return m_bMaximized; }
    virtual void SetMaximized(bool bMaximized) = 0;
    virtual void Minimize() = 0;
    virtual void Show(bool bActivate) = 0;
    virtual void Hide() = 0;
    virtual void Activate(bool bShow, bool bMakeKey) = 0;
    virtual void OrderBack(bool bShow, bool bMakeKey) = 0;
    virtual bool IsMainWindow() = 0;
    virtual void SetCustomEventHandler(CustomEventHandler pfnHandler, void* pContext,
                                       const std::vector<uint32_t>& vEventIds) = 0;
    // The view takes dragged files from now on, also once it is made anew.
    virtual void EnableFileDrop() = 0;
    // Starts dragging one file out of the view; the image (may be empty)
    // shows under the pointer at the screen point, the hot spot (in the
    // image's top-left coordinates) on the pointer.
    virtual void BeginFileDrag(const String& path, const Point& screenPoint, const DIBits& image,
                               const Point& hotSpot) = 0;
    // Whether the desktop's accessibility clients see the view; popups too,
    // as a list or field that holds the input must be seen.
    virtual void SetAccessible(bool bAccessible) { m_bAccessible = bAccessible; }
    virtual bool IsAccessible() { return m_bAccessible; }
    // Null: the view is reached through GetNativeView.
    virtual void* GetNativeHandle() { return nullptr; }
    virtual void CreateNativeWindow(void* pOwnerView, void* pParentView, const String& title) = 0;
    virtual void DestroyNativeWindow(bool bCloseWindow) = 0;
    virtual void UpdateRectFromNative() = 0;
    virtual void UpdateNativeSize() = 0;
    virtual void OnDestroy() = 0;

    // pParentView: the wrapper's native window (a window id) to live in, or
    // null for an own window. Nothing without a Frame or with a view.
    void Create(void* pOwnerView, void* pParentView, const String& title, const Rect& rect, bool bMaximized,
                bool bShow, const HostWindowStyle& style, bool bFitToScreen);
    // The same with the rectangle and state stored under the host window's
    // name; nothing without preferences.
    void CreateWithSavedGeometry(void* pOwnerView, void* pParentView, const String& title, const Rect& defaultRect,
                                 bool bDefaultMaximized, bool bShow, const HostWindowStyle& style, bool bPositionOnly,
                                 bool bFitToScreen);
    void Destroy();

    // The old Frame is deleted.
    void SetFrame(Frame* pFrame);
    Frame* GetFrame() const { return m_pFrame.get(); }
    Canvas* GetCanvas() const { return m_pCanvas; }
    MemoryDrawContext* GetDrawContext() const { return m_pDrawContext.get(); }
    void* GetNativeView() const { return m_pNativeView; }
    bool HasOwnWindow() const { return m_bOwnWindow; }
    // An own window that is on screen.
    bool IsShown() const { return m_bShown; }
    bool IsClosing() const { return m_bClosing; }
    const HostWindowStyle& GetStyle() const { return m_style; }
    const std::shared_ptr<CanvasUICodeToken>& GetCodeToken() const { return m_pToken; }
    void SetOwnerClosesWindow(bool bOwnerCloses) { m_bOwnerClosesWindow = bOwnerCloses; }
    bool OwnerClosesWindow() const { return m_bOwnerClosesWindow; }

    void SetMinWidth(const checked_value<int>& nWidth) { m_minWidth = nWidth; }
    void SetMinHeight(const checked_value<int>& nHeight) { m_minHeight = nHeight; }
    void SetMaxWidth(const checked_value<int>& nWidth) { m_maxWidth = nWidth; }
    void SetMaxHeight(const checked_value<int>& nHeight) { m_maxHeight = nHeight; }
    const checked_value<int>& GetMinWidth() const { return m_minWidth; }
    const checked_value<int>& GetMinHeight() const { return m_minHeight; }
    const checked_value<int>& GetMaxWidth() const { return m_maxWidth; }
    const checked_value<int>& GetMaxHeight() const { return m_maxHeight; }

    void SetUpdateCallback(UpdateCallback pfnUpdate, void* pContext);
    void StartUpdateTimer(uint32_t uIntervalMs);
    void SetUpdateTimerInterval(uint32_t uIntervalMs);
    // Null before the first StartUpdateTimer.
    UpdateTimer* GetUpdateTimer() const { return m_pUpdateTimer.get(); }
    // The timer's tick; nothing from inside the callback itself.
    void RunUpdateCallback();

    void SetKeyboardHandlers(KeyboardMessageHandler* pPre, KeyboardMessageHandler* pPost);
    KeyboardMessageHandler* GetPreKeyHandler() const { return m_pPreKeyHandler; }
    KeyboardMessageHandler* GetPostKeyHandler() const { return m_pPostKeyHandler; }
    void SetHostWindowNumber(uint32_t uNumber, bool bFlag);
    void SetKeyForwardView(void* pNativeView, bool bFlag);
    void* GetKeyForwardView() const { return m_pKeyForwardView; }

    // The handler of custom events, or null.
    CustomEventHandler GetCustomEventHandler() const { return m_pfnCustomEvent; }
    void* GetCustomEventContext() const { return m_pCustomEventContext; }

    Signal<HostWindow*> m_sigDestroying;
    Signal<> m_sigCloseRequested;
    Signal<HostWindow*> m_sigClosing;
    Signal<> m_sigBecameKey;
    Signal<> m_sigResignedKey;
    // Paths dropped on the view, in order; a drag over the view (the mouse
    // in Frame coordinates); the drag left it.
    Signal<const std::vector<String>&> m_sigFilesDropped;
    Signal<const Point&> m_sigFileDragOver;
    Signal<> m_sigFileDragExited;

protected:
    Canvas* m_pCanvas;
    Util::ConfigFile* m_pConfigFile;
    std::shared_ptr<CanvasUICodeToken> m_pToken;
    bool m_bOwnWindow = false;
    void* m_pNativeView = nullptr;
    bool m_bClosing = false;
    bool m_bOwnerClosesWindow = false;
    std::unique_ptr<MemoryDrawContext> m_pDrawContext;
    std::unique_ptr<Frame> m_pFrame;
    bool m_bShown = false;
    bool m_bMaximized = false;
    bool m_bRememberGeometry = false;
    HostWindowStyle m_style;
    Rect m_rect;
    Rect m_contentRect;
    bool m_bAccessible = true;
    checked_value<int> m_minWidth;
    checked_value<int> m_minHeight;
    checked_value<int> m_maxWidth;
    checked_value<int> m_maxHeight;
    std::unique_ptr<UpdateTimer> m_pUpdateTimer;
    UpdateCallback m_pfnUpdate = nullptr;
    void* m_pUpdateContext = nullptr;
    bool m_bInUpdate = false;
    KeyboardMessageHandler* m_pPreKeyHandler = nullptr;
    KeyboardMessageHandler* m_pPostKeyHandler = nullptr;
    uint32_t m_uHostWindowNumber = 0;
    void* m_pKeyForwardView = nullptr;
    bool m_bKeyForwardFlag = false;
    CustomEventHandler m_pfnCustomEvent = nullptr;
    void* m_pCustomEventContext = nullptr;
    std::vector<uint32_t> m_customEventIDs;

private:
    String GeometryKey(const char* pLast) const;
};

} // namespace Native
} // namespace UI
