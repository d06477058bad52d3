#pragma once

// What the X server says of one window, read over a connection of the
// test's own; Xlib stays in XWindowFacts.cpp, away from the framework's
// names.

#include <cstdint>
#include <string>

struct XWindowFacts {
    bool bExists = false;
    bool bOverrideRedirect = false;
    bool bViewable = false;
    // The window's place on the root window.
    int x = 0;
    int y = 0;
    int nWidth = 0;
    int nHeight = 0;
};

// A window that is gone reads as not existing.
XWindowFacts ReadXWindowFacts(const std::string& sDisplay, uint64_t uWindow);
