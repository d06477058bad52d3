#include "host/XConnection.h"

#include <X11/Xproto.h>

#include <cstdio>
#include <thread>

namespace Host {

namespace {

// Xlib's error handler is process-wide, and the plug-in puts its own in
// front of the one it finds, handing on the errors of the connections not
// its own: the host's get this one. A window of the editor's, or the
// host's own once the run's end closed it, may go at any moment: a request
// on it fails, its caller sees the failure and the run goes on, where
// Xlib's own handler would end the process.
int OnHostXError(Display* pDisplay, XErrorEvent* pError)
{
    const bool bGone = pError->error_code == BadWindow || pError->error_code == BadDrawable ||
                       (pError->error_code == BadMatch && pError->request_code == X_GetImage);
    if (!bGone) {
        char text[160] = {};
        XGetErrorText(pDisplay, pError->error_code, text, sizeof(text));
        std::fprintf(stderr, "scrall-host: X error \"%s\" on request %d\n", text, int(pError->request_code));
    }
    return 0;
}

// The connection's exit handler takes over; the run says why it ends.
int OnHostXIOError(Display*)
{
    return 0;
}

} // namespace

void XConnection::InstallHandlers()
{
    XSetErrorHandler(OnHostXError);
    XSetIOErrorHandler(OnHostXIOError);
}

std::string XConnection::GetDisplayName()
{
    return XDisplayName(nullptr);
}

bool XConnection::Open(std::string& error)
{
    Close();
    m_bLost = false;
    m_pDisplay = XOpenDisplay(nullptr);
    if (m_pDisplay == nullptr) {
        error = "cannot open the X display \"" + GetDisplayName() + "\"";
        return false;
    }
    // Instead of Xlib's exit(): from now on its requests fail.
    XSetIOErrorExitHandler(m_pDisplay, OnLost, this);
    return true;
}

void XConnection::Close()
{
    // Xlib leaves a broken connection locked to the thread that met the
    // break: closed on another thread it would wait for good, so it is left
    // to the process's end.
    if (m_pDisplay != nullptr && (!m_bLost || m_lostOn == std::this_thread::get_id()))
        XCloseDisplay(m_pDisplay);
    m_pDisplay = nullptr;
}

void XConnection::OnLost(Display*, void* pConnection)
{
    XConnection* pThis = static_cast<XConnection*>(pConnection);
    pThis->m_lostOn = std::this_thread::get_id();
    pThis->m_bLost = true;
}

} // namespace Host
