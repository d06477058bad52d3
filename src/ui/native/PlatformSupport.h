#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/NativePlatform.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace Util {
class ConfigFile;
}

namespace UI {

class Canvas;
class Cursor;
class Frame;

namespace Native {

class Backend;
class DIBSection;
class HostWindow;
struct HostWindowStyle;
class Menu;
class PopupMenu;

// Every window-layer service that is not a host-window operation. Callers
// use the facade functions below, which reach the installed object; without
// one installed, the process's own (PlatformSupportFactoryBackend over the
// window-system backend) is made at the first call. A "native view" is the
// FrameView of a host window. UI thread only, except PostCustomEvent.
class PlatformSupportFactoryImpl {
public:
    virtual ~PlatformSupportFactoryImpl() = default;

    // The caller owns the host window.
    virtual HostWindow* CreateHostWindow(Canvas* pCanvas, const String& name, Frame* pFrame,
                                         Util::ConfigFile* pConfigFile) = 0;
    // The host window's view floats above others and takes input: it may
    // become key and hears of a press outside it. A borderless window not
    // made a popup (a tool-tip) only shows.
    virtual void MakePopup(HostWindow* pHostWindow) = 0;
    // Outer and client rectangles of an own window; the menu flag and the
    // title do not matter here.
    virtual Rect FrameRectForContentRect(const Rect& content, bool bHasMenu, const HostWindowStyle& style,
                                         const String& title) = 0;
    virtual Rect ContentRectForFrameRect(const Rect& outer, bool bHasMenu, const HostWindowStyle& style,
                                         const String& title) = 0;
    virtual bool IsKeyWindow(void* pNativeView) = 0;
    virtual void MakeKeyWindow(void* pNativeView) = 0;
    // The mouse in the Frame's coordinates (top-left origin).
    virtual Point GetMousePosition(Frame* pFrame) = 0;
    // The top-left of the Frame's view in screen coordinates.
    virtual Point GetFrameScreenPosition(Frame* pFrame) = 0;
    // The caller owns the menu bar model and the popup menu.
    virtual Menu* CreateMenu() = 0;
    virtual PopupMenu* CreatePopupMenu() = 0;
    // Presents one painted rectangle of a section on the native view.
    virtual void BlitToNativeSurface(const boost::shared_ptr<DIBSection>* ppSection, void* pNativeView,
                                     void* pNativeHandle, const Point* pHostOffset, const Rect& rect,
                                     const Point& destination, const Rect* pUpdateRect) = 0;
    // [any] Delivers the event to the view's host window's handler on the
    // UI thread, never inside the caller; dropped when the view's host
    // window has gone by then.
    virtual void PostCustomEvent(void* pNativeView, uint32_t uEventId, void* pData) = 0;
    // The view in screen coordinates; (0, −1, 0, −1) for null.
    virtual Rect GetViewScreenRect(void* pNativeView) = 0;
    // The topmost of our views under a screen point, or null.
    virtual void* GetViewAtScreenPoint(const Point& screenPoint) = 0;
    // The view of the key window when it is one of ours and an own window,
    // else null.
    virtual void* GetMainContentView() = 0;
    // The framework's key names: Control is Super (Mod4), Command is
    // Control, Option is Alt.
    virtual bool IsControlDown() = 0;
    virtual bool IsShiftDown() = 0;
    virtual bool IsAltDown() = 0;
    virtual bool IsCommandDown() = 0;
    virtual bool IsCapsLockOn() = 0;
    // The mouse in screen coordinates (top-left origin of the first screen).
    virtual Point GetMouseScreenPosition() = 0;
    // The colour of the screen pixel at a screen point, 0xFFRRGGBB.
    virtual uint32_t GetScreenPixelColor(const Point& screenPoint) = 0;
    // Shows the cursor now over every view of ours; nothing when it is
    // already showing.
    virtual void SetCursor(const Cursor& cursor) = 0;
};

// The window layer over UI::Native::Backend (X11 or headless). Tests derive
// fakes from it to script single answers.
class PlatformSupportFactoryBackend : public PlatformSupportFactoryImpl {
public:
    HostWindow* CreateHostWindow(Canvas* pCanvas, const String& name, Frame* pFrame,
                                 Util::ConfigFile* pConfigFile) override;
    void MakePopup(HostWindow* pHostWindow) override;
    Rect FrameRectForContentRect(const Rect& content, bool bHasMenu, const HostWindowStyle& style,
                                 const String& title) override;
    Rect ContentRectForFrameRect(const Rect& outer, bool bHasMenu, const HostWindowStyle& style,
                                 const String& title) override;
    bool IsKeyWindow(void* pNativeView) override;
    void MakeKeyWindow(void* pNativeView) override;
    Point GetMousePosition(Frame* pFrame) override;
    Point GetFrameScreenPosition(Frame* pFrame) override;
    Menu* CreateMenu() override;
    PopupMenu* CreatePopupMenu() override;
    void BlitToNativeSurface(const boost::shared_ptr<DIBSection>* ppSection, void* pNativeView, void* pNativeHandle,
                             const Point* pHostOffset, const Rect& rect, const Point& destination,
                             const Rect* pUpdateRect) override;
    void PostCustomEvent(void* pNativeView, uint32_t uEventId, void* pData) override;
    Rect GetViewScreenRect(void* pNativeView) override;
    void* GetViewAtScreenPoint(const Point& screenPoint) override;
    void* GetMainContentView() override;
    bool IsControlDown() override;
    bool IsShiftDown() override;
    bool IsAltDown() override;
    bool IsCommandDown() override;
    bool IsCapsLockOn() override;
    Point GetMouseScreenPosition() override;
    uint32_t GetScreenPixelColor(const Point& screenPoint) override;
    void SetCursor(const Cursor& cursor) override;
};

// Installs a platform object (not owned; null goes back to the process's
// own). Returns the one installed before (null for the process's own).
PlatformSupportFactoryImpl* SetPlatformSupport(PlatformSupportFactoryImpl* pPlatform);
// The installed object, or the process's own.
PlatformSupportFactoryImpl& GetPlatformSupport();

// The facade (IsCapsLockOn, GetMousePosition, GetFrameScreenPosition,
// GetMouseScreenPosition and BlitToNativeSurface are in NativePlatform.h).
HostWindow* CreateHostWindow(Canvas* pCanvas, const String& name, Frame* pFrame, Util::ConfigFile* pConfigFile);
void MakePopup(HostWindow* pHostWindow);
Menu* CreateMenu();
PopupMenu* CreatePopupMenu();
Rect FrameRectForContentRect(const Rect& content, bool bHasMenu, const HostWindowStyle& style, const String& title);
Rect ContentRectForFrameRect(const Rect& outer, bool bHasMenu, const HostWindowStyle& style, const String& title);
bool IsKeyWindow(void* pNativeView);
void MakeKeyWindow(void* pNativeView);
void PostCustomEvent(void* pNativeView, uint32_t uEventId, void* pData);
Rect GetViewScreenRect(void* pNativeView);
void* GetViewAtScreenPoint(const Point& screenPoint);
void* GetMainContentView();
bool IsControlDown();
bool IsShiftDown();
bool IsAltDown();
bool IsCommandDown();
// The colour of the screen pixel at a screen point, 0xFFRRGGBB; 0xFF000000
// off the screen.
uint32_t GetScreenPixelColor(const Point& screenPoint);

// 3 for X11, 4 headless (the backend's).
int GetWindowSystem();
// The window system for the editor's sub-type 11; always valid.
checked_value<int> QueryWindowSystem();
// An own top-level window's opacity, never below 51 / 255; an embedded
// view (the wrapper's window) and popups are left alone.
void SetWindowAlpha(void* pNativeView, uint8_t uAlpha);

} // namespace Native
} // namespace UI
