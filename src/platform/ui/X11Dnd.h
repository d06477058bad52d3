#pragma once

#include "platform/ui/Backend.h"

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace UI {
namespace Native {

class X11Backend;
class X11Selection;

// File drag and drop over XDND version 5 on the backend's connection, both
// ways, driven by the events the backend dispatches (no loop of its own).
// As a target: views that take drops carry XdndAware; a view inside a
// window of another client (the wrapper's) makes that client's top-level
// window point to it through XdndProxy, when that window takes no drops of
// its own. Only text/uri-list is taken, as file paths. As a source: one
// file's URI, under a pointer grab of the view, until the button goes up or
// Escape ends it. On the backend's thread only.
class X11Dnd {
public:
    struct Hooks {
        std::function<void(const Event&)> deliver;
        // The paths dropped on the view; true when the view took them.
        std::function<bool(ViewId, const std::vector<std::string>&)> drop;
    };

    X11Dnd(X11Backend& backend, X11Selection& selection, Hooks hooks);
    ~X11Dnd();
    X11Dnd(const X11Dnd&) = delete;
    X11Dnd& operator=(const X11Dnd&) = delete;

    void EnableFileDrop(Window view, bool bChild);
    // The view is going away: what pointed to it is taken back.
    void ForgetView(Window view);
    // Starts a drag of the URI list from the view; the cursor (not 0) shows
    // under the pointer and is destroyed at the end when bOwnCursor.
    bool BeginFileDrag(Window view, const std::string& sUriList, CursorId cursor, bool bOwnCursor);
    bool IsDragging() const { return m_out.bActive; }

    // Takes XDND messages and, while a drag runs, the pointer and keys;
    // true when the event was for drag and drop.
    bool HandleEvent(XEvent& xevent);

    // The file paths of a text/uri-list: file URIs of this host only,
    // percent-decoded, in order; everything else is skipped.
    static std::vector<std::string> PathsFromUriList(const std::string& sList, const std::string& sHostName);

private:
    struct Incoming {
        Window source = 0;
        Window view = 0;
        Window addressed = 0; // the window the source names (a proxy's owner)
        bool bUriList = false;
        bool bAccepted = false;
        bool bOver = false; // a drag-over went out since the last exit
    };
    struct Outgoing {
        bool bActive = false;
        Window view = 0;
        CursorId cursor = 0;
        bool bOwnCursor = false;
        Window target = 0;
        Window sendTo = 0;
        bool bStatusPending = false;
        bool bMoved = false;
        bool bAccepted = false;
        bool bDropped = false;
        bool bReleased = false; // waiting for the status to drop or not
        Time releaseTime = CurrentTime;
        int x = 0;
        int y = 0;
        Time time = CurrentTime;
        uint64_t timer = 0;
    };

    Atom GetAtom(const char* pName);
    void Send(Window to, Window addressed, const char* pMessage, long l1, long l2, long l3, long l4);
    void OnEnter(const XClientMessageEvent& message);
    void OnPosition(const XClientMessageEvent& message);
    void OnLeave(const XClientMessageEvent& message);
    void OnDrop(const XClientMessageEvent& message);
    void EndIncoming(bool bExited);
    Window ViewFor(Window addressed) const;
    // The XDND version a window (or its proxy, in sendTo) speaks; 0 for none.
    int AwareVersion(Window window, Window& sendTo);
    Window ReadWindowProperty(Window window, Atom property);
    void MoveTo(int x, int y, Time time);
    void SendPosition();
    void Release(Time time, bool bCancelled);
    void EndDrag();

    X11Backend& m_backend;
    X11Selection& m_selection;
    Display* m_pDisplay;
    Hooks m_hooks;
    // Views that take drops, and the top-level windows of others we made
    // point to one of them.
    std::map<Window, bool> m_dropViews;
    std::map<Window, Window> m_proxied;
    Incoming m_in;
    Outgoing m_out;
};

} // namespace Native
} // namespace UI
