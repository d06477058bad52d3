#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace Host {

// A window's pixels as the server shows them to a user: the part of the
// window on the screen is read from the screen, so windows over it (the
// editor's tooltips, popup menus and inline fields, which are not its
// children) are in the picture; a part off the screen keeps the window's
// own contents where the server has them, else it is black. 0xFFRRGGBB
// pixels; false with the reason.
bool ReadWindowAsShown(Display* pDisplay, Window window, std::vector<uint32_t>& vPixels, int& iWidth, int& iHeight,
                       std::string& error);

} // namespace Host
