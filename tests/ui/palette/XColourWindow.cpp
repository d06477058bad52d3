/*
 * Opens a client connection to an X server, maps one solid-colour window there and reads single
 * pixels back from the root window. Open has to succeed before ReadScreenPixel is called, because
 * both work on the connection that Open stores. The destructor gives back the window first and the
 * connection last.
 */
#include "XColourWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

XColourWindow::~XColourWindow()
{
    // Open leaves the pointer null when it cannot connect, and then there is nothing to release.
    if (!m_pDisplay)
        return;
    if (m_uWindow)
        XDestroyWindow(m_pDisplay, Window(m_uWindow));
    XCloseDisplay(m_pDisplay);
}

bool XColourWindow::Open(const std::string& sDisplay, int x, int y, int nWidth, int nHeight, uint32_t uColour,
                         std::string& sError)
{
    m_pDisplay = XOpenDisplay(sDisplay.c_str());
    if (!m_pDisplay) {
        sError = "cannot connect to " + sDisplay;
        return false;
    }
    const int iScreen = DefaultScreen(m_pDisplay);
    if (DefaultDepth(m_pDisplay, iScreen) != 24) {
        sError = "the screen is not 24 bits deep";
        return false;
    }
    XSetWindowAttributes attributes;
    attributes.background_pixel = uColour & 0xFFFFFFu;
    // Keeps a window manager from moving or framing the window, so it stays at the requested
    // point.
    attributes.override_redirect = True;
    m_uWindow = XCreateWindow(m_pDisplay, RootWindow(m_pDisplay, iScreen), x, y, unsigned(nWidth), unsigned(nHeight),
                              0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect,
                              &attributes);
    // Exposure events have to be selected before the window is mapped, or the wait below might
    // never end.
    XSelectInput(m_pDisplay, Window(m_uWindow), ExposureMask);
    XMapRaised(m_pDisplay, Window(m_uWindow));
    XEvent event;
    XWindowEvent(m_pDisplay, Window(m_uWindow), ExposureMask, &event);
    XSync(m_pDisplay, False);
    return true;
}

uint32_t XColourWindow::ReadScreenPixel(int x, int y)
{
    XImage* pImage = XGetImage(m_pDisplay, DefaultRootWindow(m_pDisplay), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!pImage)
        return 0;
    const uint32_t u = uint32_t(XGetPixel(pImage, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(pImage);
    return u;
}
