/*
 * Implements the UI backend over one Xlib connection, where a view is an X window and its ViewId
 * is the window's id. DispatchPendingEvents reads queued X events, HandleXEvent offers them to
 * drag and drop, then the selection, then the view code, and collected damage follows as expose
 * events. Popups, a held press and a swallowed press take turns at one pointer grab, handed on
 * without a gap where possible. Requests on windows that may vanish run between BeginTrap and
 * EndTrap, which must not be nested. Delivering an event can destroy views, so record pointers
 * must be looked up again afterwards.
 */
#include "platform/ui/X11Backend.h"

#include "platform/TrueColor.h"
#include "platform/ui/X11Dnd.h"
#include "platform/ui/X11KeySymbols.h"
#include "platform/ui/X11Selection.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace UI {
namespace Native {

// An MIT-SHM image the size of its view: presented rectangles are copied
// into it and put from there.
struct X11Backend::SharedImage {
    // Describes the same memory that pImage->data points into, so releasing it means detaching the
    // segment and keeping XDestroyImage away from the data.
    XShmSegmentInfo segment{};
    XImage* pImage = nullptr;
    // The size at creation. PresentShared compares it with the view's rectangle and makes a new
    // image when they differ.
    int nWidth = 0;
    int nHeight = 0;
};

namespace {

// Xlib's handlers are process-wide: ours answer for our connections and
// hand every other connection's errors to the handlers installed before.
struct HandlerChain {
    // Guards the members below, since Xlib may call a handler for another connection on another
    // thread while a backend registers or leaves.
    std::mutex lock;
    std::vector<std::pair<Display*, X11Backend*>> backends;
    XErrorHandler previousError = nullptr;
    XIOErrorHandler previousIOError = nullptr;
    bool bInstalled = false;
};

HandlerChain& GetChain()
{
    static HandlerChain* s_pChain = new HandlerChain(); // outlives every backend
    return *s_pChain;
}

X11Backend* FindBackend(Display* pDisplay)
{
    HandlerChain& chain = GetChain();
    std::lock_guard<std::mutex> lock(chain.lock);
    for (const auto& entry : chain.backends)
        if (entry.first == pDisplay)
            return entry.second;
    return nullptr;
}

// Xlib ignores the result. What matters is that the handler returns at all, because Xlib's default
// handler ends the process on a protocol error.
int OnError(Display* pDisplay, XErrorEvent* pError)
{
    if (X11Backend* pBackend = FindBackend(pDisplay)) {
        pBackend->OnXError(*pError);
        return 0;
    }
    // The pointer is copied under the lock and called after the lock is released, so a chained
    // handler that makes its way back here does not wait for itself.
    XErrorHandler previous;
    {
        HandlerChain& chain = GetChain();
        std::lock_guard<std::mutex> lock(chain.lock);
        previous = chain.previousError;
    }
    return previous ? previous(pDisplay, pError) : 0;
}

int OnIOError(Display* pDisplay)
{
    // Ours: the exit handler below takes over; Xlib then returns.
    if (FindBackend(pDisplay))
        return 0;
    XIOErrorHandler previous;
    {
        HandlerChain& chain = GetChain();
        std::lock_guard<std::mutex> lock(chain.lock);
        previous = chain.previousIOError;
    }
    return previous ? previous(pDisplay) : 0;
}

void OnIOErrorExit(Display*, void* pData)
{
    // Instead of Xlib's exit(): only the editor loses its windows.
    static_cast<X11Backend*>(pData)->OnConnectionLost();
}

void Register(Display* pDisplay, X11Backend* pBackend)
{
    HandlerChain& chain = GetChain();
    std::lock_guard<std::mutex> lock(chain.lock);
    // Installed once for the process. A second installation would store OnError as its own
    // predecessor, and a foreign connection's error would then call it without end.
    if (!chain.bInstalled) {
        chain.previousError = XSetErrorHandler(OnError);
        chain.previousIOError = XSetIOErrorHandler(OnIOError);
        chain.bInstalled = true;
    }
    chain.backends.emplace_back(pDisplay, pBackend);
}

// Matches by backend and not by display, because m_pDisplay is already null when the connection
// was lost and reported before the destructor ran.
void Unregister(X11Backend* pBackend)
{
    HandlerChain& chain = GetChain();
    std::lock_guard<std::mutex> lock(chain.lock);
    chain.backends.erase(std::remove_if(chain.backends.begin(), chain.backends.end(),
                                        [pBackend](const std::pair<Display*, X11Backend*>& entry) {
                                            return entry.second == pBackend;
                                        }),
                         chain.backends.end());
}

// StructureNotifyMask carries more than geometry: the map notice completes a waiting focus, frame
// placement or popup grab, and the destroy notice removes the record of a window that died with
// its parent.
constexpr long kViewEventMask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                                PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask |
                                KeyReleaseMask | FocusChangeMask;

// Applied directly to X state words, so the ModifierBits values must stay equal to X's own masks.
// Other server bits, such as Num Lock's, are dropped by it.
constexpr uint32_t kStateBits = kModShift | kModCapsLock | kModControl | kModAlt | kModSuper | kModButton1 |
                                kModButton2 | kModButton3;
constexpr uint32_t kHeldButtons = kModButton1 | kModButton2 | kModButton3;
// Includes the wheel's buttons 4 and 5, unlike kHeldButtons: a swallowed press lasts until these
// are up as well.
constexpr unsigned kAnyButton = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
// What the pointer grabs of ours report.
constexpr unsigned kPointerGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                        LeaveWindowMask;

// Clips an area to a width × height surface; false when nothing is left.
bool Clip(ViewRect& area, int nWidth, int nHeight)
{
    // An area {-5, 10, 20, 20} on a 100 × 25 surface becomes {0, 10, 15, 15}. When nothing is left
    // the caller's area stays unchanged.
    const int nLeft = std::max(area.x, 0);
    const int nTop = std::max(area.y, 0);
    const int nRight = std::min(area.x + area.width, nWidth);
    const int nBottom = std::min(area.y + area.height, nHeight);
    if (nRight <= nLeft || nBottom <= nTop)
        return false;
    area = ViewRect{nLeft, nTop, nRight - nLeft, nBottom - nTop};
    return true;
}

// Swaps the nibbles, then the pairs, then the neighbouring bits: 0x01 becomes 0x10, 0x40 and at
// last 0x80.
uint8_t ReverseBits(uint8_t u)
{
    u = uint8_t((u & 0xF0) >> 4 | (u & 0x0F) << 4);
    u = uint8_t((u & 0xCC) >> 2 | (u & 0x33) << 2);
    return uint8_t((u & 0xAA) >> 1 | (u & 0x55) << 1);
}

// Motif's window-manager hints: which decorations and functions a window has.
struct MotifHints {
    // Tells the manager which of the following members count. The order and the long-sized members
    // are the property's layout, so nothing may be inserted or reordered; inputMode and status
    // stay zero and unflagged.
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};
// The first two are bits of flags and the others bits of functions, which is why the value 2
// appears twice.
constexpr unsigned long kMotifFunctions = 1;
constexpr unsigned long kMotifDecorations = 2;
constexpr unsigned long kMotifResize = 2;
constexpr unsigned long kMotifMove = 4;
constexpr unsigned long kMotifMinimize = 8;
constexpr unsigned long kMotifMaximize = 16;
constexpr unsigned long kMotifClose = 32;

} // namespace

// A null name means the DISPLAY environment variable. On failure the result is null and the reason
// goes to pError if one was given; on success the backend owns the connection and closes it.
std::unique_ptr<X11Backend> X11Backend::Open(const char* pDisplayName, std::string* pError)
{
    Display* pDisplay = XOpenDisplay(pDisplayName);
    if (!pDisplay) {
        if (pError)
            *pError = std::string("cannot open the X display \"") + XDisplayName(pDisplayName) + "\"";
        return nullptr;
    }
    // The section's pixels go to the server unchanged: 0x00RRGGBB words.
    XVisualInfo info{};
    if (!XMatchVisualInfo(pDisplay, DefaultScreen(pDisplay), 24, TrueColor, &info) || info.red_mask != 0xFF0000 ||
        info.green_mask != 0xFF00 || info.blue_mask != 0xFF) {
        if (pError)
            *pError = "the X display has no 24-bit TrueColor visual";
        XCloseDisplay(pDisplay);
        return nullptr;
    }
    return std::unique_ptr<X11Backend>(new X11Backend(pDisplay, info.visual));
}

std::unique_ptr<Backend> CreateX11Backend(std::string* pError)
{
    return X11Backend::Open(nullptr, pError);
}

X11Backend::X11Backend(Display* pDisplay, Visual* pVisual)
    : m_pDisplay(pDisplay), m_pVisual(pVisual), m_root(DefaultRootWindow(pDisplay)),
      m_iFd(ConnectionNumber(pDisplay)), m_thread(std::this_thread::get_id())
{
    // Registered before the first request, so that an error on this connection finds its backend
    // from the start.
    Register(m_pDisplay, this);
    XSetIOErrorExitHandler(m_pDisplay, OnIOErrorExit, this);
    // The matched visual need not be the screen's default one, and windows of another visual than
    // their parent's need a colormap made for it.
    m_colormap = XCreateColormap(m_pDisplay, m_root, m_pVisual, AllocNone);
    // A GC for drawables of the visual's depth.
    const Pixmap pixmap = XCreatePixmap(m_pDisplay, m_root, 1, 1, 24);
    m_gc = XCreateGC(m_pDisplay, pixmap, 0, nullptr);
    XFreePixmap(m_pDisplay, pixmap);
    // Held keys repeat as presses only, so a repeat is a press of a key
    // that is down.
    Bool bSupported = False;
    XkbSetDetectableAutoRepeat(m_pDisplay, True, &bSupported);
    int iMajor = 0;
    int iMinor = 0;
    Bool bPixmaps = False;
    m_bShm = XShmQueryVersion(m_pDisplay, &iMajor, &iMinor, &bPixmaps) == True;
    int iShapeEvent = 0;
    int iShapeError = 0;
    m_bShape = XShapeQueryExtension(m_pDisplay, &iShapeEvent, &iShapeError) == True;
    // X11Dnd is given the selection object, so the selection is made first and is destroyed last
    // in both the destructor and ReportDisconnect.
    m_pSelection.reset(new X11Selection(*this));
    X11Dnd::Hooks hooks;
    hooks.deliver = [this](const Event& event) { Deliver(event); };
    // Refuses the files when there is no sink or the view has gone since the drag entered it.
    hooks.drop = [this](ViewId view, const std::vector<std::string>& vPaths) {
        return m_pSink && Find(view) && m_pSink->OnFilesDropped(view, vPaths);
    };
    m_pDnd.reset(new X11Dnd(*this, *m_pSelection, hooks));
    XFlush(m_pDisplay);
}

X11Backend::~X11Backend()
{
    // What the clipboard holds outlives us only in a clipboard manager.
    m_pDnd.reset();
    if (m_pSelection && Usable())
        m_pSelection->HandOverToManager();
    m_pSelection.reset();
    // Taken when the connection broke and no dispatch has reported it yet: the server has already
    // dropped its windows, cursors and colormap, so what the client holds is all there is to free.
    // After ReportDisconnect m_pDisplay is null and both branches are skipped.
    if (m_pDisplay && m_bDisconnected) {
        for (auto& entry : m_views)
            ReleaseSharedImage(entry.second);
        XFreeGC(m_pDisplay, m_gc);
    } else if (m_pDisplay) {
        for (auto& entry : m_views) {
            ReleaseSharedImage(entry.second);
            XDestroyWindow(m_pDisplay, Window(entry.first));
        }
        for (Cursor cursor : m_cursors)
            XFreeCursor(m_pDisplay, cursor);
        if (m_arrow)
            XFreeCursor(m_pDisplay, m_arrow);
        XFreeGC(m_pDisplay, m_gc);
        XFreeColormap(m_pDisplay, m_colormap);
    }
    if (m_pDisplay)
        XCloseDisplay(m_pDisplay);
    // Comes after the close, because XCloseDisplay still collects outstanding errors and these
    // must find this backend and not the previous handler.
    Unregister(this);
}

// The gate before requests to the server. It turns false as soon as the connection fails, stays
// false after the display is closed, and is false on any thread but the one that made the backend,
// so a stray call there gives up and does not race on the connection.
bool X11Backend::Usable() const
{
    return m_pDisplay && !m_bDisconnected && std::this_thread::get_id() == m_thread;
}

// Null for an id that is not a view of ours, which is how the handlers tell own windows from the
// host's. The pointer is dead once the view is erased, which a delivered event can cause.
X11Backend::ViewRecord* X11Backend::Find(ViewId view)
{
    auto it = m_views.find(view);
    return it == m_views.end() ? nullptr : &it->second;
}

// Runs inside some other Xlib call, where no request may be made, so it just sets a flag. The
// serial sorts late errors out: with a trap opened at request 120, an error for request 118
// belongs to earlier work and does not fail the trap.
void X11Backend::OnXError(const XErrorEvent& error)
{
    // Errors outside a trap are of windows that went away under us (a
    // wrapper's window destroyed first); they change nothing.
    if (m_bTrapping && error.serial >= m_uTrapSerial)
        m_bTrapFailed = true;
}

// Marks the loss and nothing more, because Xlib calls it with some request still on the stack. The
// resources are released by ReportDisconnect at the next dispatch, or by the destructor.
void X11Backend::OnConnectionLost()
{
    m_bDisconnected = true;
}

// Notes the serial of the next request as the trap's start. A second BeginTrap before EndTrap
// would wipe the first one's failure, and its EndTrap would close both, so traps must follow one
// another.
void X11Backend::BeginTrap()
{
    m_uTrapSerial = NextRequest(m_pDisplay);
    m_bTrapping = true;
    m_bTrapFailed = false;
}

bool X11Backend::EndTrap()
{
    // Requests are answered late, so the round trip is needed to bring in the errors of everything
    // sent since BeginTrap. It makes a trap costly enough to keep out of tight loops. A connection
    // lost meanwhile counts as failure.
    XSync(m_pDisplay, False);
    m_bTrapping = false;
    return !m_bTrapFailed && !m_bDisconnected;
}

// XInternAtom waits for the server's reply, so names are asked for once and then answered from
// m_atoms. False makes the server create an atom it does not know yet.
Atom X11Backend::GetAtom(const char* pName)
{
    auto it = m_atoms.find(pName);
    if (it != m_atoms.end())
        return it->second;
    const Atom atom = XInternAtom(m_pDisplay, pName, False);
    m_atoms.emplace(pName, atom);
    return atom;
}

// The events this backend needs from a window that it watches for its own purposes. XSelectInput
// replaces a connection's whole mask on a window, so whoever changes the selection on a shared
// window has to add these bits back.
long X11Backend::GetWatchedMask(Window window) const
{
    if (window == m_root)
        return m_keeping.empty() ? NoEventMask : SubstructureNotifyMask;
    for (const auto& entry : m_views)
        if (entry.second.options.kind == ViewKind::kChild && entry.second.options.uNativeParent == uint64_t(window))
            return StructureNotifyMask;
    return 0;
}

int X11Backend::GetDescriptor() const
{
    return m_bDisconnected ? -1 : m_iFd;
}

bool X11Backend::HasPendingEvents()
{
    // Stays true until the loss has been reported, so that a loop polling here makes the one
    // further dispatch that delivers kDisconnected.
    if (m_bDisconnected)
        return !m_bDisconnectReported;
    if (!Usable())
        return false;
    // Damage lives in the records and not on the connection, so the descriptor does not become
    // readable for it.
    for (const auto& entry : m_views)
        if (!entry.second.vDamage.empty())
            return true;
    // Events that Xlib read while waiting for some reply already sit in its queue and no longer
    // wake a poll on the descriptor. QueuedAlready counts those without touching the connection.
    return XEventsQueued(m_pDisplay, QueuedAlready) > 0;
}

// The sink may destroy views, show others or run a nested loop before this returns. Callers that
// go on afterwards must check Usable and look their records up again.
void X11Backend::Deliver(const Event& event)
{
    if (m_pSink)
        m_pSink->OnEvent(event);
}

void X11Backend::DispatchPendingEvents()
{
    // Checks the thread alone and not Usable, because a lost connection must still get through to
    // ReportDisconnect below.
    if (std::this_thread::get_id() != m_thread)
        return;
    if (m_pDisplay && !m_bDisconnected) {
        // What is there now; a handler's new requests wait for the next round.
        // A handler's nested loop may read what was counted, and Xlib waits
        // on the connection when its queue is empty: each read is of an event
        // still queued.
        int nCount = XEventsQueued(m_pDisplay, QueuedAfterReading);
        // With three events counted and a nested loop that takes two of them, the second turn
        // finds the queue empty and stops, although nCount would allow two more.
        while (nCount-- > 0 && Usable() && XEventsQueued(m_pDisplay, QueuedAlready) > 0) {
            XEvent xevent;
            XNextEvent(m_pDisplay, &xevent);
            HandleXEvent(xevent);
        }
    }
    if (m_bDisconnected) {
        ReportDisconnect();
        return;
    }
    // Damage goes out as exposures; a handler may destroy views meanwhile.
    std::vector<Event> vExposures;
    // The areas are copied out and cleared before the first delivery. A handler that invalidates
    // its view while painting thus adds damage for the next round, and does not extend this one or
    // lose its area.
    for (auto& entry : m_views) {
        for (const ViewRect& area : entry.second.vDamage) {
            Event event;
            event.type = Event::Type::kExpose;
            event.view = entry.first;
            event.rect = area;
            vExposures.push_back(event);
        }
        entry.second.vDamage.clear();
    }
    for (const Event& event : vExposures)
        if (Usable() && Find(event.view))
            Deliver(event);
    // Sends what the handlers requested. If one of those requests met a broken connection, the
    // loss is reported in this same round.
    if (Usable())
        XFlush(m_pDisplay);
    else if (m_bDisconnected)
        ReportDisconnect();
}

// Releases everything the lost connection stood for and tells the sink once. The views go without
// a kDestroyed of their own: the single kDisconnected stands for them.
void X11Backend::ReportDisconnect()
{
    if (m_bDisconnectReported)
        return;
    // Set before the delivery at the end, so that a handler which dispatches again does not report
    // a second time.
    m_bDisconnectReported = true;
    // Every window is gone with the connection; closing it also takes its
    // descriptor out of the run loop's epoll set.
    for (auto& entry : m_views)
        ReleaseSharedImage(entry.second);
    m_views.clear();
    m_cursors.clear();
    m_arrow = 0;
    m_pDnd.reset();
    m_pSelection.reset();
    if (m_pDisplay) {
        // Only the client's side of the GC is left to free.
        XFreeGC(m_pDisplay, m_gc);
        m_gc = nullptr;
        XCloseDisplay(m_pDisplay);
        m_pDisplay = nullptr;
    }
    m_iFd = -1;
    // Delivered last, when the display is null and the views are gone, so a handler that calls
    // back in meets a consistent backend that answers with defaults.
    Event event;
    event.type = Event::Type::kDisconnected;
    Deliver(event);
}

void X11Backend::HandleXEvent(XEvent& xevent)
{
    // The root's children, heard only while another program's windows are
    // kept above ours; every one of our windows tells its own.
    if (xevent.xany.window == m_root && xevent.type >= CreateNotify && xevent.type <= CirculateRequest) {
        // A mapped child of the root is either an unframed client or a manager's frame, and
        // KeepAboveOwner finds out which. A reparenting to another window than the root means that
        // a manager has just framed the client, so the new parent is passed as the frame.
        if (xevent.type == MapNotify)
            KeepAboveOwner(xevent.xmap.window, None);
        else if (xevent.type == ReparentNotify && xevent.xreparent.parent != m_root)
            KeepAboveOwner(xevent.xreparent.window, xevent.xreparent.parent);
        return;
    }
    // Whoever answers true has consumed the event, and the view code below does not see it.
    if (m_pDnd && m_pDnd->HandleEvent(xevent))
        return;
    if (m_pSelection && m_pSelection->HandleEvent(xevent))
        return;
    // For structure notices this is the window that reported the event, which can be a parent of
    // the one it tells about. The destroy and unmap cases therefore read the event's own window
    // member too.
    const ViewId view = ViewId(xevent.xany.window);
    ViewRecord* pRecord = Find(view);
    switch (xevent.type) {
    case Expose:
        if (pRecord) {
            const XExposeEvent& expose = xevent.xexpose;
            ViewRect area{expose.x, expose.y, expose.width, expose.height};
            std::vector<ViewRect>& vDamage = pRecord->vDamage;
            // An equal rectangle is queued once; overlapping ones remain separate. The exposure
            // waits for the end of the dispatch, so the view paints after the geometry changes of
            // the same round.
            if (std::find(vDamage.begin(), vDamage.end(), area) == vDamage.end())
                vDamage.push_back(area);
        }
        break;
    case ConfigureNotify:
        // Called without a record as well, because the window may be the native parent of a child
        // view.
        HandleConfigure(xevent.xconfigure);
        break;
    case DestroyNotify: {
        // Our window died with the wrapper's: the view is gone.
        const ViewId dead = ViewId(xevent.xdestroywindow.window);
        ViewRecord* pDead = Find(dead);
        // Null for the host's window itself, and also for a view that DestroyView has already
        // erased. Its notice arrives later and leads to no kDestroyed, so that event tells of
        // deaths the program did not ask for.
        if (!pDead)
            break;
        ReleaseSharedImage(*pDead);
        if (m_popupGrab == dead)
            m_popupGrab = 0;
        if (m_pendingPopupGrab == dead)
            m_pendingPopupGrab = 0;
        // The server ended the grabs it held.
        if (m_pressView == dead) {
            m_pressView = 0;
            m_bPressGrab = false;
        }
        // Erased before the event goes out, so the sink already finds the view unknown while it
        // handles kDestroyed.
        m_views.erase(dead);
        if (m_pendingFocus == dead)
            m_pendingFocus = 0;
        m_translator.ResetClicks();
        Event event;
        event.type = Event::Type::kDestroyed;
        event.view = dead;
        Deliver(event);
        break;
    }
    case MapNotify:
        if (pRecord) {
            // bMapped is what the server has done, bVisible what the caller asked for. Between
            // ShowView and this notice they differ, and focus, frame placement and a refused grab
            // wait for this moment.
            pRecord->bMapped = true;
            // Set by ShowView and used once per showing: a manager's frame exists by now, while at
            // ShowView there was nothing to measure.
            if (pRecord->bPlaceFrame) {
                pRecord->bPlaceFrame = false;
                KeepFrameOnScreen(view);
            }
            if (m_pendingFocus == view) {
                m_pendingFocus = 0;
                XSetInputFocus(m_pDisplay, Window(view), RevertToParent, CurrentTime);
            }
            if (m_pendingPopupGrab == view)
                GrabPointerForPopup(view);
        }
        break;
    case UnmapNotify:
        // The event and window members agree when the notice came from the window itself, not from
        // a listener on its parent. That leaves the native parents of child views here.
        if (pRecord)
            pRecord->bMapped = false;
        else if (xevent.xunmap.event == xevent.xunmap.window)
            ReportParentUnmapped(xevent.xunmap.window);
        break;
    case ClientMessage:
        if (pRecord && xevent.xclient.message_type == GetAtom("WM_PROTOCOLS") && xevent.xclient.format == 32) {
            const Atom protocol = Atom(xevent.xclient.data.l[0]);
            // The manager's close button is just a request: the window stays until the sink
            // answers with HideView or DestroyView.
            if (protocol == GetAtom("WM_DELETE_WINDOW")) {
                Event event;
                event.type = Event::Type::kCloseRequest;
                event.view = view;
                Deliver(event);
            } else if (protocol == GetAtom("_NET_WM_PING")) {
                // The manager checks that the program still responds. The answer is the same
                // message sent back with the root as its window, and without it the manager may
                // offer to end the program.
                XClientMessageEvent reply = xevent.xclient;
                reply.window = m_root;
                XSendEvent(m_pDisplay, m_root, False, SubstructureNotifyMask | SubstructureRedirectMask,
                           reinterpret_cast<XEvent*>(&reply));
            }
        }
        break;
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& button = xevent.xbutton;
        // The buttons of a swallowed press are nobody's until the last is up.
        if (m_bSwallowingPress) {
            // X puts button n at Button1Mask << (n - 1), so button 3 is 0x100 << 2 = 0x400.
            const unsigned uMask = button.button >= 1 && button.button <= 5
                                       ? unsigned(Button1Mask) << (button.button - 1)
                                       : 0u;
            // The state still contains the button being released, hence its removal. Letting go of
            // left while right is held gives 0x500 without 0x100, which leaves 0x400, and the
            // swallowing goes on.
            if (xevent.type == ButtonRelease && (button.state & kAnyButton & ~uMask) == 0)
                EndSwallowedPress();
            break;
        }
        // The state is from before this event.
        const unsigned uHeld = button.state & kHeldButtons;
        // Zero for the wheel, which does not count as a held button and so neither starts nor ends
        // a press.
        const unsigned uButton = button.button >= 1 && button.button <= 3
                                     ? unsigned(Button1Mask) << (button.button - 1)
                                     : 0u;
        // The first button down decides which view the whole press belongs to; further buttons
        // pressed meanwhile do not change it. Zero when the window is none of our views.
        if (xevent.type == ButtonPress && uButton && uHeld == 0)
            m_pressView = pRecord ? view : 0;
        // True means the press was outside our windows and has been swallowed. On false the popup
        // may still have been told to close, and the sink may have destroyed views, so pRecord is
        // not used again below.
        if (xevent.type == ButtonPress && m_popupGrab && ResignPopupOnPress(button))
            break;
        // A release of the held press is its view's, also when the server
        // gave it to a popup whose grab stood in for the press's own.
        ViewId target = view;
        int x = button.x;
        int y = button.y;
        // The coordinates are relative to the window that got the release, so they are recomputed
        // from the root position for the press's view. If that window has gone on the server, the
        // trap fails and the release stays with the receiving view.
        if (xevent.type == ButtonRelease && m_pressView && m_pressView != view && Find(m_pressView)) {
            Window child = 0;
            BeginTrap();
            XTranslateCoordinates(m_pDisplay, m_root, Window(m_pressView), button.x_root, button.y_root, &x, &y,
                                  &child);
            if (EndTrap())
                target = m_pressView;
        }
        // The sink may have closed views on the popup's notice.
        if (Find(target)) {
            RawButton raw;
            raw.view = target;
            raw.bPress = xevent.type == ButtonPress;
            raw.uButton = button.button;
            raw.x = x;
            raw.y = y;
            raw.uState = button.state & kStateBits;
            raw.uTimeMs = uint32_t(button.time);
            Event event;
            if (m_translator.Translate(raw, event))
                Deliver(event);
        }
        // True when no other of the three buttons remains down: releasing left from 0x500 leaves
        // 0x400 and the press continues, releasing right from 0x400 leaves nothing and ends it.
        if (xevent.type == ButtonRelease && (uHeld & ~uButton) == 0) {
            EndPress();
            // The popup's grab waited for the last held button.
            if (m_pendingPopupGrab)
                GrabPointerForPopup(m_pendingPopupGrab);
        }
        break;
    }
    case MotionNotify:
        if (pRecord) {
            // Only the latest of a run of moves matters.
            if (XEventsQueued(m_pDisplay, QueuedAlready) > 0) {
                // Looks at the very next event and no further. A move followed by a button or key
                // event is still delivered, so the view has the right position before that event
                // arrives.
                XEvent next;
                XPeekEvent(m_pDisplay, &next);
                if (next.type == MotionNotify && next.xmotion.window == xevent.xmotion.window)
                    break;
            }
            RawMotion raw;
            raw.view = view;
            raw.x = xevent.xmotion.x;
            raw.y = xevent.xmotion.y;
            raw.uState = xevent.xmotion.state & kStateBits;
            Event event;
            if (m_translator.Translate(raw, event))
                Deliver(event);
        }
        break;
    case EnterNotify:
        // Crossings in the other modes come from a grab starting or ending, not from the pointer
        // moving into the view.
        if (pRecord && xevent.xcrossing.mode == NotifyNormal) {
            // The pointer came in: the Frame sets the cursor it wants.
            RawMotion raw;
            raw.view = view;
            raw.x = xevent.xcrossing.x;
            raw.y = xevent.xcrossing.y;
            raw.uState = xevent.xcrossing.state & kStateBits;
            Event event;
            if (m_translator.Translate(raw, event)) {
                // Replaces the translator's kind 6 for a move; the position and flags it worked
                // out are kept.
                event.nKind = 8;
                Deliver(event);
            }
        }
        break;
    case KeyPress:
    case KeyRelease:
        if (pRecord)
            HandleKey(xevent.xkey);
        break;
    case FocusIn:
    case FocusOut:
        // ResignPopupOnPress has already delivered a kFocusOut for this popup. The server's own,
        // which follows when the focus really moves, would be a second one.
        if (pRecord && xevent.type == FocusOut && pRecord->bResignedByPress)
            break;
        // NotifyPointer tells of the pointer's window and NotifyInferior of a move between the
        // window and its own child, so the view's key status has not changed. The grab modes are
        // passing changes, such as a manager's shortcut holding the keyboard.
        if (pRecord && xevent.xfocus.detail != NotifyPointer && xevent.xfocus.detail != NotifyInferior &&
            xevent.xfocus.mode != NotifyGrab && xevent.xfocus.mode != NotifyUngrab) {
            // Releases made after the focus has left go to another window. A bit left set would
            // make the next press of that key look like a repeat.
            if (xevent.type == FocusOut)
                m_keysDown.reset();
            Event event;
            event.type = xevent.type == FocusIn ? Event::Type::kFocusIn : Event::Type::kFocusOut;
            event.view = view;
            Deliver(event);
        }
        break;
    default:
        break;
    }
}

// A child view gets no notice of its own when the host hides the window around it, because the
// child itself stays mapped. The parent's notice is therefore passed to its children as kUnmapped;
// their bVisible and bMapped do not change.
void X11Backend::ReportParentUnmapped(Window parent)
{
    std::vector<ViewId> vChildren;
    for (const auto& entry : m_views)
        if (entry.second.options.kind == ViewKind::kChild && entry.second.options.uNativeParent == uint64_t(parent))
            vChildren.push_back(entry.first);
    // A handler may destroy views meanwhile.
    for (ViewId child : vChildren) {
        if (!Usable() || !Find(child))
            continue;
        Event event;
        event.type = Event::Type::kUnmapped;
        event.view = child;
        Deliver(event);
    }
}

// Remembers who had the focus before a popup takes it, so it must run before XSetInputFocus. A
// second call while one is remembered changes nothing: otherwise the popup could overwrite the
// real previous holder.
void X11Backend::NoteFocusTaken(ViewRecord& record, ViewId view)
{
    if (record.options.kind != ViewKind::kPopup || record.bReturnFocus)
        return;
    Window focus = 0;
    int iRevert = 0;
    XGetInputFocus(m_pDisplay, &focus, &iRevert);
    // The popup already has the focus, and returning it to the popup itself would be of no use.
    if (ViewId(focus) == view)
        return;
    record.bReturnFocus = true;
    record.focusReturn = focus;
}

// Must run while the popup is still mapped. After an unmap the server has moved the focus by
// itself, the comparison below fails and the previous holder is not restored. Clearing
// bReturnFocus makes a destroy after a hide do nothing here.
void X11Backend::GiveFocusBack(ViewRecord& record, ViewId view)
{
    if (!record.bReturnFocus)
        return;
    record.bReturnFocus = false;
    Window focus = 0;
    int iRevert = 0;
    XGetInputFocus(m_pDisplay, &focus, &iRevert);
    // Someone else moved it meanwhile: it stays where they put it.
    if (ViewId(focus) != view)
        return;
    // The window it came from may be gone or unmapped by now; the server
    // then reverts the focus to the root once the popup is off the screen.
    BeginTrap();
    XSetInputFocus(m_pDisplay, record.focusReturn, RevertToParent, CurrentTime);
    EndTrap();
}

// Asks for the pointer on behalf of a visible popup that takes input. The grab is taken at once or
// stays noted in m_pendingPopupGrab, to be tried again at the map notice, at the release of the
// last held button or at the end of a swallowed press.
void X11Backend::GrabPointerForPopup(ViewId view)
{
    ViewRecord* pRecord = Find(view);
    // A tool-tip shown meanwhile leaves alone the grab a list waits for.
    if (!pRecord || !pRecord->bVisible || !pRecord->bTakesInput)
        return;
    // A rising number records who asked last. A menu with 1 opens a submenu with 2, and when the
    // submenu goes LatestInputPopup finds the menu again.
    pRecord->uGrabOrder = ++m_uGrabOrder;
    if (m_popupGrab == view) {
        if (m_pendingPopupGrab == view)
            m_pendingPopupGrab = 0;
        return;
    }
    // Noted before the attempt and cleared by TakePopupGrab on success, so a refused or postponed
    // grab is still on record.
    m_pendingPopupGrab = view;
    // While a button is down the pointer belongs to the view that got the press. Taking it now
    // would send the drag and the release to the popup.
    if (m_bSwallowingPress || (GetModifierState() & kHeldButtons))
        return;
    TakePopupGrab(view);
}

bool X11Backend::TakePopupGrab(ViewId view)
{
    // With owner events on, our own windows go on receiving their pointer events as usual and the
    // rest goes to the popup. The server refuses a window that is not viewable or a pointer
    // another program has grabbed, so the result must be checked.
    const bool bTaken = XGrabPointer(m_pDisplay, Window(view), True, kPointerGrabEvents, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    if (bTaken) {
        m_popupGrab = view;
        if (m_pendingPopupGrab == view)
            m_pendingPopupGrab = 0;
        // A new grab by the same connection replaces the old one. There is no separate press grab
        // left, and EndPress must not release the popup's.
        m_bPressGrab = false;
    }
    XFlush(m_pDisplay);
    return bTaken;
}

// Called when a popup is hidden, destroyed or closed by a press. It withdraws the view's claims
// and finds the pointer's next holder; for a view that holds and awaits nothing it does nothing.
void X11Backend::ReleasePopupGrab(ViewId view)
{
    if (view == 0)
        return;
    // A waiting claim passes to the popup that asked latest among the others, or to none.
    if (m_pendingPopupGrab == view)
        m_pendingPopupGrab = LatestInputPopup(view);
    // A press on the view itself ends as it goes.
    if (m_pressView == view)
        EndPress();
    if (m_popupGrab != view)
        return;
    // Cleared before the Usable check, so that a lost connection does not leave a dead popup noted
    // as holder.
    m_popupGrab = 0;
    if (!Usable())
        return;
    // The menu a submenu came from still takes input: the pointer is its.
    const ViewId next = LatestInputPopup(view);
    // The pointer is passed on by rank: a swallowed press keeps it, then a held press gets it for
    // its view, then the next popup takes it. It is let go when none of these applies. The first
    // two leave the next popup waiting.
    if (m_bSwallowingPress || HoldPointerForPress()) {
        if (next)
            m_pendingPopupGrab = next;
    } else if (!next || !TakePopupGrab(next)) {
        // Refused, it is tried again with the map's notice.
        if (next)
            m_pendingPopupGrab = next;
        XUngrabPointer(m_pDisplay, CurrentTime);
    }
    XFlush(m_pDisplay);
}

// Starts from order 0, so a popup that has not yet asked for the pointer is not chosen. The
// argument excludes the popup that is just leaving, whose record is still there.
ViewId X11Backend::LatestInputPopup(ViewId except) const
{
    ViewId latest = 0;
    uint64_t uOrder = 0;
    for (const auto& entry : m_views) {
        const ViewRecord& record = entry.second;
        if (entry.first != except && record.options.kind == ViewKind::kPopup && record.bVisible &&
            record.bTakesInput && record.uGrabOrder > uOrder) {
            latest = entry.first;
            uOrder = record.uGrabOrder;
        }
    }
    return latest;
}

// A popup's grab replaces the one the server makes for a press. If the popup goes while the button
// is down, this grab stands in, and the press's view still gets the moves and the release. False
// when there is no visible press view, no button is down any more or the server refuses.
bool X11Backend::HoldPointerForPress()
{
    ViewRecord* pRecord = Find(m_pressView);
    if (!pRecord || !pRecord->bVisible)
        return false;
    // Released meanwhile: its release waits in the queue.
    if (!(GetModifierState() & kHeldButtons))
        return false;
    // As the implicit grab of a press: no owner events.
    m_bPressGrab = XGrabPointer(m_pDisplay, Window(m_pressView), False, kPointerGrabEvents, GrabModeAsync,
                                GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    return m_bPressGrab;
}

// Grabs on the root window without owner events, so button events reach HandleXEvent with the root
// as their window and are discarded there until the last button is up.
void X11Backend::SwallowPress()
{
    // Put over the popup's grab without letting go in between: the release
    // cannot slip out to the window under the pointer.
    m_bSwallowingPress = XGrabPointer(m_pDisplay, m_root, False, ButtonPressMask | ButtonReleaseMask,
                                      GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
}

void X11Backend::EndSwallowedPress()
{
    // Cleared first, because GrabPointerForPopup takes nothing while it is set.
    m_bSwallowingPress = false;
    if (!Usable())
        return;
    XUngrabPointer(m_pDisplay, CurrentTime);
    if (m_pendingPopupGrab)
        GrabPointerForPopup(m_pendingPopupGrab);
    XFlush(m_pDisplay);
}

void X11Backend::EndPress()
{
    m_pressView = 0;
    // The grab the server makes for a press ends by itself with the last release. Just the one
    // made by HoldPointerForPress has to be undone.
    if (!m_bPressGrab)
        return;
    m_bPressGrab = false;
    if (Usable()) {
        XUngrabPointer(m_pDisplay, CurrentTime);
        XFlush(m_pDisplay);
    }
}

// Decides what a press means while a popup holds the pointer. Presses in the popup, or in another
// popup that takes input, return false and go their usual way. Presses elsewhere close the popup
// with a kFocusOut; the result then tells whether the press itself is used up.
bool X11Backend::ResignPopupOnPress(const XButtonEvent& button)
{
    const ViewId popup = m_popupGrab;
    ViewRecord* pPopup = Find(popup);
    // The holder's record has gone, so the grab is dropped and the press is handled as if there
    // were no popup.
    if (!pPopup) {
        ReleasePopupGrab(popup);
        return false;
    }
    // In a popup 200 wide, a press reported to it at x = 220 was made outside it and passes the
    // test below, although the window matches.
    const bool bOnPopup = ViewId(button.window) == popup;
    // With owner events, a press outside all of our windows comes to the
    // popup at a point outside it.
    if (bOnPopup && button.x >= 0 && button.y >= 0 && button.x < pPopup->rect.width &&
        button.y < pPopup->rect.height)
        return false;
    // A press another window of ours got where the popup now is was made
    // before the popup was on the screen: it is the popup's to take.
    const ViewRect& screen = pPopup->rect;
    if (!bOnPopup && button.x_root >= screen.x && button.y_root >= screen.y &&
        button.x_root < screen.x + screen.width && button.y_root < screen.y + screen.height)
        return false;
    // Another popup of ours that takes input (the menu a submenu came from)
    // is no outside: the press is its own.
    const ViewRecord* pOn = Find(ViewId(button.window));
    if (!bOnPopup && pOn && pOn->options.kind == ViewKind::kPopup && pOn->bVisible && pOn->bTakesInput)
        return false;
    // Suppresses the server's later FocusOut for this popup until ShowView clears it again.
    pPopup->bResignedByPress = true;
    // The press closes the popup and does nothing else: the program under
    // it hears neither half. (Replaying it there would take a grab that
    // freezes the desktop's pointer after every event until our thread,
    // which the host pumps, lets it go.)
    if (bOnPopup)
        SwallowPress();
    // Comes after SwallowPress: with m_bSwallowingPress set, it hands the pointer on as a waiting
    // claim and does not release it.
    ReleasePopupGrab(popup);
    Event event;
    event.type = Event::Type::kFocusOut;
    event.view = popup;
    Deliver(event);
    // A press on another view of ours has closed the popup and still takes effect in that view;
    // one outside our windows is used up.
    return bOnPopup;
}

void X11Backend::HandleConfigure(const XConfigureEvent& configure)
{
    const Window window = configure.window;
    if (ViewRecord* pRecord = Find(ViewId(window))) {
        ViewRect rect{configure.x, configure.y, configure.width, configure.height};
        // A top-level window under a window manager reports its place in
        // the manager's frame: ask where its client area is on screen.
        if (pRecord->options.kind == ViewKind::kTopLevel)
            rect = ReadScreenRect(window, rect);
        // SetViewRect writes the rectangle before the server confirms it, so the echo of our own
        // request compares equal and is not reported. A place or size chosen by the manager
        // differs and becomes a kGeometry event.
        if (rect != pRecord->rect) {
            pRecord->rect = rect;
            Event event;
            event.type = Event::Type::kGeometry;
            event.view = ViewId(window);
            event.rect = rect;
            Deliver(event);
        }
        return;
    }
    // A wrapper's window changed size: its child views follow.
    for (auto& entry : m_views) {
        ViewRecord& record = entry.second;
        if (record.options.kind != ViewKind::kChild || record.options.uNativeParent != uint64_t(window))
            continue;
        // The child reaches from its own offset to the parent's edge: at x = 10 in a parent 800
        // wide it becomes 790 wide. X refuses a size of zero, hence the minimum of 1. The record
        // is not changed here; the child's own ConfigureNotify does that and tells the sink.
        const int nWidth = std::max(configure.width - record.rect.x, 1);
        const int nHeight = std::max(configure.height - record.rect.y, 1);
        if (nWidth != record.rect.width || nHeight != record.rect.height)
            XResizeWindow(m_pDisplay, Window(entry.first), unsigned(nWidth), unsigned(nHeight));
    }
}

void X11Backend::HandleKey(XKeyEvent& key)
{
    const bool bPress = key.type == KeyPress;
    const unsigned uKeyCode = key.keycode & 0xFF;
    // Tested before the bit is set below. With detectable repeat a held key gives press, press,
    // release: the second press finds its bit set, and the release clears it.
    const bool bRepeat = bPress && m_keysDown.test(uKeyCode);
    m_keysDown.set(uKeyCode, bPress);
    // The keysym with Shift, Caps Lock and Num Lock applied; Control does
    // not change it.
    KeySym keySym = NoSymbol;
    // Receives the typed text, which is not used; the call is made for the keysym.
    char buffer[16];
    XLookupString(&key, buffer, sizeof(buffer), &keySym, nullptr);
    RawKey raw;
    raw.view = ViewId(key.window);
    raw.bPress = bPress;
    raw.uCharacter = CharacterForKeySym(uint32_t(keySym));
    raw.uState = key.state & kStateBits;
    raw.bRepeat = bRepeat;
    raw.uKeySym = uint32_t(keySym);
    // Without a keysym, or for one Xlib has no name for, sKeyName stays empty.
    if (const char* pName = keySym == NoSymbol ? nullptr : XKeysymToString(keySym))
        raw.sKeyName = pName;
    raw.uKeyCode = uKeyCode;
    raw.uTimeMs = uint32_t(key.time);
    raw.x = key.x;
    raw.y = key.y;
    Event event;
    if (!m_translator.Translate(raw, event))
        return;
    // Every bit the server gave (Num Lock's, the group's), as the wrapper
    // and a screen reader read them.
    event.uState = key.state;
    Deliver(event);
}

// Sends a key the view did not use to the host's window. It works for child views and for events
// with a key code; one without a code cannot be rebuilt for the server.
void X11Backend::PassKeyOn(const Event& key)
{
    ViewRecord* pRecord = Find(key.view);
    if (!Usable() || !pRecord || key.type != Event::Type::kKey || key.uKeyCode == 0 ||
        pRecord->options.kind != ViewKind::kChild)
        return;
    // The wrapper's window gets the key as if we had not selected it; the
    // key may have waited, so it is made again from what the event kept.
    const Window parent = Window(pRecord->options.uNativeParent);
    XKeyEvent forwarded{};
    forwarded.type = key.nKind == 0 ? KeyPress : KeyRelease;
    forwarded.display = m_pDisplay;
    forwarded.window = parent;
    forwarded.root = m_root;
    forwarded.subwindow = Window(key.view);
    forwarded.time = Time(key.uTimeMs);
    // View positions become parent positions by adding the child's offset: x = 15 in a view at x =
    // 10 is 25 in the parent.
    forwarded.x = key.x + pRecord->rect.x;
    forwarded.y = key.y + pRecord->rect.y;
    const ViewRect screen = GetViewScreenRect(key.view);
    forwarded.x_root = screen.x + key.x;
    forwarded.y_root = screen.y + key.y;
    forwarded.state = key.uState;
    forwarded.keycode = key.uKeyCode;
    forwarded.same_screen = True;
    // With propagation on, the server passes the key up to an ancestor when no client selected it
    // on the parent. The receiver sees it marked as a sent event.
    XSendEvent(m_pDisplay, parent, True, forwarded.type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&forwarded));
    XFlush(m_pDisplay);
}

// Replaces the position and keeps the size it is given. When the translation fails the rectangle
// comes back unchanged. This waits for the server's answer.
ViewRect X11Backend::ReadScreenRect(Window window, const ViewRect& rect)
{
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(m_pDisplay, window, m_root, 0, 0, &x, &y, &child))
        return rect;
    return ViewRect{x, y, rect.width, rect.height};
}

// Writes the complete set of hints from the record, so the record must hold the new rectangle and
// limits before the call.
void X11Backend::ApplySizeHints(Window window, const ViewRecord& record)
{
    XSizeHints* pHints = XAllocSizeHints();
    if (!pHints)
        return;
    const ViewOptions& options = record.options;
    // Static gravity: the position we give is the client area's.
    pHints->flags = PPosition | USPosition | PSize | PWinGravity;
    pHints->x = record.rect.x;
    pHints->y = record.rect.y;
    pHints->width = record.rect.width;
    pHints->height = record.rect.height;
    pHints->win_gravity = StaticGravity;
    // A fixed size is expressed as equal minimum and maximum. These follow the current size, so
    // SetViewRect has to write the hints before it asks for a new one, or the manager may hold the
    // window to the old size.
    if (!options.bResizable) {
        pHints->flags |= PMinSize | PMaxSize;
        pHints->min_width = pHints->max_width = record.rect.width;
        pHints->min_height = pHints->max_height = record.rect.height;
    } else {
        // X has one flag for both directions, so one limit brings the other along with a neutral
        // value: a minimum of 200 × 0 is written as 200 × 1, a maximum of 0 × 600 as 32767 × 600.
        if (options.nMinWidth > 0 || options.nMinHeight > 0) {
            pHints->flags |= PMinSize;
            pHints->min_width = std::max(options.nMinWidth, 1);
            pHints->min_height = std::max(options.nMinHeight, 1);
        }
        if (options.nMaxWidth > 0 || options.nMaxHeight > 0) {
            pHints->flags |= PMaxSize;
            pHints->max_width = options.nMaxWidth > 0 ? options.nMaxWidth : 32767;
            pHints->max_height = options.nMaxHeight > 0 ? options.nMaxHeight : 32767;
        }
    }
    XSetWMNormalHints(m_pDisplay, window, pHints);
    XFree(pHints);
}

void X11Backend::ApplyWindowManagerHints(Window window, const ViewOptions& options)
{
    // Without WM_DELETE_WINDOW a manager closes the window by cutting the program's connection.
    // With it the close arrives as a message and becomes kCloseRequest.
    Atom protocols[] = {GetAtom("WM_DELETE_WINDOW"), GetAtom("_NET_WM_PING")};
    XSetWMProtocols(m_pDisplay, window, protocols, 2);
    XClassHint classHint;
    // XClassHint has pointers to non-const characters, so the names are local arrays that need to
    // live until XSetClassHint returns.
    char sName[] = "scrall";
    char sClass[] = "Scrall";
    classHint.res_name = sName;
    classHint.res_class = sClass;
    XSetClassHint(m_pDisplay, window, &classHint);
    const long pid = long(getpid());
    XChangeProperty(m_pDisplay, window, GetAtom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // Format 32 properties are arrays of long in Xlib.
    MotifHints motif{};
    motif.flags = kMotifFunctions | kMotifDecorations;
    // The value 1 asks for the full set of decorations and 0 for none. The functions are listed
    // one by one, so what is left out, such as resizing for a fixed window, is withheld.
    motif.decorations = options.bBorderless ? 0 : 1;
    motif.functions = kMotifMove | kMotifMinimize;
    if (options.bResizable)
        motif.functions |= kMotifResize | kMotifMaximize;
    if (options.bClosable)
        motif.functions |= kMotifClose;
    const Atom motifAtom = GetAtom("_MOTIF_WM_HINTS");
    XChangeProperty(m_pDisplay, window, motifAtom, motifAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&motif), 5);
    const long type = long(GetAtom(options.bUtility ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_NORMAL"));
    XChangeProperty(m_pDisplay, window, GetAtom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
}

// Makes the window and its record but leaves it unmapped; ShowView brings it to the screen. The
// result is 0 when the connection is unusable, a child has no native parent, or the server
// refuses.
ViewId X11Backend::CreateView(const ViewOptions& options)
{
    if (!Usable())
        return 0;
    if (options.kind == ViewKind::kChild && options.uNativeParent == 0)
        return 0;
    Window parent = m_root;
    XSetWindowAttributes attributes{};
    // A window whose visual differs from its parent's is refused with BadMatch unless both a
    // colormap and a border pixel are given, even with a border width of 0.
    attributes.colormap = m_colormap;
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    // On a resize the server keeps the old picture at the top left corner, where the default would
    // discard it and make the view flash.
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = kViewEventMask;
    unsigned long uMask = CWColormap | CWBorderPixel | CWBackPixel | CWBitGravity | CWEventMask;
    // Override-redirect keeps the window manager away: no frame, no placement and no delay before
    // the map. ShowView relies on this for its immediate grab.
    if (options.kind == ViewKind::kPopup) {
        attributes.override_redirect = True;
        attributes.save_under = True;
        uMask |= CWOverrideRedirect | CWSaveUnder;
    }
    // The native parent belongs to the host and may be gone already, so everything up to the
    // window's creation is trapped.
    BeginTrap();
    if (options.kind == ViewKind::kChild) {
        parent = Window(options.uNativeParent);
        // Its size changes reach us; keep what else this connection selects
        // there (the parent may be a window of ours).
        XWindowAttributes parentAttributes{};
        if (!XGetWindowAttributes(m_pDisplay, parent, &parentAttributes)) {
            EndTrap();
            return 0;
        }
        XSelectInput(m_pDisplay, parent, parentAttributes.your_event_mask | StructureNotifyMask);
    }
    ViewRecord record;
    record.options = options;
    record.rect = options.rect;
    record.rect.width = std::max(record.rect.width, 1);
    record.rect.height = std::max(record.rect.height, 1);
    const Window window = XCreateWindow(m_pDisplay, parent, record.rect.x, record.rect.y,
                                        unsigned(record.rect.width), unsigned(record.rect.height), 0, 24,
                                        InputOutput, m_pVisual, uMask, &attributes);
    // XCreateWindow hands out an id without waiting for the server, so an id alone proves nothing.
    // The trap's result tells whether the window exists.
    if (!EndTrap() || window == 0) {
        if (window && !m_bDisconnected)
            XDestroyWindow(m_pDisplay, window);
        return 0;
    }
    if (options.kind == ViewKind::kTopLevel) {
        ApplyWindowManagerHints(window, options);
        ApplySizeHints(window, record);
    }
    if (options.kind == ViewKind::kPopup) {
        // Shows only until made a popup that takes input: presses, clicks
        // and the wheel go through to whatever lies beneath.
        record.bTakesInput = false;
        if (m_bShape)
            XShapeCombineRectangles(m_pDisplay, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
    const ViewId view = ViewId(window);
    // The record has to be in place before SetTitle and SetTransientFor, which look the view up
    // and do nothing for an unknown one.
    m_views.emplace(view, std::move(record));
    SetTitle(view, options.sTitle);
    if (options.transientFor)
        SetTransientFor(view, options.transientFor);
    XFlush(m_pDisplay);
    return view;
}

// Removes the view at the caller's request and sends no kDestroyed for it. Focus and pointer are
// handed on first, then the record goes, and last the window.
void X11Backend::DestroyView(ViewId view)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord)
        return;
    // Copied because the record is erased before the native parent's selection is looked at.
    const ViewOptions options = pRecord->options;
    if (m_pDnd)
        m_pDnd->ForgetView(Window(view));
    GiveFocusBack(*pRecord, view);
    ReleaseSharedImage(*pRecord);
    ReleasePopupGrab(view);
    m_views.erase(view);
    // Nothing of ours is left to hear the swallowed press's release: the
    // pointer is let go now, not held for a pump that may never come.
    if (m_bSwallowingPress && m_views.empty())
        EndSwallowedPress();
    if (m_pendingFocus == view)
        m_pendingFocus = 0;
    m_translator.ResetClicks();
    // Gone already when the wrapper destroyed its window first; the error
    // handler takes the complaint.
    XDestroyWindow(m_pDisplay, Window(view));
    if (options.kind == ViewKind::kChild) {
        bool bParentStillUsed = false;
        for (const auto& entry : m_views)
            bParentStillUsed = bParentStillUsed || (entry.second.options.kind == ViewKind::kChild &&
                                                    entry.second.options.uNativeParent == options.uNativeParent);
        // A parent that is itself one of our views has its own event mask and keeps it. For a
        // host's window the selection ends with the last child in it.
        const bool bParentIsOurs = Find(ViewId(options.uNativeParent)) != nullptr;
        if (!bParentStillUsed && !bParentIsOurs)
            XSelectInput(m_pDisplay, Window(options.uNativeParent), NoEventMask);
    }
    XFlush(m_pDisplay);
}

void X11Backend::ShowView(ViewId view, bool bActivate)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord)
        return;
    // Set at once as the caller's wish. GrabPointerForPopup needs it, while bMapped waits for the
    // server's notice.
    pRecord->bVisible = true;
    pRecord->bResignedByPress = false;
    if (pRecord->options.kind == ViewKind::kTopLevel && !pRecord->bMapped)
        pRecord->bPlaceFrame = true;
    // A child is mapped where it stands among the host's windows; the others come to the top.
    if (pRecord->options.kind == ViewKind::kChild)
        XMapWindow(m_pDisplay, Window(view));
    else
        XMapRaised(m_pDisplay, Window(view));
    // No manager stands between an override-redirect window and its map:
    // it is viewable for the next request, so the grab follows at once (a
    // refusal is tried again with the map's notice).
    if (pRecord->options.kind == ViewKind::kPopup)
        GrabPointerForPopup(view);
    // A view that is not mapped yet gets its focus noted here and set with the map notice.
    if (bActivate)
        MakeKeyView(view);
    XFlush(m_pDisplay);
}

void X11Backend::HideView(ViewId view)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord)
        return;
    // Cleared before the hand-overs below, so the leaving view cannot be given the pointer again.
    pRecord->bVisible = false;
    // A focus still waiting for the map must not arrive if the view is shown again without
    // activation.
    if (m_pendingFocus == view)
        m_pendingFocus = 0;
    GiveFocusBack(*pRecord, view);
    ReleasePopupGrab(view);
    // A managed window leaves the screen by the withdraw protocol.
    if (pRecord->options.kind == ViewKind::kTopLevel)
        XWithdrawWindow(m_pDisplay, Window(view), DefaultScreen(m_pDisplay));
    else
        XUnmapWindow(m_pDisplay, Window(view));
    XFlush(m_pDisplay);
}

// Answers what was asked for with ShowView or HideView, not whether the server has mapped the
// window already.
bool X11Backend::IsViewVisible(ViewId view)
{
    ViewRecord* pRecord = Find(view);
    return Usable() && pRecord && pRecord->bVisible;
}

void X11Backend::RaiseView(ViewId view)
{
    if (!Usable() || !Find(view))
        return;
    XRaiseWindow(m_pDisplay, Window(view));
    XFlush(m_pDisplay);
}

void X11Backend::MakePopupTakeInput(ViewId view)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord)
        return;
    if (!pRecord->bTakesInput) {
        // Undoes the empty input region from CreateView: a mask of None restores the default one,
        // the whole window. Calling this again for such a popup just raises it and renews its
        // claim to the pointer.
        pRecord->bTakesInput = true;
        if (m_bShape)
            XShapeCombineMask(m_pDisplay, Window(view), ShapeInput, 0, 0, None, ShapeSet);
    }
    XRaiseWindow(m_pDisplay, Window(view));
    if (pRecord->options.kind == ViewKind::kPopup)
        GrabPointerForPopup(view);
    XFlush(m_pDisplay);
}

void X11Backend::LowerView(ViewId view)
{
    if (!Usable() || !Find(view))
        return;
    XLowerWindow(m_pDisplay, Window(view));
    XFlush(m_pDisplay);
}

// Applies the limits and the minimum size of 1, then updates the record at once, so GetViewRect
// answers the new rectangle before the server has acted.
void X11Backend::SetViewRect(ViewId view, const ViewRect& rect)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord)
        return;
    const ViewOptions& options = pRecord->options;
    ViewRect limited = LimitViewSize(rect, options);
    limited.width = std::max(limited.width, 1);
    limited.height = std::max(limited.height, 1);
    // A request that the limits reduce to the present rectangle ends here without a call to the
    // server.
    if (limited == pRecord->rect)
        return;
    pRecord->rect = limited;
    if (options.kind == ViewKind::kTopLevel)
        ApplySizeHints(Window(view), *pRecord);
    XMoveResizeWindow(m_pDisplay, Window(view), limited.x, limited.y, unsigned(limited.width),
                      unsigned(limited.height));
    XFlush(m_pDisplay);
}

// Answers from the record without asking the server. For a child the position is relative to its
// native parent; for popups and top-level views it is on the screen.
ViewRect X11Backend::GetViewRect(ViewId view)
{
    ViewRecord* pRecord = Find(view);
    return Usable() && pRecord ? pRecord->rect : ViewRect();
}

ViewRect X11Backend::GetViewScreenRect(ViewId view)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord)
        return ViewRect();
    // A popup is a direct child of the root, so its rectangle is already in screen coordinates.
    if (pRecord->options.kind == ViewKind::kPopup)
        return pRecord->rect;
    return ReadScreenRect(Window(view), pRecord->rect);
}

// The title goes into the modern property and the older one, for managers that read just WM_NAME.
// The length is in bytes of UTF-8; no terminating zero is sent. Child views have no title bar and
// are skipped.
void X11Backend::SetTitle(ViewId view, const std::string& sTitle)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord || pRecord->options.kind == ViewKind::kChild)
        return;
    const Atom utf8 = GetAtom("UTF8_STRING");
    const unsigned char* pText = reinterpret_cast<const unsigned char*>(sTitle.data());
    XChangeProperty(m_pDisplay, Window(view), GetAtom("_NET_WM_NAME"), utf8, 8, PropModeReplace, pText,
                    int(sTitle.size()));
    XChangeProperty(m_pDisplay, Window(view), XA_WM_NAME, utf8, 8, PropModeReplace, pText, int(sTitle.size()));
    XFlush(m_pDisplay);
}

// Changes the limits for later sizes and does not resize a view that is now outside them.
// SetViewRect applies them for the program, the manager's hints for the user.
void X11Backend::SetSizeLimits(ViewId view, int nMinWidth, int nMinHeight, int nMaxWidth, int nMaxHeight)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord)
        return;
    pRecord->options.nMinWidth = nMinWidth;
    pRecord->options.nMinHeight = nMinHeight;
    pRecord->options.nMaxWidth = nMaxWidth;
    pRecord->options.nMaxHeight = nMaxHeight;
    if (pRecord->options.kind == ViewKind::kTopLevel) {
        ApplySizeHints(Window(view), *pRecord);
        XFlush(m_pDisplay);
    }
}

void X11Backend::SetTransientFor(ViewId view, ViewId owner)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord || pRecord->options.kind == ViewKind::kChild)
        return;
    // Keeps the owner as given, even when it is a popup, because GetOwnerWindowId follows these
    // links. The hint below gets the top-level client found at their end.
    pRecord->options.transientFor = owner;
    // A manager ties a window only to a top-level client it manages.
    const Window ownerWindow = owner ? Window(GetOwnerWindowId(owner)) : None;
    // With no owner, or one that leads back to this window, an earlier hint is removed and does
    // not linger.
    if (ownerWindow && ownerWindow != Window(view))
        XSetTransientForHint(m_pDisplay, Window(view), ownerWindow);
    else
        XDeleteProperty(m_pDisplay, Window(view), XA_WM_TRANSIENT_FOR);
    XFlush(m_pDisplay);
}

// Finds the window a manager knows for a view. A submenu opened from a menu over a dialog leads
// through both popups to the dialog's id; a child view leads up through the host's windows to its
// client. The result is 0 when there is none.
uint64_t X11Backend::GetOwnerWindowId(ViewId view)
{
    if (!Usable())
        return 0;
    // A popup of ours is no manager's: the window it was opened over
    // stands for it.
    for (int nDepth = 0; nDepth < 8; ++nDepth) {
        // The count of steps limits the walk, so popups that name each other as owners cannot hold
        // it forever.
        const ViewRecord* pRecord = Find(view);
        if (!pRecord || pRecord->options.kind != ViewKind::kPopup || !pRecord->options.transientFor)
            break;
        view = pRecord->options.transientFor;
    }
    const ViewRecord* pRecord = Find(view);
    if (pRecord && pRecord->options.kind == ViewKind::kTopLevel)
        return uint64_t(view);
    BeginTrap();
    const Window client = TopLevelClientOf(Window(view));
    return EndTrap() ? uint64_t(client) : 0;
}

// Opens a period in which another process's windows are tied above the view's top level. The
// number it returns goes to KeepProcessAbove once the process id is known, and to EndKeepingAbove;
// 0 means there was no owner to tie to.
uint64_t X11Backend::BeginKeepingAbove(ViewId view)
{
    const Window owner = Window(GetOwnerWindowId(view));
    if (!owner)
        return 0;
    const uint64_t uKeeping = m_uNextKeeping++;
    m_keeping[uKeeping].owner = owner;
    WatchRoot();
    return uKeeping;
}

// Affects windows whose map or reparent notice is handled from now on: those already shown are not
// searched. Ids of 0 or less and unknown numbers are ignored.
void X11Backend::KeepProcessAbove(uint64_t uKeeping, int iProcessId)
{
    auto it = m_keeping.find(uKeeping);
    if (it != m_keeping.end() && iProcessId > 0)
        it->second.iProcessId = iProcessId;
}

// Stops the watching when this was the last period. Ties already made are not undone.
void X11Backend::EndKeepingAbove(uint64_t uKeeping)
{
    if (m_keeping.erase(uKeeping))
        WatchRoot();
}

void X11Backend::WatchRoot()
{
    if (!Usable())
        return;
    // What else of ours listens on the root stays.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_pDisplay, m_root, &attributes))
        return;
    // Changes just the one bit this feature needs: on while a period is open, off when m_keeping
    // is empty.
    const long nMask = (attributes.your_event_mask & ~SubstructureNotifyMask) | GetWatchedMask(m_root);
    if (nMask != attributes.your_event_mask)
        XSelectInput(m_pDisplay, m_root, nMask);
    XFlush(m_pDisplay);
}

// Handles a window that has appeared on the root or been framed. The window is either a remembered
// frame, whose client is tied once more, or a client to be examined: process, machine and existing
// hints must all agree before it is tied to the owner.
void X11Backend::KeepAboveOwner(Window window, Window frame)
{
    if (!Usable())
        return;
    // A manager that framed a window of the process may have read its hints
    // before it was tied and listened for their changes only after: once it
    // shows the frame, the tie is told again.
    for (auto& entry : m_keeping) {
        auto it = entry.second.frames.find(window);
        if (it != entry.second.frames.end()) {
            // Read before the erase, which invalidates the iterator.
            const Window client = it->second;
            entry.second.frames.erase(it);
            BeginTrap();
            Window transientFor = None;
            // Writes the hint again when it is missing or still names our owner, since the write
            // itself notifies the manager. A hint the program has meanwhile set to another window
            // is respected.
            if (!XGetTransientForHint(m_pDisplay, client, &transientFor) || transientFor == entry.second.owner)
                XSetTransientForHint(m_pDisplay, client, entry.second.owner);
            EndTrap();
            return;
        }
    }
    Atom type = None;
    int iFormat = 0;
    unsigned long uItems = 0;
    unsigned long uAfter = 0;
    unsigned char* pData = nullptr;
    BeginTrap();
    long nProcessId = 0;
    if (XGetWindowProperty(m_pDisplay, window, GetAtom("_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type, &iFormat,
                           &uItems, &uAfter, &pData) == Success &&
        pData) {
        if (iFormat == 32 && uItems == 1)
            nProcessId = *reinterpret_cast<const long*>(pData);
        XFree(pData);
        pData = nullptr;
    }
    // The program's own process, or one of its group's (the dialog a wrapper
    // runs as its child).
    const pid_t group = nProcessId > 0 ? getpgid(pid_t(nProcessId)) : -1;
    // The period whose process this is, or null. A process that leads group 4000 and starts a
    // child 4012 in that group has both matched, the child through getpgid.
    Keeping* pKeeping = nullptr;
    for (auto& entry : m_keeping)
        if (nProcessId > 0 && (entry.second.iProcessId == nProcessId || entry.second.iProcessId == group))
            pKeeping = &entry.second;
    // A process id is only its own on the machine it names.
    bool bOurs = false;
    // The owner is left out so that a window is not tied to itself.
    if (pKeeping && pKeeping->owner != window &&
        XGetWindowProperty(m_pDisplay, window, XA_WM_CLIENT_MACHINE, 0, 256, False, XA_STRING, &type, &iFormat,
                           &uItems, &uAfter, &pData) == Success &&
        pData) {
        char hostName[256] = {};
        // The whole name must have been read, nothing left over, and it must equal this machine's
        // name exactly. One byte less than the buffer is offered to gethostname, which keeps the
        // result terminated.
        bOurs = iFormat == 8 && uAfter == 0 && gethostname(hostName, sizeof hostName - 1) == 0 &&
                std::string(reinterpret_cast<const char*>(pData), uItems) == hostName;
        XFree(pData);
    }
    // A window its manager does not keep, or one tied by the program itself
    // (a question over its dialog), is left as it is.
    XWindowAttributes attributes;
    Window transientFor = None;
    if (bOurs && XGetWindowAttributes(m_pDisplay, window, &attributes) && !attributes.override_redirect &&
        !XGetTransientForHint(m_pDisplay, window, &transientFor)) {
        XSetTransientForHint(m_pDisplay, window, pKeeping->owner);
        // Remembered for a framed client, so the frame's own map notice finds its way back to it.
        // A plain map notice passes None, and nothing is kept.
        if (frame)
            pKeeping->frames[frame] = window;
    }
    EndTrap();
}

// Climbs from a window to the client that carries WM_STATE, the mark a manager puts on its
// clients. Unmarked trees give the root's direct child. None means that the walk failed, started
// at the root or passed 32 levels. Callers trap errors around it.
Window X11Backend::TopLevelClientOf(Window window)
{
    const Atom wmState = GetAtom("WM_STATE");
    for (int nDepth = 0; nDepth < 32 && window && window != m_root; ++nDepth) {
        Atom type = None;
        int iFormat = 0;
        unsigned long uItems = 0;
        unsigned long uAfter = 0;
        unsigned char* pData = nullptr;
        // Reads zero items: the returned type alone tells whether the property exists.
        if (XGetWindowProperty(m_pDisplay, window, wmState, 0, 0, False, AnyPropertyType, &type, &iFormat, &uItems,
                               &uAfter, &pData) == Success) {
            if (pData)
                XFree(pData);
            if (type != None)
                return window;
        }
        const Window parent = ParentOf(window);
        if (parent == None)
            return None;
        // No manager has marked it: the root's child is the top level.
        if (parent == m_root)
            return window;
        window = parent;
    }
    return None;
}

// Runs at the first map notice after a show. A frame's title bar lies above and its border left of
// the client area, so a client placed at the edge of the screen can have both out of reach.
void X11Backend::KeepFrameOnScreen(ViewId view)
{
    ViewRecord* pRecord = Find(view);
    if (!pRecord)
        return;
    // The manager's frame is the root's child our window lies in.
    Window frame = Window(view);
    BeginTrap();
    for (int nDepth = 0; nDepth < 32; ++nDepth) {
        const Window parent = ParentOf(frame);
        if (parent == m_root || parent == None)
            break;
        frame = parent;
    }
    Window rootReturn = 0;
    int nFrameX = 0;
    int nFrameY = 0;
    unsigned uWidth = 0;
    unsigned uHeight = 0;
    unsigned uBorder = 0;
    unsigned uDepth = 0;
    const bool bRead = XGetGeometry(m_pDisplay, frame, &rootReturn, &nFrameX, &nFrameY, &uWidth, &uHeight,
                                    &uBorder, &uDepth) != 0;
    const ViewRect client = ReadScreenRect(Window(view), pRecord->rect);
    // No frame of a manager was found, or a window vanished while it was read: the view stays
    // where it is.
    if (!EndTrap() || !bRead || frame == Window(view))
        return;
    // The usable area of the screen the client area begins on; the title
    // bar and its buttons must stay within reach of the mouse.
    const std::vector<ScreenInfo> vScreens = GetScreens();
    // The first screen serves when the client area begins on none of them.
    ViewRect area = vScreens.empty() ? ViewRect{0, 0, 0, 0} : vScreens.front().workArea;
    for (const ScreenInfo& screen : vScreens) {
        const ViewRect& bounds = screen.bounds;
        if (client.x >= bounds.x && client.x < bounds.x + bounds.width && client.y >= bounds.y &&
            client.y < bounds.y + bounds.height) {
            area = screen.workArea;
            break;
        }
    }
    // Moves right and down but not back: with the work area starting at y = 30 and the frame at y
    // = 10, nDy is 20. The client moves by the same amount as its frame has to.
    const int nDx = std::max(area.x - nFrameX, 0);
    const int nDy = std::max(area.y - nFrameY, 0);
    if (nDx == 0 && nDy == 0)
        return;
    // The move's notice brings the new place to the record and the view.
    XMoveWindow(m_pDisplay, Window(view), client.x + nDx, client.y + nDy);
    XFlush(m_pDisplay);
}

void X11Backend::SetOpacity(ViewId view, uint8_t uAlpha)
{
    // Only a window of our own: an embedded view's top level is the host's.
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord || pRecord->options.kind != ViewKind::kTopLevel)
        return;
    // The property has 32 bits, so the byte is repeated in all four places: 0x80 becomes
    // 0x80808080. Values below 51 are raised to it, which keeps a window faintly visible: 0 gives
    // 0x33333333.
    const long opacity = long(unsigned(std::max<uint8_t>(uAlpha, 51)) * 0x01010101u);
    XChangeProperty(m_pDisplay, Window(view), GetAtom("_NET_WM_WINDOW_OPACITY"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&opacity), 1);
    XFlush(m_pDisplay);
}

// Makes no request to the server. The area waits in the record, HasPendingEvents turns true, and
// the next dispatch delivers it as an exposure. Empty areas are ignored.
void X11Backend::InvalidateView(ViewId view, const ViewRect& area)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord || area.width <= 0 || area.height <= 0)
        return;
    std::vector<ViewRect>& vDamage = pRecord->vDamage;
    if (std::find(vDamage.begin(), vDamage.end(), area) == vDamage.end())
        vDamage.push_back(area);
}

void X11Backend::ReleaseSharedImage(ViewRecord& record)
{
    if (!record.pImage)
        return;
    SharedImage& image = *record.pImage;
    // The server can be told to detach while the connection works; after a loss it has done so by
    // itself, and just our side remains to be released.
    if (m_pDisplay && !m_bDisconnected)
        XShmDetach(m_pDisplay, &image.segment);
    if (image.pImage) {
        image.pImage->data = nullptr; // the segment is not Xlib's to free
        XDestroyImage(image.pImage);
    }
    if (image.segment.shmaddr)
        shmdt(image.segment.shmaddr);
    record.pImage.reset();
}

// Copies one area into the view's shared image and asks the server to draw it from there. False
// means shared memory does not work on this connection: m_bShm goes off, and Present sends this
// area and later ones over the connection.
bool X11Backend::PresentShared(ViewRecord& record, Window window, const uint32_t* pPixels, int nStride,
                               const ViewRect& area)
{
    const int nWidth = record.rect.width;
    const int nHeight = record.rect.height;
    // The image has the view's size, so after a resize a new one is made.
    if (record.pImage && (record.pImage->nWidth != nWidth || record.pImage->nHeight != nHeight))
        ReleaseSharedImage(record);
    if (!record.pImage) {
        std::unique_ptr<SharedImage> pImage(new SharedImage());
        pImage->nWidth = nWidth;
        pImage->nHeight = nHeight;
        pImage->pImage = XShmCreateImage(m_pDisplay, m_pVisual, 24, ZPixmap, nullptr, &pImage->segment,
                                         unsigned(nWidth), unsigned(nHeight));
        // The copy below writes whole 32-bit words, so another pixel size cannot be used.
        if (!pImage->pImage || pImage->pImage->bits_per_pixel != 32) {
            if (pImage->pImage)
                XDestroyImage(pImage->pImage);
            m_bShm = false;
            return false;
        }
        const size_t uBytes = size_t(pImage->pImage->bytes_per_line) * size_t(nHeight);
        pImage->segment.shmid = shmget(IPC_PRIVATE, uBytes, IPC_CREAT | 0600);
        void* pAddress = pImage->segment.shmid >= 0 ? shmat(pImage->segment.shmid, nullptr, 0) : nullptr;
        // shmat reports failure as -1 and not as null.
        if (pAddress == reinterpret_cast<void*>(-1))
            pAddress = nullptr;
        bool bAttached = false;
        if (pAddress) {
            pImage->segment.shmaddr = pImage->pImage->data = static_cast<char*>(pAddress);
            pImage->segment.readOnly = True;
            // A server on another machine refuses the segment.
            BeginTrap();
            XShmAttach(m_pDisplay, &pImage->segment);
            // The trap's round trip also makes sure the server has attached before the segment is
            // marked for removal below.
            bAttached = EndTrap();
        }
        if (pImage->segment.shmid >= 0)
            shmctl(pImage->segment.shmid, IPC_RMID, nullptr); // freed once both sides detach
        if (!bAttached) {
            // The memory came from shmat, and XDestroyImage would otherwise try to free it.
            pImage->pImage->data = nullptr;
            XDestroyImage(pImage->pImage);
            if (pAddress)
                shmdt(pAddress);
            m_bShm = false;
            return false;
        }
        record.pImage = std::move(pImage);
    }
    XImage* pImage = record.pImage->pImage;
    // The image's rows may be padded and the caller's stride may be wider than the view, so source
    // and target advance by different row lengths.
    const int nRowWords = pImage->bytes_per_line / 4;
    uint32_t* pTarget = reinterpret_cast<uint32_t*>(pImage->data);
    for (int y = area.y; y < area.y + area.height; ++y)
        std::memcpy(pTarget + size_t(y) * size_t(nRowWords) + size_t(area.x),
                    pPixels + size_t(y) * size_t(nStride) + size_t(area.x), size_t(area.width) * 4u);
    // Asks for no completion event; Present waits with XSync instead.
    XShmPutImage(m_pDisplay, window, m_gc, pImage, area.x, area.y, area.x, area.y, unsigned(area.width),
                 unsigned(area.height), False);
    return true;
}

// Draws the listed areas of a picture whose origin is the view's top left corner. nStride counts
// pixels, not bytes, and must be at least nWidth. The pixels are needed during the call only.
void X11Backend::Present(ViewId view, const uint32_t* pPixels, int nWidth, int nHeight, int nStride,
                         const ViewRect* pAreas, size_t uAreaCount)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord || !pPixels || nWidth <= 0 || nHeight <= 0 || nStride < nWidth)
        return;
    // Picture and view can differ in size while a resize is under way: of a picture 800 wide, a
    // view now 700 wide gets 700 columns.
    const int nClipWidth = std::min(nWidth, pRecord->rect.width);
    const int nClipHeight = std::min(nHeight, pRecord->rect.height);
    const Window window = Window(view);
    bool bSharedUsed = false;
    XImage* pImage = nullptr;
    for (size_t i = 0; i < uAreaCount; ++i) {
        ViewRect area = pAreas[i];
        if (!Clip(area, nClipWidth, nClipHeight))
            continue;
        if (m_bShm && PresentShared(*pRecord, window, pPixels, nStride, area)) {
            bSharedUsed = true;
            continue;
        }
        // Made for the first area that needs it and reused for the rest of this call.
        if (!pImage) {
            // An image over the caller's pixels: 0x00RRGGBB words in memory
            // order, whatever the server's own byte order.
            pImage = XCreateImage(m_pDisplay, m_pVisual, 24, ZPixmap, 0,
                                  reinterpret_cast<char*>(const_cast<uint32_t*>(pPixels)), unsigned(nWidth),
                                  unsigned(nHeight), 32, nStride * 4);
            if (!pImage)
                return;
            pImage->byte_order = LSBFirst;
            pImage->bitmap_bit_order = LSBFirst;
        }
        XPutImage(m_pDisplay, window, m_gc, pImage, area.x, area.y, area.x, area.y, unsigned(area.width),
                  unsigned(area.height));
    }
    if (pImage) {
        pImage->data = nullptr; // the pixels stay the caller's
        XDestroyImage(pImage);
    }
    // The shared image is written again by the next present: wait until the
    // server has read it.
    if (bSharedUsed)
        XSync(m_pDisplay, False);
    else
        XFlush(m_pDisplay);
}

// Reports the X screen as a single entry. The list has one screen even without a connection, so
// callers may take the first without a check.
std::vector<ScreenInfo> X11Backend::GetScreens()
{
    ScreenInfo screen;
    if (!Usable()) {
        screen.bounds = screen.workArea = ViewRect{0, 0, 1440, 900};
        return {screen};
    }
    const int iScreen = DefaultScreen(m_pDisplay);
    screen.bounds = ViewRect{0, 0, DisplayWidth(m_pDisplay, iScreen), DisplayHeight(m_pDisplay, iScreen)};
    screen.workArea = screen.bounds;
    // The window manager's work area of the current desktop, if it gives one.
    long nDesktop = 0;
    Atom type = 0;
    int iFormat = 0;
    unsigned long uCount = 0;
    unsigned long uAfter = 0;
    unsigned char* pData = nullptr;
    if (XGetWindowProperty(m_pDisplay, m_root, GetAtom("_NET_CURRENT_DESKTOP"), 0, 1, False, XA_CARDINAL, &type,
                           &iFormat, &uCount, &uAfter, &pData) == Success &&
        pData) {
        if (iFormat == 32 && uCount == 1)
            nDesktop = *reinterpret_cast<long*>(pData);
        XFree(pData);
        pData = nullptr;
    }
    // The property holds four values for each desktop, so desktop 2 starts at the ninth: an offset
    // of 2 × 4 = 8.
    if (nDesktop >= 0 && nDesktop < 64 &&
        XGetWindowProperty(m_pDisplay, m_root, GetAtom("_NET_WORKAREA"), nDesktop * 4, 4, False, XA_CARDINAL, &type,
                           &iFormat, &uCount, &uAfter, &pData) == Success &&
        pData) {
        if (iFormat == 32 && uCount == 4) {
            const long* pArea = reinterpret_cast<long*>(pData);
            // Clipped to the screen; if nothing is left, the whole screen stays the work area.
            ViewRect area{int(pArea[0]), int(pArea[1]), int(pArea[2]), int(pArea[3])};
            if (Clip(area, screen.bounds.width, screen.bounds.height))
                screen.workArea = area;
        }
        XFree(pData);
    }
    return {screen};
}

bool X11Backend::GetMousePosition(int& x, int& y)
{
    if (!Usable())
        return false;
    Window rootReturn = 0;
    Window child = 0;
    int iWinX = 0;
    int iWinY = 0;
    unsigned uMask = 0;
    return XQueryPointer(m_pDisplay, m_root, &rootReturn, &child, &x, &y, &iWinX, &iWinY, &uMask) == True;
}

uint32_t X11Backend::GetScreenPixelColor(int x, int y)
{
    if (!Usable())
        return 0xFF000000u;
    const int nScreen = DefaultScreen(m_pDisplay);
    // XGetImage on a point outside the root is a protocol error, so such points are answered
    // before any request.
    if (x < 0 || y < 0 || x >= DisplayWidth(m_pDisplay, nScreen) || y >= DisplayHeight(m_pDisplay, nScreen))
        return 0xFF000000u;
    XImage* pImage = XGetImage(m_pDisplay, m_root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!pImage)
        return 0xFF000000u;
    const unsigned long uPixel = XGetPixel(pImage, 0, 0);
    // The root window uses the screen's default visual and not m_pVisual, so its masks decide
    // where the channels lie.
    const Visual* pVisual = DefaultVisual(m_pDisplay, nScreen);
    const uint32_t uColor = 0xFF000000u | Platform::TrueColorChannel(uPixel, pVisual->red_mask) << 16 |
                            Platform::TrueColorChannel(uPixel, pVisual->green_mask) << 8 |
                            Platform::TrueColorChannel(uPixel, pVisual->blue_mask);
    XDestroyImage(pImage);
    return uColor;
}

// Asks the server for the state at this moment. It can be ahead of the events still in the queue:
// a button can read as released here before its ButtonRelease has been handled.
uint32_t X11Backend::GetModifierState()
{
    if (!Usable())
        return 0;
    Window rootReturn = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    unsigned uMask = 0;
    XQueryPointer(m_pDisplay, m_root, &rootReturn, &child, &x, &y, &x, &y, &uMask);
    return uMask & kStateBits;
}

// None stands for both a failed query and the root, which has no parent. The list of children is
// returned by the same call and has to be freed.
Window X11Backend::ParentOf(Window window)
{
    Window rootReturn = 0;
    Window parent = None;
    Window* pChildren = nullptr;
    unsigned uChildren = 0;
    if (!XQueryTree(m_pDisplay, window, &rootReturn, &parent, &pChildren, &uChildren))
        return None;
    if (pChildren)
        XFree(pChildren);
    return parent;
}

// A window does not count as its own ancestor. The walk stops at the root, at a failed query or
// after 32 levels.
bool X11Backend::IsAncestorOf(Window ancestor, Window window)
{
    for (int nDepth = 0; nDepth < 32 && window && window != m_root; ++nDepth) {
        const Window parent = ParentOf(window);
        if (parent == None)
            return false;
        if (parent == ancestor)
            return true;
        window = parent;
    }
    return false;
}

ViewId X11Backend::GetKeyView()
{
    if (!Usable())
        return 0;
    // A view made key before its map is key, as headless: the server moves
    // the focus only once it is viewable, and a popup list that opens sets
    // its Frame's focus in between.
    if (m_pendingFocus)
        return m_pendingFocus;
    // Without a waiting focus the server decides: first a view of ours that has the focus itself,
    // then a child view inside the focused window of the host.
    Window focus = 0;
    int iRevert = 0;
    XGetInputFocus(m_pDisplay, &focus, &iRevert);
    if (Find(ViewId(focus)))
        return ViewId(focus);
    // An embedded view takes the keys while the host's window has focus.
    if (focus != None && focus != PointerRoot)
        for (const auto& entry : m_views)
            if (entry.second.options.kind == ViewKind::kChild && IsAncestorOf(focus, Window(entry.first)))
                return entry.first;
    return 0;
}

bool X11Backend::IsKeyView(ViewId view)
{
    return view != 0 && Find(view) && GetKeyView() == view;
}

void X11Backend::MakeKeyView(ViewId view)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord)
        return;
    // Has to come before the focus moves, or the previous holder could no longer be read.
    NoteFocusTaken(*pRecord, view);
    if (!pRecord->bMapped) {
        // Focus needs a viewable window: it comes with the map.
        m_pendingFocus = view;
        return;
    }
    XSetInputFocus(m_pDisplay, Window(view), RevertToParent, CurrentTime);
    XFlush(m_pDisplay);
}

ViewId X11Backend::GetViewAtScreenPoint(int x, int y)
{
    if (!Usable())
        return 0;
    // Down the stack of windows under the point; the deepest of ours wins.
    ViewId found = 0;
    // The server names the topmost child under the point at each level. A view covered by another
    // program's window is therefore not found: the walk goes down into the window on top.
    Window current = m_root;
    for (int nDepth = 0; nDepth < 32; ++nDepth) {
        int iX = 0;
        int iY = 0;
        Window child = 0;
        if (!XTranslateCoordinates(m_pDisplay, m_root, current, x, y, &iX, &iY, &child) || child == None)
            break;
        current = child;
        ViewRecord* pRecord = Find(ViewId(child));
        if (pRecord && pRecord->bVisible)
            found = ViewId(child);
    }
    return found;
}

// Made at first use and kept out of m_cursors, so DestroyCursor refuses it and views can fall back
// to it at all times.
Cursor X11Backend::DefaultCursor()
{
    if (!m_arrow)
        m_arrow = XCreateFontCursor(m_pDisplay, XC_left_ptr);
    return m_arrow;
}

CursorId X11Backend::CreateStandardCursor(StandardCursor shape)
{
    if (!Usable())
        return 0;
    // The arrow also serves for a value outside the listed shapes.
    unsigned uShape = XC_left_ptr;
    switch (shape) {
    case StandardCursor::kArrow:
        uShape = XC_left_ptr;
        break;
    case StandardCursor::kPointingHand:
        uShape = XC_hand2;
        break;
    case StandardCursor::kOpenHand:
        uShape = XC_hand1;
        break;
    case StandardCursor::kClosedHand:
        uShape = XC_fleur;
        break;
    case StandardCursor::kResizeUpDown:
        uShape = XC_sb_v_double_arrow;
        break;
    case StandardCursor::kResizeLeftRight:
        uShape = XC_sb_h_double_arrow;
        break;
    case StandardCursor::kIBeam:
        uShape = XC_xterm;
        break;
    case StandardCursor::kCrosshair:
        uShape = XC_crosshair;
        break;
    }
    const Cursor cursor = XCreateFontCursor(m_pDisplay, uShape);
    if (cursor)
        m_cursors.insert(cursor);
    return CursorId(cursor);
}

// Takes one bit per pixel with the leftmost pixel in the highest bit. A width that is not a
// multiple of 8 is refused, so rows have no padding bits.
CursorId X11Backend::CreateBitmapCursor(int nWidth, int nHeight, const uint8_t* pTransparency,
                                        const uint8_t* pWhite, int nHotX, int nHotY)
{
    if (!Usable() || nWidth <= 0 || nHeight <= 0 || nWidth % 8 != 0 || !pTransparency || !pWhite)
        return 0;
    // X bitmaps keep the leftmost pixel in the lowest bit.
    const size_t uBytes = size_t(nWidth / 8) * size_t(nHeight);
    std::vector<char> vSource(uBytes);
    std::vector<char> vMask(uBytes);
    for (size_t i = 0; i < uBytes; ++i) {
        // A set transparency bit hides the pixel. Transparency 0x0F and white 0xC0 give uOpaque
        // 0xF0, so the mask byte is 0x0F and the source byte 0x03 after the reversal: two white
        // pixels, two black and four clear.
        const uint8_t uOpaque = uint8_t(~pTransparency[i]);
        vMask[i] = char(ReverseBits(uOpaque));
        vSource[i] = char(ReverseBits(uint8_t(pWhite[i] & uOpaque)));
    }
    const Pixmap source = XCreateBitmapFromData(m_pDisplay, m_root, vSource.data(), unsigned(nWidth),
                                                unsigned(nHeight));
    const Pixmap mask = XCreateBitmapFromData(m_pDisplay, m_root, vMask.data(), unsigned(nWidth), unsigned(nHeight));
    XColor white{};
    white.red = white.green = white.blue = 0xFFFF;
    white.flags = DoRed | DoGreen | DoBlue;
    XColor black{};
    black.flags = DoRed | DoGreen | DoBlue;
    // Set source bits take the first colour, white, and clear ones black. The hot spot is clamped
    // because X refuses one outside the picture.
    const Cursor cursor =
        XCreatePixmapCursor(m_pDisplay, source, mask, &white, &black, unsigned(std::clamp(nHotX, 0, nWidth - 1)),
                            unsigned(std::clamp(nHotY, 0, nHeight - 1)));
    // The cursor does not depend on the pixmaps once it is made, so they can go at once.
    XFreePixmap(m_pDisplay, source);
    XFreePixmap(m_pDisplay, mask);
    if (cursor)
        m_cursors.insert(cursor);
    return CursorId(cursor);
}

CursorId X11Backend::CreateColourCursor(int nWidth, int nHeight, const uint32_t* pPixels, int nHotX, int nHotY)
{
    if (!Usable() || nWidth <= 0 || nHeight <= 0 || !pPixels)
        return 0;
    XcursorImage* pImage = XcursorImageCreate(nWidth, nHeight);
    if (!pImage)
        return 0;
    pImage->xhot = XcursorDim(std::clamp(nHotX, 0, nWidth - 1));
    pImage->yhot = XcursorDim(std::clamp(nHotY, 0, nHeight - 1));
    // Xcursor takes premultiplied ARGB.
    const size_t uCount = size_t(nWidth) * size_t(nHeight);
    for (size_t i = 0; i < uCount; ++i) {
        const uint32_t uPixel = pPixels[i];
        const uint32_t uAlpha = uPixel >> 24;
        // Adding 127 rounds to the nearest value: channel 200 at alpha 128 gives (25600 + 127) /
        // 255 = 100.
        auto premultiply = [uAlpha](uint32_t uChannel) { return (uChannel * uAlpha + 127u) / 255u; };
        pImage->pixels[i] = (uAlpha << 24) | (premultiply((uPixel >> 16) & 0xFF) << 16) |
                            (premultiply((uPixel >> 8) & 0xFF) << 8) | premultiply(uPixel & 0xFF);
    }
    const Cursor cursor = XcursorImageLoadCursor(m_pDisplay, pImage);
    XcursorImageDestroy(pImage);
    if (cursor)
        m_cursors.insert(cursor);
    return CursorId(cursor);
}

// Erasing from m_cursors first makes a second destroy, or an id that is not ours, do nothing.
void X11Backend::DestroyCursor(CursorId cursor)
{
    if (!Usable() || m_cursors.erase(Cursor(cursor)) == 0)
        return;
    for (auto& entry : m_views)
        if (entry.second.cursor == Cursor(cursor)) {
            // Cleared together with the window's cursor, so a later cursor that happens to get the
            // same id is not taken for the one already shown.
            entry.second.cursor = 0;
            XDefineCursor(m_pDisplay, Window(entry.first), DefaultCursor());
        }
    XFreeCursor(m_pDisplay, Cursor(cursor));
    XFlush(m_pDisplay);
}

void X11Backend::SetViewCursor(ViewId view, CursorId cursor)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord)
        return;
    // An unknown or destroyed id counts as 0 and shows the arrow.
    const Cursor shown = m_cursors.count(Cursor(cursor)) ? Cursor(cursor) : 0;
    // A repeated cursor costs no request. The arrow is set even when the record already says 0,
    // because a new window has 0 too and would show its parent's cursor until one is defined.
    if (shown == pRecord->cursor && shown != 0)
        return;
    pRecord->cursor = shown;
    XDefineCursor(m_pDisplay, Window(view), shown ? shown : DefaultCursor());
    XFlush(m_pDisplay);
}

void X11Backend::EnableFileDrop(ViewId view)
{
    ViewRecord* pRecord = Find(view);
    if (Usable() && pRecord && m_pDnd)
        m_pDnd->EnableFileDrop(Window(view), pRecord->options.kind == ViewKind::kChild);
}

// Starts a drag unless one is running. The picture, if given, becomes the cursor; when there is
// none or it cannot be made, the view's present cursor is used.
bool X11Backend::BeginFileDrag(ViewId view, const std::string& sUriList, const uint32_t* pImage, int nWidth,
                               int nHeight, int nHotX, int nHotY)
{
    ViewRecord* pRecord = Find(view);
    if (!Usable() || !pRecord || !m_pDnd || m_pDnd->IsDragging())
        return false;
    const CursorId image = pImage ? CreateColourCursor(nWidth, nHeight, pImage, nHotX, nHotY) : 0;
    const CursorId cursor = image ? image : CursorId(pRecord->cursor);
    // The last argument tells X11Dnd whether the cursor was made for this drag. If the drag is
    // refused, that cursor is freed below.
    if (m_pDnd->BeginFileDrag(Window(view), sUriList, cursor, image != 0))
        return true;
    if (image)
        DestroyCursor(image);
    return false;
}

} // namespace Native
} // namespace UI
