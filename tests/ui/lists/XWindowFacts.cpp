/*
 * Reads one window's state over a short-lived connection of its own and returns the default facts,
 * with bExists false, if the display cannot be opened or the window is gone.
 */
#include "XWindowFacts.h"

#include <X11/Xlib.h>

namespace {

int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XWindowFacts ReadXWindowFacts(const std::string& sDisplay, uint64_t uWindow)
{
    XWindowFacts facts;
    Display* pDisplay = XOpenDisplay(sDisplay.c_str());
    if (!pDisplay)
        return facts;
    // A window destroyed meanwhile is an error we expect, not the end of
    // the process.
    XErrorHandler previous = XSetErrorHandler(&IgnoreError);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(pDisplay, Window(uWindow), &attributes)) {
        facts.bExists = true;
        facts.bOverrideRedirect = attributes.override_redirect;
        facts.bViewable = attributes.map_state == IsViewable;
        facts.nWidth = attributes.width;
        facts.nHeight = attributes.height;
        Window child = 0;
        // The window's own origin is translated to the root, because the attributes give a place
        // relative to the parent.
        XTranslateCoordinates(pDisplay, Window(uWindow), DefaultRootWindow(pDisplay), 0, 0, &facts.x, &facts.y,
                              &child);
    }
    // Waits until the server has answered everything, so late errors still meet IgnoreError.
    XSync(pDisplay, False);
    XSetErrorHandler(previous);
    XCloseDisplay(pDisplay);
    return facts;
}
