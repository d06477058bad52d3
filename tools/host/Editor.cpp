#include "host/Editor.h"

#include "host/BundleHost.h"
#include "host/EndSignals.h"
#include "host/HostFiles.h"
#include "host/Parameters.h"

#include <png.h>
#include <sndfile.h>

#ifdef SCRALL_HOST_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "host/XConnection.h"
#include "host/XReadBack.h"
#endif
#ifdef SCRALL_HOST_XTEST
#include "host/XTestEvents.h"
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace Host {

namespace {

const char* const kPluginName = "Scrall";
const float kSampleRate = 48000.0f;
const uint32_t kStereo = 1;
const size_t kEditorRecordSize = 80;
const size_t kKeyRecordSize = 24;
const size_t kMouseRecordSize = 28;
// The editor's own extension request: its picture ('EDSN').
const uint32_t kSnapshotRequest = 0x4544534E;
const size_t kSnapshotRecordSize = 24;
// Caps Lock of the headless backend ('EDCK') and a console line ('EDCO').
const uint32_t kCapsLockRequest = 0x4544434B;
const uint32_t kConsoleRequest = 0x4544434F;
const int32_t kWindowSystemX11 = 3;
const int32_t kWindowSystemHeadless = 4;
// The host's block while the editor is open: 256 frames, 5.3 ms at 48 kHz.
const uint32_t kRealTimeBlock = 256;
// Far more events than a run plays; a bigger file is not an events file.
const uint64_t kMaxEventsBytes = 64 * 1024 * 1024;
// Longer files are refused rather than held in memory.
const sf_count_t kMaxInputFrames = sf_count_t(48000) * 600;

bool ParseInt(const std::string& sText, long lMin, long lMax, int32_t& iValue)
{
    char* pEnd = nullptr;
    const long lValue = std::strtol(sText.c_str(), &pEnd, 0);
    if (sText.empty() || *pEnd != '\0' || lValue < lMin || lValue > lMax)
        return false;
    iValue = static_cast<int32_t>(lValue);
    return true;
}

// The key's character as the key tables expect it: letters lower case,
// digits and space as they are, nothing for the other keys.
int32_t CharacterForKey(int32_t iKey)
{
    if (iKey >= 'A' && iKey <= 'Z')
        return iKey + ('a' - 'A');
    if ((iKey >= '0' && iKey <= '9') || iKey == ' ')
        return iKey;
    return 0;
}

// The window system of the editor's sub-type 11, in words.
std::string WindowSystemName(int32_t iWindowSystem)
{
    if (iWindowSystem == kWindowSystemX11)
        return "X11";
    if (iWindowSystem == kWindowSystemHeadless)
        return "headless";
    return "unknown (" + std::to_string(iWindowSystem) + ")";
}

// The host's side of the X11 session: a top-level window that the editor
// lives in, as a wrapper's window, or with --top-level the editor's own
// window, followed once it shows wherever and at whatever size it is put.
class HostDisplay {
public:
    ~HostDisplay() { Close(); }

#ifdef SCRALL_HOST_X11
    bool Connect(std::string& error)
    {
        if (!m_connection.Open(error))
            return false;
        m_pDisplay = m_connection.Get();
        return true;
    }

    // The host's window, of the editor's size, for the editor to live in.
    void MakeWindow(int iWidth, int iHeight)
    {
        const int iScreen = DefaultScreen(m_pDisplay);
        m_window = XCreateSimpleWindow(m_pDisplay, RootWindow(m_pDisplay, iScreen), 0, 0, unsigned(iWidth),
                                       unsigned(iHeight), 0, BlackPixel(m_pDisplay, iScreen),
                                       BlackPixel(m_pDisplay, iScreen));
        XStoreName(m_pDisplay, m_window, "scrall-host editor");
        m_deleteWindow = XInternAtom(m_pDisplay, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(m_pDisplay, m_window, &m_deleteWindow, 1);
        XSelectInput(m_pDisplay, m_window, StructureNotifyMask);
        XMapWindow(m_pDisplay, m_window);
        XSync(m_pDisplay, False);
    }

    void Close()
    {
        if (m_pDisplay == nullptr)
            return;
        if (m_window != 0 && !m_connection.IsLost())
            XDestroyWindow(m_pDisplay, m_window);
        m_connection.Close();
        m_pDisplay = nullptr;
    }

    bool IsOpen() const { return m_pDisplay != nullptr; }
    // Whether the host's connection to the server broke.
    bool IsLost() const { return m_connection.IsLost(); }
    void* GetParentView() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(m_window)); }

    // Reads the host's own events; false once the user closed the window,
    // or the connection broke.
    bool HandleEvents()
    {
        while (m_pDisplay != nullptr && !m_connection.IsLost() && XPending(m_pDisplay) > 0) {
            XEvent event;
            XNextEvent(m_pDisplay, &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
                m_bClosed = true;
            if (event.type == DestroyNotify && event.xdestroywindow.window == m_window) {
                m_bClosed = true;
                m_window = 0; // nothing left to destroy
            }
            if (event.type == DestroyNotify && event.xdestroywindow.window == m_editorWindow)
                m_bClosed = true;
        }
        m_bClosed = m_bClosed || m_connection.IsLost();
        return !m_bClosed;
    }

    // Without a window of its own the host learns of the editor's end from
    // the editor's window: from now on its destruction closes the session.
    bool WatchEditorWindow(std::string& error)
    {
        if (m_editorView == 0 && !FindEditorView()) {
            error = m_window != 0 ? "the editor made no window in the host's window"
                                  : "the editor made no top-level window";
            return false;
        }
        if (m_window != 0)
            return true;
        m_editorWindow = m_editorView;
        XSelectInput(m_pDisplay, m_editorWindow, StructureNotifyMask);
        XSync(m_pDisplay, False);
        return true;
    }

    // Whether the server shows the editor's window painted: its middle row
    // holds more than one colour (a window not painted yet shows one).
    bool IsPainted()
    {
        std::string ignored;
        const Window view = m_editorView != 0 || FindEditorView() ? GetEditorWindow(ignored) : 0;
        XWindowAttributes attributes;
        if (view == 0 || !XGetWindowAttributes(m_pDisplay, view, &attributes) || attributes.map_state != IsViewable)
            return false;
        XImage* pImage = XGetImage(m_pDisplay, view, 0, attributes.height / 2, unsigned(attributes.width), 1,
                                   AllPlanes, ZPixmap);
        if (pImage == nullptr)
            return false;
        bool bPainted = false;
        const unsigned long uFirst = XGetPixel(pImage, 0, 0);
        for (int x = 1; x < attributes.width && !bPainted; ++x)
            bPainted = XGetPixel(pImage, x, 0) != uFirst;
        XDestroyImage(pImage);
        return bPainted;
    }

    // The window whose end ends the editor's: the host's own, else the
    // editor's top-level window, watched since the editor opened.
    unsigned long GetWindowToEnd() const { return m_window != 0 ? m_window : m_editorWindow; }

    // The editor's window as the server shows it to a user.
    bool ReadBack(std::vector<uint32_t>& vPixels, int& iWidth, int& iHeight, std::string& error)
    {
        const Window view = GetEditorWindow(error);
        return view != 0 && ReadWindowAsShown(m_pDisplay, view, vPixels, iWidth, iHeight, error);
    }

    // The editor's window; 0 with the reason once it is gone.
    unsigned long GetEditorWindow(std::string& error)
    {
        // The server's news of the window's end first: nothing is asked of
        // a window known to be gone.
        XSync(m_pDisplay, False);
        if (!HandleEvents()) {
            error = m_connection.IsLost() ? "the X connection broke" : "the editor's window was closed";
            return 0;
        }
        return m_editorView;
    }

private:
    // How far below the root a window manager's frames put their clients.
    static constexpr int kFrameDepth = 4;

    // The editor's window once it shows: the host window's child, or
    // without a host window the top-level window of this process that the
    // editor's opening made viewable, wherever a window manager has put it.
    // From then on it is known by its id, whatever its place and size.
    bool FindEditorView()
    {
        if (m_window != 0) {
            const std::vector<Window> vChildren = Children(m_window);
            m_editorView = vChildren.empty() ? 0 : vChildren.back();
        } else {
            m_editorView = FindOwnWindow(DefaultRootWindow(m_pDisplay), kFrameDepth);
        }
        return m_editorView != 0;
    }

    // In stacking order, the topmost last; none for a window that has gone.
    std::vector<Window> Children(Window window)
    {
        Window root = 0, parent = 0;
        Window* pChildren = nullptr;
        unsigned uCount = 0;
        std::vector<Window> vChildren;
        if (XQueryTree(m_pDisplay, window, &root, &parent, &pChildren, &uCount) && pChildren)
            vChildren.assign(pChildren, pChildren + uCount);
        if (pChildren)
            XFree(pChildren);
        return vChildren;
    }

    // The topmost viewable window under the parent that this process made,
    // looking into the frames around other windows.
    Window FindOwnWindow(Window parent, int iDepth)
    {
        const std::vector<Window> vChildren = Children(parent);
        for (auto it = vChildren.rbegin(); it != vChildren.rend(); ++it) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_pDisplay, *it, &attributes) || attributes.map_state != IsViewable)
                continue;
            if (IsOwnWindow(*it))
                return *it;
            if (iDepth > 1)
                if (const Window found = FindOwnWindow(*it, iDepth - 1))
                    return found;
        }
        return 0;
    }

    // Whether the window says it is this process's (_NET_WM_PID), as the
    // editor's top-level windows do.
    bool IsOwnWindow(Window window)
    {
        Atom type = 0;
        int iFormat = 0;
        unsigned long uCount = 0, uAfter = 0;
        unsigned char* pData = nullptr;
        const bool bRead = XGetWindowProperty(m_pDisplay, window, XInternAtom(m_pDisplay, "_NET_WM_PID", False), 0,
                                              1, False, XA_CARDINAL, &type, &iFormat, &uCount, &uAfter,
                                              &pData) == Success;
        // Format 32 properties come as longs.
        const bool bOwn = bRead && pData && type == XA_CARDINAL && iFormat == 32 && uCount == 1 &&
                          *reinterpret_cast<const long*>(pData) == long(getpid());
        if (pData)
            XFree(pData);
        return bOwn;
    }

    XConnection m_connection;
    Display* m_pDisplay = nullptr;
    Window m_window = 0;
    Window m_editorView = 0;
    Window m_editorWindow = 0; // watched when the host has no window
    Atom m_deleteWindow = 0;
    bool m_bClosed = false;
#else
    bool Connect(std::string& error)
    {
        error = "this host was built without X11";
        return false;
    }
    void MakeWindow(int, int) {}
    void Close() {}
    bool IsOpen() const { return false; }
    bool IsLost() const { return false; }
    void* GetParentView() const { return nullptr; }
    bool HandleEvents() { return true; }
    bool WatchEditorWindow(std::string&) { return true; }
    unsigned long GetWindowToEnd() const { return 0; }
    unsigned long GetEditorWindow(std::string&) { return 0; }
    bool IsPainted() { return false; }
    bool ReadBack(std::vector<uint32_t>&, int&, int&, std::string& error)
    {
        error = "this host was built without X11";
        return false;
    }
#endif
};

#ifdef SCRALL_HOST_XTEST
// Ends a run whose UI thread a loop of the editor's still holds (an open
// menu, field or alert) once the events are out and the run's time is up,
// plus a grace, or soon after a signal asked the run to end: it destroys
// the window the editor lives in, as a host that closes it does, which ends
// every such loop; should the UI thread still not come back, it ends the
// process.
class LoopWatchdog {
public:
    static constexpr int kGraceMs = 5000;
    // After a signal: time for the UI thread to come back by itself.
    static constexpr int kSignalGraceMs = 1000;

    ~LoopWatchdog() { Disarm(); }

    // The time (the run's seconds, then the grace) starts once eventsDone
    // holds; below 0 seconds only a signal ends the run. letGo runs before
    // the process ends.
    void Arm(std::function<bool()> eventsDone, std::function<void()> letGo, double dSeconds, unsigned long uWindow)
    {
        m_thread =
            std::thread(&LoopWatchdog::Watch, this, std::move(eventsDone), std::move(letGo), dSeconds, uWindow);
    }

    // [UI] The run is over; true when the watchdog had to end a loop after
    // the run's time.
    bool Disarm()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bDisarmed = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_bFired;
    }

private:
    void Watch(std::function<bool()> eventsDone, std::function<void()> letGo, double dSeconds,
               unsigned long uWindow)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // A signal comes with no notification: looked at every 10 ms.
        const auto slice = std::chrono::milliseconds(10);
        auto deadline = std::chrono::steady_clock::time_point::max();
        while (!m_bDisarmed && EndSignals::GetPending() == 0 && std::chrono::steady_clock::now() < deadline) {
            if (dSeconds >= 0.0 && deadline == std::chrono::steady_clock::time_point::max() && eventsDone())
                deadline = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(dSeconds) + std::chrono::milliseconds(kGraceMs));
            m_changed.wait_for(lock, slice);
        }
        if (m_bDisarmed)
            return;
        if (EndSignals::GetPending() != 0) {
            if (m_changed.wait_for(lock, std::chrono::milliseconds(kSignalGraceMs), [this] { return m_bDisarmed; }))
                return;
        } else {
            m_bFired = true;
            std::fprintf(stderr,
                         "scrall-host: a window of the editor still held the run %d s after its end: "
                         "closing the window the editor lives in\n",
                         kGraceMs / 1000);
        }
        XConnection connection;
        std::string ignored;
        if (connection.Open(ignored)) {
            XDestroyWindow(connection.Get(), Window(uWindow));
            XSync(connection.Get(), False);
        }
        if (m_changed.wait_for(lock, std::chrono::milliseconds(kGraceMs), [this] { return m_bDisarmed; }))
            return;
        std::fprintf(stderr, "scrall-host: the editor did not let go of the run: ending it\n");
        std::fflush(stderr);
        letGo();
        std::_Exit(EndSignals::Finish(1));
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bDisarmed = false;
    std::atomic<bool> m_bFired{false};
    std::thread m_thread;
};
#endif

// The entry calls of one editor session.
class EditorSession {
public:
    EditorSession(BundleHost& host, HostDisplay& display) : m_host(host), m_display(display) {}

    int32_t EditorRequest(uint32_t uSubType, unsigned char* pRecord)
    {
        Put<uint32_t>(pRecord, 0, uSubType);
        return m_host.Call(28, 1, pRecord);
    }

    // Pumps the plug-in's run loop and reads the host window's events for
    // that long; false once the user closed the window.
    bool PumpFor(double dMilliseconds)
    {
        return PumpUntil(std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double, std::milli>(dMilliseconds)));
    }

    // The same until then, with at least one pump.
    bool PumpUntil(std::chrono::steady_clock::time_point end)
    {
        do {
            const auto left = std::chrono::duration<double, std::milli>(end - std::chrono::steady_clock::now());
            const double dWait = std::max(0.0, std::min(10.0, left.count()));
            m_host.PumpRunLoop(static_cast<uint32_t>(dWait));
            if (!m_display.HandleEvents())
                return false;
            ReportParameters(false);
            // Ended as if the window were closed, through the run's one end.
            if (EndSignals::GetPending() != 0 || m_iOutputError != 0)
                return false;
        } while (std::chrono::steady_clock::now() < end);
        return true;
    }

    // The error of a write of the values that failed (a closed pipe), 0
    // while all went out.
    int GetOutputError() const { return m_iOutputError; }

    // From now on every automatable parameter's value is printed, as the
    // plug-in reports it, first all of them and then each change (looked
    // at every 100 ms).
    void WatchParameters(std::vector<ParameterInfo> vInfos)
    {
        m_vWatched = std::move(vInfos);
        m_vValues.assign(m_vWatched.size(), std::nanf(""));
        ReportParameters(true);
    }

    void ReportParameters(bool bNow)
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_vWatched.empty() || (!bNow && now - m_lastReport < std::chrono::milliseconds(100)))
            return;
        m_lastReport = now;
        for (size_t u = 0; u < m_vWatched.size(); ++u) {
            unsigned char record[8] = {};
            Put<uint32_t>(record, 0, uint32_t(u));
            if (m_host.Call(10, 1, record) != 0)
                continue;
            const float fValue = Get<float>(record, 4);
            if (fValue == m_vValues[u])
                continue;
            m_vValues[u] = fValue;
            std::printf("Parameter \"%s\" = %.9g\n", m_vWatched[u].m_sName.c_str(), double(fValue));
        }
        if (m_iOutputError == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout)))
            m_iOutputError = errno != 0 ? errno : EIO;
    }

    // Selector 30 or 29, or an extension request; the editor's handled
    // answer.
    bool Send(const EditorEvent& event, bool& bHandled, std::string& error)
    {
        bHandled = false;
        if (event.m_kind == EditorEvent::kCapsLock || event.m_kind == EditorEvent::kConsole) {
            int32_t iOn = event.m_bOn ? 1 : 0;
            unsigned char block[16] = {};
            const bool bCapsLock = event.m_kind == EditorEvent::kCapsLock;
            Put<uint32_t>(block, 4, bCapsLock ? kCapsLockRequest : kConsoleRequest);
            Put<const void*>(block, 8, bCapsLock ? static_cast<const void*>(&iOn) : event.m_sLine.c_str());
            const int32_t iResult = m_host.Call(32, 1, block);
            if (iResult != 0) {
                error = "an editor request failed with result " + std::to_string(iResult);
                return false;
            }
            bHandled = block[0] == 0;
        } else if (event.m_kind == EditorEvent::kMouse) {
            unsigned char record[kMouseRecordSize] = {};
            Put<int32_t>(record, 0, event.m_iX);
            Put<int32_t>(record, 4, event.m_iY);
            Put<int32_t>(record, 8, event.m_iDelta);
            Put<int32_t>(record, 12, event.m_iKind);
            Put<int32_t>(record, 16, event.m_iFlags);
            const int32_t iResult = m_host.Call(30, 1, record);
            if (iResult != 0) {
                error = "a mouse event failed with result " + std::to_string(iResult);
                return false;
            }
            bHandled = Get<int32_t>(record, 24) != 0;
        } else if (event.m_kind == EditorEvent::kKey) {
            unsigned char record[kKeyRecordSize] = {};
            Put<int32_t>(record, 0, event.m_iKind);
            Put<int32_t>(record, 4, event.m_iKey);
            Put<int32_t>(record, 8, CharacterForKey(event.m_iKey));
            Put<int32_t>(record, 12, event.m_iFlags);
            const int32_t iResult = m_host.Call(29, 1, record);
            if (iResult != 0) {
                error = "a key event failed with result " + std::to_string(iResult);
                return false;
            }
            bHandled = Get<int32_t>(record, 20) != 0;
        }
        return true;
    }

    // The editor's picture through its extension request.
    bool Snapshot(std::vector<uint32_t>& vPixels, int& iWidth, int& iHeight, std::string& error)
    {
        unsigned char request[kSnapshotRecordSize] = {};
        unsigned char block[16] = {};
        Put<uint32_t>(block, 4, kSnapshotRequest);
        Put<void*>(block, 8, request);
        // The first call asks the size, the second fills the buffer.
        for (int iPass = 0; iPass < 2; ++iPass) {
            Put<uint32_t*>(request, 0, vPixels.empty() ? nullptr : vPixels.data());
            Put<uint32_t>(request, 8, uint32_t(vPixels.size()));
            block[0] = 0;
            const int32_t iResult = m_host.Call(32, 1, block);
            if (iResult != 0) {
                error = "the snapshot request failed with result " + std::to_string(iResult);
                return false;
            }
            iWidth = Get<int32_t>(request, 12);
            iHeight = Get<int32_t>(request, 16);
            if (block[0] == 0)
                return true;
            if (iWidth <= 0 || iHeight <= 0 || iPass == 1)
                break;
            vPixels.assign(size_t(iWidth) * size_t(iHeight), 0);
        }
        error = "the editor gave no picture";
        return false;
    }

private:
    BundleHost& m_host;
    HostDisplay& m_display;
    std::vector<ParameterInfo> m_vWatched;
    std::vector<float> m_vValues;
    std::chrono::steady_clock::time_point m_lastReport;
    int m_iOutputError = 0;
};

// The host's processing thread while the editor is open: one block of the
// input every block's duration, as a sound card would ask for it.
class RealTimeAudio {
public:
    // The buffers are made here, where memory that cannot be had is the
    // run's error, not the processing thread's end.
    RealTimeAudio(BundleHost& host, EditorInput& input, uint32_t uChannels)
        : m_host(host), m_input(input), m_uChannels(uChannels),
          m_vBuffers(uChannels, std::vector<float>(kRealTimeBlock)), m_vRecord(kProcessRecordSize, 0),
          m_vContext(kMusicalContextSize, 0)
    {
        for (auto& vBuffer : m_vBuffers)
            m_vPointers.push_back(vBuffer.data());
        Put<float**>(m_vRecord.data(), 8, m_vPointers.data());
        Put<void*>(m_vRecord.data(), 16, m_vContext.data());
        m_thread = std::thread(&RealTimeAudio::Loop, this);
    }

    ~RealTimeAudio()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bStop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    RealTimeAudio(const RealTimeAudio&) = delete;
    RealTimeAudio& operator=(const RealTimeAudio&) = delete;

    // The first failing result of a block, 0 while all went well.
    int32_t GetResult() const { return m_iResult.load(); }

private:
    void Loop()
    {
        m_host.Call(21, 0, nullptr);
        const auto block = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(double(kRealTimeBlock) / m_input.GetRate()));
        auto next = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_bStop) {
            guard.unlock();
            m_input.Fill(m_vPointers.data(), m_uChannels, kRealTimeBlock);
            Put<uint32_t>(m_vRecord.data(), 0, kRealTimeBlock);
            const int32_t iResult = m_host.Call(22, 0, m_vRecord.data());
            guard.lock();
            if (iResult != 0) {
                m_iResult = iResult;
                return;
            }
            next += block;
            // Fallen far behind (a stalled machine): go on from now rather
            // than catching up in a burst.
            const auto now = std::chrono::steady_clock::now();
            if (now - next > std::chrono::milliseconds(200))
                next = now;
            m_changed.wait_until(guard, next, [this] { return m_bStop; });
        }
    }

    BundleHost& m_host;
    EditorInput& m_input;
    uint32_t m_uChannels;
    std::vector<std::vector<float>> m_vBuffers;
    std::vector<float*> m_vPointers;
    std::vector<unsigned char> m_vRecord;
    std::vector<unsigned char> m_vContext;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bStop = false;
    std::atomic<int32_t> m_iResult{0};
    std::thread m_thread;
};

} // namespace

EditorInput::EditorInput(double dRate) : m_dRate(dRate) {}

bool EditorInput::Load(const std::string& sPath, std::string& error)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    const int iFd = OpenForReading(sPath, error);
    if (iFd < 0)
        return false;
    SNDFILE* pFile = sf_open_fd(iFd, SFM_READ, &info, SF_TRUE);
    if (pFile == nullptr) {
        error = "can't read " + sPath + ": " + sf_strerror(nullptr);
        return false;
    }
    bool bOk = false;
    if (info.channels < 1 || info.channels > 24)
        error = sPath + " has " + std::to_string(info.channels) + " channels (1 to 24 are supported)";
    else if (info.frames <= 0)
        error = sPath + " holds no audio";
    else if (info.frames > kMaxInputFrames)
        error = sPath + " is too long to loop (at most 600 s at 48 kHz)";
    else if (info.samplerate < 8000 || info.samplerate > 384000)
        error = sPath + " has a sample rate outside 8 to 384 kHz";
    else {
        std::vector<float> vInterleaved(size_t(info.frames) * size_t(info.channels));
        const sf_count_t uRead = sf_readf_float(pFile, vInterleaved.data(), info.frames);
        if (uRead <= 0) {
            error = sPath + " holds no audio that can be read";
        } else {
            std::vector<std::vector<float>> vChannels(size_t(info.channels), std::vector<float>(size_t(uRead)));
            for (size_t f = 0; f < size_t(uRead); ++f)
                for (size_t c = 0; c < vChannels.size(); ++c)
                    vChannels[c][f] = vInterleaved[f * vChannels.size() + c];
            m_vChannels.swap(vChannels);
            m_dRate = double(info.samplerate);
            m_uPosition = 0;
            bOk = true;
        }
    }
    sf_close(pFile);
    return bOk;
}

void EditorInput::Fill(float* const* ppChannels, uint32_t uChannels, uint32_t uFrames)
{
    if (m_vChannels.empty()) {
        const double dAmplitude = std::pow(10.0, kEditorToneDb / 20.0);
        const double kTwoPi = 6.283185307179586476925286766559;
        // The block's phase from the frame count, so that it neither drifts
        // nor jumps over hours of play; within the block it steps on.
        const double dStart = std::fmod(kEditorToneHz * double(m_uFrame) / m_dRate, 1.0);
        const double dStep = kEditorToneHz / m_dRate;
        for (uint32_t f = 0; f < uFrames; ++f) {
            const float fSample = float(dAmplitude * std::sin(kTwoPi * (dStart + dStep * double(f))));
            for (uint32_t c = 0; c < uChannels; ++c)
                ppChannels[c][f] = fSample;
        }
        m_uFrame += uFrames;
        return;
    }
    const size_t uLength = m_vChannels[0].size();
    for (uint32_t f = 0; f < uFrames; ++f) {
        for (uint32_t c = 0; c < uChannels; ++c)
            ppChannels[c][f] = m_vChannels[std::min<size_t>(c, m_vChannels.size() - 1)][m_uPosition];
        m_uPosition = (m_uPosition + 1) % uLength;
    }
}

bool ParseEditorArguments(int argc, char** argv, int iFirst, EditorOptions& options, std::string& error)
{
    for (int i = iFirst; i < argc; ++i) {
        const std::string sArgument = argv[i];
        if (sArgument == "--headless") {
            options.m_bHeadless = true;
            continue;
        }
        if (sArgument == "--top-level") {
            options.m_bTopLevel = true;
            continue;
        }
        if (sArgument == "--watch-parameters") {
            options.m_bWatchParameters = true;
            continue;
        }
        if (sArgument.rfind("--", 0) != 0) {
            error = "unexpected argument " + sArgument;
            return false;
        }
        if (i + 1 >= argc) {
            error = sArgument + " needs a value";
            return false;
        }
        const std::string sValue = argv[++i];
        if (sValue.empty() && NamesAFile(sArgument)) {
            error = sArgument + " needs a file name, not an empty one";
            return false;
        }
        if (sArgument == "--bundle") {
            options.m_sBundle = sValue;
        } else if (sArgument == "--screenshot") {
            options.m_sScreenshot = sValue;
        } else if (sArgument == "--events") {
            options.m_sEvents = sValue;
        } else if (sArgument == "--input") {
            options.m_sInput = sValue;
        } else if (sArgument == "--size") {
            const size_t uX = sValue.find('x');
            if (uX == std::string::npos || !ParseInt(sValue.substr(0, uX), 1, 16384, options.m_iWidth) ||
                !ParseInt(sValue.substr(uX + 1), 1, 16384, options.m_iHeight)) {
                error = "--size needs WIDTHxHEIGHT of 1 to 16384 pixels each";
                return false;
            }
        } else if (sArgument == "--seconds") {
            char* pEnd = nullptr;
            const double dSeconds = std::strtod(sValue.c_str(), &pEnd);
            if (sValue.empty() || *pEnd != '\0' || !(dSeconds >= 0.0 && dSeconds <= 3600.0)) {
                error = "--seconds needs a time of 0 to 3600 seconds";
                return false;
            }
            options.m_dSeconds = dSeconds;
        } else {
            error = "unknown option " + sArgument;
            return false;
        }
    }
    return true;
}

namespace {

// The mouse kinds by name; "click" is a press and a release at one point.
const int32_t kMouseClick = -1;
const struct {
    const char* m_pName;
    int32_t m_iKind;
} kMouseKindNames[] = {
    {"down", 0},         {"up", 1},   {"double", 2},  {"right-down", 3},      {"right-up", 4},
    {"right-double", 5}, {"move", 6}, {"wheel", 7},   {"click", kMouseClick},
};
const char* const kMouseKindList = "down, up, double, right-down, right-up, right-double, move, wheel, click";

bool ParseMouseKind(const std::string& sWord, int32_t& iKind)
{
    for (const auto& entry : kMouseKindNames) {
        if (sWord == entry.m_pName) {
            iKind = entry.m_iKind;
            return true;
        }
    }
    return ParseInt(sWord, 0, 8, iKind);
}

} // namespace

bool ParseEditorEvents(const std::string& sText, std::vector<EditorEvent>& vEvents, std::string& error)
{
    std::istringstream lines(sText);
    std::string sLine;
    int iLine = 0;
    while (std::getline(lines, sLine)) {
        ++iLine;
        std::istringstream words(sLine);
        std::vector<std::string> vWords;
        for (std::string sWord; words >> sWord;)
            vWords.push_back(sWord);
        if (vWords.empty() || vWords[0][0] == '#')
            continue;
        const std::string sWhere = "line " + std::to_string(iLine) + ": ";
        EditorEvent event;
        bool bGood = false;
        if (vWords[0] == "mouse" && vWords.size() >= 4 && vWords.size() <= 6) {
            event.m_kind = EditorEvent::kMouse;
            if (!ParseMouseKind(vWords[1], event.m_iKind)) {
                error = sWhere + "unknown mouse kind \"" + vWords[1] + "\": use " + kMouseKindList + " or 0 to 8";
                return false;
            }
            bGood = ParseInt(vWords[2], -32768, 32767, event.m_iX) && ParseInt(vWords[3], -32768, 32767, event.m_iY) &&
                    (vWords.size() < 5 || ParseInt(vWords[4], 0, 0xFFFF, event.m_iFlags)) &&
                    (vWords.size() < 6 || ParseInt(vWords[5], -1200000, 1200000, event.m_iDelta));
            if (!bGood)
                error = sWhere + "mouse needs KIND X Y [FLAGS [DELTA]]";
            if (bGood && event.m_iKind == kMouseClick) {
                event.m_iKind = 0;
                vEvents.push_back(event);
                event.m_iKind = 1;
            }
        } else if (vWords[0] == "key" && vWords.size() >= 3 && vWords.size() <= 4 &&
                   (vWords[1] == "down" || vWords[1] == "up")) {
            event.m_kind = EditorEvent::kKey;
            event.m_iKind = vWords[1] == "down" ? 0 : 1;
            bGood = ParseInt(vWords[2], 0, 0xFFFF, event.m_iKey) &&
                    (vWords.size() < 4 || ParseInt(vWords[3], 0, 0xFFFF, event.m_iFlags));
            if (!bGood)
                error = sWhere + "key needs down|up CODE (0 to 65535) [FLAGS]";
        } else if (vWords[0] == "wait" && vWords.size() == 2) {
            event.m_kind = EditorEvent::kWait;
            int32_t iMs = 0;
            bGood = ParseInt(vWords[1], 0, 600000, iMs);
            event.m_uWaitMs = uint32_t(iMs);
            if (!bGood)
                error = sWhere + "wait needs MS (0 to 600000)";
        } else if (vWords[0] == "capslock" && vWords.size() == 2 && (vWords[1] == "on" || vWords[1] == "off")) {
            event.m_kind = EditorEvent::kCapsLock;
            event.m_bOn = vWords[1] == "on";
            bGood = true;
        } else if (vWords[0] == "console" && vWords.size() >= 2) {
            event.m_kind = EditorEvent::kConsole;
            const size_t uStart = sLine.find("console") + std::string("console").size() + 1;
            event.m_sLine = uStart < sLine.size() ? sLine.substr(uStart) : std::string();
            bGood = true;
        } else if (vWords[0] == "screenshot" && vWords.size() >= 2) {
            event.m_kind = EditorEvent::kScreenshot;
            const size_t uStart = sLine.find("screenshot") + std::string("screenshot").size() + 1;
            const size_t uFirst = sLine.find_first_not_of(" \t", uStart);
            const size_t uLast = sLine.find_last_not_of(" \t\r");
            event.m_sLine = sLine.substr(uFirst, uLast + 1 - uFirst);
            bGood = true;
        } else {
            error = sWhere + "expected mouse KIND X Y [FLAGS [DELTA]], key down|up CODE [FLAGS], wait MS, "
                             "capslock on|off, console LINE or screenshot FILE";
        }
        if (!bGood)
            return false;
        vEvents.push_back(event);
    }
    return true;
}

namespace {

// libpng reports errors by longjmp: the region below holds no C++ object.
bool WritePNGRows(std::FILE* pFile, png_bytep* ppRows, int iWidth, int iHeight)
{
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (pPng == nullptr)
        return false;
    png_infop pInfo = png_create_info_struct(pPng);
    if (pInfo == nullptr || setjmp(png_jmpbuf(pPng))) {
        png_destroy_write_struct(&pPng, &pInfo);
        return false;
    }
    png_init_io(pPng, pFile);
    png_set_IHDR(pPng, pInfo, png_uint_32(iWidth), png_uint_32(iHeight), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pPng, pInfo);
    png_write_image(pPng, ppRows);
    png_write_end(pPng, nullptr);
    png_destroy_write_struct(&pPng, &pInfo);
    return true;
}

} // namespace

bool WriteRGBPNG(const std::string& sPath, const std::vector<uint32_t>& vPixels, int iWidth, int iHeight,
                 std::string& error)
{
    if (iWidth <= 0 || iHeight <= 0 || vPixels.size() != size_t(iWidth) * size_t(iHeight)) {
        error = "no picture to write";
        return false;
    }
    std::vector<png_byte> vRGB(vPixels.size() * 3);
    for (size_t u = 0; u < vPixels.size(); ++u) {
        vRGB[3 * u] = png_byte(vPixels[u] >> 16);
        vRGB[3 * u + 1] = png_byte(vPixels[u] >> 8);
        vRGB[3 * u + 2] = png_byte(vPixels[u]);
    }
    std::vector<png_bytep> vRows(static_cast<size_t>(iHeight));
    for (int y = 0; y < iHeight; ++y)
        vRows[size_t(y)] = vRGB.data() + size_t(y) * size_t(iWidth) * 3;
    Platform::OutputFile output;
    if (!OpenOutput(output, sPath, error))
        return false;
    // A stream of its own on the output's descriptor, which stays the output's.
    const int iFd = dup(output.GetFd());
    std::FILE* pFile = iFd < 0 ? nullptr : fdopen(iFd, "wb");
    if (pFile == nullptr) {
        if (iFd >= 0)
            close(iFd);
        error = "can't write " + sPath;
        return false;
    }
    const bool bWritten = WritePNGRows(pFile, vRows.data(), iWidth, iHeight);
    if (std::fclose(pFile) != 0 || !bWritten) {
        error = "can't write " + sPath;
        return false;
    }
    return CommitOutputs({&output}, error);
}

bool CheckEditorFiles(const EditorOptions& options, const std::vector<EditorEvent>& vEvents, std::string& error)
{
    std::vector<NamedFile> vOutputs{{"--screenshot", options.m_sScreenshot}};
    for (const EditorEvent& event : vEvents)
        if (event.m_kind == EditorEvent::kScreenshot)
            vOutputs.push_back({"the screenshot", event.m_sLine});
    // A screenshot line may take the picture again under one name.
    if (!CheckOutputs({{"--input", options.m_sInput}, {"--events", options.m_sEvents}}, vOutputs, false, error))
        return false;
    std::vector<std::string> vPaths;
    for (const NamedFile& output : vOutputs)
        vPaths.push_back(output.m_sPath);
    KeepMessagesOffOutputs(vPaths);
    return true;
}

int RunEditor(const EditorOptions& options)
{
    auto fail = [](const std::string& sWhy) {
        std::fprintf(stderr, "scrall-host: %s\n", sWhy.c_str());
        return 1;
    };
    std::vector<EditorEvent> vEvents;
    std::string error;
    if (!options.m_sEvents.empty()) {
        std::vector<unsigned char> vText;
        if (!ReadWholeFile(options.m_sEvents, kMaxEventsBytes, vText, error))
            return fail(error);
        if (!ParseEditorEvents(std::string(vText.begin(), vText.end()), vEvents, error))
            return fail(options.m_sEvents + ", " + error);
    }
    if (!CheckEditorFiles(options, vEvents, error))
        return fail(error);
    EditorInput input(kSampleRate);
    if (!options.m_sInput.empty() && !input.Load(options.m_sInput, error))
        return fail(error);
    const float fRate = float(input.GetRate());
    // The plug-in chooses its window system when it first needs one: with
    // no display it is headless.
    if (options.m_bHeadless)
        unsetenv("DISPLAY");

#ifdef SCRALL_HOST_X11
    // Before the plug-in opens its connection and puts its handlers in front.
    XConnection::InstallHandlers();
#endif
    // A display asked for is one the run needs: the plug-in, which falls
    // back to headless inside any host, would leave the run without one.
    HostDisplay display;
    const char* pDisplayName = std::getenv("DISPLAY");
    const bool bDisplaySet = pDisplayName != nullptr && *pDisplayName != '\0';
    if (options.m_bTopLevel && !options.m_bHeadless && !bDisplaySet)
        return fail("--top-level needs an X display, and DISPLAY is not set");
#ifdef SCRALL_HOST_X11
    if (bDisplaySet && !display.Connect(error))
        return fail(error);
#endif
    BundleHost host;
    if (!host.Load(options.m_sBundle, error))
        return fail(error);
    Description description;
    if (host.Describe(kPluginName, description) != 0)
        return fail("describing the product failed");
    if (host.Create(options.m_sBundle, kPluginName, fRate, kStereo) != 0)
        return fail("creating an instance failed");
    unsigned char format[8];
    Put<float>(format, 0, fRate);
    Put<uint32_t>(format, 4, kStereo);
    if (host.Call(17, 1, format) != 0 || host.Call(5, 1, nullptr) != 0)
        return fail("preparing the instance failed");
    unsigned char active[8] = {};
    Put<int32_t>(active, 0, 1);
    if (host.Call(20, 1, active) != 0)
        return fail("activating the instance failed");

    EditorSession session(host, display);
    unsigned char record[kEditorRecordSize] = {};
    session.EditorRequest(11, record);
    const int32_t iWindowSystem = Get<int32_t>(record, 32);
    std::printf("Window system: %s\n", WindowSystemName(iWindowSystem).c_str());
    if (display.IsOpen() && iWindowSystem != kWindowSystemX11)
        return fail("the plug-in did not take the X display \"" + std::string(pDisplayName) + "\"");

    // The size the editor agrees to, asked as a wrapper asks before it
    // makes its window.
    std::fill(record, record + kEditorRecordSize, 0);
    Put<int32_t>(record, 24, options.m_iWidth > 0 ? options.m_iWidth : description.m_iEditorWidth);
    Put<int32_t>(record, 28, options.m_iHeight > 0 ? options.m_iHeight : description.m_iEditorHeight);
    session.EditorRequest(10, record);
    const int32_t iWidth = Get<int32_t>(record, 24);
    const int32_t iHeight = Get<int32_t>(record, 28);

    if (iWindowSystem == kWindowSystemX11 && !display.IsOpen())
        return fail("cannot open the display the plug-in uses");
    if (display.IsOpen() && !options.m_bTopLevel)
        display.MakeWindow(iWidth, iHeight);
    // The audio plays from before the opening until after the closing, as
    // in a host whose transport runs.
    std::unique_ptr<RealTimeAudio> pAudio(new RealTimeAudio(host, input, 2));
    std::fill(record, record + kEditorRecordSize, 0);
    Put<void*>(record, 8, options.m_bTopLevel ? nullptr : display.GetParentView());
    const auto openStart = std::chrono::steady_clock::now();
    const int32_t iOpened = session.EditorRequest(0, record);
    const auto openEnd = std::chrono::steady_clock::now();
    if (iOpened != 0)
        return fail("opening the editor failed with result " + std::to_string(iOpened));
    std::fill(record, record + kEditorRecordSize, 0);
    Put<int32_t>(record, 24, iWidth);
    Put<int32_t>(record, 28, iHeight);
    session.EditorRequest(9, record);
    std::printf("Editor: %d x %d\n", iWidth, iHeight);
    // The first picture as a host sees it: headless, the frame paints in the
    // first pump; under X11, once the server shows the window painted.
    bool bOpen = true;
    bool bPainted = !display.IsOpen();
    if (bPainted)
        host.PumpRunLoop(0);
    const auto pictureDeadline = openEnd + std::chrono::seconds(10);
    while (!bPainted && bOpen && std::chrono::steady_clock::now() < pictureDeadline) {
        host.PumpRunLoop(1);
        bOpen = display.HandleEvents() && EndSignals::GetPending() == 0;
        bPainted = display.IsPainted();
    }
    auto milliseconds = [&](std::chrono::steady_clock::time_point at) {
        return std::chrono::duration<double, std::milli>(at - openStart).count();
    };
    if (bPainted)
        std::printf("Opened in %.0f ms, first picture %.0f ms after the open call\n", milliseconds(openEnd),
                    milliseconds(std::chrono::steady_clock::now()));

    if (options.m_bWatchParameters) {
        std::vector<ParameterInfo> vInfos;
        if (!ReadParameters(host, vInfos, error))
            return fail(error);
        session.WatchParameters(std::move(vInfos));
    }
    if (display.IsOpen() && bOpen && !display.WatchEditorWindow(error))
        return fail(error);
    bOpen = bOpen && session.PumpFor(50.0);
    int iResult = 0;
    // The run's time counts from the end of the events, also when a loop of
    // the editor's held the UI thread past it.
    auto eventsEnd = std::chrono::steady_clock::time_point();
#ifdef SCRALL_HOST_XTEST
    // Under X11 the events go through the server, as a user's do, so they
    // reach every window the editor opens.
    XTestPlayer player;
    LoopWatchdog watchdog;
    const bool bPlayThroughServer = display.IsOpen() && !vEvents.empty() && bOpen;
    if (bPlayThroughServer) {
        const unsigned long uEditorWindow = display.GetEditorWindow(error);
        if (uEditorWindow == 0 || !player.Start(vEvents, uEditorWindow, error))
            return fail(error);
    }
    // Whatever holds the run once the editor is open (an alert it opens by
    // itself too), after the run's time or a signal.
    if (display.IsOpen() && bOpen) {
        watchdog.Arm([&player, bPlayThroughServer] { return !bPlayThroughServer || player.IsDone(); },
                     [&player] {
                         if (player.IsDone())
                             player.ReleaseHeld();
                     },
                     options.m_dSeconds, display.GetWindowToEnd());
    }
    if (bPlayThroughServer) {
        while (bOpen && !player.IsDone()) {
            bOpen = session.PumpFor(10.0);
            player.RunConsoleLine([&](const std::string& sLine) {
                EditorEvent console;
                console.m_kind = EditorEvent::kConsole;
                console.m_sLine = sLine;
                bool bHandled = false;
                if (!session.Send(console, bHandled, error))
                    iResult = fail(error);
            });
        }
        if (player.IsDone())
            eventsEnd = player.GetDoneTime();
        if (!player.GetError().empty())
            iResult = fail(player.GetError());
        std::printf("Events: %zu, played through the X server\n", vEvents.size());
        vEvents.clear();
    }
#endif
    size_t uHandled = 0;
    for (size_t u = 0; u < vEvents.size() && bOpen; ++u) {
        bool bHandled = false;
        if (vEvents[u].m_kind == EditorEvent::kWait) {
            bOpen = session.PumpFor(double(vEvents[u].m_uWaitMs));
            continue;
        }
        if (vEvents[u].m_kind == EditorEvent::kScreenshot) {
            std::vector<uint32_t> vPixels;
            int iShotWidth = 0, iShotHeight = 0;
            if (!session.Snapshot(vPixels, iShotWidth, iShotHeight, error) ||
                !WriteRGBPNG(vEvents[u].m_sLine, vPixels, iShotWidth, iShotHeight, error))
                return fail(error);
            continue;
        }
        if (!session.Send(vEvents[u], bHandled, error))
            return fail(error);
        uHandled += bHandled ? 1 : 0;
        bOpen = session.PumpFor(0.0);
    }
    if (!vEvents.empty())
        std::printf("Events: %zu, handled: %zu\n", vEvents.size(), uHandled);
    if (bOpen) {
        if (options.m_dSeconds >= 0.0) {
            if (eventsEnd == std::chrono::steady_clock::time_point())
                eventsEnd = std::chrono::steady_clock::now();
            bOpen = session.PumpUntil(eventsEnd + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double>(options.m_dSeconds)));
        } else if (display.IsOpen()) {
            while (session.PumpFor(100.0)) {
            }
            bOpen = false;
        }
    }

    // The editor closes as at any end, so its history is kept.
    if (display.IsLost())
        iResult = fail("the host's X connection to \"" + std::string(pDisplayName) + "\" broke: closing the editor");
    if (session.GetOutputError() != 0)
        iResult = fail(std::string("can't write the parameters' values: ") + std::strerror(session.GetOutputError()) +
                       ": closing the editor");
    const int iSignal = EndSignals::GetPending();
    if (iSignal != 0)
        iResult = fail(std::string(EndSignals::Describe(iSignal)) + ": closing the editor");
    if (!options.m_sScreenshot.empty() && !display.IsLost() && iSignal == 0 && session.GetOutputError() == 0) {
        std::vector<uint32_t> vPixels;
        int iShotWidth = 0, iShotHeight = 0;
        // Under X11 the picture is what the server shows once the editor
        // has painted all of its window at once, which its snapshot does
        // before it answers (the pixels it gives are not used).
        const bool bTaken = display.IsOpen()
                                ? bOpen && session.Snapshot(vPixels, iShotWidth, iShotHeight, error) &&
                                      display.ReadBack(vPixels, iShotWidth, iShotHeight, error)
                                : session.Snapshot(vPixels, iShotWidth, iShotHeight, error);
        if (!bTaken && error.empty())
            error = "the window was closed before the screenshot";
        if (!bTaken || !WriteRGBPNG(options.m_sScreenshot, vPixels, iShotWidth, iShotHeight, error))
            iResult = fail(error);
        else
            std::printf("Wrote %s (%d x %d)\n", options.m_sScreenshot.c_str(), iShotWidth, iShotHeight);
    }

#ifdef SCRALL_HOST_XTEST
    if (watchdog.Disarm())
        iResult = fail("a window of the editor was still open after the run's time; the host closed it");
    display.HandleEvents();
#endif
    std::fill(record, record + kEditorRecordSize, 0);
    session.EditorRequest(1, record);
    host.PumpRunLoop(0);
#ifdef SCRALL_HOST_XTEST
    // A button or key the events still hold is let go of once the editor
    // is gone, however the run ended: held in the server, it would swallow
    // the next client's first click.
    player.Stop();
#endif
    const int32_t iAudio = pAudio->GetResult();
    pAudio.reset();
    if (iAudio != 0)
        iResult = fail("processing failed with result " + std::to_string(iAudio));
    Put<int32_t>(active, 0, 0);
    host.Call(20, 1, active);
    host.Destroy();
    host.PumpRunLoop(0);
    display.Close();
    return iResult;
}

} // namespace Host
