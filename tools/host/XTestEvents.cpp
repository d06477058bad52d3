#include "host/XTestEvents.h"

#include "host/EndSignals.h"
#include "host/XReadBack.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace Host {

namespace {

// The framework's flag bits and the keys that give them under X11:
// Command is the Control key, Control the Super key.
const struct {
    int32_t iFlag;
    KeySym keySym;
} kModifierKeys[] = {{0x10, XK_Shift_L}, {0x20, XK_Control_L}, {0x08, XK_Super_L}};

// The keysym of a framework key code (Windows virtual-key numbers);
// NoSymbol for a code no key of a US keyboard gives.
KeySym KeySymForKey(int32_t iKey)
{
    if (iKey >= 'A' && iKey <= 'Z')
        return XK_a + KeySym(iKey - 'A');
    if (iKey >= '0' && iKey <= '9')
        return XK_0 + KeySym(iKey - '0');
    if (iKey >= 112 && iKey <= 135)
        return XK_F1 + KeySym(iKey - 112);
    const struct {
        int32_t iKey;
        KeySym keySym;
    } kNamed[] = {
        {8, XK_BackSpace}, {9, XK_Tab},           {13, XK_Return},        {27, XK_Escape},     {32, XK_space},
        {33, XK_Prior},    {34, XK_Next},         {35, XK_End},           {36, XK_Home},       {37, XK_Left},
        {38, XK_Up},       {39, XK_Right},        {40, XK_Down},          {45, XK_Insert},     {46, XK_Delete},
        {186, XK_semicolon}, {187, XK_equal},     {188, XK_comma},        {189, XK_minus},     {190, XK_period},
        {191, XK_slash},   {192, XK_grave},       {219, XK_bracketleft},  {220, XK_backslash}, {221, XK_bracketright},
        {222, XK_apostrophe}, {4096, XK_KP_Enter},
    };
    for (const auto& entry : kNamed)
        if (entry.iKey == iKey)
            return entry.keySym;
    return NoSymbol;
}

// Whether the server's Caps Lock is locked; false when it cannot be read.
bool IsCapsLockOn(Display* pDisplay)
{
    XkbStateRec state{};
    return XkbGetState(pDisplay, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask) != 0;
}

// Waits on changed until done holds or the run is to end (stopped, or a
// signal, which comes with no notification and is looked at every 10 ms);
// false when the timeout came first.
template <class Done>
bool WaitUnlessEnded(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                     std::chrono::milliseconds timeout, const bool& bStop, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done() && !bStop && EndSignals::GetPending() == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        changed.wait_for(lock, std::min<std::chrono::steady_clock::duration>(deadline - now,
                                                                             std::chrono::milliseconds(10)));
    }
    return true;
}

} // namespace

XTestPlayer::XTestPlayer() = default;

XTestPlayer::~XTestPlayer()
{
    Stop();
}

void XTestPlayer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bConsolePending = false;
        m_bStop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    ReleaseHeld();
}

void XTestPlayer::ReleaseHeld()
{
    if (m_vHeldButtons.empty() && m_vHeldKeys.empty() && !m_bCapsLockChanged)
        return;
    // The player's connection may have been broken alone (killed by another
    // client) while the server lives: a new one lets go then.
    XConnection fresh;
    std::string ignored;
    Display* pDisplay = m_connection.Get();
    if (m_connection.IsLost())
        pDisplay = fresh.Open(ignored) ? fresh.Get() : nullptr;
    if (pDisplay != nullptr) {
        for (unsigned uButton : m_vHeldButtons)
            XTestFakeButtonEvent(pDisplay, uButton, False, CurrentTime);
        // The modifiers, held first, go last.
        for (auto it = m_vHeldKeys.rbegin(); it != m_vHeldKeys.rend(); ++it)
            XTestFakeKeyEvent(pDisplay, *it, False, CurrentTime);
        // Locked by the events, Caps Lock would make the user's next
        // program type capitals, as a held key would.
        if (m_bCapsLockChanged && IsCapsLockOn(pDisplay) != m_bCapsLockAtStart) {
            const KeyCode code = XKeysymToKeycode(pDisplay, XK_Caps_Lock);
            XTestFakeKeyEvent(pDisplay, code, True, CurrentTime);
            XTestFakeKeyEvent(pDisplay, code, False, CurrentTime);
        }
        XSync(pDisplay, False);
    }
    m_vHeldButtons.clear();
    m_vHeldKeys.clear();
    m_bCapsLockChanged = false;
}

void XTestPlayer::FakeButton(unsigned uButton, bool bPress)
{
    XTestFakeButtonEvent(m_connection.Get(), uButton, bPress ? True : False, CurrentTime);
    m_vHeldButtons.erase(std::remove(m_vHeldButtons.begin(), m_vHeldButtons.end(), uButton), m_vHeldButtons.end());
    if (bPress)
        m_vHeldButtons.push_back(uButton);
}

void XTestPlayer::FakeKey(unsigned uCode, bool bPress)
{
    XTestFakeKeyEvent(m_connection.Get(), uCode, bPress ? True : False, CurrentTime);
    m_vHeldKeys.erase(std::remove(m_vHeldKeys.begin(), m_vHeldKeys.end(), uCode), m_vHeldKeys.end());
    if (bPress)
        m_vHeldKeys.push_back(uCode);
}

bool XTestPlayer::Start(const std::vector<EditorEvent>& vEvents, unsigned long uEditorWindow, std::string& error)
{
    if (!m_connection.Open(error)) {
        error += " to play the events";
        return false;
    }
    int iEvent = 0, iError = 0, iMajor = 0, iMinor = 0;
    if (!XTestQueryExtension(m_connection.Get(), &iEvent, &iError, &iMajor, &iMinor)) {
        error = "the X server has no XTest extension to play the events with";
        return false;
    }
    m_uEditorWindow = uEditorWindow;
    m_bCapsLockAtStart = IsCapsLockOn(m_connection.Get());
    m_thread = std::thread(&XTestPlayer::Play, this, vEvents);
    return true;
}

void XTestPlayer::Finish()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_doneTime = std::chrono::steady_clock::now();
    }
    m_bDone = true;
}

std::chrono::steady_clock::time_point XTestPlayer::GetDoneTime() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_doneTime;
}

std::string XTestPlayer::GetError() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_error;
}

void XTestPlayer::RunConsoleLine(const std::function<void(const std::string&)>& run)
{
    std::string sLine;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_bConsolePending)
            return;
        sLine = m_sConsoleLine;
        // Taken: the events go on while the editor runs it, and so reach
        // an alert or a list it opens.
        m_bConsolePending = false;
    }
    m_changed.notify_all();
    run(sLine);
}

void XTestPlayer::Play(std::vector<EditorEvent> vEvents)
{
    Display* pDisplay = m_connection.Get();
    bool bGoOn = true;
    for (size_t u = 0; u < vEvents.size() && bGoOn; ++u) {
        const EditorEvent& event = vEvents[u];
        switch (event.m_kind) {
        case EditorEvent::kWait: {
            std::unique_lock<std::mutex> lock(m_lock);
            bGoOn = !WaitUnlessEnded(m_changed, lock, std::chrono::milliseconds(event.m_uWaitMs), m_bStop,
                                     [] { return false; });
            break;
        }
        case EditorEvent::kMouse:
            PlayMouse(event);
            break;
        case EditorEvent::kKey:
            PlayKey(event);
            break;
        case EditorEvent::kCapsLock:
            PlayCapsLock(event.m_bOn);
            break;
        case EditorEvent::kScreenshot:
            bGoOn = TakeScreenshot(event.m_sLine);
            break;
        case EditorEvent::kConsole: {
            // The UI thread takes it between pumps; one stuck in a loop of the
            // editor's does not, and the rest of the events would wait for good.
            std::unique_lock<std::mutex> lock(m_lock);
            m_sConsoleLine = event.m_sLine;
            m_bConsolePending = true;
            if (!WaitUnlessEnded(m_changed, lock, std::chrono::milliseconds(kConsoleWaitMs), m_bStop,
                                 [this] { return !m_bConsolePending; })) {
                m_bConsolePending = false;
                m_error = "the editor did not take the console line \"" + event.m_sLine + "\" within " +
                          std::to_string(kConsoleWaitMs / 1000) + " s";
                bGoOn = false;
            }
            break;
        }
        }
        XSync(pDisplay, False);
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_connection.IsLost()) {
            m_error = "the X connection that plays the events broke";
            bGoOn = false;
        }
        bGoOn = bGoOn && !m_bStop && EndSignals::GetPending() == 0;
    }
    Finish();
}

bool XTestPlayer::TakeScreenshot(const std::string& sPath)
{
    std::vector<uint32_t> vPixels;
    int iWidth = 0, iHeight = 0;
    std::string error;
    XSync(m_connection.Get(), False);
    if (ReadWindowAsShown(m_connection.Get(), Window(m_uEditorWindow), vPixels, iWidth, iHeight, error) &&
        WriteRGBPNG(sPath, vPixels, iWidth, iHeight, error))
        return true;
    std::lock_guard<std::mutex> lock(m_lock);
    m_error = "the screenshot " + sPath + " was not taken: " + error;
    return false;
}

void XTestPlayer::Modifiers(int32_t iFlags, bool bPress)
{
    Display* pDisplay = m_connection.Get();
    for (const auto& modifier : kModifierKeys)
        if (iFlags & modifier.iFlag)
            FakeKey(XKeysymToKeycode(pDisplay, modifier.keySym), bPress);
}

void XTestPlayer::PlayMouse(const EditorEvent& event)
{
    Display* pDisplay = m_connection.Get();
    // A window manager or a user may have moved the window since the last
    // event; once it is gone the events go where it was.
    Window child = 0;
    int iX = 0, iY = 0;
    if (XTranslateCoordinates(pDisplay, Window(m_uEditorWindow), DefaultRootWindow(pDisplay), 0, 0, &iX, &iY,
                              &child)) {
        m_iOriginX = iX;
        m_iOriginY = iY;
    }
    XTestFakeMotionEvent(pDisplay, DefaultScreen(pDisplay), m_iOriginX + event.m_iX, m_iOriginY + event.m_iY,
                         CurrentTime);
    // Kinds 0 to 5: left and right down, up and double (a double is a
    // second press soon after the first, as the server's user makes it).
    unsigned uButton = 0;
    bool bPress = false;
    switch (event.m_iKind) {
    case 0:
    case 2: uButton = 1; bPress = true; break;
    case 1: uButton = 1; break;
    case 3:
    case 5: uButton = 3; bPress = true; break;
    case 4: uButton = 3; break;
    case 7: {
        // 120 a notch, positive up.
        const unsigned uWheel = event.m_iDelta < 0 ? 5 : 4;
        const int iNotches = std::max(1, std::abs(event.m_iDelta) / 120);
        Modifiers(event.m_iFlags, true);
        for (int i = 0; i < iNotches; ++i) {
            FakeButton(uWheel, true);
            FakeButton(uWheel, false);
        }
        Modifiers(event.m_iFlags, false);
        return;
    }
    default: return; // a move (6, 8) is the motion alone
    }
    Modifiers(event.m_iFlags, true);
    FakeButton(uButton, bPress);
    Modifiers(event.m_iFlags, false);
}

void XTestPlayer::PlayKey(const EditorEvent& event)
{
    Display* pDisplay = m_connection.Get();
    const KeySym keySym = KeySymForKey(event.m_iKey);
    const KeyCode code = keySym == NoSymbol ? 0 : XKeysymToKeycode(pDisplay, keySym);
    if (code == 0)
        return;
    const bool bPress = event.m_iKind == 0;
    if (bPress)
        Modifiers(event.m_iFlags, true);
    FakeKey(code, bPress);
    if (!bPress)
        Modifiers(event.m_iFlags, false);
}

void XTestPlayer::PlayCapsLock(bool bOn)
{
    Display* pDisplay = m_connection.Get();
    XkbStateRec state{};
    if (XkbGetState(pDisplay, XkbUseCoreKbd, &state) != Success)
        return;
    const bool bLocked = (state.locked_mods & LockMask) != 0;
    if (bLocked == bOn)
        return;
    const KeyCode code = XKeysymToKeycode(pDisplay, XK_Caps_Lock);
    m_bCapsLockChanged = true;
    FakeKey(code, true);
    FakeKey(code, false);
}

} // namespace Host
