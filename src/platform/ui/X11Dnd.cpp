/*
 * Trades file drags with other X clients through XDND client messages, with HandleEvent as the
 * event entry for both directions. For a drag coming in, an enter message fills m_in, positions
 * keep its acceptance current, and a leave or drop clears it. For a drag going out, BeginFileDrag
 * offers the URI list as a selection and grabs the pointer, MoveTo finds the target, SendPosition
 * asks it, and Release chooses between drop, leave and waiting for an open answer. EndDrag does
 * the teardown for every way an outgoing drag can end. Properties of other clients' windows are
 * read between BeginTrap and EndTrap, since such a window can vanish at any moment.
 */
#include "platform/ui/X11Dnd.h"

#include "platform/PercentEncoding.h"
#include "platform/RunLoop.h"
#include "platform/ui/X11Backend.h"
#include "platform/ui/X11Selection.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace UI {
namespace Native {

namespace {

// Announced in XdndAware, and the ceiling for the version named in XdndEnter.
constexpr long kVersion = 5;
// The oldest source we talk to: from version 3 on XdndAware sits on
// top-level windows and messages carry time stamps.
constexpr long kOldestVersion = 3;
// How long a drop waits for the target's XdndFinished.
constexpr uint32_t kFinishWaitMs = 5000;

// An empty result on failure is harmless to PathsFromUriList: it then matches no named host, so
// only URIs with no host or with localhost pass.
std::string HostName()
{
    // Zero-filled and passed one byte short, because gethostname need not terminate a name it had
    // to cut.
    char buffer[256] = {};
    if (gethostname(buffer, sizeof(buffer) - 1) != 0)
        return std::string();
    return buffer;
}

} // namespace

std::vector<std::string> X11Dnd::PathsFromUriList(const std::string& sList, const std::string& sHostName)
{
    std::vector<std::string> vPaths;
    size_t uStart = 0;
    while (uStart < sList.size()) {
        size_t uEnd = sList.find('\n', uStart);
        if (uEnd == std::string::npos)
            uEnd = sList.size();
        std::string sLine = sList.substr(uStart, uEnd - uStart);
        // For a last line without a line break this lands one past the size, which ends the loop.
        uStart = uEnd + 1;
        if (!sLine.empty() && sLine.back() == '\r')
            sLine.pop_back();
        // Comments, and every scheme but file.
        if (sLine.empty() || sLine[0] == '#' || sLine.compare(0, 5, "file:") != 0)
            continue;
        std::string sRest = sLine.substr(5);
        if (sRest.compare(0, 2, "//") == 0) {
            // An authority: empty, localhost or this machine's name.
            const size_t uSlash = sRest.find('/', 2);
            if (uSlash == std::string::npos)
                continue;
            const std::string sHost = sRest.substr(2, uSlash - 2);
            if (!sHost.empty() && sHost != "localhost" && sHost != sHostName)
                continue;
            // Keeps the slash that ends the host: in "//box/tmp/a" it is at index 5, so the host
            // is "box" and "/tmp/a" remains.
            sRest = sRest.substr(uSlash);
        }
        std::string sPath;
        // Only absolute paths pass. The NUL test has to follow the decoding, since "%00" turns
        // into a NUL only there, and C file calls would cut the path at it.
        if (sRest.empty() || sRest[0] != '/' || !Platform::PercentDecode(sRest, sPath) ||
            sPath.find('\0') != std::string::npos)
            continue;
        vPaths.push_back(sPath);
    }
    return vPaths;
}

X11Dnd::X11Dnd(X11Backend& backend, X11Selection& selection, Hooks hooks)
    : m_backend(backend), m_selection(selection), m_pDisplay(backend.GetDisplay()), m_hooks(std::move(hooks))
{
}

X11Dnd::~X11Dnd()
{
    // The drag's view need not be among the drop views, so the loop below might miss it. Its timer
    // callback also holds this object's pointer and must not outlive it.
    if (m_out.bActive)
        EndDrag();
    // ForgetView erases from m_dropViews, so the keys are copied first; walking the map itself
    // would leave the loop on an erased entry.
    std::vector<Window> vViews;
    for (const auto& entry : m_dropViews)
        vViews.push_back(entry.first);
    for (Window view : vViews)
        ForgetView(view);
}

Atom X11Dnd::GetAtom(const char* pName)
{
    return m_backend.GetAtom(pName);
}

// Gives 0 unless the property holds exactly one item. It opens no trap of its own, so callers need
// one around it when the window may be gone.
Window X11Dnd::ReadWindowProperty(Window window, Atom property)
{
    std::vector<long> vItems;
    return ReadLongProperty(m_pDisplay, window, property, XA_WINDOW, 1, vItems) && vItems.size() == 1
               ? Window(vItems[0])
               : 0;
}

// Marks the view itself first, then, for a child, finds the top-level window around it and makes
// that one point to the view. Each early return after the view is registered leaves it able to
// take drops addressed to it directly.
void X11Dnd::EnableFileDrop(Window view, bool bChild)
{
    if (!m_pDisplay || m_backend.IsDisconnected())
        return;
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so the value
    // can't be an int.
    const long nVersion = kVersion;
    m_backend.BeginTrap();
    XChangeProperty(m_pDisplay, view, GetAtom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&nVersion), 1);
    if (!m_backend.EndTrap())
        return;
    m_dropViews[view] = bChild;
    if (!bChild)
        return;
    // Sources look for XdndAware on the top-level window under the
    // pointer: the client window the window manager knows (with WM_STATE),
    // else the one right below the root.
    const Window root = DefaultRootWindow(m_pDisplay);
    const Atom wmState = GetAtom("WM_STATE");
    Window top = 0;
    Window below = view;
    m_backend.BeginTrap();
    // The climb doesn't stop at a hit, so the outermost window with WM_STATE wins. For a view in
    // client window W in frame F, top ends as W and below as F; without any WM_STATE, F is used.
    for (Window current = view; current && current != root;) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* pChildren = nullptr;
        unsigned uChildren = 0;
        if (!XQueryTree(m_pDisplay, current, &rootReturn, &parent, &pChildren, &uChildren))
            break;
        // Only the parent is wanted, but Xlib allocates the child list anyway and the caller has
        // to free it.
        if (pChildren)
            XFree(pChildren);
        std::vector<long> vState;
        if (ReadLongProperty(m_pDisplay, current, wmState, AnyPropertyType, 16, vState))
            top = current;
        below = current;
        current = parent;
    }
    if (!top)
        top = below;
    const bool bWalked = m_backend.EndTrap();
    // A view that is its own top-level window already carries XdndAware and needs no proxy.
    if (!bWalked || top == view)
        return;
    // The top-level window's own drops (a host that takes them) stay its.
    std::vector<long> vAware;
    m_backend.BeginTrap();
    const bool bAware = ReadLongProperty(m_pDisplay, top, GetAtom("XdndAware"), AnyPropertyType, 1, vAware);
    const Window currentProxy = ReadWindowProperty(top, GetAtom("XdndProxy"));
    if (!m_backend.EndTrap() || (bAware && m_proxied.count(top) == 0 && currentProxy != view))
        return;
    const long nView = long(view);
    m_backend.BeginTrap();
    // A proxy must also name itself, or sources take the top-level window's property for a stale
    // one, as AwareVersion does. It is written before the property that leads to it.
    XChangeProperty(m_pDisplay, view, GetAtom("XdndProxy"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&nView), 1);
    XChangeProperty(m_pDisplay, top, GetAtom("XdndProxy"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&nView), 1);
    XChangeProperty(m_pDisplay, top, GetAtom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&nVersion), 1);
    // One entry for each top-level window: a second view enabled under the same one replaces the
    // first. Forgetting the first view then finds no entry and leaves the second one's properties
    // alone.
    if (m_backend.EndTrap())
        m_proxied[top] = view;
}

void X11Dnd::ForgetView(Window view)
{
    // Reset without a drag-exited event, unlike EndIncoming, as the view is going away. Later
    // positions or a drop from that source find no source in m_in and are ignored.
    if (m_in.view == view)
        m_in = Incoming();
    if (m_out.bActive && m_out.view == view)
        EndDrag();
    m_dropViews.erase(view);
    // Without a usable connection the properties can't be deleted, but the entries are still
    // removed.
    const bool bUsable = m_pDisplay && !m_backend.IsDisconnected();
    for (auto it = m_proxied.begin(); it != m_proxied.end();) {
        if (it->second != view) {
            ++it;
            continue;
        }
        if (bUsable) {
            // Only what still points to us; the window may be gone too.
            m_backend.BeginTrap();
            if (ReadWindowProperty(it->first, GetAtom("XdndProxy")) == view) {
                XDeleteProperty(m_pDisplay, it->first, GetAtom("XdndProxy"));
                XDeleteProperty(m_pDisplay, it->first, GetAtom("XdndAware"));
            }
            m_backend.EndTrap();
        }
        it = m_proxied.erase(it);
    }
}

// Turns the window a message names into the view meant: a drop view stands for itself, a proxied
// top-level window for its view. 0 means the window is not ours to answer for.
Window X11Dnd::ViewFor(Window addressed) const
{
    if (m_dropViews.count(addressed))
        return addressed;
    const auto it = m_proxied.find(addressed);
    return it == m_proxied.end() ? 0 : it->second;
}

// The event travels to one window while its window field names another. The two differ when the
// target has a proxy: the proxy receives the message, which still names the window under the
// pointer.
void X11Dnd::Send(Window to, Window addressed, const char* pMessage, long l1, long l2, long l3, long l4)
{
    XEvent xevent{};
    XClientMessageEvent& message = xevent.xclient;
    message.type = ClientMessage;
    message.display = m_pDisplay;
    message.window = addressed;
    message.message_type = GetAtom(pMessage);
    message.format = 32;
    message.data.l[0] = long(m_selection.GetWindow());
    message.data.l[1] = l1;
    message.data.l[2] = l2;
    message.data.l[3] = l3;
    message.data.l[4] = l4;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected.
    XSendEvent(m_pDisplay, to, False, NoEventMask, &xevent);
    XFlush(m_pDisplay);
}

bool X11Dnd::HandleEvent(XEvent& xevent)
{
    if (xevent.type == DestroyNotify) {
        const Window gone = xevent.xdestroywindow.window;
        if (m_dropViews.count(gone))
            ForgetView(gone);
        // A source that dies sends no leave, so the view would otherwise keep showing a drag over
        // it.
        if (m_in.source == gone)
            EndIncoming(true);
        // Left unclaimed, so the caller can still act on the destruction.
        return false;
    }
    // The pointer and the keys are the drag's while it holds them.
    if (m_out.bActive && !m_out.bDropped && !m_out.bReleased) {
        switch (xevent.type) {
        case MotionNotify:
            MoveTo(xevent.xmotion.x_root, xevent.xmotion.y_root, xevent.xmotion.time);
            return true;
        case ButtonPress:
            return true;
        case ButtonRelease:
            Release(xevent.xbutton.time, false);
            return true;
        case KeyPress:
            // Index 0 is the key without modifiers, so Shift+Escape cancels as well.
            if (XLookupKeysym(&xevent.xkey, 0) == XK_Escape)
                Release(xevent.xkey.time, true);
            return true;
        case KeyRelease:
            return true;
        default:
            break;
        }
    }
    if (xevent.type != ClientMessage || xevent.xclient.format != 32)
        return false;
    const XClientMessageEvent& message = xevent.xclient;
    const Atom type = message.message_type;
    if (type == GetAtom("XdndEnter"))
        OnEnter(message);
    else if (type == GetAtom("XdndPosition"))
        OnPosition(message);
    else if (type == GetAtom("XdndLeave"))
        OnLeave(message);
    else if (type == GetAtom("XdndDrop"))
        OnDrop(message);
    else if (type == GetAtom("XdndStatus")) {
        // An answer from a target the pointer has since left, or one that comes after the drop,
        // changes nothing but still counts as handled.
        if (m_out.bActive && Window(message.data.l[0]) == m_out.target && !m_out.bDropped) {
            m_out.bStatusPending = false;
            m_out.bAccepted = (message.data.l[1] & 1) != 0;
            if (m_out.bReleased)
                Release(m_out.releaseTime, false);
            else if (m_out.bMoved)
                SendPosition();
        }
    } else if (type == GetAtom("XdndFinished")) {
        // Only the current target can finish the drag, and only after a drop was sent to it.
        if (m_out.bActive && m_out.bDropped && Window(message.data.l[0]) == m_out.target)
            EndDrag();
    } else
        return false;
    return true;
}

void X11Dnd::OnEnter(const XClientMessageEvent& message)
{
    const Window view = ViewFor(message.window);
    // The top byte is the version and bit 0 says that the types are in a property: 0x05000001
    // means version 5 with a list to read.
    const long nVersion = (message.data.l[1] >> 24) & 0xFF;
    if (!view || nVersion < kOldestVersion)
        return;
    // A new enter with no leave before it closes the old drag first, so its view still gets the
    // exit.
    if (m_in.source)
        EndIncoming(true);
    m_in = Incoming();
    m_in.source = Window(message.data.l[0]);
    m_in.view = view;
    m_in.addressed = message.window;
    const Atom uriList = GetAtom("text/uri-list");
    if (message.data.l[1] & 1) {
        // More than three types: the source's list.
        std::vector<long> vTypes;
        m_backend.BeginTrap();
        const bool bRead = ReadLongProperty(m_pDisplay, m_in.source, GetAtom("XdndTypeList"), XA_ATOM, 1024, vTypes);
        // EndTrap stands first in the condition so that the trap is closed even when the read
        // failed.
        m_in.bUriList = m_backend.EndTrap() && bRead &&
                        std::find(vTypes.begin(), vTypes.end(), long(uriList)) != vTypes.end();
    } else {
        for (int i = 2; i < 5; ++i)
            m_in.bUriList = m_in.bUriList || Atom(message.data.l[i]) == uriList;
    }
}

void X11Dnd::OnPosition(const XClientMessageEvent& message)
{
    // Positions count only from the source that entered, and only while the window they name still
    // leads to the same view.
    if (!m_in.source || Window(message.data.l[0]) != m_in.source || ViewFor(message.window) != m_in.view)
        return;
    // Root coordinates, two signed 16-bit halves.
    const int x = int(int16_t(uint16_t((message.data.l[2] >> 16) & 0xFFFF)));
    // The cast to 16 bits restores the sign: a low half of 0xFFF6 is -10, not 65526.
    const int y = int(int16_t(uint16_t(message.data.l[2] & 0xFFFF)));
    const Atom action = Atom(message.data.l[4]);
    // The target may always answer copy instead of the action asked for;
    // a link or a private action is not ours to change.
    const bool bCopyAllowed = action == GetAtom("XdndActionCopy") || action == GetAtom("XdndActionMove") ||
                              action == GetAtom("XdndActionAsk");
    const ViewRect rect = m_backend.GetViewScreenRect(ViewId(m_in.view));
    // The right and bottom edges are outside: with x 100 and width 50, 100 to 149 are in.
    const bool bInside = x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
    // Copied because a handler may call ForgetView, which clears m_in; the comparison after the
    // events then stops an answer to a source that is no longer there.
    const Window view = m_in.view;
    if (bInside && m_in.bUriList) {
        m_in.bOver = true;
        Event event;
        event.type = Event::Type::kFileDragOver;
        event.view = ViewId(view);
        event.x = x - rect.x;
        event.y = y - rect.y;
        m_hooks.deliver(event);
    } else if (m_in.bOver) {
        m_in.bOver = false;
        Event event;
        event.type = Event::Type::kFileDragExited;
        event.view = ViewId(view);
        m_hooks.deliver(event);
    }
    // The handlers may have ended the view.
    if (m_in.view != view)
        return;
    // OnDrop acts on this last verdict. A link drag of files inside the view still gives drag-over
    // events but is refused here.
    m_in.bAccepted = bInside && m_in.bUriList && bCopyAllowed;
    // Every move is wanted (bit 1), so no rectangle is given.
    Send(m_in.source, m_in.source, "XdndStatus", m_in.bAccepted ? 3 : 2, 0, 0,
         m_in.bAccepted ? long(GetAtom("XdndActionCopy")) : 0);
}

void X11Dnd::OnLeave(const XClientMessageEvent& message)
{
    if (m_in.source && Window(message.data.l[0]) == m_in.source)
        EndIncoming(true);
}

void X11Dnd::EndIncoming(bool bExited)
{
    // Cleared before the event goes out, so a handler that comes back here finds no drag in
    // progress. The exit is sent only if a drag-over came before it.
    const Incoming in = m_in;
    m_in = Incoming();
    if (bExited && in.bOver) {
        Event event;
        event.type = Event::Type::kFileDragExited;
        event.view = ViewId(in.view);
        m_hooks.deliver(event);
    }
}

void X11Dnd::OnDrop(const XClientMessageEvent& message)
{
    if (!m_in.source || Window(message.data.l[0]) != m_in.source)
        return;
    // Taken out of m_in before the data is read and the hook runs, so neither can disturb it; the
    // copy still knows whom to answer.
    const Incoming in = m_in;
    m_in = Incoming();
    bool bTaken = false;
    if (in.bAccepted) {
        Platform::Clipboard::Bytes list;
        // The source's own time stamp goes with the request, so the data asked for belongs to this
        // drop.
        const Time time = Time(message.data.l[2]);
        if (m_selection.Read(GetAtom("XdndSelection"), GetAtom("text/uri-list"), time, list)) {
            const std::vector<std::string> vPaths =
                PathsFromUriList(std::string(list.begin(), list.end()), HostName());
            if (!vPaths.empty())
                bTaken = m_hooks.drop(ViewId(in.view), vPaths);
        }
    }
    // Refused and failed drops are answered too, as the source waits for this message. The
    // connection is checked again because reading or the hook may have outlasted it.
    if (m_pDisplay && !m_backend.IsDisconnected())
        Send(in.source, in.source, "XdndFinished", bTaken ? 1 : 0, bTaken ? long(GetAtom("XdndActionCopy")) : 0, 0,
             0);
}

int X11Dnd::AwareVersion(Window window, Window& sendTo)
{
    sendTo = window;
    // A proxy counts when it points to itself; a stale one is ignored.
    const Window proxy = ReadWindowProperty(window, GetAtom("XdndProxy"));
    // Once a proxy is accepted, the version is read from it and not from the window it stands for.
    if (proxy && ReadWindowProperty(proxy, GetAtom("XdndProxy")) == proxy)
        sendTo = proxy;
    std::vector<long> vVersion;
    return ReadLongProperty(m_pDisplay, sendTo, GetAtom("XdndAware"), XA_ATOM, 1, vVersion) && vVersion.size() == 1
               ? int(vVersion[0])
               : 0;
}

// The selection is owned before the grab, so the data is ready when a target asks. On false no
// drag state is left and the cursor is not destroyed, so it stays with the caller.
bool X11Dnd::BeginFileDrag(Window view, const std::string& sUriList, CursorId cursor, bool bOwnCursor)
{
    if (m_out.bActive || !m_pDisplay || m_backend.IsDisconnected())
        return false;
    if (!m_selection.Own(GetAtom("XdndSelection"),
                         {{"text/uri-list", Platform::Clipboard::Bytes(sUriList.begin(), sUriList.end())}}))
        return false;
    const unsigned uEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // With owner events off, pointer events are reported to the view wherever the pointer goes, so
    // the drag sees motion over other clients' windows.
    if (XGrabPointer(m_pDisplay, view, False, uEvents, GrabModeAsync, GrabModeAsync, 0, Cursor(cursor),
                     CurrentTime) != GrabSuccess) {
        m_selection.Disown(GetAtom("XdndSelection"));
        return false;
    }
    // For Escape; a drag without the keyboard still ends with the button.
    XGrabKeyboard(m_pDisplay, view, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    m_out = Outgoing();
    m_out.bActive = true;
    m_out.view = view;
    m_out.cursor = cursor;
    m_out.bOwnCursor = bOwnCursor;
    Window root = 0;
    Window child = 0;
    int nRootX = 0;
    int nRootY = 0;
    int x = 0;
    int y = 0;
    unsigned uMask = 0;
    // Tells a target already under the pointer at once, without waiting for the first motion.
    if (XQueryPointer(m_pDisplay, view, &root, &child, &nRootX, &nRootY, &x, &y, &uMask))
        MoveTo(nRootX, nRootY, CurrentTime);
    XFlush(m_pDisplay);
    return true;
}

void X11Dnd::MoveTo(int x, int y, Time time)
{
    if (m_out.bDropped)
        return;
    m_out.x = x;
    m_out.y = y;
    m_out.time = time;
    // The deepest XDND-aware window under the pointer, from the root down.
    const Window root = DefaultRootWindow(m_pDisplay);
    Window target = 0;
    Window sendTo = 0;
    int nVersion = 0;
    m_backend.BeginTrap();
    // Each round asks which child of parent holds the point and goes down into it. The walk stops
    // at the first window with a usable version, so an aware window nested inside another is not
    // reached.
    for (Window parent = root;;) {
        int nChildX = 0;
        int nChildY = 0;
        Window child = 0;
        if (!XTranslateCoordinates(m_pDisplay, root, parent, x, y, &nChildX, &nChildY, &child) || !child)
            break;
        Window via = 0;
        const int nAware = AwareVersion(child, via);
        if (nAware >= kOldestVersion) {
            target = child;
            sendTo = via;
            nVersion = nAware;
            break;
        }
        parent = child;
    }
    // If a window vanished during the walk the result can't be relied on, so the pointer counts as
    // over nothing until the next motion.
    if (!m_backend.EndTrap())
        target = 0;
    if (target != m_out.target) {
        if (m_out.target)
            Send(m_out.sendTo, m_out.target, "XdndLeave", 0, 0, 0, 0);
        m_out.target = target;
        m_out.sendTo = sendTo;
        m_out.bAccepted = false;
        m_out.bStatusPending = false;
        // Speaks the lower of both versions: a target at 4 gets 4 << 24. Bit 0 stays clear because
        // the single type fits in the message.
        if (target)
            Send(sendTo, target, "XdndEnter", std::min<long>(kVersion, nVersion) << 24,
                 long(GetAtom("text/uri-list")), 0, 0);
    }
    if (!m_out.target)
        return;
    // One position at a time: the next waits for the target's status.
    m_out.bMoved = true;
    if (!m_out.bStatusPending)
        SendPosition();
}

// Motion during a wait only overwrites x and y, so one message with the latest place goes out
// after the answer. The mask keeps a negative y out of x's half: 100 and -10 pack to 0x0064FFF6.
void X11Dnd::SendPosition()
{
    m_out.bMoved = false;
    m_out.bStatusPending = true;
    Send(m_out.sendTo, m_out.target, "XdndPosition", 0, long(m_out.x) << 16 | (long(m_out.y) & 0xFFFF),
         long(m_out.time), long(GetAtom("XdndActionCopy")));
}

void X11Dnd::Release(Time time, bool bCancelled)
{
    // The button went up before the target answered the last position: its
    // status decides, within the time a drop has.
    if (!bCancelled && m_out.target && m_out.bStatusPending) {
        if (!m_out.bReleased) {
            m_out.bReleased = true;
            m_out.releaseTime = time;
            XUngrabPointer(m_pDisplay, CurrentTime);
            XUngrabKeyboard(m_pDisplay, CurrentTime);
            // Ends the drag if the status never comes. The id is cleared first because the timer
            // has already fired and EndDrag would try to remove it.
            m_out.timer = Platform::RunLoop::Main().AddTimer(kFinishWaitMs, false, [this] {
                m_out.timer = 0;
                EndDrag();
            });
        }
        return;
    }
    // Reached with a timer when the status came in after the button went up; the drop below starts
    // its own full wait.
    if (m_out.timer) {
        Platform::RunLoop::Main().RemoveTimer(m_out.timer);
        m_out.timer = 0;
    }
    // Escape, or no target that takes the file: the drag ends here.
    if (bCancelled || !m_out.target || !m_out.bAccepted) {
        if (m_out.target)
            Send(m_out.sendTo, m_out.target, "XdndLeave", 0, 0, 0, 0);
        EndDrag();
        return;
    }
    // From here HandleEvent leaves pointer and keys alone, and the drag waits for XdndFinished or
    // the timer.
    m_out.bDropped = true;
    // The grabs go now and not in EndDrag, so the user isn't locked out while the target fetches
    // the data. Ungrabbing again there does nothing.
    XUngrabPointer(m_pDisplay, CurrentTime);
    XUngrabKeyboard(m_pDisplay, CurrentTime);
    Send(m_out.sendTo, m_out.target, "XdndDrop", 0, long(time), 0, 0);
    // The target fetches the data, then finishes; one that never does is
    // given up on.
    m_out.timer = Platform::RunLoop::Main().AddTimer(kFinishWaitMs, false, [this] {
        m_out.timer = 0;
        EndDrag();
    });
}

void X11Dnd::EndDrag()
{
    if (!m_out.bActive)
        return;
    // The state is copied and reset first, so a nested or second call returns at the check above
    // and nothing is released twice.
    const Outgoing out = m_out;
    m_out = Outgoing();
    if (out.timer)
        Platform::RunLoop::Main().RemoveTimer(out.timer);
    if (m_pDisplay && !m_backend.IsDisconnected()) {
        XUngrabPointer(m_pDisplay, CurrentTime);
        XUngrabKeyboard(m_pDisplay, CurrentTime);
        XFlush(m_pDisplay);
    }
    // The data must stay on offer until here, since the target reads it between the drop and its
    // XdndFinished.
    m_selection.Disown(GetAtom("XdndSelection"));
    if (out.bOwnCursor && out.cursor)
        m_backend.DestroyCursor(out.cursor);
}

} // namespace Native
} // namespace UI
