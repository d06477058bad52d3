#pragma once

// The window-system backend under the editor's platform facade.
//
// How a backend is installed and chosen: the facade (ui/native) asks
// UI::Native::GetBackend() at its first call. That answers, once per
// process,
//   1. the backend a test installed with UI::Native::SetBackend, else
//   2. the X11 backend, when CreateX11Backend() (X11Backend.cpp) opens
//      $DISPLAY and finds a 24-bit TrueColor visual, else
//   3. the headless backend (HeadlessBackend.h).
// The chosen backend registers itself with the main run loop
// (Platform::RunLoop::AddSource) as an event source: every pump then
// dispatches its pending events, and its descriptor (the X connection)
// joins the loop's epoll descriptor. Events reach the facade through the
// EventSink it installs, already translated into the framework's kinds,
// flags and key characters by the shared InputTranslator.
//
// Only std types, raw pixel buffers and ints cross this interface. Every
// call is for the UI thread (the thread that pumps the run loop).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace UI {
namespace Native {

// A view of the backend: an X11 window (its XID) or a headless record.
// 0 is never a view.
typedef uint64_t ViewId;
// A cursor the backend made; 0 is never a cursor.
typedef uint64_t CursorId;

// Window-system codes the editor reports (sub-type 11).
constexpr int kWindowSystemX11 = 3;
constexpr int kWindowSystemHeadless = 4;

// An integer rectangle: origin and size.
struct ViewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline bool operator==(const ViewRect& a, const ViewRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const ViewRect& a, const ViewRect& b)
{
    return !(a == b);
}

enum class ViewKind : int {
    // A window of our own with the window manager's decorations (unless
    // bBorderless); its rectangle is its client area in screen coordinates.
    kTopLevel = 0,
    // A child of a native window we did not make (the wrapper's XID);
    // its rectangle is in the parent's coordinates.
    kChild = 1,
    // An override-redirect window (tool-tips, menus, combo-box lists);
    // screen coordinates. It only shows, as a tool-tip does: input goes
    // through it to what lies beneath and it takes no grab, until
    // MakePopupTakeInput.
    kPopup = 2,
};

struct ViewOptions {
    ViewKind kind = ViewKind::kTopLevel;
    // kChild: the native parent window id (X11: the wrapper's XID).
    uint64_t uNativeParent = 0;
    // kTopLevel and kPopup: the view this window belongs to (X11:
    // WM_TRANSIENT_FOR), or 0.
    ViewId transientFor = 0;
    ViewRect rect;
    std::string sTitle; // UTF-8
    bool bBorderless = false;
    bool bUtility = false; // a panel: utility-window look, kept above its owner
    bool bResizable = false;
    bool bClosable = true;
    // Content-size limits; 0 means none.
    int nMinWidth = 0;
    int nMinHeight = 0;
    int nMaxWidth = 0;
    int nMaxHeight = 0;
};

// The rectangle with its size held to the options' limits.
inline ViewRect LimitViewSize(const ViewRect& rect, const ViewOptions& options)
{
    ViewRect limited = rect;
    if (options.nMinWidth > 0)
        limited.width = std::max(limited.width, options.nMinWidth);
    if (options.nMinHeight > 0)
        limited.height = std::max(limited.height, options.nMinHeight);
    if (options.nMaxWidth > 0)
        limited.width = std::min(limited.width, options.nMaxWidth);
    if (options.nMaxHeight > 0)
        limited.height = std::min(limited.height, options.nMaxHeight);
    return limited;
}

// One screen: its whole area and the work area (without panels and docks),
// both in screen coordinates (top-left origin of the first screen).
struct ScreenInfo {
    ViewRect bounds;
    ViewRect workArea;
};

// Bits of GetModifierState and of raw input state; the values of the X11
// modifier masks, so the X11 backend passes its state unchanged.
enum ModifierBits : uint32_t {
    kModShift = 0x01,
    kModCapsLock = 0x02,
    kModControl = 0x04,
    kModAlt = 0x08,   // Mod1
    kModSuper = 0x40, // Mod4
    kModButton1 = 0x100,
    kModButton2 = 0x200,
    kModButton3 = 0x400,
};

// The flag of a mouse move made with no button held (the Frame's
// kNoButtonFlag): no framework bit says that the left button is held.
constexpr uint32_t kFlagNoButton = 0x100;

// A translated event, as the facade receives it.
struct Event {
    enum class Type : int {
        kMouse,        // nKind 0..8 of the framework, x/y in view pixels, uFlags, nWheel
        kKey,          // nKind 0 down / 1 up, uCharacter, uFlags, bRepeat
        kExpose,       // rect: an area of the view to repaint (view pixels)
        kGeometry,     // rect: the view's new rectangle (as GetViewRect)
        kCloseRequest, // the user asked an own window to close
        kFocusIn,      // the view's window became the key window
        kFocusOut,     // it stopped being the key window
        kDestroyed,    // the view is gone (its native parent was destroyed); its id is dead
        kDisconnected, // the window system went away: every view is dead (view 0)
        kFileDragOver,   // files are dragged over a view that takes drops; x/y in view pixels
        kFileDragExited, // the file drag left the view (or ended without a drop)
        kUnmapped,     // a child view's native parent left the screen (the wrapper unmapped it)
    };

    Type type = Type::kMouse;
    ViewId view = 0;
    int nKind = 0;
    int x = 0;
    int y = 0;
    // Mouse and key flag bits of the framework: 0x02 middle, 0x04 right,
    // 0x08 Control (from Super), 0x10 Shift, 0x20 Command (from Control);
    // and on a move, kFlagNoButton.
    uint32_t uFlags = 0;
    // Wheel amount: 120 per notch, positive up (or left).
    int nWheel = 0;
    // The key's UTF-16 unit as the key-code tables expect it (0xF7xx for
    // function keys); 0 for a key without one.
    uint16_t uCharacter = 0;
    bool bRepeat = false;
    ViewRect rect;
    // A key as the window system gave it, for those who see keys before
    // the editor (a screen reader) and for passing it on: its keysym and
    // the keysym's name ("Tab", "a"; empty when unknown), its hardware
    // code, the ModifierBits held before it and its time stamp (wraps).
    // x/y is the pointer in view pixels.
    uint32_t uKeySym = 0;
    std::string sKeyName;
    uint32_t uKeyCode = 0;
    uint32_t uState = 0;
    uint32_t uTimeMs = 0;
};

class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void OnEvent(const Event& event) = 0;
    // Files dropped on a view that takes drops (UTF-8 paths, in order);
    // true when the view took them.
    virtual bool OnFilesDropped(ViewId view, const std::vector<std::string>& vPaths)
    {
        (void)view;
        (void)vPaths;
        return false;
    }
};

// The standard cursor shapes a backend offers.
enum class StandardCursor : int {
    kArrow,
    kPointingHand,
    kOpenHand,
    kClosedHand,
    kResizeUpDown,
    kResizeLeftRight,
    kIBeam,
    kCrosshair,
};

class Backend {
public:
    virtual ~Backend() = default;

    // 3 for X11, 4 for headless.
    virtual int GetWindowSystem() const = 0;
    // Whether a user's login session is at hand, so that a modal alert can
    // be shown and answered (a render server or a command-line host has
    // none).
    virtual bool HasLoginSession() = 0;

    // The facade's receiver of events (not owned; null drops them).
    virtual void SetEventSink(EventSink* pSink) = 0;

    // --- Run-loop hooks -----------------------------------------------------
    // A descriptor readable when events wait (X11: the connection), or -1.
    virtual int GetDescriptor() const = 0;
    // True when events are already queued (X11: XPending without reading).
    virtual bool HasPendingEvents() = 0;
    // Delivers every queued event to the sink, reading what the descriptor
    // holds; pending damage goes out as kExpose. An event's handler may
    // create and destroy views.
    virtual void DispatchPendingEvents() = 0;

    // --- Views ----------------------------------------------------------------
    // Makes a hidden view; 0 when the window system refused.
    virtual ViewId CreateView(const ViewOptions& options) = 0;
    // Unknown and dead ids are ignored by every call below.
    virtual void DestroyView(ViewId view) = 0;
    // activate: also make it the key window.
    virtual void ShowView(ViewId view, bool bActivate) = 0;
    virtual void HideView(ViewId view) = 0;
    virtual bool IsViewVisible(ViewId view) = 0;
    virtual void RaiseView(ViewId view) = 0;
    virtual void LowerView(ViewId view) = 0;
    // A popup that takes input (a menu, a list) from now on: it comes to
    // the top and, while shown, hears of a press outside it and every other
    // shown popup that takes input first (X11: the latest shown holds the
    // pointer; the press gives it a kFocusOut, and one on none of our views
    // goes no further, nor does its release).
    virtual void MakePopupTakeInput(ViewId view) = 0;
    // The rectangle as ViewOptions::rect means it for the view's kind.
    virtual void SetViewRect(ViewId view, const ViewRect& rect) = 0;
    virtual ViewRect GetViewRect(ViewId view) = 0;
    // The view's pixels in screen coordinates.
    virtual ViewRect GetViewScreenRect(ViewId view) = 0;
    virtual void SetTitle(ViewId view, const std::string& sTitle) = 0;
    virtual void SetSizeLimits(ViewId view, int nMinWidth, int nMinHeight, int nMaxWidth, int nMaxHeight) = 0;
    // The owner is any view of ours: the window kept above it is tied to
    // the top-level window that holds it (an embedded view's is the host's).
    virtual void SetTransientFor(ViewId view, ViewId owner) = 0;
    // The window system's id of that top-level window, for a window of
    // another program to be kept above the view; 0 when there is none.
    virtual uint64_t GetOwnerWindowId(ViewId view) = 0;
    // A program we start shows windows of its own, which are kept above the
    // view's top-level window as ours are, whatever the program asks for
    // itself (X11: each top-level window of the process or of a process in
    // its group, known by its _NET_WM_PID on this machine, that names no
    // owner is given that window as WM_TRANSIENT_FOR). Begun before the
    // program starts, so that none of its windows is missed, and given its
    // process id, which names its group, once it is known; a window of any
    // other process is left alone. 0 when nothing is kept.
    virtual uint64_t BeginKeepingAbove(ViewId view) = 0;
    virtual void KeepProcessAbove(uint64_t uKeeping, int iProcessId) = 0;
    // Before the process is reaped, while its id is still its own.
    virtual void EndKeepingAbove(uint64_t uKeeping) = 0;
    // 0..255 (X11: _NET_WM_WINDOW_OPACITY; the facade only calls it for
    // own top-level windows).
    virtual void SetOpacity(ViewId view, uint8_t uAlpha) = 0;

    // A key event of a view that nobody handled, now or after it waited:
    // hand it to the view's parent window (the wrapper's), as X11 does
    // with keys a child does not select.
    virtual void PassKeyOn(const Event& key) = 0;

    // Marks an area (view pixels) for repainting: a kExpose for it follows
    // at the next dispatch (areas may merge).
    virtual void InvalidateView(ViewId view, const ViewRect& area) = 0;
    // Shows the given areas of a 32-bit buffer (0xAARRGGBB words, alpha
    // ignored; stride in pixels) whose pixel (0, 0) is the view's top left.
    virtual void Present(ViewId view, const uint32_t* pPixels, int nWidth, int nHeight, int nStride,
                         const ViewRect* pAreas, size_t uAreaCount) = 0;

    // --- Screens, pointer, keyboard --------------------------------------------
    // The first entry is the primary screen; never empty.
    virtual std::vector<ScreenInfo> GetScreens() = 0;
    // The pointer in screen coordinates; false when it is unknown.
    virtual bool GetMousePosition(int& x, int& y) = 0;
    // The colour of the screen pixel at a screen point, 0xFFRRGGBB;
    // 0xFF000000 for a point off the screen.
    virtual uint32_t GetScreenPixelColor(int x, int y) = 0;
    // ModifierBits now held (with caps lock's state).
    virtual uint32_t GetModifierState() = 0;
    // The key window's view, or 0 when the key window is none of ours.
    virtual ViewId GetKeyView() = 0;
    // Whether the view's window is the key window (headless: every view).
    virtual bool IsKeyView(ViewId view) = 0;
    // A popup made key holds the keyboard until it is hidden or destroyed,
    // which gives it back to where it was, if it still holds it then.
    virtual void MakeKeyView(ViewId view) = 0;
    // The topmost visible view of ours under a screen point, or 0.
    virtual ViewId GetViewAtScreenPoint(int x, int y) = 0;

    // --- Cursors ----------------------------------------------------------------
    // 0 when the cursor cannot be made; a cursor lives until DestroyCursor
    // or the backend's end.
    virtual CursorId CreateStandardCursor(StandardCursor shape) = 0;
    // A 1-bit cursor: two planes of (width / 8) bytes per row, leftmost
    // pixel in the highest bit; transparency plane 1 = transparent, white
    // plane 1 = white, 0 = black where opaque.
    virtual CursorId CreateBitmapCursor(int nWidth, int nHeight, const uint8_t* pTransparency, const uint8_t* pWhite,
                                        int nHotX, int nHotY) = 0;
    // A colour cursor from 0xAARRGGBB words with straight alpha, stride =
    // width.
    virtual CursorId CreateColourCursor(int nWidth, int nHeight, const uint32_t* pPixels, int nHotX, int nHotY) = 0;
    virtual void DestroyCursor(CursorId cursor) = 0;
    // Shows the cursor over the view (0 for the default arrow).
    virtual void SetViewCursor(ViewId view, CursorId cursor) = 0;

    // --- File drag and drop -------------------------------------------------------
    // The view takes dropped files from now on (kFileDragOver,
    // kFileDragExited, EventSink::OnFilesDropped); a new view starts without.
    virtual void EnableFileDrop(ViewId view) = 0;
    // Starts dragging one file (its file:// URI list) out of the view, the
    // image (0xAARRGGBB words, straight alpha, stride = width; null for
    // none) under the pointer with its hot spot. The drag runs from the
    // dispatched events and ends with the button's release or Escape.
    // False when no drag could start.
    virtual bool BeginFileDrag(ViewId view, const std::string& sUriList, const uint32_t* pImage, int nWidth,
                               int nHeight, int nHotX, int nHotY) = 0;
};

// Installs a backend for this process (tests); replaces and destroys the
// previous one. Null uninstalls, so the next GetBackend chooses again.
void SetBackend(std::unique_ptr<Backend> pBackend);
// The process's backend, chosen at the first call (see the top of the file).
Backend& GetBackend();
// Whether a backend has been chosen or installed.
bool HasBackend();
// Tells installations apart: a new number for every backend installed or
// chosen, never 0 while one is. What was made on a backend (its cursors)
// is dead once the number changes.
uint64_t GetBackendInstallation();

// Opens the X11 backend on $DISPLAY; null when there is no display or it
// has no 24-bit TrueColor visual. pError, when given, gets the reason.
std::unique_ptr<Backend> CreateX11Backend(std::string* pError);

} // namespace Native
} // namespace UI
