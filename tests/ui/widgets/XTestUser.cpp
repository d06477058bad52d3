/*
 * Acts on the X server from connections separate from the backend's, so that the editor meets
 * input, focus changes and competing programs as it would on a desktop. Most requests end in
 * XSync, because Xlib buffers them and another connection could otherwise run ahead of them.
 * Opening has to succeed before the other calls, which use the display unchecked. The waker alone
 * works on a second thread, with a connection that it opens and closes there.
 */
#include "XTestUser.h"

#include "platform/ui/X11Backend.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

XTestUser::~XTestUser()
{
    if (!m_pDisplay)
        return;
    // The id is 0 once DestroyWrapper has run; destroying the window twice would raise an X error.
    if (m_uWrapper)
        XDestroyWindow(m_pDisplay, Window(m_uWrapper));
    XCloseDisplay(m_pDisplay);
}

bool XTestUser::Open(const std::string& sDisplay, int x, int y, int nWidth, int nHeight, std::string& sError)
{
    m_pDisplay = XOpenDisplay(sDisplay.c_str());
    if (!m_pDisplay) {
        sError = "cannot connect to " + sDisplay;
        return false;
    }
    int iEvent = 0, iError = 0, iMajor = 0, iMinor = 0;
    if (!XTestQueryExtension(m_pDisplay, &iEvent, &iError, &iMajor, &iMinor)) {
        sError = "the server has no XTest extension";
        // The connection stays open on this path and is closed by the destructor.
        return false;
    }
    const int iScreen = DefaultScreen(m_pDisplay);
    m_uWrapper = XCreateSimpleWindow(m_pDisplay, RootWindow(m_pDisplay, iScreen), x, y, unsigned(nWidth),
                                     unsigned(nHeight), 0, 0, 0);
    XMapWindow(m_pDisplay, Window(m_uWrapper));
    // The window must exist on the server before the backend, on its own connection, can use its
    // id as a parent.
    XSync(m_pDisplay, False);
    return true;
}

void XTestUser::Sync()
{
    XSync(m_pDisplay, False);
}

uint64_t XTestUser::GetSelectionOwner(const char* pSelection)
{
    // Passing False creates a missing atom, so a name nobody has used yet gives owner 0 instead of
    // an error for an invalid atom.
    return XGetSelectionOwner(m_pDisplay, XInternAtom(m_pDisplay, pSelection, False));
}

void XTestUser::MoveTo(int x, int y)
{
    // The last argument of the XTest calls is a delay in milliseconds; CurrentTime is 0, so the
    // input happens at once.
    XTestFakeMotionEvent(m_pDisplay, DefaultScreen(m_pDisplay), x, y, CurrentTime);
    XSync(m_pDisplay, False);
}

void XTestUser::Button(unsigned uButton, bool bPress)
{
    XTestFakeButtonEvent(m_pDisplay, uButton, bPress ? True : False, CurrentTime);
    XSync(m_pDisplay, False);
}

void XTestUser::Key(const char* pKeySymName)
{
    HoldKey(pKeySymName, true);
    HoldKey(pKeySymName, false);
}

void XTestUser::HoldKey(const char* pKeySymName, bool bPress)
{
    // The name picks a physical key, without modifiers: "A" presses the same key as "a" unless
    // Shift is held through HoldKey. It must be on the server's keyboard map, since other names
    // give keycode 0.
    const KeyCode code = XKeysymToKeycode(m_pDisplay, XStringToKeysym(pKeySymName));
    XTestFakeKeyEvent(m_pDisplay, code, bPress ? True : False, CurrentTime);
    XSync(m_pDisplay, False);
}

void XTestUser::SetFocus(uint64_t uWindow)
{
    // The window has to be viewable, or the server answers with an error. If it later stops being
    // so, focus falls back to the pointer's root.
    XSetInputFocus(m_pDisplay, Window(uWindow), RevertToPointerRoot, CurrentTime);
    XSync(m_pDisplay, False);
}

void XTestUser::SetFocusToPointerRoot()
{
    XSetInputFocus(m_pDisplay, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(m_pDisplay, False);
}

uint64_t XTestUser::GetFocus()
{
    // The result can also be 0 for no focus or 1 for PointerRoot, neither of which is a window id.
    Window focus = 0;
    int iRevert = 0;
    XGetInputFocus(m_pDisplay, &focus, &iRevert);
    return uint64_t(focus);
}

void XTestUser::UnmapWrapper()
{
    // An embedded editor window stays mapped but is no longer viewable, so ReadBack returns
    // nothing for it.
    XUnmapWindow(m_pDisplay, Window(m_uWrapper));
    XSync(m_pDisplay, False);
}

void XTestUser::DestroyWrapper()
{
    // The server destroys child windows along with their parent, including an editor window
    // created by another connection.
    XDestroyWindow(m_pDisplay, Window(m_uWrapper));
    m_uWrapper = 0;
    XSync(m_pDisplay, False);
}

std::vector<uint32_t> XTestUser::ReadBack(uint64_t uWindow, int nWidth, int nHeight)
{
    std::vector<uint32_t> vPixels;
    // Reading an unmapped window would be an X error, which ends the process.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_pDisplay, Window(uWindow), &attributes) || attributes.map_state != IsViewable)
        return vPixels;
    XImage* pImage =
        XGetImage(m_pDisplay, Window(uWindow), 0, 0, unsigned(nWidth), unsigned(nHeight), AllPlanes, ZPixmap);
    if (!pImage)
        return vPixels;
    vPixels.reserve(size_t(nWidth) * size_t(nHeight));
    // Pixel (x, y) ends up at index y * nWidth + x. The mask drops the bits above the colour, so
    // 0xFF336699 becomes 0x336699.
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            vPixels.push_back(static_cast<uint32_t>(XGetPixel(pImage, x, y)) & 0xFFFFFFu);
    XDestroyImage(pImage);
    return vPixels;
}

XOtherProgram::~XOtherProgram()
{
    if (m_pDisplay)
        XCloseDisplay(m_pDisplay);
}

bool XOtherProgram::Open(const std::string& sDisplay, int x, int y, int nWidth, int nHeight, std::string& sError)
{
    m_pDisplay = XOpenDisplay(sDisplay.c_str());
    if (!m_pDisplay) {
        sError = "cannot connect to " + sDisplay;
        return false;
    }
    m_uWindow = XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), x, y, unsigned(nWidth),
                                    unsigned(nHeight), 0, 0, 0xFFFFFF);
    XSelectInput(m_pDisplay, Window(m_uWindow), ButtonPressMask | ButtonReleaseMask);
    XMapWindow(m_pDisplay, Window(m_uWindow));
    XSync(m_pDisplay, False);
    return true;
}

std::pair<int, int> XOtherProgram::Read()
{
    // Brings in events the server has already sent; False keeps them queued for the loop below,
    // which takes them without blocking. The counters are never reset, so a test compares totals.
    XSync(m_pDisplay, False);
    XEvent event;
    while (XCheckWindowEvent(m_pDisplay, Window(m_uWindow), ButtonPressMask | ButtonReleaseMask, &event))
        ++(event.type == ButtonPress ? m_nPresses : m_nReleases);
    return {m_nPresses, m_nReleases};
}

bool XOtherProgram::GrabPointer()
{
    // Fails while another client holds the pointer. The ungrab that follows releases only this
    // connection's own grab, so it is harmless after a refusal.
    const int iResult = XGrabPointer(m_pDisplay, Window(m_uWindow), False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    XUngrabPointer(m_pDisplay, CurrentTime);
    XSync(m_pDisplay, False);
    return iResult == GrabSuccess;
}

XWaker::~XWaker()
{
    {
        // Setting the flag under the lock keeps the thread from missing the notification between
        // testing the flag and going to sleep.
        std::lock_guard<std::mutex> lock(m_lock);
        m_bStop = true;
    }
    m_stopped.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void XWaker::Arm(std::chrono::milliseconds delay)
{
    m_thread = std::thread([this, delay] {
        std::unique_lock<std::mutex> lock(m_lock);
        // True means the waker was destroyed before the delay ran out, so nothing is sent and
        // HasWoken stays false.
        if (m_stopped.wait_for(lock, delay, [this] { return m_bStop; }))
            return;
        Display* pDisplay = XOpenDisplay(m_sDisplay.c_str());
        if (!pDisplay)
            return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(m_uWindow);
        event.xclient.message_type = XInternAtom(pDisplay, "SCRALL_TEST_WAKE", False);
        event.xclient.format = 32;
        // Set before the first send, so a pump released by that event already finds HasWoken true.
        m_bWoken = true;
        // Each read the pump is stuck in takes one.
        do {
            // With an empty event mask the server delivers to the client that created the window,
            // whatever events it has selected.
            XSendEvent(pDisplay, Window(m_uWindow), False, NoEventMask, &event);
            XSync(pDisplay, False);
        } while (!m_stopped.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_bStop; }));
        XCloseDisplay(pDisplay);
    });
}

std::unique_ptr<UI::Native::Backend> OpenX11Backend(const std::string& sDisplay, std::string& sError)
{
    return UI::Native::X11Backend::Open(sDisplay.c_str(), &sError);
}
