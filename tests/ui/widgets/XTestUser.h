#pragma once

// The test's own connection to an X server: it plays the wrapper (a
// top-level window that an editor window is embedded in) and the user
// (XTest input), and reads windows back. Xlib stays in XTestUser.cpp, away
// from the framework's names that its macros and types would clash with.

#include "platform/ui/Backend.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct _XDisplay;

class XTestUser {
public:
    XTestUser() = default;
    ~XTestUser();
    XTestUser(const XTestUser&) = delete;
    XTestUser& operator=(const XTestUser&) = delete;

    // Connects and maps a plain window of the size at a screen point; false
    // with the reason in sError.
    bool Open(const std::string& sDisplay, int x, int y, int nWidth, int nHeight, std::string& sError);
    uint64_t GetWrapper() const { return m_uWrapper; }

    // Waits until the server has handled what this connection sent.
    void Sync();
    // The pointer to a screen point.
    void MoveTo(int x, int y);
    void Button(unsigned uButton, bool bPress);
    // Presses and releases the key of a keysym name ("F2", "Return", "4").
    void Key(const char* pKeySymName);
    // Presses or releases it alone: a modifier held over a click.
    void HoldKey(const char* pKeySymName, bool bPress);
    // The keyboard focus: a window, or the pointer's root (as a window
    // manager gives it).
    void SetFocus(uint64_t uWindow);
    void SetFocusToPointerRoot();
    uint64_t GetFocus();
    // The window that owns the selection of the name; 0 when none does.
    uint64_t GetSelectionOwner(const char* pSelection);
    // The host takes its window off the screen, or destroys it.
    void UnmapWrapper();
    void DestroyWrapper();
    // A window's pixels as the server shows them, 0xRRGGBB, row by row;
    // empty when the window cannot be read.
    std::vector<uint32_t> ReadBack(uint64_t uWindow, int nWidth, int nHeight);

private:
    _XDisplay* m_pDisplay = nullptr;
    uint64_t m_uWrapper = 0;
};

// Another program on the server: a connection of its own with a plain
// window that hears the button presses and releases made on it.
class XOtherProgram {
public:
    XOtherProgram() = default;
    ~XOtherProgram();
    XOtherProgram(const XOtherProgram&) = delete;
    XOtherProgram& operator=(const XOtherProgram&) = delete;

    // Maps the window at a screen point; false with the reason in sError.
    bool Open(const std::string& sDisplay, int x, int y, int nWidth, int nHeight, std::string& sError);
    // The presses and releases its window has heard so far.
    int CountPresses() { return Read().first; }
    int CountReleases() { return Read().second; }
    // Whether it may grab the pointer now; it lets go at once.
    bool GrabPointer();

private:
    std::pair<int, int> Read();

    _XDisplay* m_pDisplay = nullptr;
    uint64_t m_uWindow = 0;
    int m_nPresses = 0;
    int m_nReleases = 0;
};

// Once armed, sends a window events of no meaning from a connection and a
// thread of its own from when the delay has passed until it is destroyed: a
// pump stuck reading its connection then comes back, and a test sees how
// late instead of hanging. The window must outlive it.
class XWaker {
public:
    XWaker(const std::string& sDisplay, uint64_t uWindow) : m_sDisplay(sDisplay), m_uWindow(uWindow) {}
    ~XWaker();
    XWaker(const XWaker&) = delete;
    XWaker& operator=(const XWaker&) = delete;

    // Once only.
    void Arm(std::chrono::milliseconds delay);
    // Whether it has sent anything yet.
    bool HasWoken() const { return m_bWoken; }

private:
    const std::string m_sDisplay;
    const uint64_t m_uWindow;
    std::mutex m_lock;
    std::condition_variable m_stopped;
    bool m_bStop = false;
    std::atomic<bool> m_bWoken{false};
    std::thread m_thread;
};

// The X11 backend on the display; null with the reason in sError.
std::unique_ptr<UI::Native::Backend> OpenX11Backend(const std::string& sDisplay, std::string& sError);
