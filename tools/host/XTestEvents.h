#pragma once

#include "host/Editor.h"
#include "host/XConnection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Host {

// Plays an events file through the X server as a user's input (XTest), on
// a thread and a connection of its own, so that the events reach every
// window of the editor (its popup menus, inline field and alerts too) while
// the UI thread is inside any loop of the editor's. Mouse points are in the
// editor's window, wherever it is on the screen when each event goes out;
// key codes are the framework's. Console lines are handed to the UI thread, which takes them
// between its pumps, the events going on while the editor runs one (an
// alert it opens gets them); screenshots are read back by the player itself, so
// they show the editor's own windows over its window while one of its
// loops holds the UI thread.
class XTestPlayer {
public:
    XTestPlayer();
    ~XTestPlayer();
    XTestPlayer(const XTestPlayer&) = delete;
    XTestPlayer& operator=(const XTestPlayer&) = delete;

    // Connects and starts playing; false with the reason (no display, no
    // XTest extension).
    bool Start(const std::vector<EditorEvent>& vEvents, unsigned long uEditorWindow, std::string& error);
    // [any] True once every event went out (or the player gave up).
    bool IsDone() const { return m_bDone.load(); }
    // [any] When the player became done; valid once IsDone holds.
    std::chrono::steady_clock::time_point GetDoneTime() const;
    // [UI] Takes the console line the player waits on, if any, and runs it
    // with run; the player goes on from the taking.
    void RunConsoleLine(const std::function<void(const std::string&)>& run);
    // The reason the player gave up, empty when all went out.
    std::string GetError() const;
    // [UI] Ends the playing, if not over, and gives back the input state
    // the events changed: every button and key they hold is let go of, so
    // that none stays held in the server after the run, and Caps Lock is as
    // it was when the player started. The destructor does it too. A signal
    // that asks the run to end ends the playing by itself.
    void Stop();
    // [any] The giving back alone, once IsDone holds, for a run that ends
    // while the UI thread is held.
    void ReleaseHeld();

    // How long a console line may wait for the UI thread to take it.
    static constexpr int kConsoleWaitMs = 5000;

private:
    void Play(std::vector<EditorEvent> vEvents);
    void PlayMouse(const EditorEvent& event);
    void PlayKey(const EditorEvent& event);
    void PlayCapsLock(bool bOn);
    void Finish();
    // False with the reason in m_error.
    bool TakeScreenshot(const std::string& sPath);
    // Holds or lets go of the modifier keys of framework flags.
    void Modifiers(int32_t iFlags, bool bPress);
    // Every press and release goes through these, which keep what is held.
    void FakeButton(unsigned uButton, bool bPress);
    void FakeKey(unsigned uCode, bool bPress);

    XConnection m_connection;
    unsigned long m_uEditorWindow = 0;
    // Where the editor's window was last seen: its origin on the screen.
    int m_iOriginX = 0;
    int m_iOriginY = 0;
    // Pressed and not yet released, first pressed first; the player's
    // thread's until it ends.
    std::vector<unsigned> m_vHeldButtons;
    std::vector<unsigned> m_vHeldKeys;
    // The server's Caps Lock when the player started, and whether the
    // events changed it since.
    bool m_bCapsLockAtStart = false;
    bool m_bCapsLockChanged = false;
    std::thread m_thread;
    std::atomic<bool> m_bDone{false};
    mutable std::mutex m_lock;
    std::chrono::steady_clock::time_point m_doneTime;
    std::condition_variable m_changed;
    bool m_bStop = false; // the run is over: no more events
    bool m_bConsolePending = false;
    std::string m_sConsoleLine;
    std::string m_error;
};

} // namespace Host
