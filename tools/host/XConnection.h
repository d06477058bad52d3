#pragma once

#include <atomic>
#include <string>
#include <thread>

#include <X11/Xlib.h>

namespace Host {

// A connection of the host's to the X server. Xlib ends the process when a
// connection breaks (the server gone, or the host killed from another
// client); this one is marked lost instead and its requests fail from then
// on, so that the run can close the editor as at any end, its history
// written, and say why.
class XConnection {
public:
    XConnection() = default;
    ~XConnection() { Close(); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Before the plug-in puts its handlers in front of the process's:
    // errors of ours and a broken connection of ours end nothing.
    static void InstallHandlers();
    // The display the host and the plug-in open, as DISPLAY names it.
    static std::string GetDisplayName();

    // Opens that display; false with the reason, which names it.
    bool Open(std::string& error);
    void Close();
    Display* Get() const { return m_pDisplay; }
    // [any] Whether the connection broke since it was opened.
    bool IsLost() const { return m_bLost.load(); }

private:
    static void OnLost(Display* pDisplay, void* pConnection);

    Display* m_pDisplay = nullptr;
    std::atomic<bool> m_bLost{false};
    std::thread::id m_lostOn; // written before m_bLost
};

} // namespace Host
