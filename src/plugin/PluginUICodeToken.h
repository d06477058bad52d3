#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace Atomic {
class CriticalSection;
}

class PluginCore;

// Marks the stretches in which the system's UI code runs: the outermost Begin
// takes the instance's UI lock and tells the wrapper (operation 5), the
// matching End tells it again (operation 4) and releases the lock. Timers
// and posted tasks hold it while they run. Once the instance is gone the
// token runs nothing and calls no one.
class PluginUICodeToken {
public:
    // [UI] The lock must outlive the token's use by the instance.
    PluginUICodeToken(Atomic::CriticalSection& uiLock, PluginCore* pPlugin);
    PluginUICodeToken(const PluginUICodeToken&) = delete;
    PluginUICodeToken& operator=(const PluginUICodeToken&) = delete;

    // [UI] Runs fn between Begin and End when the instance is still attached;
    // false (fn not run) when it is not. End runs also when fn throws.
    bool Run(const std::function<void()>& fn);
    // [UI] Nesting; only the outermost pair locks and tells the wrapper.
    void Begin();
    void End();
    // [UI] Drops the instance: at once when no UI code runs under the token,
    // else when the running stretch ends.
    void Detach();
    // [UI]
    bool IsAttached() const { return m_pPlugin != nullptr; }
    uint32_t GetNesting() const { return m_uNesting; }
    // [any] The instance's UI lock, which Begin takes.
    Atomic::CriticalSection* GetLock() const { return m_pLock; }

private:
    Atomic::CriticalSection* m_pLock;
    PluginCore* m_pPlugin;
    bool m_bDetachPending = false;
    uint32_t m_uNesting = 0;
};
