#pragma once

#include "platform/ui/Backend.h"
#include "platform/ui/InputTranslator.h"

#include <deque>
#include <map>
#include <set>

namespace UI {
namespace Native {

// The backend without a window system: a view is a record (rectangle,
// visibility, title, opacity, cursor) and keeps what was presented, so a
// test can take a snapshot. Input that a test injects goes through the
// shared InputTranslator, with the test clock's milliseconds as the time
// stamp, and waits in a queue for the next dispatch, as X11's events do.
// Screens, the mouse position and the modifiers are scriptable. Every view
// counts as the key window. UI thread only.
class HeadlessBackend : public Backend {
public:
    struct ViewRecord {
        ViewOptions options;
        ViewRect rect;
        bool bVisible = false;
        std::string sTitle;
        uint8_t uOpacity = 255;
        CursorId cursor = 0;
        ViewId transientFor = 0;
        int nStacking = 0; // larger is higher
        bool bTakesInput = true; // false for a popup until MakePopupTakeInput
        // The presented pixels, rect.width × rect.height, 0xFF000000 at first.
        std::vector<uint32_t> vPixels;
        unsigned uPresentCount = 0;
        unsigned uKeysPassedOn = 0;
    };

    struct CursorRecord {
        enum class Kind { kStandard, kBitmap, kColour } kind = Kind::kStandard;
        StandardCursor shape = StandardCursor::kArrow;
        int nWidth = 0;
        int nHeight = 0;
        int nHotX = 0;
        int nHotY = 0;
        // Bitmap cursors: 0xFFFFFFFF white, 0xFF000000 black, 0 transparent;
        // colour cursors: the pixels as given.
        std::vector<uint32_t> vPixels;
    };

    // One screen of 1440 × 900 whose work area is the whole screen.
    HeadlessBackend();
    ~HeadlessBackend() override;

    int GetWindowSystem() const override { return kWindowSystemHeadless; }
    // Scripted; on at first.
    bool HasLoginSession() override { return m_bLoginSession; }
    void SetEventSink(EventSink* pSink) override { m_pSink = pSink; }
    int GetDescriptor() const override { return -1; }
    bool HasPendingEvents() override;
    void DispatchPendingEvents() override;

    ViewId CreateView(const ViewOptions& options) override;
    void DestroyView(ViewId view) override;
    void ShowView(ViewId view, bool bActivate) override;
    void HideView(ViewId view) override;
    bool IsViewVisible(ViewId view) override;
    void RaiseView(ViewId view) override;
    void LowerView(ViewId view) override;
    void MakePopupTakeInput(ViewId view) override;
    void SetViewRect(ViewId view, const ViewRect& rect) override;
    ViewRect GetViewRect(ViewId view) override;
    ViewRect GetViewScreenRect(ViewId view) override;
    void SetTitle(ViewId view, const std::string& sTitle) override;
    void SetSizeLimits(ViewId view, int nMinWidth, int nMinHeight, int nMaxWidth, int nMaxHeight) override;
    void SetTransientFor(ViewId view, ViewId owner) override;
    uint64_t GetOwnerWindowId(ViewId view) override;
    // No other program shows a window here.
    uint64_t BeginKeepingAbove(ViewId) override { return 0; }
    void KeepProcessAbove(uint64_t, int) override {}
    void EndKeepingAbove(uint64_t) override {}
    void SetOpacity(ViewId view, uint8_t uAlpha) override;
    void PassKeyOn(const Event& key) override;
    void InvalidateView(ViewId view, const ViewRect& area) override;
    void Present(ViewId view, const uint32_t* pPixels, int nWidth, int nHeight, int nStride, const ViewRect* pAreas,
                 size_t uAreaCount) override;

    std::vector<ScreenInfo> GetScreens() override { return m_vScreens; }
    bool GetMousePosition(int& x, int& y) override;
    // The scripted screen pixel; 0xFF000000 where none was scripted.
    uint32_t GetScreenPixelColor(int x, int y) override;
    uint32_t GetModifierState() override { return m_uModifiers; }
    ViewId GetKeyView() override { return m_keyView; }
    bool IsKeyView(ViewId view) override { return m_views.count(view) != 0 && m_resignedKey.count(view) == 0; }
    void MakeKeyView(ViewId view) override;
    ViewId GetViewAtScreenPoint(int x, int y) override;

    CursorId CreateStandardCursor(StandardCursor shape) override;
    CursorId CreateBitmapCursor(int nWidth, int nHeight, const uint8_t* pTransparency, const uint8_t* pWhite,
                                int nHotX, int nHotY) override;
    CursorId CreateColourCursor(int nWidth, int nHeight, const uint32_t* pPixels, int nHotX, int nHotY) override;
    void DestroyCursor(CursorId cursor) override;
    void SetViewCursor(ViewId view, CursorId cursor) override;
    // No other program drags to or from a headless view.
    void EnableFileDrop(ViewId) override {}
    bool BeginFileDrag(ViewId, const std::string&, const uint32_t*, int, int, int, int) override { return false; }

    // --- Test scripting -------------------------------------------------------
    // An empty list is refused (a backend always has a screen).
    void SetScreens(const std::vector<ScreenInfo>& vScreens);
    void SetMousePosition(int x, int y);
    // One pixel of the scripted screen (its alpha is answered as 0xFF).
    void SetScreenPixelColor(int x, int y, uint32_t uColor) { m_screenPixels[{x, y}] = uColor; }
    void SetModifierState(uint32_t uBits) { m_uModifiers = uBits; }
    void SetLoginSession(bool bOn) { m_bLoginSession = bOn; }
    // Queue input for the next dispatch; the time stamps come from the clock.
    void InjectButton(RawButton raw);
    void InjectMotion(const RawMotion& raw);
    void InjectKey(const RawKey& raw);
    // The user's close button on an own window.
    void InjectCloseRequest(ViewId view);
    // The key status leaves the view (a press elsewhere, another window
    // taking the keyboard): it is not key until made key again, and a
    // kFocusOut for it follows at the next dispatch. Every other view
    // stays key.
    void InjectResignKey(ViewId view);
    // The user or the window manager moved or resized the view.
    void InjectGeometry(ViewId view, const ViewRect& rect);
    // The native window that views of kind kChild live in was destroyed:
    // those views die and report kDestroyed.
    void DestroyNativeParent(uint64_t uNativeParent);

    // Null for an unknown view.
    const ViewRecord* GetView(ViewId view) const;
    const CursorRecord* GetCursor(CursorId cursor) const;
    // The views alive, in creation order.
    std::vector<ViewId> GetViews() const;
    // The view's presented pixels (empty for an unknown view).
    std::vector<uint32_t> Snapshot(ViewId view) const;

private:
    void Queue(const Event& event);
    void ResizePixels(ViewRecord& record, const ViewRect& rect);

    EventSink* m_pSink = nullptr;
    std::map<ViewId, ViewRecord> m_views;
    std::map<ViewId, std::vector<ViewRect>> m_damage;
    std::map<CursorId, CursorRecord> m_cursors;
    std::deque<Event> m_events;
    std::vector<ScreenInfo> m_vScreens;
    InputTranslator m_translator;
    ViewId m_nextView = 1;
    CursorId m_nextCursor = 1;
    ViewId m_keyView = 0;
    std::set<ViewId> m_resignedKey;
    int m_nNextStacking = 1;
    int m_nMouseX = 0;
    int m_nMouseY = 0;
    bool m_bMouseKnown = true;
    std::map<std::pair<int, int>, uint32_t> m_screenPixels;
    uint32_t m_uModifiers = 0;
    bool m_bLoginSession = true;
};

} // namespace Native
} // namespace UI
