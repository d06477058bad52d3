#pragma once

// A plain window of one colour on an X server, on a connection of its own,
// standing for another program's pixels on the screen. Xlib stays in the
// .cpp, away from the framework's names.

#include <cstdint>
#include <string>

struct _XDisplay;

class XColourWindow {
public:
    XColourWindow() = default;
    ~XColourWindow();
    XColourWindow(const XColourWindow&) = delete;
    XColourWindow& operator=(const XColourWindow&) = delete;

    // Maps a window of the colour (0xRRGGBB) at a screen point and waits
    // until the server shows it; false with the reason in sError.
    bool Open(const std::string& sDisplay, int x, int y, int nWidth, int nHeight, uint32_t uColour,
              std::string& sError);
    // The screen pixel as this connection reads it, 0xRRGGBB.
    uint32_t ReadScreenPixel(int x, int y);

private:
    _XDisplay* m_pDisplay = nullptr;
    unsigned long m_uWindow = 0;
};
