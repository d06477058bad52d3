#include "ui/native/PlatformSupport.h"

#include "platform/RunLoop.h"
#include "platform/ui/Backend.h"
#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DIBSection.h"
#include "ui/native/Cursors.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/Menu.h"
#include "ui/native/PopupMenu.h"

#include <algorithm>

namespace UI {
namespace Native {

namespace {

PlatformSupportFactoryImpl* s_pInstalled = nullptr;

PlatformSupportFactoryBackend& GetOwn()
{
    static PlatformSupportFactoryBackend s_own;
    return s_own;
}

// The live frame view behind a native view, or null.
FrameView* LiveView(void* pNativeView)
{
    return pNativeView && FrameView::SerialOf(pNativeView) ? static_cast<FrameView*>(pNativeView) : nullptr;
}

FrameView* ViewOfFrame(Frame* pFrame)
{
    return pFrame ? LiveView(pFrame->GetNativeView()) : nullptr;
}

} // namespace

PlatformSupportFactoryImpl* SetPlatformSupport(PlatformSupportFactoryImpl* pPlatform)
{
    PlatformSupportFactoryImpl* pPrevious = s_pInstalled;
    s_pInstalled = pPlatform;
    return pPrevious;
}

PlatformSupportFactoryImpl& GetPlatformSupport()
{
    return s_pInstalled ? *s_pInstalled : GetOwn();
}

HostWindow* PlatformSupportFactoryBackend::CreateHostWindow(Canvas* pCanvas, const String& name, Frame* pFrame,
                                                            Util::ConfigFile* pConfigFile)
{
    return new HostWindowBackend(pCanvas, name, pFrame, pConfigFile);
}

Menu* PlatformSupportFactoryBackend::CreateMenu()
{
    return new Menu();
}

PopupMenu* PlatformSupportFactoryBackend::CreatePopupMenu()
{
    // The model is the same on every backend; TrackAt asks the backend's
    // tracker.
    return new PopupMenu();
}

void PlatformSupportFactoryBackend::MakePopup(HostWindow* pHostWindow)
{
    if (FrameView* pView = pHostWindow ? LiveView(pHostWindow->GetNativeView()) : nullptr)
        GetBackend().MakePopupTakeInput(pView->GetViewId());
}

Rect PlatformSupportFactoryBackend::FrameRectForContentRect(const Rect& content, bool, const HostWindowStyle&,
                                                            const String&)
{
    // An own window's rectangle is its client area; the window manager
    // adds its frame outside.
    return content;
}

Rect PlatformSupportFactoryBackend::ContentRectForFrameRect(const Rect& outer, bool, const HostWindowStyle&,
                                                            const String&)
{
    return outer;
}

bool PlatformSupportFactoryBackend::IsKeyWindow(void* pNativeView)
{
    FrameView* pView = LiveView(pNativeView);
    return pView && GetBackend().IsKeyView(pView->GetViewId());
}

void PlatformSupportFactoryBackend::MakeKeyWindow(void* pNativeView)
{
    if (FrameView* pView = LiveView(pNativeView)) {
        GetBackend().ShowView(pView->GetViewId(), true);
        GetBackend().MakeKeyView(pView->GetViewId());
    }
}

Point PlatformSupportFactoryBackend::GetMousePosition(Frame* pFrame)
{
    // The pointer relative to the view's top-left pixel.
    FrameView* pView = ViewOfFrame(pFrame);
    int x = 0;
    int y = 0;
    if (!pView || !GetBackend().GetMousePosition(x, y))
        return Point();
    const ViewRect rect = GetBackend().GetViewScreenRect(pView->GetViewId());
    return Point(x - rect.x, y - rect.y);
}

Point PlatformSupportFactoryBackend::GetFrameScreenPosition(Frame* pFrame)
{
    FrameView* pView = ViewOfFrame(pFrame);
    if (!pView)
        return Point();
    const ViewRect rect = GetBackend().GetViewScreenRect(pView->GetViewId());
    return Point(rect.x, rect.y);
}

void PlatformSupportFactoryBackend::BlitToNativeSurface(const boost::shared_ptr<DIBSection>* ppSection,
                                                        void* pNativeView, void*, const Point* pHostOffset,
                                                        const Rect& rect, const Point& destination, const Rect*)
{
    FrameView* pView = LiveView(pNativeView);
    if (!pView || !ppSection || !*ppSection || !(*ppSection)->GetPixels())
        return;
    const DIBSection& section = **ppSection;
    // The section's pixel (0, 0) is the view's, moved by the host offset.
    const Point offset = pHostOffset ? *pHostOffset : Point();
    const Rect target(destination.x + offset.x, destination.x + offset.x + rect.GetWidth() - 1,
                      destination.y + offset.y, destination.y + offset.y + rect.GetHeight() - 1);
    if (offset == Point() && destination == Point(rect.left, rect.top)) {
        pView->Present(section.GetPixels(), section.GetWidth(), section.GetHeight(), section.GetStride(), target);
        return;
    }
    // Rare: a moved copy; present it from a buffer laid out like the view.
    const int nWidth = std::max(target.right + 1, 0);
    const int nHeight = std::max(target.bottom + 1, 0);
    std::vector<uint32_t> vBuffer(size_t(nWidth) * size_t(nHeight), 0xFF000000u);
    for (int y = 0; y < rect.GetHeight(); ++y)
        for (int x = 0; x < rect.GetWidth(); ++x) {
            const int sx = rect.left + x;
            const int sy = rect.top + y;
            const int tx = target.left + x;
            const int ty = target.top + y;
            if (sx < 0 || sy < 0 || sx >= section.GetWidth() || sy >= section.GetHeight() || tx < 0 || ty < 0)
                continue;
            vBuffer[size_t(ty) * size_t(nWidth) + size_t(tx)] =
                section.GetPixels()[size_t(sy) * size_t(section.GetStride()) + size_t(sx)];
        }
    pView->Present(vBuffer.data(), nWidth, nHeight, nWidth, target);
}

void PlatformSupportFactoryBackend::PostCustomEvent(void* pNativeView, uint32_t uEventId, void* pData)
{
    // The view's serial identifies it; an event whose view has gone by the
    // time the loop runs it is dropped.
    const uint64_t uSerial = FrameView::SerialOf(pNativeView);
    if (uSerial == 0)
        return;
    Platform::RunLoop::Main().Post([uSerial, uEventId, pData] {
        if (FrameView* pView = FrameView::FindBySerial(uSerial))
            pView->DeliverCustomEvent(uEventId, pData);
    });
}

Rect PlatformSupportFactoryBackend::GetViewScreenRect(void* pNativeView)
{
    FrameView* pView = LiveView(pNativeView);
    if (!pView)
        return Rect();
    const ViewRect rect = GetBackend().GetViewScreenRect(pView->GetViewId());
    return Rect(rect.x, rect.x + rect.width - 1, rect.y, rect.y + rect.height - 1);
}

void* PlatformSupportFactoryBackend::GetViewAtScreenPoint(const Point& screenPoint)
{
    const ViewId view = GetBackend().GetViewAtScreenPoint(screenPoint.x, screenPoint.y);
    return view ? FrameView::Find(view) : nullptr;
}

void* PlatformSupportFactoryBackend::GetMainContentView()
{
    const ViewId view = GetBackend().GetKeyView();
    FrameView* pView = view ? FrameView::Find(view) : nullptr;
    if (!pView || !pView->GetHostWindow() || !pView->GetHostWindow()->HasOwnWindow())
        return nullptr;
    return pView;
}

bool PlatformSupportFactoryBackend::IsControlDown()
{
    return (GetBackend().GetModifierState() & kModSuper) != 0;
}

bool PlatformSupportFactoryBackend::IsShiftDown()
{
    return (GetBackend().GetModifierState() & kModShift) != 0;
}

bool PlatformSupportFactoryBackend::IsAltDown()
{
    return (GetBackend().GetModifierState() & kModAlt) != 0;
}

bool PlatformSupportFactoryBackend::IsCommandDown()
{
    return (GetBackend().GetModifierState() & kModControl) != 0;
}

bool PlatformSupportFactoryBackend::IsCapsLockOn()
{
    return (GetBackend().GetModifierState() & kModCapsLock) != 0;
}

Point PlatformSupportFactoryBackend::GetMouseScreenPosition()
{
    int x = 0;
    int y = 0;
    if (!GetBackend().GetMousePosition(x, y))
        return Point();
    return Point(x, y);
}

uint32_t PlatformSupportFactoryBackend::GetScreenPixelColor(const Point& screenPoint)
{
    return GetBackend().GetScreenPixelColor(screenPoint.x, screenPoint.y);
}

void PlatformSupportFactoryBackend::SetCursor(const Cursor& cursor)
{
    ShowCursor(cursor);
}

HostWindow* CreateHostWindow(Canvas* pCanvas, const String& name, Frame* pFrame, Util::ConfigFile* pConfigFile)
{
    return GetPlatformSupport().CreateHostWindow(pCanvas, name, pFrame, pConfigFile);
}

Menu* CreateMenu()
{
    return GetPlatformSupport().CreateMenu();
}

PopupMenu* CreatePopupMenu()
{
    return GetPlatformSupport().CreatePopupMenu();
}

void MakePopup(HostWindow* pHostWindow)
{
    GetPlatformSupport().MakePopup(pHostWindow);
}

Rect FrameRectForContentRect(const Rect& content, bool bHasMenu, const HostWindowStyle& style, const String& title)
{
    return GetPlatformSupport().FrameRectForContentRect(content, bHasMenu, style, title);
}

Rect ContentRectForFrameRect(const Rect& outer, bool bHasMenu, const HostWindowStyle& style, const String& title)
{
    return GetPlatformSupport().ContentRectForFrameRect(outer, bHasMenu, style, title);
}

bool IsKeyWindow(void* pNativeView)
{
    return GetPlatformSupport().IsKeyWindow(pNativeView);
}

void MakeKeyWindow(void* pNativeView)
{
    GetPlatformSupport().MakeKeyWindow(pNativeView);
}

Point GetMousePosition(Frame* pFrame)
{
    return GetPlatformSupport().GetMousePosition(pFrame);
}

Point GetFrameScreenPosition(Frame* pFrame)
{
    return GetPlatformSupport().GetFrameScreenPosition(pFrame);
}

void BlitToNativeSurface(const boost::shared_ptr<DIBSection>* ppSection, void* pNativeView, void* pNativeHandle,
                         const Point* pHostOffset, const Rect& rect, const Point& destination,
                         const Rect* pUpdateRect)
{
    GetPlatformSupport().BlitToNativeSurface(ppSection, pNativeView, pNativeHandle, pHostOffset, rect, destination,
                                             pUpdateRect);
}

void PostCustomEvent(void* pNativeView, uint32_t uEventId, void* pData)
{
    GetPlatformSupport().PostCustomEvent(pNativeView, uEventId, pData);
}

Rect GetViewScreenRect(void* pNativeView)
{
    return GetPlatformSupport().GetViewScreenRect(pNativeView);
}

void* GetViewAtScreenPoint(const Point& screenPoint)
{
    return GetPlatformSupport().GetViewAtScreenPoint(screenPoint);
}

void* GetMainContentView()
{
    return GetPlatformSupport().GetMainContentView();
}

bool IsControlDown()
{
    return GetPlatformSupport().IsControlDown();
}

bool IsShiftDown()
{
    return GetPlatformSupport().IsShiftDown();
}

bool IsAltDown()
{
    return GetPlatformSupport().IsAltDown();
}

bool IsCommandDown()
{
    return GetPlatformSupport().IsCommandDown();
}

bool IsCapsLockOn()
{
    return GetPlatformSupport().IsCapsLockOn();
}

Point GetMouseScreenPosition()
{
    return GetPlatformSupport().GetMouseScreenPosition();
}

uint32_t GetScreenPixelColor(const Point& screenPoint)
{
    return GetPlatformSupport().GetScreenPixelColor(screenPoint);
}

int GetWindowSystem()
{
    return GetBackend().GetWindowSystem();
}

checked_value<int> QueryWindowSystem()
{
    return checked_value<int>(GetWindowSystem());
}

void SetWindowAlpha(void* pNativeView, uint8_t uAlpha)
{
    FrameView* pView = LiveView(pNativeView);
    if (!pView || !pView->GetHostWindow() || !pView->GetHostWindow()->IsOwnTopLevel())
        return;
    GetBackend().SetOpacity(pView->GetViewId(), std::max<uint8_t>(uAlpha, 51));
}

} // namespace Native
} // namespace UI
