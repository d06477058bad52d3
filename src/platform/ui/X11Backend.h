#pragma once

#include "platform/ui/Backend.h"
#include "platform/ui/InputTranslator.h"

#include <X11/Xlib.h>

#include <bitset>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace UI {
namespace Native {

class X11Dnd;
class X11Selection;

// The backend on an X server through Xlib: top-level windows with the
// window manager's protocols, child windows of a wrapper's window that
// follow its size, and override-redirect popups, all on a 24-bit TrueColor
// visual. A view's id is its window's XID. Painting goes out as XPutImage
// (or XShmPutImage when the server shares memory with us) of the presented
// rectangles; input goes through the shared InputTranslator.
//
// Xlib is only called on the thread that opened the backend; calls from
// any other thread do nothing. X errors of this connection are taken by a
// handler chained in front of the process's own, so they never end the
// host; a lost connection reports kDisconnected once and leaves every call
// a no-op.
class X11Backend : public Backend {
public:
    // Opens the display (null: $DISPLAY). Null when it cannot be opened or
    // offers no 24-bit TrueColor visual with 8-bit red, green and blue;
    // pError then gets the reason.
    static std::unique_ptr<X11Backend> Open(const char* pDisplayName, std::string* pError);
    ~X11Backend() override;

    int GetWindowSystem() const override { return kWindowSystemX11; }
    // An open display is a session.
    bool HasLoginSession() override { return true; }
    void SetEventSink(EventSink* pSink) override { m_pSink = pSink; }
    int GetDescriptor() const override;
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
    uint64_t BeginKeepingAbove(ViewId view) override;
    void KeepProcessAbove(uint64_t uKeeping, int iProcessId) override;
    void EndKeepingAbove(uint64_t uKeeping) override;
    void SetOpacity(ViewId view, uint8_t uAlpha) override;
    void PassKeyOn(const Event& key) override;
    void InvalidateView(ViewId view, const ViewRect& area) override;
    void Present(ViewId view, const uint32_t* pPixels, int nWidth, int nHeight, int nStride, const ViewRect* pAreas,
                 size_t uAreaCount) override;

    std::vector<ScreenInfo> GetScreens() override;
    bool GetMousePosition(int& x, int& y) override;
    // A 1 × 1 image of the root window; a point off it makes no request.
    uint32_t GetScreenPixelColor(int x, int y) override;
    uint32_t GetModifierState() override;
    ViewId GetKeyView() override;
    bool IsKeyView(ViewId view) override;
    void MakeKeyView(ViewId view) override;
    ViewId GetViewAtScreenPoint(int x, int y) override;

    CursorId CreateStandardCursor(StandardCursor shape) override;
    CursorId CreateBitmapCursor(int nWidth, int nHeight, const uint8_t* pTransparency, const uint8_t* pWhite,
                                int nHotX, int nHotY) override;
    CursorId CreateColourCursor(int nWidth, int nHeight, const uint32_t* pPixels, int nHotX, int nHotY) override;
    void DestroyCursor(CursorId cursor) override;
    void SetViewCursor(ViewId view, CursorId cursor) override;
    void EnableFileDrop(ViewId view) override;
    // The image becomes the drag's cursor; without one (or when the server
    // makes no colour cursor) the view's cursor stays.
    bool BeginFileDrag(ViewId view, const std::string& sUriList, const uint32_t* pImage, int nWidth, int nHeight,
                       int nHotX, int nHotY) override;

    // The connection (null once it was lost), for the X11 providers and
    // tests on the same thread.
    Display* GetDisplay() const { return m_pDisplay; }
    bool IsDisconnected() const { return m_bDisconnected; }
    // Whether presenting goes through MIT-SHM images; tests turn it off to
    // check the plain path.
    bool UsesSharedMemory() const { return m_bShm; }
    void DisableSharedMemory() { m_bShm = false; }

    // Called by the chained handlers; not for other callers.
    void OnXError(const XErrorEvent& error);
    void OnConnectionLost();

    // For the X11 providers: an error trap around requests (EndTrap syncs
    // and answers whether none of them failed), and the atom cache.
    void BeginTrap();
    bool EndTrap();
    Atom GetAtom(const char* pName);
    // Whether the window is one of our views; and the events this
    // connection selects on a window of another client: the structure of a
    // wrapper's window that holds views, the root's children while another
    // program's windows are kept above ours, none on any other.
    bool IsView(::Window window) const { return m_views.count(ViewId(window)) != 0; }
    long GetWatchedMask(::Window window) const;

private:
    struct SharedImage;

    struct ViewRecord {
        ViewOptions options;
        ViewRect rect; // as GetViewRect answers it
        bool bVisible = false;
        bool bMapped = false; // the server has mapped it
        ::Cursor cursor = 0;
        // A popup told of a press outside it; the server's later focus
        // change says nothing new until it is shown again.
        bool bResignedByPress = false;
        std::vector<ViewRect> vDamage;
        std::unique_ptr<SharedImage> pImage;
        // A popup that took the keyboard: where it was before.
        bool bReturnFocus = false;
        ::Window focusReturn = 0;
        // False for a popup that only shows: its input region is empty
        // (with the SHAPE extension) and it takes no grab.
        bool bTakesInput = true;
        // When a popup that takes input last asked for the pointer: of
        // those shown, the latest holds it.
        uint64_t uGrabOrder = 0;
        // A top-level window shown since its last map: once the manager
        // has framed it, the frame is moved onto the screen if need be.
        bool bPlaceFrame = false;
    };

    // A program's windows kept above a top-level window: its process (0
    // until it is known), which leads the group whose windows are kept,
    // that window, and the frames not yet shown of the windows tied to it
    // (frame to window).
    struct Keeping {
        int iProcessId = 0;
        ::Window owner = 0;
        std::map<::Window, ::Window> frames;
    };

    X11Backend(Display* pDisplay, Visual* pVisual);

    bool Usable() const;
    ViewRecord* Find(ViewId view);
    void Deliver(const Event& event);
    void HandleXEvent(XEvent& xevent);
    void HandleConfigure(const XConfigureEvent& configure);
    void HandleKey(XKeyEvent& key);
    // A shown popup that takes input holds the pointer with owner events,
    // so that a press outside every window of ours reaches it too; taken
    // once no button is held (a press-drag-release from the view that
    // opened it stays with that view's implicit grab). A window that only
    // shows changes nothing of it. Released while a press on another view
    // of ours is held, the pointer stays that view's until the release, as
    // the press's own grab would have kept it; then, or at once, it goes to
    // the latest other popup that takes input still shown.
    void GrabPointerForPopup(ViewId view);
    bool TakePopupGrab(ViewId view);
    void ReleasePopupGrab(ViewId view);
    ViewId LatestInputPopup(ViewId except) const;
    bool HoldPointerForPress();
    // A press on none of our windows that a popup lets go of: the pointer
    // stays ours, reporting nothing, until that press's last button is
    // released, so that no other program hears half of it, or until the last
    // view of ours goes.
    void SwallowPress();
    void EndSwallowedPress();
    // The press held is over (its last button released, its view gone).
    void EndPress();
    // A press outside the grabbing popup and every other popup that takes
    // input: the popup resigns the key status first. True when the press
    // itself is for none of our other views.
    bool ResignPopupOnPress(const XButtonEvent& button);
    void ReportDisconnect();
    // The wrapper's window of child views was unmapped: they hear of it.
    void ReportParentUnmapped(::Window parent);
    // A popup made key remembers the focus it takes; hidden or destroyed
    // while it still holds it, it gives it back.
    void NoteFocusTaken(ViewRecord& record, ViewId view);
    void GiveFocusBack(ViewRecord& record, ViewId view);
    void ApplySizeHints(::Window window, const ViewRecord& record);
    void ApplyWindowManagerHints(::Window window, const ViewOptions& options);
    ViewRect ReadScreenRect(::Window window, const ViewRect& rect);
    // The window's parent; None when the server knows no such window.
    ::Window ParentOf(::Window window);
    bool IsAncestorOf(::Window ancestor, ::Window window);
    // The top-level client window that holds the window: the one a window
    // manager marked with WM_STATE, else the root's child it lies in.
    ::Window TopLevelClientOf(::Window window);
    // A top-level window just framed by its manager: moved so that the
    // frame's corner, its title bar with it, lies in the screen's usable
    // area (the position we ask for is the client area's).
    void KeepFrameOnScreen(ViewId view);
    // A window just mapped on the root, or taken into a manager's frame:
    // one of a kept process's gets its owner unless it names one itself.
    void KeepAboveOwner(::Window window, ::Window frame);
    // The root's events for keeping follow m_keeping.
    void WatchRoot();
    bool PresentShared(ViewRecord& record, ::Window window, const uint32_t* pPixels, int nStride,
                       const ViewRect& area);
    void ReleaseSharedImage(ViewRecord& record);
    ::Cursor DefaultCursor();

    Display* m_pDisplay;
    Visual* m_pVisual;
    ::Window m_root;
    Colormap m_colormap = 0;
    GC m_gc = nullptr;
    int m_iFd = -1;
    std::thread::id m_thread;
    EventSink* m_pSink = nullptr;
    std::map<ViewId, ViewRecord> m_views;
    std::set<::Cursor> m_cursors; // the cursors we made
    ::Cursor m_arrow = 0;
    std::map<std::string, Atom> m_atoms;
    // The programs whose windows are kept above a top-level window, by
    // keeping.
    std::map<uint64_t, Keeping> m_keeping;
    uint64_t m_uNextKeeping = 1;
    InputTranslator m_translator;
    std::bitset<256> m_keysDown;
    ViewId m_pendingFocus = 0;
    ViewId m_popupGrab = 0;        // the popup holding the pointer
    ViewId m_pendingPopupGrab = 0; // waits for the held buttons' release
    // The view of ours that the held press went to; its release is that
    // view's wherever the server reports it. m_bPressGrab: the pointer is
    // held for it since a popup's grab ended.
    ViewId m_pressView = 0;
    bool m_bPressGrab = false;
    bool m_bSwallowingPress = false;
    uint64_t m_uGrabOrder = 0;
    bool m_bShape = false; // the server offers input regions
    bool m_bShm = false;
    unsigned long m_uTrapSerial = 0;
    bool m_bTrapping = false;
    bool m_bTrapFailed = false;
    bool m_bDisconnected = false;
    bool m_bDisconnectReported = false;
    // The desktop's clipboard and drag and drop; made after the connection
    // opened, gone before it closes.
    std::unique_ptr<X11Selection> m_pSelection;
    std::unique_ptr<X11Dnd> m_pDnd;
};

} // namespace Native
} // namespace UI
