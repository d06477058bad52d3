#include "host/XReadBack.h"

#include "platform/TrueColor.h"

#include <X11/Xutil.h>

#include <algorithm>

namespace Host {

namespace {

// Copies an image into the picture at (iX, iY).
void CopyImage(XImage* pImage, int iX, int iY, std::vector<uint32_t>& vPixels, int iWidth)
{
    for (int y = 0; y < pImage->height; ++y)
        for (int x = 0; x < pImage->width; ++x) {
            const unsigned long uPixel = XGetPixel(pImage, x, y);
            vPixels[size_t(iY + y) * size_t(iWidth) + size_t(iX + x)] =
                0xFF000000u | Platform::TrueColorChannel(uPixel, pImage->red_mask) << 16 |
                Platform::TrueColorChannel(uPixel, pImage->green_mask) << 8 |
                Platform::TrueColorChannel(uPixel, pImage->blue_mask);
        }
}

} // namespace

bool ReadWindowAsShown(Display* pDisplay, Window window, std::vector<uint32_t>& vPixels, int& iWidth, int& iHeight,
                       std::string& error)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(pDisplay, window, &attributes)) {
        error = "the editor's window is gone";
        return false;
    }
    if (attributes.map_state != IsViewable) {
        error = "the editor's window is not shown";
        return false;
    }
    iWidth = attributes.width;
    iHeight = attributes.height;
    vPixels.assign(size_t(iWidth) * size_t(iHeight), 0xFF000000u);
    // The server refuses the window's own read-back while a part of it is
    // off the screen (moved there by a user), and keeps nothing of that part.
    XImage* pImage = XGetImage(pDisplay, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                               AllPlanes, ZPixmap);
    if (pImage != nullptr) {
        CopyImage(pImage, 0, 0, vPixels, iWidth);
        XDestroyImage(pImage);
    }
    // The window's own read-back leaves what covers it undefined (black on
    // a virtual server); the screen has it.
    const Window root = RootWindow(pDisplay, XScreenNumberOfScreen(attributes.screen));
    XWindowAttributes rootAttributes;
    int iScreenX = 0, iScreenY = 0;
    Window child = 0;
    if (!XGetWindowAttributes(pDisplay, root, &rootAttributes) ||
        !XTranslateCoordinates(pDisplay, window, root, 0, 0, &iScreenX, &iScreenY, &child))
        return true;
    const int iLeft = std::max(iScreenX, 0), iTop = std::max(iScreenY, 0);
    const int iRight = std::min(iScreenX + iWidth, rootAttributes.width);
    const int iBottom = std::min(iScreenY + iHeight, rootAttributes.height);
    if (iRight <= iLeft || iBottom <= iTop)
        return true;
    pImage = XGetImage(pDisplay, root, iLeft, iTop, unsigned(iRight - iLeft), unsigned(iBottom - iTop), AllPlanes,
                       ZPixmap);
    if (pImage == nullptr) {
        error = "XGetImage of the screen under the editor's window failed";
        return false;
    }
    CopyImage(pImage, iLeft - iScreenX, iTop - iScreenY, vPixels, iWidth);
    XDestroyImage(pImage);
    return true;
}

} // namespace Host
